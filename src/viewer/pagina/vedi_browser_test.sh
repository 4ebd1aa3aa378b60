#!/usr/bin/env bash
# The viewer's page in a real headless Chromium (Debian's, found on the
# PATH), driven with puppeteer-core from npm/node_modules.
# Usage: vedi_browser_test.sh SCENARIO ARTEFATTI SCENARIO_MASSIMO_PY NODE_MODULES
# Exits 77 (skipped) only when the browser or its driver is not installed;
# scripts/setup installs both.
set -euo pipefail
scenario=$1
artefatti=$2
massimo=$3
moduli=$4
chromium=$(command -v chromium || command -v chromium-browser || true)
if [[ -z "$chromium" ]]; then
  echo "skipped: chromium is not installed (scripts/setup installs Debian's chromium)"
  exit 77
fi
if ! command -v node >/dev/null; then
  echo "skipped: node is not installed (scripts/setup installs Debian's nodejs)"
  exit 77
fi
if [[ ! -d "$moduli/puppeteer-core" ]]; then
  echo "skipped: $moduli/puppeteer-core is missing (scripts/setup installs it with npm ci)"
  exit 77
fi
exec node "$(dirname "$0")/vedi_browser_test.js" "$scenario" "$artefatti" "$massimo" "$chromium" "$moduli"
