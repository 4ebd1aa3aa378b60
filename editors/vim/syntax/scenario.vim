" Vim syntax file
" Language:    the description texts of the scenario generator: the route
"              text (NOME_linea.txt) and the service text (NOME_TRENO-.txt)
"
" The keyword of every line kind the compile recognises, in the section where
" it recognises it and with the letter case it takes (each kind a group of its
" own, scenarioRiga_NOME, linked to Keyword); comments (a keyword field with a
" '-'), section headers and numbers. Nothing before the [generale] header,
" which the compile does not read.

if exists('b:current_syntax')
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

" Which text: by the file's name, else by a route text's first line kind.
let s:linea = expand('%:t') =~# '_linea\.txt$' ||
      \ (expand('%:t') !~# '-\.txt$' && search('\c^\s*[^,]*lunghezza[^,]*percorso', 'nw') > 0)

" scenarioRiga(NOME, PEZZI, MAIUSCOLE, CONTENUTA): the group of a line kind,
" its keyword field holding every piece.
function! s:riga(nome, pezzi, maiuscole, contenuta) abort
  let l:gruppo = 'scenarioRiga_' . substitute(a:nome, ' ', '_', 'g')
  let l:prova = ''
  for l:pezzo in a:pezzi
    let l:prova .= '\%([^,]*' . escape(l:pezzo, '\/.*$^~[]') . '\)\@='
  endfor
  execute 'syntax match ' . l:gruppo . ' /' . (a:maiuscole ? '\C' : '\c') . '^\s*\zs' . l:prova . '[^,]*/'
        \ . (a:contenuta ? ' contained' : '')
  execute 'highlight default link ' . l:gruppo . ' scenarioParolaChiave'
  return l:gruppo
endfunction

syntax sync fromstart

" In the order the compile tries them: the last defined wins where two match.
let s:generali = []
if s:linea
  for [s:nome, s:pezzi, s:maiuscole] in [
        \ ['lunghezza percorso', ['lunghezza', 'percorso'], 0],
        \ ['progressiva chilometrica tre', ['progressiva', 'tre'], 1],
        \ ['progressiva chilometrica due', ['progressiva', 'due'], 1],
        \ ['progressiva chilometrica uno', ['progressiva', 'uno'], 1],
        \ ['sfondo uno', ['sfondo', 'uno'], 1],
        \ ['sfondo due', ['sfondo', 'due'], 1],
        \ ['sfondo tre', ['sfondo', 'tre'], 1],
        \ ['ripetizione segnali', ['ripetizione', 'segnali'], 1]]
    call add(s:generali, [s:nome, s:pezzi, s:maiuscole])
  endfor
  call map(reverse(s:generali), {_, t -> s:riga(t[0], t[1], t[2], 1)})
  let s:oggetti = [
        \ ['pendenza', ['pendenza'], 0],
        \ ['curva', ['curva'], 0],
        \ ['montagna', ['montagna'], 0],
        \ ['indicatori_vmax', ['indicatori_v'], 0],
        \ ['cartello_indicatore', ['cartello', 'indicat'], 0]]
else
  let s:oggetti = [
        \ ['percentuale massa frenata', ['frenata', 'massa'], 0],
        \ ['numero vetture', ['vetture'], 0],
        \ ['velocita', ['velocit'], 0],
        \ ['aderenza', ['aderenza'], 0],
        \ ['orologio', ['orologio'], 0],
        \ ['sabbia', ['sabbia'], 0],
        \ ['segnale', ['segnale'], 0],
        \ ['rallentamento', ['rallentamento'], 0],
        \ ['abbattimento', ['abbattimento'], 0],
        \ ['stazione', ['stazione'], 0]]
endif
for [s:nome, s:pezzi, s:maiuscole] in reverse(s:oggetti)
  call s:riga(s:nome, s:pezzi, s:maiuscole, 0)
endfor

syntax match scenarioNumero /\%(^\|[ \t,]\)\zs-\=\d\+\ze\s*\%(,\|$\|\s\d\)/
syntax match scenarioCommento /^\s*\zs[^,]*-[^,]*/
let s:intestazione = '^\s*\zs\%([^-, \t][^,]*\)\=\%(\[[^,]*\]\|\][^,]*\[\)[^,]*'
execute 'syntax match scenarioIntestazione /' . s:intestazione . '/'

" The route's general section: from [generale] up to the next header.
if s:linea
  execute 'syntax region scenarioGenerale matchgroup=scenarioIntestazione'
        \ . ' start=/\c^\s*[^,]*\[generale\][^,]*/'
        \ . ' end=/' . substitute(s:intestazione, '\\zs', '\\ze', '') . '/'
        \ . ' contains=scenarioCommento,scenarioNumero,' . join(s:generali, ',')
endif
" Before the first [generale] nothing is read (a region only when it is not
" the first line: an empty one would never end).
syntax region scenarioPrima start=/\c\%^\%(\s*[^,]*\[generale\]\)\@!/ end=/\c^\ze\s*[^,]*\[generale\]/

highlight default link scenarioParolaChiave Keyword
highlight default link scenarioCommento Comment
highlight default link scenarioIntestazione Title
highlight default link scenarioNumero Number

let b:current_syntax = 'scenario'

let &cpo = s:cpo_save
unlet s:cpo_save
