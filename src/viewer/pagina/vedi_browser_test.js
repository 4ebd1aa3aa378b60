// The page of `scenario vedi` as an author meets it: opened from disk in a
// real headless Chromium and used with a real mouse and keyboard through the
// DevTools protocol. Run by vedi_browser_test.sh, which checks first that
// the browser and puppeteer-core are there.
//
//   node vedi_browser_test.js SCENARIO ARTEFATTI SCENARIO_MASSIMO_PY CHROMIUM NODE_MODULES
"use strict";

const assert = require("node:assert/strict");
const { execFileSync, spawn } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");

const [scenario, artefatti, massimoPy, chromium, moduli] = process.argv.slice(2);
const puppeteer = require(path.join(moduli, "puppeteer-core"));

// Limits of the largest scenario's page, the ones the viewer promises. The
// time is a target of bench/run, which sets VEDI_PRONTA_ENTRO_MS: here it is
// only told, so that a busy machine does not fail the suite.
const BYTE_MASSIMI = 8 * 1024 * 1024;
const PRONTA_ENTRO_MS = process.env.VEDI_PRONTA_ENTRO_MS ? Number(process.env.VEDI_PRONTA_ENTRO_MS) : null;
// Likewise the live preview's update, from a save to the page redrawn.
const AGGIORNATA_ENTRO_MS = process.env.VEDI_AGGIORNATA_ENTRO_MS ? Number(process.env.VEDI_AGGIORNATA_ENTRO_MS) : null;

const lavoro = fs.mkdtempSync(path.join(os.tmpdir(), "vedi-prova-"));
fs.mkdirSync(artefatti, { recursive: true });

function esegui(...args) {
  return execFileSync(scenario, args, { encoding: "utf8" });
}

// The built-in texts, a copy with a warning and a refusal, the largest
// scenario, each compiled and made into a page.
function prepara() {
  esegui("testi", lavoro);
  const linea = path.join(lavoro, "Vela_Colle Ombra_linea.txt");
  const servizio = path.join(lavoro, "Vela_Colle Ombra_40318-.txt");
  esegui("compila", "--linea", linea, "--servizio", servizio, "--uscita", path.join(lavoro, "compilati"));
  esegui("vedi", path.join(lavoro, "compilati"), "--uscita", path.join(lavoro, "predefinito.html"),
    "--linea", linea, "--servizio", servizio);

  // A signal off the 50 m grid (a warning) and one on an occupied cell (the
  // refusal).
  const testo = fs.readFileSync(servizio, "latin1");
  const variante = testo.replace("segnale,   23200", "segnale,   23210").replace("segnale,   34350", "segnale,   31100");
  assert.notEqual(variante, testo);
  const servizioVariante = path.join(lavoro, "variante.txt");
  fs.writeFileSync(servizioVariante, variante, "latin1");
  try {
    esegui("compila", "--linea", linea, "--servizio", servizioVariante, "--uscita", path.join(lavoro, "variante"));
  } catch (errore) {
    assert.equal(errore.status, 1, "the variant's refusal exits 1");
  }
  esegui("vedi", path.join(lavoro, "variante"), "--uscita", path.join(lavoro, "variante.html"),
    "--linea", linea, "--servizio", servizioVariante);

  const massimo = path.join(lavoro, "massimo");
  fs.mkdirSync(massimo);
  execFileSync("python3", [massimoPy, massimo]);
  esegui("compila", "--linea", path.join(massimo, "linea.txt"), "--servizio", path.join(massimo, "servizio.txt"),
    "--uscita", path.join(massimo, "compilati"));
  esegui("vedi", path.join(massimo, "compilati"), "--uscita", path.join(lavoro, "massimo.html"),
    "--linea", path.join(massimo, "linea.txt"), "--servizio", path.join(massimo, "servizio.txt"));
}

