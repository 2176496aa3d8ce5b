#!/bin/sh
# Build step of declgen_generate:
#
#   sh declgen-run.sh <cmake> <declgen> <input> <dir> <NAME> <target> <warnings-as-errors ON|OFF>
#
# Translates <input> into <dir>/NAME.C, with the wrapper <dir>/NAME.h beside it, and ends with
# status 0 when both were made, 1 otherwise.
#
# Each run works in a staging folder of its own, <dir>/.declgen-NAME-<tag>, so that runs at the
# same time (two builds of one tree, a build and an editor's indexer) never touch each other's
# files. The run holds the folder's lock (flock on <folder>/lock, on descriptor 9, which the
# programs it starts inherit) from before anything is put in it to its end; a run that a signal
# ended holds no lock. So each run first removes every staging folder of NAME whose lock it can
# take at once, and a run in progress is never disturbed. Whoever holds the lock of the file that
# is at <folder>/lock owns the folder; a run that finds its new folder taken tries another.
#
# The translation itself is declgen-run.cmake, beside this script, run with `cmake -P`: it shows
# what declgen said and prints its verdict on standard output. (A -P script cannot end with a
# failure status without a "CMake Error at" line that sends an IDE into it, so the status is
# decided here.)
cmake=$1 declgen=$2 input=$3 dir=$4 name=$5 target=$6 werror=$7
prefix=$dir/.declgen-$name-

# Opens <folder>/lock on descriptor 9 and takes its lock at once; true if that file is still the
# folder's lock file then.
lock() {
  { command exec 9>>"$1/lock"; } 2>/dev/null && flock -n 9 && [ "$1/lock" -ef /dev/fd/9 ]
}

command -v flock >/dev/null 2>&1 || {
  echo "$input: error: $name.C not made: the step needs flock (util-linux)" >&2
  exit 1
}
mkdir -p "$dir" || {
  echo "$input: error: $name.C not made: the folder $dir cannot be made" >&2
  exit 1
}

# Staging folders of NAME left behind: the prefix and a tag of 12 letters and digits.
for folder in "$prefix"*; do
  tag=${folder#"$prefix"}
  case $tag in *[!A-Za-z0-9]*) continue ;; esac
  [ ${#tag} -eq 12 ] && [ -d "$folder" ] && [ ! -L "$folder" ] || continue
  # In a subshell: the lock goes with it.
  (lock "$folder" && rm -rf "$folder")
done

attempt=0
while :; do
  stage=$(mktemp -d "${prefix}XXXXXXXXXXXX") || {
    echo "$input: error: $name.C not made: no staging folder can be made in $dir" >&2
    exit 1
  }
  lock "$stage" && break
  # Another run took it for a folder left behind, and removes it.
  exec 9>&-
  attempt=$((attempt + 1))
  if [ $attempt -ge 100 ]; then
    echo "$input: error: $name.C not made: no staging folder could be locked in $dir" >&2
    exit 1
  fi
done

verdict=$("$cmake" "-DDECLGEN=$declgen" "-DINPUT=$input" "-DDIR=$dir" "-DNAME=$name" \
  "-DTARGET=$target" "-DWARNINGS_AS_ERRORS=$werror" "-DSTAGE=$stage" \
  -P "${0%/*}/declgen-run.cmake")
status=$?
rm -rf "$stage"
[ $status -eq 0 ] || exit $status
case $verdict in
  *"declgen-run: made") exit 0 ;;
esac
exit 1
