// The VS Code extension's grammars run by the libraries VS Code itself uses
// (vscode-textmate over vscode-oniguruma), as the editor would colour a
// text. Every line kind of the tables (from tipi_riga_json) must get its
// scope in its section and with the letter case the compile takes, none
// outside it, and every line of the built-in texts the scope of what the
// compile reads it as. A line kind without a scope, or a scope the tables
// no longer have, fails.
//
//   node grammatica_test.js EXTENSION TIPI_JSON NODE_MODULES LINEA SERVIZIO
//
// EXTENSION is the unpacked .vsix's extension/ folder; LINEA and SERVIZIO the
// built-in texts, code page 1252.
'use strict';
const fs = require('fs');
const path = require('path');

const [estensione, fileTipi, moduli, fileLinea, fileServizio] = process.argv.slice(2);
const vsctm = require(path.join(moduli, 'vscode-textmate'));
const oniguruma = require(path.join(moduli, 'vscode-oniguruma'));

let falliti = 0;
function prova(vero, messaggio) {
  if (!vero) {
    falliti++;
    console.log('FALLITO: ' + messaggio);
  }
}

const scope = (nome) => `keyword.other.riga.${nome.toLowerCase().replace(/ /g, '-')}.scenario`;

async function grammatiche() {
  const wasm = fs.readFileSync(path.join(moduli, 'vscode-oniguruma', 'release', 'onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const manifesto = JSON.parse(fs.readFileSync(path.join(estensione, 'package.json'), 'utf8'));
  const percorsi = {};
  for (const g of manifesto.contributes.grammars) percorsi[g.scopeName] = path.join(estensione, g.path);
  const registro = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (sorgenti) => new oniguruma.OnigScanner(sorgenti),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async (nome) =>
      percorsi[nome] ? vsctm.parseRawGrammar(fs.readFileSync(percorsi[nome], 'utf8'), percorsi[nome]) : null,
  });
  const r = {};
  for (const testo of ['linea', 'servizio']) {
    const lingua = manifesto.contributes.languages.find((l) => l.id === `scenario-${testo}`);
    prova(lingua, `no language scenario-${testo} in the manifest`);
    const g = manifesto.contributes.grammars.find((x) => x.language === `scenario-${testo}`);
    r[testo] = { grammatica: await registro.loadGrammar(g.scopeName), file: percorsi[g.scopeName] };
  }
  return r;
}

// The scopes of each line's first field, and of every token, as the editor
// would find them.
function tokenizza(grammatica, righe) {
  let pila = vsctm.INITIAL;
  return righe.map((riga) => {
    const r = grammatica.tokenizeLine(riga, pila);
    pila = r.ruleStack;
    const inizio = riga.length - riga.replace(/^[ \t]*/, '').length;
    const primo = r.tokens.find((t) => t.startIndex <= inizio && inizio < t.endIndex);
    return { primo: primo ? primo.scopes : [], tokens: r.tokens, riga };
  });
}

// What the compile takes each line for: 'intestazione', 'commento', a line
// kind's name, or null (ignored), walking the sections as it does.
function letture(testo, tipi, righe) {
  let sezione = null;
  return righe.map((riga) => {
    const campo = riga.replace(/^[ \t]*/, '').split(',')[0].replace(/[ \t]+$/, '');
    if (campo === '') return null;
    if (sezione === null) {
      if (!/\[generale\]/i.test(campo)) return null;
      sezione = testo === 'linea' ? 'generale' : 'servizio';
      return 'intestazione';
    }
    if (campo.includes('[') && campo.includes(']') && !campo.startsWith('-')) {
      if (sezione === 'generale') sezione = 'oggetti';
      return 'intestazione';
    }
    if (campo.includes('-')) return 'commento';
    if (/^-?[0-9]/.test(campo)) return null;
    const tipo = tipi.find(
      (t) =>
        t.sezione === sezione &&
        t.pezzi.every((p) => (t.maiuscole ? campo : campo.toLowerCase()).includes(t.maiuscole ? p : p.toLowerCase()))
    );
    return tipo ? tipo.nome : null;
  });
}

function atteso(lettura) {
  if (lettura === 'intestazione') return 'entity.name.section.scenario';
  if (lettura === 'commento') return 'comment.line.scenario';
  return lettura ? scope(lettura) : null;
}

