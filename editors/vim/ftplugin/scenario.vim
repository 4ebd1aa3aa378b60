" The description texts of the scenario generator: `:make` checks them with
" `scenario controlla` (see compiler/scenario.vim); a comment is a keyword
" field with a '-' in it.
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

compiler scenario
setlocal commentstring=-\ %s
let b:undo_ftplugin = 'setlocal commentstring< makeprg< errorformat<'
