#!/usr/bin/env bash
# scenario-mode in Debian's Emacs (emacs_test.el, in --batch): the face of
# every line kind of the tables, of every line of the built-in texts,
# compilation-mode's severities of a real `scenario controlla', and eglot
# receiving the warning of `scenario lsp'. Usage: emacs_test.sh SCENARIO
# EDITORS TIPI_RIGA_JSON; exits 77 (skipped) without emacs or without eglot
# (Emacs 28 has it from the Debian package elpa-eglot, which scripts/setup
# installs).
set -euo pipefail
scenario=$1
editors=$2
tipi_riga_json=$3
if ! command -v emacs >/dev/null; then
  echo "skipped: emacs is missing (scripts/setup installs the Debian package emacs-nox)"
  exit 77
fi
if ! emacs --batch --eval '(require (quote eglot))' 2>/dev/null; then
  echo "skipped: eglot is missing (scripts/setup installs the Debian package elpa-eglot)"
  exit 77
fi
emacs --version | head -n 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$scenario" testi "$work/testi" >/dev/null
sed -i 's/pendenza,  16000/pendnza,  16000/' "$work/testi/Vela_Colle Ombra_linea.txt"
sed -i 's/^segnale,    7600,/segnale,    6000,/' "$work/testi/Vela_Colle Ombra_40318-.txt"
"$tipi_riga_json" >"$work/tipi.json"
# Debian's own packages of Emacs Lisp (eglot) are found through its
# site-start, which --batch reads and -Q would not; HOME keeps the user's out.
HOME=$work SCENARIO=$scenario CARTELLA="$work/testi" TIPI="$work/tipi.json" \
  timeout 120 emacs --batch --no-init-file -L "$editors/emacs" -l "$editors/tests/emacs_test.el"