// Each line coloured as the compile reads it; returns how many had a colour.
function controlla(dove, testo, tipi, grammatica, righe) {
  const lette = letture(testo, tipi, righe);
  const colori = tokenizza(grammatica, righe);
  let colorate = 0;
  lette.forEach((lettura, i) => {
    const attesa = atteso(lettura);
    const scopes = colori[i].primo;
    const chiave = scopes.find((s) => /^(keyword\.other\.riga|entity\.name\.section|comment\.line)\./.test(s));
    if (attesa) colorate++;
    prova(
      (chiave || null) === attesa,
      `${dove}:${i + 1}: '${righe[i]}' is read as ${lettura || 'nothing'}, coloured ${chiave || 'as nothing'}`
    );
  });
  return colorate;
}

function riga(tipo, scritta) {
  return scritta + ', 7'.repeat(tipo.campi);
}

function testoCon(testo, sezione, righe) {
  if (testo === 'servizio') return ['[generale]', ...righe];
  return [
    '[generale]',
    'lunghezza percorso, 40000',
    ...(sezione === 'generale' ? righe : []),
    '[pendenze]',
    'pendenza, 0, 0',
    ...(sezione === 'oggetti' ? righe : []),
  ];
}

async function principale() {
  const g = await grammatiche();
  const tabelle = JSON.parse(fs.readFileSync(fileTipi, 'utf8'));
  let casi = 0;
  for (const testo of ['linea', 'servizio']) {
    const { tipi } = tabelle[testo];
    const { grammatica, file } = g[testo];
    for (const tipo of tipi) {
      const altra = tipo.sezione === 'generale' ? 'oggetti' : 'generale';
      const varianti = [tipo.scritta, tipo.scritta.toUpperCase(), `  ${tipo.scritta}  `];
      for (const scritta of varianti) {
        casi += controlla(`${testo} ${scritta}`, testo, tipi, grammatica, testoCon(testo, tipo.sezione, [riga(tipo, scritta)]));
        if (testo === 'linea') controlla(`linea ${scritta} (${altra})`, testo, tipi, grammatica, testoCon(testo, altra, [riga(tipo, scritta)]));
        controlla(`${testo} ${scritta} before [generale]`, testo, tipi, grammatica, [riga(tipo, scritta), '[generale]']);
      }
      // Comments and headers are no kind's, whatever they contain.
      controlla(`${testo} comment`, testo, tipi, grammatica, testoCon(testo, tipo.sezione, [`- ${tipo.scritta}, 1`]));
    }
    // Every scope of the grammar is a kind of the tables.
    const nomi = new Set(tipi.map((t) => scope(t.nome)));
    for (const s of fs.readFileSync(file, 'utf8').match(/keyword\.other\.riga\.[^"]*/g) || []) {
      prova(nomi.has(s), `${path.basename(file)} has ${s}, no line kind of the tables`);
    }
  }
  // The built-in texts, line by line; their numbers are constants.
  let righe = 0;
  for (const [testo, file] of [['linea', fileLinea], ['servizio', fileServizio]]) {
    const contenuto = fs.readFileSync(file).toString('latin1').split(/\r?\n/);
    righe += controlla(path.basename(file), testo, tabelle[testo].tipi, g[testo].grammatica, contenuto);
    const colori = tokenizza(g[testo].grammatica, contenuto);
    colori.forEach(({ tokens, riga: r }, i) => {
      // The value fields that are numbers (one, or several separated by blanks).
      const numeri = r
        .split(',')
        .slice(1)
        .map((f) => f.trim().split(/[ \t]+/).filter(Boolean))
        .filter((parti) => parti.every((p) => /^-?[0-9]+$/.test(p)))
        .reduce((n, parti) => n + parti.length, 0);
      const costanti = tokens.filter((t) => t.scopes.includes('constant.numeric.scenario')).length;
      prova(numeri === costanti || r.includes('['), `${path.basename(file)}:${i + 1}: ${costanti} numbers coloured of ${numeri}`);
    });
  }
  console.log(`grammars: ${casi} lines of every line kind, ${righe} lines of the built-in texts`);
  process.exit(falliti === 0 ? 0 : 1);
}

principale().catch((e) => {
  console.log(e.stack);
  process.exit(1);
});
