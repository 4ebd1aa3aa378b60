#!/usr/bin/env bash
# The diagnostics' colours as a person meets them: on a terminal (a real
# pseudo-terminal, through script(1)) in colour; through a pipe, on a
# TERM=dumb terminal (Emacs's compilation buffer) or with NO_COLOR set,
# plain; --colore sempre and --colore mai override both.
# Usage: colore_test.sh SCENARIO; exits 77 (skipped) without script(1).
set -euo pipefail
scenario=$(realpath "$1")
if ! command -v script >/dev/null; then
  echo "skipped: script(1) is missing"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$scenario" testi "$work" >/dev/null
sed -i 's/stazione,   12750/stazone,   12750/' "$work/Vela_Colle Ombra_40318-.txt"
cd "$work"
comando=(controlla --linea "Vela_Colle Ombra_linea.txt" --servizio "Vela_Colle Ombra_40318-.txt")
# What the command prints on a terminal, with the given environment.
su_terminale() {
  TERM=xterm env "$@" script -qec "$(printf "%q " "$scenario" "${comando[@]}" "${extra[@]}")" /dev/null || true
}
status=0
check() {  # NAME WANT(colour|plain) OUTPUT
  local colori=plain
  if grep -q $'\x1b\[' <<<"$3"; then colori=colour; fi
  if [[ $colori != "$2" ]]; then
    echo "FAIL $1: $colori, expected $2"
    status=1
  else
    echo "ok   $1"
  fi
}
extra=()
out=$(su_terminale -u NO_COLOR)
check "terminal" colour "$out"
grep -q $'\x1b\[1;35mavviso\x1b\[0m' <<<"$out" || { echo "FAIL the severity is not in magenta"; status=1; }
grep -q $'\x1b\[1;32m^~~~~~~\x1b\[0m' <<<"$out" || { echo "FAIL the caret is not in green"; status=1; }
check "terminal with NO_COLOR" plain "$(su_terminale NO_COLOR=1)"
check "terminal with an empty NO_COLOR" colour "$(su_terminale NO_COLOR=)"
check "dumb terminal" plain "$(su_terminale -u NO_COLOR TERM=dumb)"
check "Emacs's compilation buffer" plain "$(su_terminale -u NO_COLOR INSIDE_EMACS=28.2,compile)"
check "pipe" plain "$("$scenario" "${comando[@]}" | cat)"
extra=(--colore mai)
check "terminal with --colore mai" plain "$(su_terminale -u NO_COLOR)"
extra=(--colore sempre)
check "pipe with --colore sempre" colour "$("$scenario" "${comando[@]}" "${extra[@]}" | cat)"
exit $status
