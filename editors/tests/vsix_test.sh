#!/usr/bin/env bash
# The VS Code extension as a user gets it: the .vsix the build made (the
# vsix target, part of the build wherever npm is), unpacked; checks what it
# holds (the manifest, the grammars, the language client, the build's own
# tool), then runs its grammars with vscode-textmate and vscode-oniguruma
# (grammatica_test.js) and its code with a stand-in for the editor
# (estensione_test.js). Usage: vsix_test.sh CMAKE BUILD VSIX SCENARIO
# TIPI_RIGA_JSON SOURCES; exits 77 (skipped) without node or the npm tools
# (scripts/setup installs them).
set -euo pipefail
cmake=$1 build=$2 vsix=$3 scenario=$4 tipi_riga_json=$5 sources=$6
modules=$sources/npm/node_modules
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)"; exit 77; }
done
for module in .bin/vsce vscode-textmate vscode-oniguruma; do
  [[ -e $modules/$module ]] || { echo "skipped: npm/node_modules/$module is missing (scripts/setup)"; exit 77; }
done
[[ -f $vsix ]] || { echo "FAILED: $vsix is not built (cmake --build $build --target vsix)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$cmake" -E tar xf "$vsix")
extension=$work/extension
for file in package.json extension.js LICENSE.txt readme.md syntaxes/scenario-linea.tmLanguage.json \
  syntaxes/scenario-servizio.tmLanguage.json node_modules/vscode-languageclient/package.json bin/scenario; do
  [[ -e $extension/$file ]] || { echo "FAILED: the .vsix lacks extension/$file"; exit 1; }
done
[[ "$("$extension/bin/scenario" --version)" == "$("$scenario" --version)" ]] ||
  { echo "FAILED: the .vsix carries another scenario"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
grep -q "\"version\": \"$version\"" "$extension/package.json" ||
  { echo "FAILED: the extension's version is not $version"; exit 1; }
echo "vsix: $(basename "$vsix"), $(du -k "$vsix" | cut -f1) KiB"

"$tipi_riga_json" >"$work/tipi.json"
node "$(dirname "$0")/grammatica_test.js" "$extension" "$work/tipi.json" "$modules" \
  "$sources/src/route/testdata/linea.txt" "$sources/src/service/testdata/servizio.txt"

# A folder of compiled files with their texts, one with a warning.
mkdir -p "$work/vuota/scenario"
"$scenario" testi "$work/vuota/scenario" >/dev/null
sed -i 's/pendenza,  16000/pendnza,  16000/' "$work/vuota/scenario/Vela_Colle Ombra_linea.txt"
"$scenario" compila --linea "$work/vuota/scenario/Vela_Colle Ombra_linea.txt" \
  --servizio "$work/vuota/scenario/Vela_Colle Ombra_40318-.txt" --uscita "$work/vuota/scenario" >/dev/null
node "$(dirname "$0")/estensione_test.js" "$extension" "$work/vuota/scenario"