// A page opened from disk, with everything it says and asks for recorded.
async function apri(browser, nome) {
  const pagina = await browser.newPage();
  await pagina.setViewport({ width: 1600, height: 1100 });
  const url = "file://" + path.join(lavoro, nome);
  const registro = { errori: [], richieste: [] };
  pagina.on("console", (m) => { if (m.type() === "error" || m.type() === "warn") registro.errori.push(m.text()); });
  pagina.on("pageerror", (e) => registro.errori.push(e.message));
  pagina.on("request", (r) => { if (r.url() !== url) registro.richieste.push(r.url()); });
  const inizio = Date.now();
  await pagina.goto(url, { waitUntil: "load" });
  await pagina.waitForSelector("html[data-pronto='1']", { timeout: 30000 });
  registro.prontaMs = Date.now() - inizio;
  registro.prontaNellaPaginaMs = await pagina.evaluate(() => window.vedi.pronto);
  return { pagina, registro };
}

async function vista(pagina) {
  // The page redraws on the next frame; wait for it.
  await pagina.evaluate(() => new Promise((fatto) => requestAnimationFrame(() => requestAnimationFrame(fatto))));
  return pagina.evaluate(() => window.vedi.vista());
}

async function suggerimento(pagina) {
  return pagina.$eval("#suggerimento", (e) => (e.hidden ? null : e.innerText));
}

const prove = [];
function prova(nome, corpo) { prove.push({ nome, corpo }); }

prova("the built-in page loads with no console error and no request", async ({ predefinita }) => {
  assert.deepEqual(predefinita.registro.errori, []);
  assert.deepEqual(predefinita.registro.richieste, []);
  const titolo = await predefinita.pagina.$eval("#titolo", (e) => e.textContent);
  assert.equal(titolo, "Scenario Vela_Colle Ombra – treno 40318");
  await predefinita.pagina.screenshot({ path: path.join(artefatti, "vedi-predefinito.png"), fullPage: true });
});

prova("hovering a signal tells its line first, its members folded below; a click pins them", async ({ predefinita }) => {
  const p = predefinita.pagina;
  await p.click("#adatta");
  await vista(p);
  const punto = await p.evaluate(() => window.vedi.schermo("oggetti", 15200, "segnali"));
  await p.mouse.move(punto.x, punto.y);
  const testo = await suggerimento(p);
  assert.ok(testo, "a tooltip is shown");
  const ordine = ["Segnale", "cella 305", "km 15,200", "È un segnale.", "riga «segnale»", "Vela_Colle Ombra_40318-.txt:37",
    "segnale,   15200,   2, 3, 1,  1, 0,    2,  2,1,1, 230", "tempo\t230", "membri della cella nel file: 11"];
  let dove = -1;
  for (const atteso of ordine) {
    const qui = testo.indexOf(atteso, dove + 1);
    assert.ok(qui > dove, `the tooltip holds "${atteso}" after what comes before it:\n${testo}`);
    dove = qui;
  }
  assert.ok(!testo.includes("tempo_segnale\t230"), "the packed members stay folded in the hover:\n" + testo);
  await p.screenshot({ path: path.join(artefatti, "vedi-segnale.png") });

  await p.mouse.click(punto.x, punto.y);
  await p.click("#dettaglio details.membri summary");
  const dettaglio = await p.$eval("#dettaglio", (e) => e.innerText);
  for (const atteso of ["tipo_cella\t1\t\tcella_segnale", "valore_1\t32", "valore_4\t8", "tempo_segnale\t230", "ripetizione\t0",
    "limite_velocita\t21\t5 km/h\t= 105 km/h"]) {
    assert.ok(dettaglio.includes(atteso), `the pinned detail holds "${atteso}" once unfolded:\n${dettaglio}`);
  }
});

