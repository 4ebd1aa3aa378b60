#!/usr/bin/env bash
# The viewer's page of the largest scenario in headless Chromium, through
# the browser test: the page ready after navigation began (target 500 ms)
# and the live preview (`scenario vedi --segui`) redrawn after a text is
# saved (target 300 ms), the median of three runs of the test.
#
#   bench/vedi_pagina.sh BUILD_DIR [ESITI]   exit status 1 when a target is
#                                            missed; each target's line is
#                                            also added to ESITI
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
esiti=${2:-/dev/null}
pronta_entro=500
aggiornata_entro=300
pronte=()
aggiornate=()
for giro in 1 2 3; do
  set +e
  uscita=$(VEDI_PRONTA_ENTRO_MS=100000 VEDI_AGGIORNATA_ENTRO_MS=100000 src/viewer/pagina/vedi_browser_test.sh \
    "$PWD/$build/bin/scenario" "$PWD/$build/artefatti/vedi" "$PWD/bench/scenario_massimo.py" "$PWD/npm/node_modules" 2>&1)
  esito=$?
  set -e
  if [[ $esito != 0 ]]; then
    echo "not measured (the browser test ended with status $esito):"
    tail -n 20 <<<"$uscita"
    exit 1
  fi
  pronte+=("$(sed -n 's/.*largest scenario: page .* ready \([0-9]*\) ms after navigation.*/\1/p' <<<"$uscita")")
  aggiornate+=("$(sed -n 's/.*largest scenario: page updated \([0-9]*\) ms after the save.*/\1/p' <<<"$uscita")")
done
mediana() { printf '%s\n' "$@" | sort -n | sed -n 2p; }
pronta=$(mediana "${pronte[@]}")
aggiornata=$(mediana "${aggiornate[@]}")
status=0
riga() {  # name, measured, target, runs
  local esito=ok
  if (( $2 > $3 )); then esito=MISSED; status=1; fi
  printf '%-64s %6s ms  target <= %s ms: %s   (runs: %s)\n' "$1" "$2" "$3" "$esito" "$4"
  printf '%-58s %19s ms  %14s  %s\n' "$1" "$2" "<= $3 ms" "$esito" >>"$esiti"
}
riga "page of the largest scenario ready in headless Chromium" "$pronta" "$pronta_entro" "${pronte[*]}"
riga "live preview: a save of a text to the page redrawn" "$aggiornata" "$aggiornata_entro" "${aggiornate[*]}"
exit $status
