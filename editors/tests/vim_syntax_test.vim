" Run by vim_test.sh: the syntax of the description texts in Debian's Vim.
" Every line kind of the tables ($TIPI, from tipi_riga_json) must get its
" group in its section and with the letter case the compile takes, none out
" of it or before [generale]; every line of the built-in texts ($LINEA,
" $SERVIZIO) the group of what the compile reads it as. Writes what failed,
" and a summary, to $USCITA.
set nocompatible
let &runtimepath = $EDITORS . '/vim,' . &runtimepath
filetype plugin on
syntax on

let s:falliti = []
let s:tabelle = json_decode(join(readfile($TIPI), "\n"))

function! s:gruppo(nome) abort
  return 'scenarioRiga_' . substitute(a:nome, ' ', '_', 'g')
endfunction

" The group at the first non-blank of each line of the buffer.
function! s:gruppi() abort
  let l:r = []
  for l:n in range(1, line('$'))
    let l:c = match(getline(l:n), '\S') + 1
    let l:g = l:c > 0 ? synIDattr(synID(l:n, l:c, 1), 'name') : ''
    " The sections' regions colour nothing themselves.
    call add(l:r, l:g =~# '^scenario\%(Prima\|Generale\)$' ? '' : l:g)
  endfor
  return l:r
endfunction

" What the compile reads each line of LINES as: a kind's group, a comment,
" a header, or '' (nothing), walking the sections as it does.
function! s:letture(testo, tipi, righe) abort
  let l:sezione = ''
  let l:r = []
  for l:riga in a:righe
    let l:campo = substitute(matchstr(l:riga, '^\s*\zs[^,]*'), '\s\+$', '', '')
    if l:campo ==# ''
      call add(l:r, '')
    elseif l:sezione ==# ''
      if l:campo =~? '\[generale\]'
        let l:sezione = a:testo ==# 'linea' ? 'generale' : 'servizio'
        call add(l:r, 'scenarioIntestazione')
      else
        call add(l:r, '')
      endif
    elseif l:campo =~# '\[' && l:campo =~# '\]' && l:campo !~# '^-'
      if l:sezione ==# 'generale'
        let l:sezione = 'oggetti'
      endif
      call add(l:r, 'scenarioIntestazione')
    elseif l:campo =~# '-'
      call add(l:r, 'scenarioCommento')
    elseif l:campo =~# '^\d'
      call add(l:r, '')
    else
      let l:trovato = ''
      for l:t in a:tipi
        if l:t.sezione ==# l:sezione && empty(filter(copy(l:t.pezzi),
              \ {_, p -> stridx(l:t.maiuscole ? l:campo : tolower(l:campo), l:t.maiuscole ? p : tolower(p)) < 0}))
          let l:trovato = s:gruppo(l:t.nome)
          break
        endif
      endfor
      call add(l:r, l:trovato)
    endif
  endfor
  return l:r
endfunction

" LINES of TESTO in a buffer of that text's name, each coloured as read.
let s:righe_provate = 0
function! s:prova(dove, testo, righe) abort
  execute 'silent edit! ' . fnameescape($CARTELLA . '/prova' . (a:testo ==# 'linea' ? '_linea.txt' : '_1-.txt'))
  silent %delete _
  call setline(1, a:righe)
  let l:attese = s:letture(a:testo, s:tabelle[a:testo].tipi, a:righe)
  let l:avute = s:gruppi()
  for l:i in range(len(a:righe))
    let s:righe_provate += 1
    if l:attese[l:i] !=# l:avute[l:i]
      call add(s:falliti, printf("%s:%d: '%s' is read as %s, coloured %s", a:dove, l:i + 1, a:righe[l:i],
            \ empty(l:attese[l:i]) ? 'nothing' : l:attese[l:i], empty(l:avute[l:i]) ? 'as nothing' : l:avute[l:i]))
    endif
  endfor
  if &filetype !=# 'scenario'
    call add(s:falliti, a:dove . ': the filetype is ' . &filetype)
  endif
endfunction

function! s:testo_con(testo, sezione, righe) abort
  if a:testo ==# 'servizio'
    return ['[generale]'] + a:righe
  endif
  return ['[generale]', 'lunghezza percorso, 40000'] + (a:sezione ==# 'generale' ? a:righe : [])
        \ + ['[pendenze]', 'pendenza, 0, 0'] + (a:sezione ==# 'oggetti' ? a:righe : [])
endfunction

let s:tipi = 0
for s:testo in ['linea', 'servizio']
  for s:t in s:tabelle[s:testo].tipi
    let s:tipi += 1
    let s:altra = s:t.sezione ==# 'generale' ? 'oggetti' : 'generale'
    for s:scritta in [s:t.scritta, toupper(s:t.scritta), '  ' . s:t.scritta . '  ']
      let s:riga = s:scritta . repeat(', 7', s:t.campi)
      call s:prova(s:testo . ' ' . s:scritta, s:testo, s:testo_con(s:testo, s:t.sezione, [s:riga]))
      if s:testo ==# 'linea'
        call s:prova('linea ' . s:scritta . ' (' . s:altra . ')', s:testo, s:testo_con(s:testo, s:altra, [s:riga]))
      endif
      call s:prova(s:testo . ' ' . s:scritta . ' before [generale]', s:testo, [s:riga, '[generale]'])
    endfor
    call s:prova(s:testo . ' comment', s:testo, s:testo_con(s:testo, s:t.sezione, ['- ' . s:t.scritta . ', 1']))
  endfor
endfor
" The built-in texts, in code page 1252.
for [s:testo, s:file] in [['linea', $LINEA], ['servizio', $SERVIZIO]]
  call s:prova(fnamemodify(s:file, ':t'), s:testo, map(readfile(s:file), {_, r -> substitute(r, '\r$', '', '')}))
endfor

call writefile(s:falliti + [printf('syntax: %d line kinds, %d lines', s:tipi, s:righe_provate)], $USCITA)
qall!
