-- Driven by lsp_nvim_test.sh. Uses only what Neovim 0.7 has: start_client
-- and buf_attach_client (vim.lsp.start came later), vim.diagnostic, and
-- buf_request_sync for the hover.
local scenario = os.getenv('SCENARIO')
local cartella = os.getenv('CARTELLA')

local function controlla(condizione, messaggio)
  if not condizione then error(messaggio, 2) end
end

local function prova()
  local uscito = nil
  local client_id = vim.lsp.start_client({
    name = 'scenario',
    cmd = { scenario, 'lsp' },
    root_dir = cartella,
    on_exit = function(codice) uscito = codice end,
  })
  controlla(client_id, 'start_client did not start the server')

  -- The route text, misspelled keyword at line 43 (0-based 42).
  vim.cmd('edit ' .. vim.fn.fnameescape(cartella .. '/Vela_Colle Ombra_linea.txt'))
  local linea = vim.api.nvim_get_current_buf()
  controlla(vim.bo[linea].fileformat == 'dos', 'the text did not open as CR LF')
  vim.lsp.buf_attach_client(linea, client_id)
  controlla(vim.wait(30000, function() return #vim.diagnostic.get(linea) > 0 end, 20),
            'no diagnostics for the route text')
  local d = vim.diagnostic.get(linea)
  controlla(#d == 1, 'expected one diagnostic, got ' .. vim.inspect(d))
  controlla(d[1].lnum == 42 and d[1].col == 0, 'diagnostic at ' .. d[1].lnum .. ':' .. d[1].col)
  controlla(d[1].code == 'campo-ignorato', 'code ' .. tostring(d[1].code))
  controlla(d[1].source == 'scenario', 'source ' .. tostring(d[1].source))
  controlla(d[1].severity == vim.diagnostic.severity.WARN, 'severity ' .. tostring(d[1].severity))
  controlla(d[1].message:find('`pendnza`', 1, true), d[1].message)
  print('diagnostica: ' .. (d[1].lnum + 1) .. ':' .. (d[1].col + 1) .. ' [' .. d[1].code .. '] ' .. d[1].message)

  -- Hover on the signal at 15200 m, line 37 of the service text.
  vim.cmd('edit ' .. vim.fn.fnameescape(cartella .. '/Vela_Colle Ombra_40318-.txt'))
  local servizio = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(servizio, client_id)
  vim.api.nvim_win_set_cursor(0, { 37, 2 })
  local risposte = vim.lsp.buf_request_sync(servizio, 'textDocument/hover',
    vim.lsp.util.make_position_params(), 30000)
  controlla(risposte and risposte[client_id], 'no answer to hover')
  controlla(risposte[client_id].result, 'hover error: ' .. vim.inspect(risposte[client_id].err))
  local testo = risposte[client_id].result.contents.value
  controlla(testo:find('**segnale**', 1, true), 'hover says: ' .. testo)
  controlla(testo:find('**Cella 305**', 1, true), 'hover says: ' .. testo)
  print('hover: ' .. vim.split(testo, '\n')[1])

  vim.lsp.stop_client(client_id)
  controlla(vim.wait(30000, function() return uscito ~= nil end, 20), 'the server did not exit')
  controlla(uscito == 0, 'the server exited with status ' .. tostring(uscito))
  print('uscita: ' .. uscito)
end

local ok, errore = pcall(prova)
if not ok then
  io.stderr:write('nvim: ' .. tostring(errore) .. '\n')
  vim.cmd('cquit 1')
end
vim.cmd('qall!')