prova("wheel, drag and keys change the kilometres shown, in every view at once", async ({ predefinita }) => {
  const p = predefinita.pagina;
  await p.click("#adatta");
  const tutta = await vista(p);
  const punto = await p.evaluate(() => window.vedi.schermo("pendenza", 20000));
  await p.mouse.move(punto.x, punto.y);
  await p.mouse.wheel({ deltaY: -600 });
  const vicina = await vista(p);
  assert.ok(vicina.fine - vicina.inizio < (tutta.fine - tutta.inizio) / 2, JSON.stringify(vicina));
  assert.ok(vicina.inizio < 20000 && vicina.fine > 20000, "the zoom keeps the kilometre under the mouse");
  const scritto = await p.$eval("#intervallo", (e) => e.textContent);
  assert.ok(scritto.startsWith("km "), scritto);

  for (let volta = 0; volta < 6; volta++) await p.mouse.wheel({ deltaY: -600 });
  const stretta = await vista(p);
  assert.ok(stretta.fine - stretta.inizio <= 1000, JSON.stringify(stretta));
  const tacche = await p.evaluate(() => window.vedi.tacche());
  assert.ok(tacche.length >= 4, "ticks at a close zoom: " + tacche);
  assert.ok(tacche.every((t) => /^\d+,\d+$/.test(t)), "close ticks carry decimals: " + tacche);

  await p.mouse.move(punto.x, punto.y);
  await p.mouse.down();
  await p.mouse.move(punto.x - 300, punto.y, { steps: 5 });
  await p.mouse.up();
  const trascinata = await vista(p);
  assert.ok(trascinata.inizio > stretta.inizio, "dragging left moves forward along the route");
  assert.ok(Math.abs((trascinata.fine - trascinata.inizio) - (stretta.fine - stretta.inizio)) < 1e-6);

  await p.keyboard.press("ArrowRight");
  const destra = await vista(p);
  assert.ok(destra.inizio > trascinata.inizio);
  await p.keyboard.press("-");
  const fuori = await vista(p);
  assert.ok(fuori.fine - fuori.inizio > destra.fine - destra.inizio);
  await p.keyboard.press("0");
  assert.deepEqual(await vista(p), tutta);
});

prova("the search finds a station by name and a kilometre", async ({ predefinita }) => {
  const p = predefinita.pagina;
  await p.click("#adatta");
  await p.click("#ricerca", { clickCount: 3 });
  await p.keyboard.type("tarsio");
  await p.keyboard.press("Enter");
  const stazione = await vista(p);
  assert.ok(stazione.inizio < 12750 && stazione.fine > 12750 && stazione.fine - stazione.inizio <= 3000,
    JSON.stringify(stazione));
  assert.equal(await p.$eval("#esito-ricerca", (e) => e.textContent), "Tarsio, km 12,750");

  await p.click("#ricerca", { clickCount: 3 });
  await p.keyboard.type("12,3");
  await p.keyboard.press("Enter");
  const chilometro = await vista(p);
  assert.ok(Math.abs((chilometro.inizio + chilometro.fine) / 2 - 12300) < 1, JSON.stringify(chilometro));

  await p.click("#ricerca", { clickCount: 3 });
  await p.keyboard.type("Nessun posto");
  await p.keyboard.press("Enter");
  assert.equal(await p.$eval("#esito-ricerca", (e) => e.textContent), "Nessuna stazione né chilometro «Nessun posto»");
  assert.deepEqual(await vista(p), chilometro, "a search that finds nothing leaves the view");
});

prova("clicking a warning or the refusal moves the view to its place", async ({ variante }) => {
  const p = variante.pagina;
  assert.deepEqual(variante.registro.errori, []);
  assert.deepEqual(variante.registro.richieste, []);
  const voci = await p.$$eval("#diagnostiche li", (li) => li.map((e) => e.textContent));
  const avviso = voci.findIndex((v) => v.includes("[-Wposizione-arrotondata]") && v.includes("variante.txt:"));
  const rifiuto = voci.findIndex((v) => v.startsWith("errore") && v.includes("codice 16"));
  assert.ok(avviso >= 0 && rifiuto >= 0, voci.join("\n---\n"));
  for (const [indice, metro] of [[avviso, 23210], [rifiuto, 31100]]) {
    await p.click("#adatta");
    await p.click(`#diagnostiche li:nth-child(${indice + 1})`);
    const v = await vista(p);
    assert.ok(Math.abs((v.inizio + v.fine) / 2 - metro) < 1 && v.fine - v.inizio <= 4000, `${metro}: ${JSON.stringify(v)}`);
    const dettaglio = await p.$eval("#dettaglio", (e) => e.innerText);
    assert.ok(dettaglio.includes("variante.txt:") && dettaglio.includes("segnale,"), dettaglio);
  }
  await p.screenshot({ path: path.join(artefatti, "vedi-rifiuto.png") });
});

