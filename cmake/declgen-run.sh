#!/bin/sh
# Build step of declgen_generate: sh declgen-run.sh <cmake> -DVAR=VALUE ...
#
# Runs declgen-run.cmake, which lies beside this script, with those variables and ends with the
# verdict that it prints on standard output: status 0 when NAME.C was made, 1 otherwise. What
# the step shows goes to standard error unchanged. A fault of the step itself ends it with the
# status of cmake.
cmake=$1
shift
verdict=$("$cmake" "$@" -P "${0%/*}/declgen-run.cmake") || exit
case $verdict in
  *"declgen-run: made") exit 0 ;;
esac
exit 1
