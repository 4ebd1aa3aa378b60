" The description texts of the scenario generator: the route text
" NOME_linea.txt and the service text NOME_TRENO-.txt. Vim takes every .txt
" for plain text first, so the type is set, not offered.
autocmd BufNewFile,BufRead *_linea.txt,*_*-.txt set filetype=scenario
