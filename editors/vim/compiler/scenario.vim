" Vim compiler file
" Compiler:    scenario controlla, the check of a route text and a service
"              text by the authors' tool of the scenario generator
"
" :compiler scenario
" :make --linea NOME_linea.txt --servizio NOME_TRENO-.txt
"
" Each refusal (errore), warning (avviso) and note (nota) becomes an entry of
" the quickfix list of type E, W or I, at its text's line and column; the
" lines that show the text under a diagnostic and the closing
" codice_errore and posizione_errore lines are left out.

if exists('current_compiler')
  finish
endif
let current_compiler = 'scenario'

if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

CompilerSet makeprg=scenario\ controlla

" With a line and column, with a file alone, with neither; then the text's
" line and the caret under it, which close the entry.
CompilerSet errorformat=
      \%E%f:%l:%c:\ errore:\ %m,
      \%W%f:%l:%c:\ avviso:\ %m,
      \%I%f:%l:%c:\ nota:\ %m,
      \%E%f:\ errore:\ %m,
      \%W%f:\ avviso:\ %m,
      \%I%f:\ nota:\ %m,
      \%Eerrore:\ %m,
      \%Wavviso:\ %m,
      \%Inota:\ %m,
      \%-C%*[\ ]%\\d%#\ \|\ %.%#,
      \%-Z%*[\ ]\|\ %.%#,
      \%-G%.%#

let &cpo = s:cpo_save
unlet s:cpo_save
