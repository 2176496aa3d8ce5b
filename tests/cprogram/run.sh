#!/usr/bin/env bash
# Generates TERMS.C, then compiles and runs a C program that uses it, with gcc and with clang.
set -eu
declgen=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/TERMS.PRO" "$here/main.c" "$work/"
cd "$work"
"$declgen" terms > /dev/null
for cc in gcc clang; do
  "$cc" -std=c99 -Wall -Werror -Dfar= -Dcdecl= -Dpascal= main.c -o "terms-$cc"
  "./terms-$cc"
done
