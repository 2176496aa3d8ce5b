#!/bin/sh
# Build step of declgen_generate:
#
#   sh declgen-run.sh <declgen> <input> <dir> <NAME> <target> <stamp> [<declgen option>...]
#
# Translates <input> into <dir>/NAME.C, with the wrapper <dir>/NAME.h beside it, touches <stamp>,
# and ends with declgen's exit status (2 when the step itself cannot work).
#
# Each run works in a staging folder of its own, <dir>/.declgen-NAME-<tag>, so that runs at the
# same time (two builds of one tree, a build and an editor's indexer) never touch each other's
# files. The run holds the folder's lock (flock on <folder>/lock, on descriptor 9, which the
# programs it starts inherit) from before anything is put in it to its end; a run that a signal
# ended holds no lock. So each run first removes every staging folder of NAME whose lock it can
# take at once, and a run in progress is never disturbed. Whoever holds the lock of the file that
# is at <folder>/lock owns the folder; a run that finds its new folder taken tries another.
#
# A NAME.C or NAME.h that already has the new bytes is left as it is, so that the build tool
# (Ninja's restat, make's comparison of times) rebuilds nothing for an edit that changes nothing
# of them; <stamp> is what tells the build tool that the step has run.
#
# declgen's diagnostics name the staged copy, ./NAME.PRO, as it opened it; they are shown with
# that name replaced by the absolute path of <input>, at the start of a line, where editors and
# build-log parsers look. A run that does not translate removes NAME.C and NAME.h, so that no stale
# pair outlives a broken source, and ends with one line that names <input> and says why.
declgen=$1 input=$2 dir=$3 name=$4 target=$5 stamp=$6
shift 6
prefix=$dir/.declgen-$name-
case $input in /*) ;; *) input=$PWD/$input ;; esac

# closing WHY: the line that ends a failed run.
closing() {
  printf '%s: error: %s.C not made: %s\n' "$input" "$name" "$1" >&2
}

# Opens <folder>/lock on descriptor 9 and takes its lock at once; true if that file is still the
# folder's lock file then.
lock() {
  { command exec 9>>"$1/lock"; } 2>/dev/null && flock -n 9 && [ "$1/lock" -ef /dev/fd/9 ]
}

command -v flock >/dev/null 2>&1 || {
  closing "the step needs flock (util-linux)"
  exit 2
}
mkdir -p "$dir" || {
  closing "the folder $dir cannot be made"
  exit 2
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
    closing "no staging folder can be made in $dir"
    exit 2
  }
  lock "$stage" && break
  # Another run took it for a folder left behind, and removes it.
  exec 9>&-
  attempt=$((attempt + 1))
  if [ $attempt -ge 100 ]; then
    closing "no staging folder could be locked in $dir"
    exit 2
  fi
done
# (A run that a signal ends leaves its folder to the next run's cleanup.)
trap 'rm -rf "$stage"' EXIT

# fail STATUS WHY: what declgen said (else its screen), no stale pair, the closing line.
fail() {
  if [ -s "$stage/shown" ]; then
    cat "$stage/shown" >&2
  elif [ -s "$stage/screen" ]; then
    # A declgen without diagnostics: its screen report, without the blank lines around it.
    awk 'NF { for (; blank > 0; blank--) print ""; print; seen = 1; next } seen { blank++ }' \
      "$stage/screen" >&2
  fi
  rm -f "$dir/$name.C" "$dir/$name.h"
  closing "$2"
  exit "$1"
}

cp "$input" "$stage/$name.PRO" 2>"$stage/shown" || fail 2 "it cannot be read"
# "./": a name that begins with a blank or a '-' reaches the file as it is. No standard input:
# declgen waits for a key after a syntax error only on a terminal.
(cd "$stage" && exec "$declgen" "$@" "./$name") </dev/null >"$stage/screen" 2>"$stage/errors"
status=$?

# The staged name, at the start of a diagnostic (NAME.PRO:LINE:COL: ) and of a one-line message
# (declgen: NAME.PRO: ), becomes the input's absolute path; matched literally.
STAGED=./$name.PRO INPUT=$input awk '
  BEGIN { staged = ENVIRON["STAGED"]; path = ENVIRON["INPUT"]; n = length(staged) }
  index($0, staged ":") == 1 && substr($0, n + 2) ~ /^[0-9]+:[0-9]+: / {
    $0 = path substr($0, n + 1)
  }
  index($0, "declgen: " staged ": ") == 1 { $0 = "declgen: " path substr($0, n + 10) }
  { print }' "$stage/errors" >"$stage/shown"

case $status in
  0) [ -f "$stage/$name.C" ] || fail 2 "declgen wrote no $name.C" ;;
  1)
    if grep -q '^.*: error: .*\[-Werror=' "$stage/shown"; then
      fail 1 "declgen warned, and the warnings are errors (WARNINGS_AS_ERRORS)"
    fi
    fail 1 "the source has an error" ;;
  2) fail 2 "declgen could not do its work" ;;
  *) fail "$status" "declgen ended with: $status" ;;
esac

# The wrapper that sources include: NAME.C as C, with the DOS keywords defined away.
guard=$(printf 'DECLGEN_%s_%s_H' "$target" "$name" | LC_ALL=C tr a-z A-Z | LC_ALL=C tr -c A-Z0-9_ _)
named=$(printf '%s\n' "$input" | sed 's|\*/|* /|g')  # (a path cannot end the comment)
cat >"$stage/$name.h" <<EOF || fail 2 "the wrapper $name.h cannot be written in $dir"
/* Generated by declgen_generate from $named: do not edit.
 * It includes $name.C, which declgen wrote from the same file. */
#ifndef $guard
#define $guard

/* The prototypes of $name.C carry the DOS keywords far, cdecl and pascal. */
#ifndef far
#define far
#endif
#ifndef cdecl
#define cdecl
#endif
#ifndef pascal
#define pascal
#endif

#ifdef __cplusplus
extern "C" {
#endif

#include "$name.C"

#ifdef __cplusplus
}
#endif

#endif
EOF

# Into place by renames, unless the old file has the bytes already.
for file in "$name.h" "$name.C"; do
  if [ -f "$dir/$file" ] && [ ! -L "$dir/$file" ] && cmp -s "$stage/$file" "$dir/$file"; then
    continue
  fi
  mv -f "$stage/$file" "$dir/$file" || fail 2 "$file cannot be put in $dir"
done
touch "$stamp" || fail 2 "the stamp $stamp cannot be written"
# The warnings, if any.
cat "$stage/shown" >&2
exit 0
