#!/usr/bin/env bash
# Runs declgen on one case directory and compares what it did with what the case expects.
#
# A case directory holds:
#   args     the command-line arguments, one per line (absent: no argument)
#   in/      files laid out in the working directory before the run (may be absent)
#   cwd      optional: the subdirectory of the working directory to run in
#   stdout   the expected standard output, byte for byte
#   stderr   the expected standard error (absent: must be empty)
#   status   the expected exit status (absent: 0)
#   out/     files expected in the working directory after the run, byte for byte; together
#            with in/ they are all the files there may be (no stray output, no temporary file)
# Every expected .C file is also compiled as C99 by gcc and clang, with the DOS keywords
# defined away, unless the case has a file named nocompile.
set -u
declgen=$1
case_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
note() { echo "$(basename "$case_dir"): $*"; fail=1; }

[ -d "$case_dir/in" ] && cp -a "$case_dir/in/." "$work/"
args=()
if [ -f "$case_dir/args" ]; then
  mapfile -t args < "$case_dir/args"
fi
run_dir=$work
[ -f "$case_dir/cwd" ] && run_dir=$work/$(cat "$case_dir/cwd")

(cd "$run_dir" && "$declgen" "${args[@]}" > "$work/.stdout" 2> "$work/.stderr" < /dev/null)
status=$?
expected_status=0
[ -f "$case_dir/status" ] && expected_status=$(cat "$case_dir/status")
[ "$status" = "$expected_status" ] || note "exit status $status, expected $expected_status"

if ! cmp -s "$work/.stdout" "$case_dir/stdout"; then
  note "stdout differs:"
  diff <(od -c "$case_dir/stdout") <(od -c "$work/.stdout") | head -20
fi
if [ -f "$case_dir/stderr" ]; then
  cmp -s "$work/.stderr" "$case_dir/stderr" || { note "stderr differs:"; cat "$work/.stderr"; }
elif [ -s "$work/.stderr" ]; then
  note "unexpected stderr:"; cat "$work/.stderr"
fi
rm -f "$work/.stdout" "$work/.stderr"

# The files after the run: those of out/, then those of in/ that out/ does not name.
expected_list=$( { [ -d "$case_dir/out" ] && (cd "$case_dir/out" && find . -type f);
                   [ -d "$case_dir/in" ] && (cd "$case_dir/in" && find . -type f); } | sort -u)
actual_list=$(cd "$work" && find . -type f | sort)
[ "$expected_list" = "$actual_list" ] || { note "files differ:"; diff <(echo "$expected_list") <(echo "$actual_list"); }

if [ -d "$case_dir/out" ]; then
  while IFS= read -r f; do
    if ! cmp -s "$case_dir/out/$f" "$work/$f"; then
      note "$f differs:"
      diff "$case_dir/out/$f" "$work/$f" | cat -A | head -20
    fi
    if [[ "$f" == *.C && ! -f "$case_dir/nocompile" ]]; then
      for cc in gcc clang; do
        "$cc" -x c -std=c99 -Wall -Werror -fsyntax-only -Dfar= -Dcdecl= -Dpascal= "$case_dir/out/$f" \
          || note "$f does not compile with $cc"
      done
    fi
  done < <(cd "$case_dir/out" && find . -type f)
fi
exit $fail
