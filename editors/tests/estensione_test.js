// The extension's code from the unpacked .vsix, run under node with a
// stand-in for the editor's API (the editor itself cannot run here): it must
// start the language server from the tool it carries, with `lsp`, for both
// languages, and show in a panel the page `scenario vedi` makes of a folder
// of compiled files, with the texts beside them.
//
//   node estensione_test.js EXTENSION FOLDER
'use strict';
const Module = require('module');
const path = require('path');
const fs = require('fs');

const [estensione, cartella] = process.argv.slice(2);
let falliti = 0;
function prova(vero, messaggio) {
  if (!vero) {
    falliti++;
    console.log('FALLITO: ' + messaggio);
  }
}

const comandi = {};
const pannelli = [];
const errori = [];
let server = null;
const vscode = {
  workspace: {
    getConfiguration: () => ({ get: () => '' }),
    workspaceFolders: [],
    createFileSystemWatcher: () => ({ onDidChange() {}, onDidCreate() {}, dispose() {} }),
  },
  window: {
    activeTextEditor: undefined,
    showErrorMessage: (m) => errori.push(m),
    createWebviewPanel: (tipo, titolo, colonna, opzioni) => {
      const p = { tipo, titolo, opzioni, webview: { html: '' }, onDidDispose() {} };
      pannelli.push(p);
      return p;
    },
  },
  commands: { registerCommand: (nome, f) => ((comandi[nome] = f), { dispose() {} }) },
  ViewColumn: { Beside: -2 },
  RelativePattern: function (base, schema) {
    this.base = base;
    this.pattern = schema;
  },
};
class LanguageClient {
  constructor(id, nome, opzioniServer, opzioniClient) {
    server = { id, opzioniServer, opzioniClient };
  }
  start() {
    return Promise.resolve();
  }
  stop() {
    return Promise.resolve();
  }
}
const carica = Module._load;
Module._load = function (richiesta, ...resto) {
  if (richiesta === 'vscode') return vscode;
  if (richiesta === 'vscode-languageclient/node') {
    // The real module must be in the package; the stand-in replaces it.
    prova(fs.existsSync(path.join(estensione, 'node_modules', 'vscode-languageclient', 'node.js')),
      'the .vsix lacks vscode-languageclient');
    return { LanguageClient };
  }
  return carica.call(this, richiesta, ...resto);
};

async function principale() {
  const manifesto = JSON.parse(fs.readFileSync(path.join(estensione, 'package.json'), 'utf8'));
  const estensioneJs = require(path.join(estensione, manifesto.main));
  const contesto = { subscriptions: [], asAbsolutePath: (p) => path.join(estensione, p) };
  await estensioneJs.activate(contesto);

  prova(server !== null, 'activate started no language client');
  if (server) {
    const incluso = path.join(estensione, 'bin', process.platform === 'win32' ? 'scenario.exe' : 'scenario');
    prova(server.opzioniServer.command === incluso, `the server is ${server.opzioniServer.command}, not ${incluso}`);
    prova(JSON.stringify(server.opzioniServer.args) === '["lsp"]', `the server's arguments are ${server.opzioniServer.args}`);
    const lingue = server.opzioniClient.documentSelector.map((d) => d.language).sort();
    const dichiarate = manifesto.contributes.languages.map((l) => l.id).sort();
    prova(JSON.stringify(lingue) === JSON.stringify(dichiarate), `the server serves ${lingue}, the package has ${dichiarate}`);
  }
  for (const c of manifesto.contributes.commands) prova(comandi[c.command], `${c.command} is not registered`);

  // Without a tool inside, the one on the PATH; a tool named in the
  // settings before either.
  for (const [impostato, cartella, atteso] of [
    ['', '/nessuna', 'scenario'],
    ['/opt/altro/scenario', estensione, '/opt/altro/scenario'],
  ]) {
    vscode.workspace.getConfiguration = () => ({ get: (chiave) => (chiave === 'percorso' ? impostato : '') });
    await estensioneJs.activate({ subscriptions: [], asAbsolutePath: (p) => path.join(cartella, p) });
    prova(server.opzioniServer.command === atteso, `with '${impostato}' in the settings and the tool in ${cartella}: ${server.opzioniServer.command}`);
  }
  vscode.workspace.getConfiguration = () => ({ get: () => '' });

  await comandi['scenario.vedi']({ fsPath: cartella });
  prova(errori.length === 0, `vedi said: ${errori}`);
  prova(pannelli.length === 1, `vedi opened ${pannelli.length} panels`);
  if (pannelli.length === 1) {
    const p = pannelli[0];
    prova(p.opzioni.enableScripts, 'the panel runs no script');
    prova(p.titolo === 'Linea: Vela_Colle Ombra', `the panel's title is ${p.titolo}`);
    prova(/^<!DOCTYPE html>/i.test(p.webview.html), 'the panel holds no page');
    // The texts were beside the files: the page carries their warning.
    prova(p.webview.html.includes('pendnza'), "the page does not name the texts' warning");
    console.log(`vedi: a page of ${p.webview.html.length} characters in '${p.titolo}'`);
  }
  await comandi['scenario.vedi']({ fsPath: path.join(cartella, '..') });
  prova(errori.length === 1 && errori[0].includes('nessun file compilato'), `a folder without files: ${errori}`);
  process.exit(falliti === 0 ? 0 : 1);
}

principale().catch((e) => {
  console.log(e.stack);
  process.exit(1);
});
