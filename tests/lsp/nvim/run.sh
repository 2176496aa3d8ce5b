#!/usr/bin/env bash
# run.sh DECLGEN_LSP: the editor test. A headless Neovim (0.7 or later), set up as the README
# says, opens a file with a typo through declgen-lsp and checks the diagnostics and a hover
# (check.lua). Exit status 77
# (a skipped test) when Neovim is not installed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v nvim > /dev/null 2>&1; then
  echo "nvim is not installed (package neovim, scripts/install-deps): the Neovim test is skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/TYPO.PRO" "$work/"
# The set-up is the one the README gives: its first lua block after "### Neovim".
awk '/^### Neovim/ { in_section = 1 } in_section && /^```lua/ { on = 1; next }
     on && /^```/ { exit } on { print }' "$here/../../../README.md" > "$work/init.lua"
[ -s "$work/init.lua" ] || { echo "no lua block under ### Neovim in README.md"; exit 1; }
# That set-up starts declgen-lsp by name; no shada, no swap file; the client's log in the work
# folder.
PATH=$(cd "$(dirname "$1")" && pwd):$PATH PRO_FILE=$work/TYPO.PRO XDG_CACHE_HOME=$work \
  XDG_STATE_HOME=$work timeout 60 nvim --headless -u "$work/init.lua" -i NONE -n \
  -c "luafile $here/check.lua"
status=$?
if [ $status -ne 0 ]; then
  echo "nvim ended with status $status"
  cat "$work"/nvim/lsp.log 2>/dev/null | tail -20
fi
exit $status
