# zsh -f completion_zsh_test.zsh FOLDER LINE...: what zsh's own completion
# (compinit, in an interactive zsh on a terminal of its own) offers at the end
# of each LINE with the completion functions of FOLDER first in its fpath:
# "== LINE", then each match as it would be inserted, one a line. The tests
# of the completion and scripts/check-install use it. Exits 77 without zpty.
zmodload zsh/zpty 2>/dev/null || exit 77
folder=$1
shift
zpty completa zsh -f -i
# The matches come back between the bytes 036 and 037, which the terminal's
# echo of these lines does not hold (it shows the escapes). compprefuncs and
# comppostfuncs are emptied by each completion: _inizio puts both back.
zpty -w completa "PS1= PS2= RPS1=; unsetopt beep; fpath=(${(q)folder} \$fpath)"
zpty -w completa 'autoload -Uz compinit && compinit -u -D'
zpty -w completa 'zstyle ":completion:*" list-prompt ""; zstyle ":completion:*" select-prompt ""'
zpty -w completa 'compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)* ]]; then builtin compadd "$@"; return; fi
  local -a trovati
  builtin compadd -A trovati "$@"
  local t
  for t in $trovati; do print -rn -- $'\''\036'\''"$IPREFIX$t"$'\''\037'\''; done
  builtin compadd "$@"
}'
zpty -w completa '_fine() { print -rn -- $'\''\036\036\037'\''; }'
zpty -w completa '_inizio() { compprefuncs=(_inizio); comppostfuncs=(_fine) }; compprefuncs=(_inizio)'
for line in "$@"; do
  print -r -- "== $line"
  zpty -n -w completa "$line"$'\t'
  zpty -r completa risposta '*'$'\036\036\037' || exit 1
  risposta=${risposta%%$'\036\036\037'*}
  # A match the completion adds twice (as a file and as a folder) is listed once.
  typeset -U trovate=()
  for m in ${(ps:\037:)risposta}; do
    [[ $m == *$'\036'* ]] && trovate+=(${m##*$'\036'})
  done
  (($#trovate)) && print -rl -- $trovate
  # The line is emptied for the next.
  zpty -n -w completa $'\C-u'
done
zpty -d completa
