#!/usr/bin/env bash
# `scenario lsp` in a real editor: Debian's Neovim, headless, with its own LSP
# client driven by lsp_nvim_test.lua. It opens a route text with a misspelled
# keyword and must see the warning at that line, then hovers a signal line of
# the service text, then stops the server, which must exit with status 0.
# Usage: lsp_nvim_test.sh SCENARIO; exits 77 (skipped) without nvim, which
# scripts/setup installs (Debian package neovim).
set -euo pipefail
scenario=$1
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v nvim >/dev/null; then
  echo "skipped: nvim is missing (scripts/setup installs the Debian package neovim)"
  exit 77
fi
nvim --version | head -n 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$scenario" testi "$work" >/dev/null
sed -i 's/pendenza,  16000/pendnza,  16000/' "$work/Vela_Colle Ombra_linea.txt"
# -u NONE: no configuration of the machine's user; the script quits itself.
SCENARIO="$scenario" CARTELLA="$work" HOME="$work" XDG_STATE_HOME="$work/stato" XDG_CACHE_HOME="$work/cache" \
  timeout 120 nvim --headless -u NONE -i NONE -n -c "luafile $here/lsp_nvim_test.lua" </dev/null