prova("the page's policy runs its own script by its hash and no other script", async () => {
  const { pagina, registro } = await apri(browserAperto, "predefinito.html");
  try {
    const politica = await pagina.$eval("meta[http-equiv='Content-Security-Policy']", (m) => m.content);
    const script = politica.split(";").map((p) => p.trim()).find((p) => p.startsWith("script-src"));
    assert.match(script, /^script-src 'sha256-[A-Za-z0-9+/]{43}='$/);
    // Its own script ran (the page is ready); a script or a handler put
    // into the page afterwards is refused.
    const esito = await pagina.evaluate(() => new Promise((fatto) => {
      const violazioni = [];
      document.addEventListener("securitypolicyviolation", (e) => violazioni.push(e.violatedDirective));
      const s = document.createElement("script");
      s.textContent = "window.iniettato = 1;";
      document.body.appendChild(s);
      const d = document.createElement("div");
      d.innerHTML = "<img src='data:,' onerror='window.iniettato = 2'>";
      document.body.appendChild(d);
      setTimeout(() => fatto({ iniettato: window.iniettato, violazioni }), 300);
    }));
    assert.equal(esito.iniettato, undefined);
    assert.ok(esito.violazioni.length >= 2, JSON.stringify(esito.violazioni));
    assert.ok(esito.violazioni.every((v) => v.startsWith("script-src")), JSON.stringify(esito.violazioni));
    assert.ok(registro.errori.length >= 2, "the browser tells the refusals");
  } finally {
    await pagina.close();
  }
});

prova("the largest scenario's page is small enough and ready in time", async ({ massima }) => {
  const byte = fs.statSync(path.join(lavoro, "massimo.html")).size;
  const r = massima.registro;
  console.log(`vedi: largest scenario: page ${(byte / 1e6).toFixed(2)} MB, ready ${r.prontaMs} ms after ` +
    `navigation began (${Math.round(r.prontaNellaPaginaMs)} ms by the page's clock); bounds ` +
    `${BYTE_MASSIMI / 1024 / 1024} MiB` + (PRONTA_ENTRO_MS === null ? "" : ` and ${PRONTA_ENTRO_MS} ms`));
  assert.deepEqual(r.errori, []);
  assert.deepEqual(r.richieste, []);
  assert.ok(byte <= BYTE_MASSIMI, `${byte} bytes`);
  if (PRONTA_ENTRO_MS !== null) assert.ok(r.prontaMs < PRONTA_ENTRO_MS, `${r.prontaMs} ms`);
  const p = massima.pagina;
  const tutta = await vista(p);
  assert.ok(tutta.fine > 1000000);
  // The mouse stands on whole pixels: the metre it points at is that pixel's.
  const punto = await p.evaluate(() => window.vedi.schermo("aderenza", 500000));
  const x = Math.round(punto.x);
  const indicato = await p.evaluate((x) => window.vedi.metro("aderenza", x), x);
  assert.ok(Math.abs(indicato - 500000) < 1000, String(indicato));
  await p.mouse.move(x, punto.y);
  for (let volta = 0; volta < 12; volta++) await p.mouse.wheel({ deltaY: -600 });
  const vicina = await vista(p);
  assert.ok(vicina.fine - vicina.inizio < 2000 && vicina.inizio < indicato && vicina.fine > indicato,
    `${indicato}: ${JSON.stringify(vicina)}`);
  await p.screenshot({ path: path.join(artefatti, "vedi-massimo-vicino.png") });
});

let browserAperto = null;  // for the tests that open a page of their own

// The boxes of the labels drawn in every view: no two labels meet, and no
// label meets a mark it keeps clear of.
async function sovrapposizioni(pagina) {
  return pagina.evaluate(() => {
    window.vedi.disegnaTutto();
    const trovate = [];
    for (const [id, scatole] of Object.entries(window.vedi.etichette())) {
      for (let i = 0; i < scatole.length; i++) {
        for (let k = i + 1; k < scatole.length; k++) {
          const a = scatole[i], b = scatole[k];
          if (a.fisso && b.fisso) continue;
          if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) trovate.push(`${id}: «${a.testo}» and «${b.testo}»`);
        }
      }
    }
    return { trovate: trovate.slice(0, 5), quante: trovate.length,
      etichette: Object.values(window.vedi.etichette()).reduce((n, l) => n + l.filter((e) => !e.fisso).length, 0),
      nascoste: window.vedi.nascoste(), detto: document.getElementById("etichette-nascoste").textContent };
  });
}

