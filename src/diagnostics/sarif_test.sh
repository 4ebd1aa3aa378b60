#!/usr/bin/env bash
# The SARIF log of `scenario controlla` and `scenario compila` passes the
# SARIF Multitool's validation with no error and no warning, for a clean
# check, warnings with notes and a refusal.
# Usage: sarif_test.sh SCENARIO MULTITOOL; exits 77 (skipped) without the
# multitool, which scripts/setup installs from the npm registry.
set -euo pipefail
scenario=$1
multitool=$2
if [[ ! -x "$multitool" ]]; then
  echo "skipped: $multitool is missing (scripts/setup installs it with npm)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$scenario" testi "$work" >/dev/null
linea="$work/Vela_Colle Ombra_linea.txt"
servizio="$work/Vela_Colle Ombra_40318-.txt"
sed -e 's/stazione,   12750/stazone,   12750/' -e 's/velocita,    7150,   105/velocita,    7150/' \
  "$servizio" > "$work/avvisi.txt"
sed -e 's/segnale,    7600/segnale,    6000/' "$servizio" > "$work/rifiuto.txt"
status=0
n=0
for caso in "$servizio" "$work/avvisi.txt" "$work/rifiuto.txt"; do
  for comando in controlla compila; do
    n=$((n + 1))
    log="$work/log$n.sarif"
    uscita=()
    [[ $comando == compila ]] && uscita=(-o "$work/compilati$n")
    "$scenario" "$comando" --linea "$linea" --servizio "$caso" --diagnostica sarif "${uscita[@]}" > "$log" || true
    # validate reports problems as "FILE(LINE,COL): error CODE: ..." (or
    # "warning CODE") and still exits 0.
    if ! out=$("$multitool" validate "$log" 2>&1) || grep -qE ': (error|warning) [A-Z]+[0-9]+' <<<"$out"; then
      echo "not valid SARIF: $log"
      echo "$out"
      status=1
    fi
  done
done
exit $status
