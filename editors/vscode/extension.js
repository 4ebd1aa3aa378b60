// The extension of the scenario generator's texts: the language server of
// the authors' tool (`scenario lsp`) for both texts, and the viewer's page
// (`scenario vedi`) of a folder's compiled files in a panel of the editor.
'use strict';
const vscode = require('vscode');
const fs = require('fs');
const path = require('path');
const { execFile } = require('child_process');
const { LanguageClient } = require('vscode-languageclient/node');

let client = null;

// The tool: the one the settings name, else the one inside the extension
// (the release's), else `scenario` on the PATH.
function programma(context) {
  const scelto = vscode.workspace.getConfiguration('scenario').get('percorso');
  if (scelto) return scelto;
  const incluso = context.asAbsolutePath(path.join('bin', process.platform === 'win32' ? 'scenario.exe' : 'scenario'));
  return fs.existsSync(incluso) ? incluso : 'scenario';
}

function avviaServer(context) {
  client = new LanguageClient(
    'scenario',
    'Scenario',
    { command: programma(context), args: ['lsp'] },
    {
      documentSelector: [
        { scheme: 'file', language: 'scenario-linea' },
        { scheme: 'file', language: 'scenario-servizio' },
      ],
    }
  );
  return client.start();
}

// The names the compiled files of a folder were written with: NOME_linea.dat
// and NOME_TRENO.sim; the texts when they are beside them.
function scenarioDi(cartella) {
  const nomi = fs.readdirSync(cartella);
  const linea = nomi.find((n) => n.endsWith('_linea.dat'));
  if (!linea) return null;
  const nome = linea.slice(0, -'_linea.dat'.length);
  const sim = nomi.find((n) => n.startsWith(nome + '_') && n.endsWith('.sim'));
  const treno = sim ? sim.slice(nome.length + 1, -'.sim'.length) : null;
  const s = { nome, treno, linea: null, servizio: null };
  if (treno !== null && nomi.includes(`${nome}_linea.txt`) && nomi.includes(`${nome}_${treno}-.txt`)) {
    s.linea = path.join(cartella, `${nome}_linea.txt`);
    s.servizio = path.join(cartella, `${nome}_${treno}-.txt`);
  }
  return s;
}

// The viewer's page of `cartella`, as `scenario vedi` writes it.
function pagina(context, cartella) {
  const s = scenarioDi(cartella);
  if (!s) return Promise.reject(new Error(`nessun file compilato (NOME_linea.dat) in ${cartella}`));
  const argomenti = ['vedi', cartella, '--uscita', '-', '--nome', s.nome];
  if (s.treno !== null) argomenti.push('--treno', s.treno);
  if (s.linea) argomenti.push('--linea', s.linea, '--servizio', s.servizio);
  return new Promise((risolvi, rifiuta) => {
    execFile(programma(context), argomenti, { maxBuffer: 256 * 1024 * 1024 }, (errore, uscita, messaggi) => {
      if (errore) rifiuta(new Error(messaggi.trim() || errore.message));
      else risolvi({ html: uscita, nome: s.nome });
    });
  });
}

// The folder to show: the one chosen in the explorer, else the current
// file's, else the workspace's first.
function cartellaScelta(uri) {
  if (uri && uri.fsPath) return uri.fsPath;
  const attivo = vscode.window.activeTextEditor;
  if (attivo && attivo.document.uri.scheme === 'file') return path.dirname(attivo.document.uri.fsPath);
  const cartelle = vscode.workspace.workspaceFolders;
  return cartelle && cartelle.length > 0 ? cartelle[0].uri.fsPath : null;
}

async function vedi(context, uri) {
  const cartella = cartellaScelta(uri);
  if (!cartella) {
    vscode.window.showErrorMessage('Scenario: nessuna cartella da mostrare');
    return null;
  }
  let risultato;
  try {
    risultato = await pagina(context, cartella);
  } catch (e) {
    vscode.window.showErrorMessage(`Scenario: ${e.message}`);
    return null;
  }
  const pannello = vscode.window.createWebviewPanel('scenario.vedi', `Linea: ${risultato.nome}`, vscode.ViewColumn.Beside, {
    enableScripts: true,
  });
  pannello.webview.html = risultato.html;
  // A new compile of the folder shows itself.
  const osservatore = vscode.workspace.createFileSystemWatcher(new vscode.RelativePattern(cartella, '*.{dat,sim}'));
  let attesa = null;
  const aggiorna = () => {
    clearTimeout(attesa);
    attesa = setTimeout(() => {
      pagina(context, cartella).then(
        (r) => (pannello.webview.html = r.html),
        () => {}
      );
    }, 300);
  };
  osservatore.onDidChange(aggiorna);
  osservatore.onDidCreate(aggiorna);
  pannello.onDidDispose(() => osservatore.dispose());
  return pannello;
}

function activate(context) {
  context.subscriptions.push(
    vscode.commands.registerCommand('scenario.vedi', (uri) => vedi(context, uri)),
    vscode.commands.registerCommand('scenario.riavvia', async () => {
      if (client) await client.stop();
      return avviaServer(context);
    })
  );
  return avviaServer(context);
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