prova("labels never overlap one another or the marks, at 1024 and 1600 px, on the built-in and the largest scenario",
  async ({ predefinita, massima }) => {
    for (const [nome, aperta] of [["built-in", predefinita], ["largest", massima]]) {
      const p = aperta.pagina;
      await p.bringToFront();
      for (const larghezza of [1600, 1024]) {
        await p.setViewport({ width: larghezza, height: 1100 });
        // The whole route is the most crowded; a station close up, on the
        // built-in one, places its labels among the most marks.
        for (const [dove, chiesto] of nome === "built-in" ? [["whole route", null], ["a station", "tarsio"]] : [["whole route", null]]) {
          await p.click("#adatta");
          if (chiesto) {
            await p.click("#ricerca", { clickCount: 3 });
            await p.keyboard.type(chiesto);
            await p.keyboard.press("Enter");
          }
          await vista(p);
          const esito = await sovrapposizioni(p);
          const caso = `${nome}, ${larghezza} px, ${dove}`;
          assert.equal(esito.quante, 0, `${caso}: ${esito.trovate.join("; ")}`);
          assert.ok(esito.etichette > 0, `${caso}: some labels are drawn`);
          if (esito.nascoste > 0) assert.match(esito.detto, new RegExp("^" + esito.nascoste + " etichett"), caso);
        }
        if (larghezza === 1024 && nome === "built-in") {
          // Below 1200 px the side panel goes under the views.
          const [viste, lato] = await p.evaluate(() => ["viste", "lato"].map((id) => document.getElementById(id).getBoundingClientRect().toJSON()));
          assert.ok(lato.top >= viste.bottom - 1 && lato.width > 900, JSON.stringify({ viste, lato }));
          await p.screenshot({ path: path.join(artefatti, "vedi-predefinito-1024.png"), fullPage: true });
        }
      }
      await p.setViewport({ width: 1600, height: 1100 });
    }
  });

prova("the timetable and the speeds the boards announce are drawn, and the hover tells them", async ({ predefinita }) => {
  const p = predefinita.pagina;
  await p.click("#adatta");
  await vista(p);
  await p.evaluate(() => window.vedi.disegnaTutto());
  const orario = await p.evaluate(() => window.vedi.orario());
  assert.ok(orario.length >= 5 && orario.every((t) => /^\d+ km\/h ≤ \d+ km\/h$/.test(t)), orario.join(" | "));
  const velocita = await p.evaluate(() => window.vedi.velocita());
  assert.ok(velocita.includes("65/70/75") && velocita.includes("rall. 60"), velocita.join(" | "));
  assert.ok(await p.$("#legenda-curve .campione"), "the curve band has its legend");
  // Between Tarsio (12750) and Due Fontane (16250).
  await p.evaluate(() => document.getElementById("vista-orario").scrollIntoView());
  await vista(p);
  const tratto = await p.evaluate(() => window.vedi.schermo("orario", 14000));
  await p.mouse.move(tratto.x, tratto.y);
  const testo = await suggerimento(p);
  assert.ok(testo && testo.includes("Da «Tarsio» a «DUE FONTANE»") && testo.includes("velocità media chiesta"), testo);
  await p.evaluate(() => window.scrollTo(0, 0));
  await vista(p);
  const tabella = await p.evaluate(() => window.vedi.schermo("oggetti", 4800, "indicatori"));
  await p.mouse.move(tabella.x, tabella.y);
  const cartello = await suggerimento(p);
  assert.ok(cartello && cartello.includes("categoria a: 65 km/h a sinistra"), cartello);
});

