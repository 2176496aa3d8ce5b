#!/usr/bin/env bash
# run.sh DECLGEN_LSP: the editor test. A headless Neovim (0.7 or later) opens a file with a
# typo through declgen-lsp and checks the diagnostics and a hover (check.lua). Exit status 77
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
# No user configuration, no shada, no swap file; the log of the LSP client goes to the work dir.
DECLGEN_LSP=$1 PRO_FILE=$work/TYPO.PRO XDG_CACHE_HOME=$work XDG_STATE_HOME=$work \
  timeout 60 nvim --headless -u NONE -i NONE -n -c "luafile $here/check.lua"
status=$?
if [ $status -ne 0 ]; then
  echo "nvim ended with status $status"
  cat "$work"/nvim/lsp.log 2>/dev/null | tail -20
fi
exit $status
