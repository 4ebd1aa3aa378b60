#!/usr/bin/env bash
# The Vim plugins in Debian's Vim: `:compiler scenario` and `:make` on texts
# with a warning, a refusal and its note must give quickfix entries of types
# W, E and I at their lines and columns, and nothing for the lines between
# them; then the syntax (vim_syntax_test.vim) of every line kind of the
# tables and of every line of the built-in texts. Usage: vim_test.sh
# SCENARIO EDITORS TIPI_RIGA_JSON; exits 77 (skipped) without vim, which
# scripts/setup installs.
set -euo pipefail
scenario=$1
editors=$2
tipi_riga_json=$3
if ! command -v vim >/dev/null; then
  echo "skipped: vim is missing (scripts/setup installs the Debian package vim)"
  exit 77
fi
# vim-tiny answers to `vim` too, without the script language or syntax.
if ! vim --version | grep -q '+eval' || ! vim --version | grep -q '+syntax'; then
  echo "skipped: this vim has no +eval or +syntax (scripts/setup installs the Debian package vim)"
  exit 77
fi
vim --version | head -n 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$scenario" testi "$work" >/dev/null
linea="$work/Vela_Colle Ombra_linea.txt"
servizio="$work/Vela_Colle Ombra_40318-.txt"
# A misspelled keyword (a warning), a signal in a taken cell (the refusal and
# a note at the signal already there), and a route text with no line (a
# warning without a line, so with its file alone).
sed -i 's/pendenza,  16000/pendnza,  16000/' "$linea"
sed -i 's/^segnale,    7600,/segnale,    6000,/' "$servizio"

# -u NONE: no configuration of the machine's user; the plugin from the sources.
cat >"$work/prova.vim" <<'VIM'
set nocompatible
let &runtimepath = $EDITORS . '/vim,' . &runtimepath
compiler scenario
let s:risposte = []
execute 'silent make! --linea ' . fnameescape($LINEA) . ' --servizio ' . fnameescape($SERVIZIO)
for s:e in getqflist()
  call add(s:risposte, printf('%s %s:%d:%d: %s', s:e.type, fnamemodify(bufname(s:e.bufnr), ':t'),
        \ s:e.lnum, s:e.col, s:e.text))
endfor
call add(s:risposte, 'makeprg: ' . &makeprg)
call writefile(s:risposte, $USCITA)
qall!
VIM
PATH="$(dirname "$scenario"):$PATH" EDITORS=$editors LINEA=$linea SERVIZIO=$servizio USCITA="$work/qf.txt" \
  HOME="$work" timeout 60 vim -es -u NONE -i NONE -N -S "$work/prova.vim" </dev/null || true
cat >"$work/atteso.txt" <<'ATTESO'
W Vela_Colle Ombra_linea.txt:43:1: campo `pendnza` ignorato: nessuna parola chiave lo riconosce; forse `pendenza`? [-Wcampo-ignorato]
E Vela_Colle Ombra_40318-.txt:33:13: codice 16: cella del segnale occupata (a 6000 m)
I Vela_Colle Ombra_40318-.txt:32:13: la cella 121 (da 6050 m) è occupata: vi sta già un segnale (cella_segnale, tipo 1), posto da questa riga
makeprg: scenario controlla
ATTESO
diff "$work/atteso.txt" "$work/qf.txt"

# A diagnostic with a file and no line, and one with neither.
printf '%s\n' "linea.txt: avviso: un testo che non imposta nulla del suo tipo [-Wtesto-vuoto]" \
  "nota: qui si fermano gli avvisi: dopo i primi 1000 non sono più cercati" "codice_errore: 0" \
  "posizione_errore: 0" >"$work/uscita.txt"
cat >"$work/file.vim" <<'VIM'
set nocompatible
let &runtimepath = $EDITORS . '/vim,' . &runtimepath
compiler scenario
execute 'cgetfile ' . fnameescape($USCITA_SCENARIO)
call writefile(map(getqflist(), {_, e -> printf('%s %s:%d: %s', e.type, bufname(e.bufnr), e.lnum, e.text)}), $USCITA)
qall!
VIM
(cd "$work" && EDITORS=$editors USCITA_SCENARIO="$work/uscita.txt" USCITA="$work/qf2.txt" HOME="$work" \
  timeout 60 vim -es -u NONE -i NONE -N -S "$work/file.vim" </dev/null) || true
diff <(printf '%s\n' "W linea.txt:0: un testo che non imposta nulla del suo tipo [-Wtesto-vuoto]" \
  "I :0: qui si fermano gli avvisi: dopo i primi 1000 non sono più cercati") "$work/qf2.txt"
echo "vim: quickfix types W, E, I at their places"

# The syntax, over the line-kind tables and the built-in texts as written.
mkdir -p "$work/predefiniti" "$work/prove"
"$scenario" testi "$work/predefiniti" >/dev/null
"$tipi_riga_json" >"$work/tipi.json"
EDITORS=$editors TIPI="$work/tipi.json" CARTELLA="$work/prove" LINEA="$work/predefiniti/Vela_Colle Ombra_linea.txt" \
  SERVIZIO="$work/predefiniti/Vela_Colle Ombra_40318-.txt" USCITA="$work/sintassi.txt" HOME="$work" \
  timeout 60 vim -es -u NONE -i NONE -N -S "$editors/tests/vim_syntax_test.vim" </dev/null || true
cat "$work/sintassi.txt"
[[ $(wc -l <"$work/sintassi.txt") == 1 ]]