prova("after a search the keys move the views again; the kilometre under the cursor is told; two clicks measure",
  async ({ predefinita }) => {
    const p = predefinita.pagina;
    await p.click("#adatta");
    await p.click("#ricerca", { clickCount: 3 });
    await p.keyboard.type("tarsio");
    await p.keyboard.press("Enter");
    const trovata = await vista(p);
    await p.keyboard.press("+");
    await p.keyboard.press("ArrowRight");
    const dopo = await vista(p);
    assert.ok(dopo.fine - dopo.inizio < trovata.fine - trovata.inizio, "+ zooms in after the search");
    assert.ok(dopo.inizio > trovata.inizio, "→ moves on after the search");
    assert.equal(await p.$eval("#ricerca", (e) => e.value), "tarsio", "the keys typed nothing into the box");

    const a = await p.evaluate(() => window.vedi.schermo("asse-alto", 12500));
    const b = await p.evaluate(() => window.vedi.schermo("asse-alto", 13000));
    await p.mouse.move(a.x, a.y);
    assert.match(await p.$eval("#cursore-km", (e) => e.textContent), /^cursore: km 12,[45]\d\d$/);
    await p.mouse.click(Math.round(a.x), a.y);
    assert.deepEqual(await p.evaluate(() => window.vedi.schermo("asse-alto", 13000)), b, "nothing moved on the page");
    await p.mouse.click(Math.round(b.x), b.y);
    const misura = await p.$eval("#misura", (e) => e.textContent);
    const letto = /= ([\d.]+) m$/.exec(misura);
    assert.ok(letto, misura);
    const metri = Number(letto[1].replace(/\./g, ""));
    assert.ok(Math.abs(metri - 500) < 20, misura);
    await p.keyboard.press("Escape");
  });

// An answer of the live preview's server to a request made by hand.
function chiedi(porta, percorso, ospite) {
  return new Promise((fatto, errore) => {
    const r = http.request({ host: "127.0.0.1", port: porta, path: percorso, headers: { Host: ospite || `127.0.0.1:${porta}` } },
      (risposta) => {
        let corpo = "";
        risposta.on("data", (d) => { corpo += d; });
        risposta.on("end", () => fatto({ stato: risposta.statusCode, corpo }));
      });
    r.on("error", errore);
    r.end();
  });
}

prova("the live preview follows a save in place, keeping the zoom; a request without its token gets nothing",
  async ({ browser }) => {
    const testi = path.join(lavoro, "massimo");
    const servizio = path.join(testi, "servizio.txt");
    const processo = spawn(scenario, ["vedi", "--segui", "--linea", path.join(testi, "linea.txt"), "--servizio", servizio],
      { stdio: ["ignore", "pipe", "pipe"] });
    let detto = "";
    processo.stdout.on("data", (d) => { detto += d; });
    processo.stderr.on("data", (d) => { detto += d; });
    const finito = new Promise((fatto) => processo.on("exit", (codice, segnale) => fatto({ codice, segnale })));
    try {
      const indirizzo = await new Promise((fatto, errore) => {
        const prova = setInterval(() => {
          const trovato = /anteprima: (http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{32}\/)/.exec(detto);
          if (trovato) { clearInterval(prova); fatto(trovato[1]); }
        }, 5);
        setTimeout(() => { clearInterval(prova); errore(new Error("no address in: " + detto)); }, 15000);
      });
      const porta = Number(/:(\d+)\//.exec(indirizzo)[1]);
      const gettone = /\/([0-9a-f]{32})\/$/.exec(indirizzo)[1];
      for (const [percorso, ospite] of [["/", null], ["/dati", null], [`/${gettone.replace(/.$/, (c) => (c === "0" ? "1" : "0"))}/`, null],
        [`/${gettone}/`, "esempio.invalid"], [`/${gettone}/`, `localhost.esempio.invalid:${porta}`]]) {
        const risposta = await chiedi(porta, percorso, ospite);
        assert.ok(risposta.stato >= 400 && risposta.corpo === "", `${percorso} as ${ospite}: ${risposta.stato} ${risposta.corpo.slice(0, 80)}`);
      }
      assert.equal((await chiedi(porta, `/${gettone}/dati`)).stato, 200);

      const pagina = await browser.newPage();
      await pagina.setViewport({ width: 1600, height: 1100 });
      const errori = [];
      pagina.on("console", (m) => { if (m.type() === "error" || m.type() === "warn") errori.push(m.text()); });
      pagina.on("pageerror", (e) => errori.push(e.message));
      await pagina.goto(indirizzo, { waitUntil: "load" });
      await pagina.waitForSelector("html[data-pronto='1']", { timeout: 30000 });
      await pagina.waitForFunction(() => document.getElementById("stato-vivo").textContent.startsWith("dal vivo"));
      const punto = await pagina.evaluate(() => window.vedi.schermo("pendenza", 300000));
      await pagina.mouse.move(Math.round(punto.x), punto.y);
      for (let volta = 0; volta < 5; volta++) await pagina.mouse.wheel({ deltaY: -1200 });
      const prima = await vista(pagina);
      assert.ok(prima.fine - prima.inizio < 10000, JSON.stringify(prima));

      // A signal off the 50 m grid, saved as an editor saves: a new file
      // renamed over the text.
      const testo = fs.readFileSync(servizio, "latin1");
      const variante = testo.replace(/^segnale,\s+300000,/m, (riga) => riga.replace("300000", "300010"));
      assert.notEqual(variante, testo);
      fs.writeFileSync(servizio + ".nuovo", variante, "latin1");
      const salvato = Date.now();
      fs.renameSync(servizio + ".nuovo", servizio);
      await pagina.waitForFunction(() => document.documentElement.dataset.versione === "2", { timeout: 10000 });
      await vista(pagina);
      const aggiornataMs = Date.now() - salvato;
      console.log(`vedi --segui: largest scenario: page updated ${aggiornataMs} ms after the save` +
        (AGGIORNATA_ENTRO_MS === null ? "" : ` (bound ${AGGIORNATA_ENTRO_MS} ms)`));
      if (AGGIORNATA_ENTRO_MS !== null) assert.ok(aggiornataMs <= AGGIORNATA_ENTRO_MS, `${aggiornataMs} ms`);
      assert.deepEqual(await vista(pagina), prima, "the zoom and the place are kept");
      const voci = await pagina.$$eval("#diagnostiche li", (li) => li.map((e) => e.textContent));
      assert.ok(voci.some((v) => v.includes("[-Wposizione-arrotondata]") && v.includes("km 300,010")), voci.join("\n"));
      assert.match(await pagina.$eval("#stato-vivo", (e) => e.textContent), /compilazione 2/);
      await pagina.screenshot({ path: path.join(artefatti, "vedi-dal-vivo.png") });
      assert.deepEqual(errori, []);
      await pagina.close();
    } finally {
      processo.kill("SIGINT");
    }
    const fine = await finito;
    assert.deepEqual(fine, { codice: 0, segnale: null }, detto);
    assert.match(detto, /compilazione 2: /);
  });

(async () => {
  prepara();
  const profilo = fs.mkdtempSync(path.join(os.tmpdir(), "vedi-chromium-"));
  const argomenti = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--user-data-dir=" + profilo];
  // Chromium refuses to start its sandbox as root.
  if (process.getuid && process.getuid() === 0) argomenti.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: argomenti,
    protocolTimeout: 60000 });
  browserAperto = browser;
  let falliti = 0;
  try {
    const pagine = {
      predefinita: await apri(browser, "predefinito.html"),
      variante: await apri(browser, "variante.html"),
      massima: await apri(browser, "massimo.html"),
    };
    for (const { nome, corpo } of prove) {
      try {
        // A page behind another gets no animation frames, and the viewer
        // draws in them.
        for (const nome of Object.keys(pagine)) {
          if (corpo.toString().includes("{ " + nome + " }")) await pagine[nome].pagina.bringToFront();
        }
        const inizio = Date.now();
        await corpo(Object.assign({ browser }, pagine));
        console.log(`ok: ${nome} (${Date.now() - inizio} ms)`);
      } catch (errore) {
        falliti++;
        console.log("FAILED: " + nome + "\n" + (errore.stack || errore));
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(profilo, { recursive: true, force: true });
    fs.rmSync(lavoro, { recursive: true, force: true });
  }
  console.log(`${prove.length - falliti} passed, ${falliti} failed`);
  process.exit(falliti ? 1 : 0);
})().catch((errore) => {
  console.error(errore);
  process.exit(1);
});
