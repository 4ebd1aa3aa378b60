// The page of `scenario vedi`: draws what the tool put in the data block
// and lets the author move along the route. Everything is on one axis of
// metres from the route start; the plan from above shows the stretch the
// other views show. Opened from disk no request leaves the page; served by
// `scenario vedi --segui` it asks its own server for each new compile and
// takes it in place, keeping the stretch shown.
(function () {
  "use strict";

  performance.mark("vedi-inizio");
  const radice = document.documentElement;
  const DAL_VIVO = radice.dataset.dalVivo === "1";

  // ---- Colours ----------------------------------------------------------

  // Every colour the canvases draw with is a custom property of the style
  // (vedi.css, :root), read once here by name: the page's colours have one
  // place, and a test holds the script to having none of its own.
  const stile = getComputedStyle(radice);
  function colore(nome) { return stile.getPropertyValue("--" + nome).trim(); }
  const C = {
    abbattimento: colore("abbattimento"),
    aderenza: colore("aderenza"),
    altroOggetto: colore("altro-oggetto"),
    asse: colore("asse"),
    bordo: colore("bordo"),
    cartello: colore("cartello"),
    cursore: colore("cursore"),
    cursoreVelato: colore("cursore-velato"),
    curvaDestra: colore("curva-destra"),
    curvaSenzaClasse: colore("curva-senza-classe"),
    curvaSinistra: colore("curva-sinistra"),
    errore: colore("errore"),
    fineDati: colore("fine-dati"),
    fineDatiTratteggio: colore("fine-dati-tratteggio"),
    fineRallentamento: colore("fine-rallentamento"),
    fineScritta: colore("fine-scritta"),
    fondoPiano: colore("fondo-piano"),
    griglia: colore("griglia"),
    grigliaProfilo: colore("griglia-profilo"),
    indicatore: colore("indicatore"),
    indicatoreTesto: colore("indicatore-testo"),
    inizioRallentamento: colore("inizio-rallentamento"),
    lineaCorsia: colore("linea-corsia"),
    luceSegnale: colore("luce-segnale"),
    misura: colore("misura"),
    misuraVelata: colore("misura-velata"),
    orarioTesto: colore("orario-testo"),
    paesaggio: colore("paesaggio"),
    pendenza: colore("pendenza"),
    piano: colore("piano"),
    pianoIntorno: colore("piano-intorno"),
    pianoTutto: colore("piano-tutto"),
    preavviso: colore("preavviso"),
    rallentamento: colore("rallentamento"),
    rallentamentoVelocita: colore("rallentamento-velocita"),
    ripetizioneStazione: colore("ripetizione-stazione"),
    riquadro: colore("riquadro"),
    scuro: colore("scuro"),
    selezione: colore("selezione"),
    segnoAvviso: colore("segno-avviso"),
    selezioneVelata: colore("selezione-velata"),
    stazione: colore("stazione"),
    suScuro: colore("su-scuro"),
    tenue: colore("tenue"),
    tenueOggetto: colore("tenue-oggetto"),
    testo: colore("testo"),
    velocita: colore("velocita"),
    zeroPendenza: colore("zero-pendenza"),
    zona: colore("zona"),
  };

  // ---- Numbers and words ------------------------------------------------

  function km(metri, decimali) {
    const d = decimali === undefined ? 3 : decimali;
    const testo = (Math.abs(metri) / 1000).toFixed(d).replace(".", ",");
    return (metri < 0 ? "−" : "") + testo;
  }
  function kmTesto(metri) { return "km " + km(metri); }
  function orario(secondi) {
    const segno = secondi < 0 ? "−" : "";
    const t = Math.abs(secondi);
    const h = Math.floor(t / 3600), m = Math.floor((t % 3600) / 60), s = t % 60;
    return segno + [h, m, s].map((v) => String(v).padStart(2, "0")).join(":");
  }
  function velocita(kmh) { return Math.round(kmh) + " km/h"; }
  function el(nome, classe, testo) {
    const e = document.createElement(nome);
    if (classe) e.className = classe;
    if (testo !== undefined && testo !== null) e.textContent = String(testo);
    return e;
  }
  // The first index of a sorted array whose value is at least v.
  function primoAlmeno(a, v) {
    let basso = 0, alto = a.length;
    while (basso < alto) {
      const mezzo = (basso + alto) >> 1;
      if (a[mezzo] < v) basso = mezzo + 1; else alto = mezzo;
    }
    return basso;
  }
  // The point of the plan at metre m, on a level (within its tolerance).
  function puntoPiano(livello, m) {
    const n = livello.m.length;
    if (n === 0) return null;
    if (m <= livello.m[0]) return { x: livello.x[0], y: livello.y[0] };
    if (m >= livello.m[n - 1]) return { x: livello.x[n - 1], y: livello.y[n - 1] };
    const i = primoAlmeno(livello.m, m);
    const a = i - 1, t = (m - livello.m[a]) / (livello.m[i] - livello.m[a]);
    return { x: livello.x[a] + t * (livello.x[i] - livello.x[a]), y: livello.y[a] + t * (livello.y[i] - livello.y[a]) };
  }
  // A text that looks like UTF-8 taken as code page 1252 is marked.
  function conAvvisoUtf8(testo, utf8) { return utf8 ? "⚠ " + testo : testo; }

  // ---- The data, ready to draw ------------------------------------------

  // Objects by lane of the object band; each item knows its metre, its
  // end when it is a stretch, and what the hover tells about it.
  // The lanes, each kind's lane and each object's label come with the data
  // (the C++ table of kinds); a sign's text is marked when it looks like UTF-8.
  let CORSIE;
  function etichettaCella(o) {
    if (o.tipo === 14) return conAvvisoUtf8(o.etichetta, o.utf8);
    return o.etichetta || null;
  }

  // Everything drawn comes from these, made again from each new data block.
  let D, S, fineAsse, LIMITE_BASSO, LIMITE_ALTO, fineDati;
  let profili, livelli, metriPiano, elementi, corsie, piuLungo, metriOggetti;
  let curve, corsieCurve, curveInizi, curvaPiuLunga;
  let stazioniPerRecord, indicatoriPerCella, diagnosticheConMetro, scalaProfili;
  const LARGHEZZA_MINIMA = 100;

  function runs(profilo) {
    const n = profilo.celle.length;
    const inizi = new Float64Array(n + 1);
    for (let i = 0; i < n; i++) inizi[i] = profilo.celle[i] * 50;
    inizi[n] = S.celle * 50;
    return { inizi: inizi, valori: profilo.valori, sorgenti: profilo.sorgenti, n: n };
  }

  function usaDati(dati) {
    D = dati;
    S = D.scenario;
    fineAsse = S.fine_asse;
    LIMITE_BASSO = -0.02 * fineAsse;
    LIMITE_ALTO = fineAsse * 1.02;
    fineDati = S.fine_dati;
    profili = {
      pendenza: runs(D.profili.pendenza),
      velocita: runs(D.profili.velocita),
      aderenza: runs(D.profili.aderenza),
      paesaggio: runs(D.profili.paesaggio),
    };
    // Each profile's scale is the route's own, the end of the data left out,
    // so that the axis stays as the view moves and no cliff of zeros sets it.
    scalaProfili = {};
    for (const nome of ["pendenza", "velocita", "aderenza"]) {
      const p = profili[nome];
      let minimo = Infinity, massimo = -Infinity;
      for (let i = 0; i < p.n; i++) {
        if (p.inizi[i] >= fineDati && i > 0) break;
        minimo = Math.min(minimo, p.valori[i]);
        massimo = Math.max(massimo, p.valori[i]);
      }
      if (nome === "velocita") for (const b of D.indicatori) for (const [s] of b.velocita) massimo = Math.max(massimo, s);
      if (!isFinite(minimo)) { minimo = 0; massimo = 1; }
      if (nome === "pendenza") { const m = Math.max(Math.abs(minimo), Math.abs(massimo), 1); minimo = -m; massimo = m; }
      if (minimo === massimo) { minimo -= 1; massimo += 1; }
      scalaProfili[nome] = { minimo: minimo, massimo: massimo };
    }

    // A level is made ready to draw the first time a zoom asks for it: the
    // finest, most of the data, only when the view comes close.
    livelli = D.piano ? D.piano.livelli.map((l) => ({ tolleranza: l.tolleranza, grezzo: l, m: null, x: null, y: null })) : [];
    metriPiano = D.piano ? D.piano.metri : 0;

    CORSIE = D.corsie;
    elementi = {};
    for (const c of CORSIE) elementi[c.id] = [];
    for (const o of D.oggetti) {
      const tipo = D.tipi_cella[String(o.tipo)];
      const corsia = tipo ? tipo.corsia : "altri";
      elementi[corsia].push({ genere: "cella", metro: o.metro, fine: null, dato: o, etichetta: etichettaCella(o) });
    }
    stazioniPerRecord = {};
    for (const s of D.stazioni) {
      const v = s.valori;
      stazioniPerRecord[s.record] = s;
      elementi.stazioni.push({ genere: "zona", metro: v[1], fine: v[2], dato: s, etichetta: null });
      elementi.stazioni.push({ genere: "stazione", metro: v[3], fine: null, dato: s, etichetta: conAvvisoUtf8(v[5], s.utf8) });
    }
    for (const r of D.ripetizioni) {
      elementi.segnali.push({ genere: "ripetizione", metro: r.cella * 50, fine: r.cella * 50 + 50, dato: r, etichetta: null });
    }
    for (const r of D.rallentamenti) {
      elementi.rallentamenti.push({ genere: "rallentamento", metro: r.inizio, fine: r.fine, dato: r, etichetta: null });
    }
    {
      const p = profili.paesaggio;
      for (let i = 0; i < p.n; i++) {
        if (p.valori[i] === 0) continue;
        elementi.paesaggio.push({ genere: "paesaggio", metro: p.inizi[i], fine: p.inizi[i + 1], dato: { indice: i },
          etichetta: "tipo " + p.valori[i] });
      }
    }
    for (const c of CORSIE) elementi[c.id].sort((a, b) => a.metro - b.metro);
    corsie = CORSIE.filter((c) => c.id !== "altri" || elementi.altri.length > 0);
    // The longest stretch of each lane, so a search by metre also finds the
    // stretches that began before it.
    piuLungo = {};
    metriOggetti = {};
    for (const c of corsie) {
      piuLungo[c.id] = elementi[c.id].reduce((m, e) => Math.max(m, e.fine === null ? 0 : e.fine - e.metro), 0);
      metriOggetti[c.id] = Float64Array.from(elementi[c.id], (e) => e.metro);
    }
    indicatoriPerCella = {};
    for (const b of D.indicatori) indicatoriPerCella[b.cella] = b;

    // Curves in lanes, so that a curve over another is seen beside it.
    curve = D.curve.elenco.slice().sort((a, b) => a.inizio - b.inizio);
    const fineCorsieCurve = [];
    for (const c of curve) {
      let corsia = fineCorsieCurve.findIndex((fine) => fine <= c.inizio);
      if (corsia < 0) {
        if (fineCorsieCurve.length < 3) { corsia = fineCorsieCurve.length; fineCorsieCurve.push(-Infinity); } else corsia = 2;
      }
      fineCorsieCurve[corsia] = Math.max(fineCorsieCurve[corsia], c.fine);
      c.corsia = corsia;
    }
    corsieCurve = Math.max(1, fineCorsieCurve.length);
    curveInizi = Float64Array.from(curve, (c) => c.inizio);
    curvaPiuLunga = curve.reduce((m, c) => Math.max(m, c.fine - c.inizio), 0);

    diagnosticheConMetro = [];
    D.diagnostiche.forEach((d, i) => { if (d.metro !== null) diagnosticheConMetro.push({ d: d, i: i }); });
    diagnosticheConMetro.sort((a, b) => a.d.metro - b.d.metro);
  }

  function coloreCurva(c) {
    if (!c.classe) return C.curvaSenzaClasse;
    const chiarezza = [0, 78, 68, 58, 48, 40, 32][c.classe];
    return "hsl(" + (c.sinistra ? C.curvaSinistra : C.curvaDestra) + ", " + chiarezza + "%)";
  }
  const CURVATURE = [0, 0.0001, 0.0002, 0.0004, 0.001, 0.002, 0.003];

  usaDati(JSON.parse(document.getElementById("dati").textContent));

  // ---- The views ----------------------------------------------------------

  const SINISTRA = 118, DESTRA = 16;
  const ALTEZZA_CORSIA = 26;
  const viste = [];
  const contenitore = document.getElementById("viste");

  function nuovaVista(id, titolo, altezza, disegno, trascinabile) {
    const div = el("div", "vista " + id);
    div.id = "vista-" + id;
    const canvas = el("canvas", trascinabile ? "trascinabile" : "");
    canvas.setAttribute("aria-label", titolo);
    div.appendChild(canvas);
    contenitore.appendChild(div);
    const v = { id: id, titolo: titolo, altezza: altezza, canvas: canvas, disegno: disegno, ctx: canvas.getContext("2d"),
      div: div, sporca: true };
    viste.push(v);
    return v;
  }

  const vista = { inizio: LIMITE_BASSO, fine: LIMITE_ALTO };
  let cursore = null;  // the metre under the mouse, shown in every view
  let selezione = null;  // the metre of the chosen diagnostic
  let misura = [];  // the metres of a measure, at most two
  let larghezza = 800;

  function xDi(m) { return SINISTRA + (m - vista.inizio) / (vista.fine - vista.inizio) * (larghezza - SINISTRA - DESTRA); }
  function metroDi(x) { return vista.inizio + (x - SINISTRA) / (larghezza - SINISTRA - DESTRA) * (vista.fine - vista.inizio); }
  function metriPerPixel() { return (vista.fine - vista.inizio) / Math.max(1, larghezza - SINISTRA - DESTRA); }

  function passoTacche(minimoPixel) {
    const grezzo = metriPerPixel() * minimoPixel;
    const potenza = Math.pow(10, Math.floor(Math.log10(grezzo)));
    for (const k of [1, 2, 5, 10]) if (k * potenza >= grezzo) return k * potenza;
    return 10 * potenza;
  }
  function decimaliPasso(passo) { return Math.max(0, Math.min(3, 3 - Math.floor(Math.log10(passo) + 1e-9))); }

  function preparaCanvas(v) {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.round(larghezza * dpr), h = Math.round(v.altezza * dpr);
    if (v.canvas.width !== w || v.canvas.height !== h) {
      v.canvas.width = w;
      v.canvas.height = h;
      v.canvas.style.height = v.altezza + "px";
    }
    const ctx = v.ctx;
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.clearRect(0, 0, larghezza, v.altezza);
    ctx.font = "11px 'DejaVu Sans', Arial, sans-serif";
    ctx.textBaseline = "alphabetic";
    v.etichette = [];
    v.colonne = new Map();
    v.nascoste = [];
    return ctx;
  }

  // ---- Labels that never collide --------------------------------------------

  // A label goes to the first of its places where its box meets no box
  // already taken in its view (other labels, the axis marks, the route's
  // ends) and stays inside the drawing; a label with no such place is not
  // drawn but kept for the hover and counted.
  const ALTEZZA_TESTO = 11;
  function riquadro(ctx, testo, x, y, larghezzaTesto) {
    const w = larghezzaTesto === undefined ? ctx.measureText(testo).width : larghezzaTesto;
    return { x0: x - 1, y0: y - ALTEZZA_TESTO + 1, x1: x + w + 1, y1: y + 3, testo: testo };
  }
  function siToccano(a, b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
  // The boxes taken are kept by columns of the view, so that a new one is
  // tried only against its neighbours.
  const COLONNA = 64;
  function libero(v, r, limiti) {
    if (limiti && (r.x0 < limiti.x0 || r.x1 > limiti.x1 || r.y0 < limiti.y0 || r.y1 > limiti.y1)) return false;
    for (let c = Math.floor(r.x0 / COLONNA); c <= Math.floor(r.x1 / COLONNA); c++) {
      const colonna = v.colonne.get(c);
      if (colonna) for (const altro of colonna) if (siToccano(r, altro)) return false;
    }
    return true;
  }
  function prendi(v, r) {
    v.etichette.push(r);
    for (let c = Math.floor(r.x0 / COLONNA); c <= Math.floor(r.x1 / COLONNA); c++) {
      if (!v.colonne.has(c)) v.colonne.set(c, []);
      v.colonne.get(c).push(r);
    }
  }
  // Takes a box in the view without drawing anything there (a mark, an
  // axis value).
  function occupa(v, r) { prendi(v, Object.assign({ fisso: true }, r)); }
  // `posti` are [x, y] of the text's baseline start, in order of preference.
  function posaEtichetta(v, ctx, testo, posti, limiti, metro) {
    const w = ctx.measureText(testo).width;
    for (const [x, y] of posti) {
      const r = riquadro(ctx, testo, x, y, w);
      if (!libero(v, r, limiti)) continue;
      ctx.fillText(testo, x, y);
      prendi(v, r);
      return true;
    }
    v.nascoste.push({ testo: testo, metro: metro });
    return false;
  }
  // The places beside a mark at (x, y): right and left above it, then
  // right and left below.
  function postiAccanto(ctx, testo, x, y, sopra, sotto) {
    const w = ctx.measureText(testo).width;
    return [[x + 5, y - sopra], [x - 5 - w, y - sopra], [x + 5, y + sotto], [x - 5 - w, y + sotto]];
  }
  function limitiDisegno(alto, basso) { return { x0: SINISTRA, y0: alto, x1: larghezza - DESTRA, y1: basso }; }

  // Kilometre lines, the route ends, the cursor and the chosen place, behind
  // or over a view on the axis.
  function griglia(ctx, alto, basso) {
    const passo = passoTacche(90);
    ctx.strokeStyle = C.griglia;
    ctx.lineWidth = 1;
    ctx.beginPath();
    for (let m = Math.ceil(vista.inizio / passo) * passo; m <= vista.fine; m += passo) {
      const x = Math.round(xDi(m)) + 0.5;
      ctx.moveTo(x, alto);
      ctx.lineTo(x, basso);
    }
    ctx.stroke();
  }
  // The last three cells hold no profile: they are drawn as the end of the
  // data, not as values.
  function fineDeiDati(ctx, alto, basso, conScritta, v) {
    const x0 = Math.max(xDi(fineDati), SINISTRA), x1 = Math.min(xDi(S.celle * 50), larghezza - DESTRA);
    if (x1 <= x0) return;
    ctx.save();
    ctx.fillStyle = C.fineDati;
    ctx.fillRect(x0, alto, x1 - x0, basso - alto);
    ctx.strokeStyle = C.fineDatiTratteggio;
    ctx.beginPath();
    for (let x = x0 - (basso - alto); x < x1; x += 6) {
      ctx.moveTo(Math.max(x, x0), alto + Math.max(0, x0 - x));
      ctx.lineTo(Math.min(x + (basso - alto), x1), basso - Math.max(0, x + (basso - alto) - x1));
    }
    ctx.stroke();
    if (conScritta) {
      ctx.fillStyle = C.tenue;
      posaEtichetta(v, ctx, "fine dei dati", [[x0 + 4, alto + 12], [x0 - 4 - ctx.measureText("fine dei dati").width, alto + 12]],
        limitiDisegno(alto, basso), fineDati);
    }
    ctx.restore();
  }
  function segniFine(ctx, alto, basso, conScritte, v) {
    const segni = [[S.lunghezza, "fine scritta"], [S.fine_estesa, "fine estesa"]];
    ctx.save();
    ctx.setLineDash([5, 4]);
    ctx.strokeStyle = C.fineScritta;
    ctx.fillStyle = C.fineScritta;
    segni.forEach(([m, scritta], riga) => {
      const x = xDi(m);
      if (x < SINISTRA - 1 || x > larghezza - DESTRA + 1) return;
      ctx.beginPath();
      ctx.moveTo(x, alto);
      ctx.lineTo(x, basso);
      ctx.stroke();
      if (!conScritte) return;
      // At the foot of the view, beside the line on the side where there
      // is room and nothing else is.
      const testo = scritta + " " + kmTesto(m);
      const w = ctx.measureText(testo).width;
      const y = basso - 16 + riga * 12;
      posaEtichetta(v, ctx, testo, [[x + 4, y], [x - 4 - w, y], [x + 4, y - 24], [x - 4 - w, y - 24]], limitiDisegno(alto, basso), m);
    });
    ctx.restore();
  }
  function sovrapposti(ctx, alto, basso) {
    const segni = [[selezione, C.selezioneVelata], [cursore, C.cursoreVelato]];
    for (const m of misura) segni.push([m, C.misuraVelata]);
    for (const [m, colore] of segni) {
      if (m === null) continue;
      const x = xDi(m);
      if (x < SINISTRA || x > larghezza - DESTRA) continue;
      ctx.strokeStyle = colore;
      ctx.lineWidth = 1;
      ctx.beginPath();
      ctx.moveTo(Math.round(x) + 0.5, alto);
      ctx.lineTo(Math.round(x) + 0.5, basso);
      ctx.stroke();
    }
  }
  function titoloVista(ctx, testo, y) {
    ctx.fillStyle = C.testo;
    ctx.font = "bold 12px 'DejaVu Sans', Arial, sans-serif";
    ctx.fillText(testo, 8, y);
    ctx.font = "11px 'DejaVu Sans', Arial, sans-serif";
  }
  function ritaglio(ctx, alto, basso) {
    ctx.save();
    ctx.beginPath();
    ctx.rect(SINISTRA, alto, larghezza - SINISTRA - DESTRA, basso - alto);
    ctx.clip();
  }

  // The axis: tick values at every zoom, and on the upper one the
  // diagnostics at their metres.
  let tacche = [];
  function disegnaAsse(v) {
    const ctx = preparaCanvas(v);
    const passo = passoTacche(90);
    const decimali = decimaliPasso(passo);
    const superiore = v.id === "asse-alto";
    if (superiore) tacche = [];
    ctx.strokeStyle = C.asse;
    ctx.fillStyle = C.testo;
    ctx.beginPath();
    ctx.moveTo(SINISTRA, 4.5);
    ctx.lineTo(larghezza - DESTRA, 4.5);
    ctx.stroke();
    ctx.textAlign = "center";
    for (let m = Math.ceil(vista.inizio / passo) * passo; m <= vista.fine + 1e-6; m += passo) {
      const x = Math.round(xDi(m)) + 0.5;
      ctx.beginPath();
      ctx.moveTo(x, 4);
      ctx.lineTo(x, 10);
      ctx.stroke();
      ctx.fillText(km(m, decimali), x, 22);
      if (superiore) tacche.push(km(m, decimali));
    }
    ctx.textAlign = "left";
    ctx.fillStyle = C.tenue;
    ctx.fillText("km", 8, 22);
    if (superiore) disegnaAvvisi(ctx, v);
    sovrapposti(ctx, 0, 8);
  }
  // A warning or the refusal whose line has a position stands at its metre.
  function disegnaAvvisi(ctx) {
    for (const { d } of diagnosticheConMetro) {
      const x = xDi(d.metro);
      if (x < SINISTRA - 6 || x > larghezza - DESTRA + 6) continue;
      ctx.fillStyle = d.gravita === "errore" ? C.errore : C.segnoAvviso;
      ctx.beginPath();
      ctx.moveTo(x, 10);
      ctx.lineTo(x - 5, 19);
      ctx.lineTo(x + 5, 19);
      ctx.closePath();
      ctx.fill();
    }
  }

  // The plan from above: the stretch on the axis, fitted with equal scales,
  // and the whole route small in a corner.
  function livelloPer(metriPerPunto) {
    let scelto = livelli[0];
    for (const l of livelli) if (l.tolleranza <= metriPerPunto / 2) scelto = l;
    return pronto(scelto);
  }
  // Each point is given from the one before, in centimetres.
  function pronto(livello) {
    if (livello.m) return livello;
    const { m: dm, lungo: dx, laterale: dy } = livello.grezzo;
    const n = dm.length;
    livello.m = new Float64Array(n);
    livello.x = new Float64Array(n);
    livello.y = new Float64Array(n);
    let m = 0, x = 0, y = 0;
    for (let i = 0; i < n; i++) {
      m += dm[i];
      x += dx[i];
      y += dy[i];
      livello.m[i] = m;
      livello.x[i] = x / 100;
      livello.y[i] = y / 100;
    }
    livello.grezzo = null;
    return livello;
  }
  let pianoCorrente = null;  // how the plan was last drawn, for the hover
  function disegnaPiano(v) {
    const ctx = preparaCanvas(v);
    titoloVista(ctx, "piano", 16);
    ctx.fillStyle = C.tenue;
    ctx.fillText("visto dall'alto", 8, 30);
    const alto = 4, basso = v.altezza - 4, sinistra = SINISTRA, destra = larghezza - DESTRA;
    ctx.fillStyle = C.fondoPiano;
    ctx.fillRect(sinistra, alto, destra - sinistra, basso - alto);
    ctx.strokeStyle = C.bordo;
    ctx.strokeRect(sinistra + 0.5, alto + 0.5, destra - sinistra - 1, basso - alto - 1);
    pianoCorrente = null;
    if (livelli.length === 0 || metriPiano < 2) {
      ctx.fillStyle = C.tenue;
      ctx.fillText(D.piano ? "Il piano della linea non ha punti da disegnare." : "Piano della linea assente.",
        sinistra + 16, (alto + basso) / 2);
      return;
    }
    const da = Math.max(0, vista.inizio), a = Math.min(metriPiano - 1, vista.fine);
    if (a <= da) {
      ctx.fillStyle = C.tenue;
      ctx.fillText("Nessun punto del piano in questo tratto.", sinistra + 16, (alto + basso) / 2);
      return;
    }
    // The box of the stretch, first at a coarse level, then at the level
    // its own scale asks for.
    const bordo = 18;
    const w = destra - sinistra - 2 * bordo, h = basso - alto - 2 * bordo;
    let livello = livelloPer((a - da) / w);
    let box = null;
    for (let volta = 0; volta < 2; volta++) {
      box = scatola(livello, da, a);
      const scala = Math.min(w / Math.max(box.x1 - box.x0, 1e-6), h / Math.max(box.y1 - box.y0, 1e-6));
      livello = livelloPer(1 / scala);
    }
    box = scatola(livello, da, a);
    const scala = Math.min(w / Math.max(box.x1 - box.x0, 1), h / Math.max(box.y1 - box.y0, 1));
    const x0 = sinistra + bordo + (w - (box.x1 - box.x0) * scala) / 2 - box.x0 * scala;
    const y0 = alto + bordo + (h - (box.y1 - box.y0) * scala) / 2 - box.y0 * scala;
    const schermo = (p) => ({ x: x0 + p.x * scala, y: y0 + p.y * scala });
    pianoCorrente = { livello: livello, schermo: schermo, da: da, a: a, scala: scala };

    // The overview in the corner and the scale are taken first: no label
    // goes over them.
    const riquadroPanoramica = { x0: 6, y0: basso - 96, x1: SINISTRA - 8, y1: basso - 4 };
    const scalaTesto = scala >= 1 ? "1 m = " + scala.toFixed(1) + " px" : "1 km = " + (scala * 1000).toFixed(1) + " px";
    occupa(v, riquadro(ctx, scalaTesto, sinistra + 8, basso - 8));
    const limiti = { x0: sinistra, y0: alto, x1: destra, y1: basso };

    ritaglio(ctx, alto, basso);
    // A little of the route on either side, in grey, then the stretch.
    const margine = (a - da) * 0.5;
    tratto(ctx, livello, Math.max(0, da - margine), Math.min(metriPiano - 1, a + margine), schermo, C.pianoIntorno, 1.5);
    tratto(ctx, livello, da, a, schermo, C.piano, 2.2);
    // Stations first, for their names matter most; then the kilometre marks
    // along the line, where they fit.
    ctx.font = "bold 11px 'DejaVu Sans', Arial, sans-serif";
    for (const e of elementi.stazioni) {
      if (e.genere !== "stazione" || e.metro < da || e.metro > a) continue;
      const p = schermo(puntoPiano(livello, e.metro));
      ctx.fillStyle = C.stazione;
      ctx.beginPath();
      ctx.arc(p.x, p.y, 4.5, 0, 2 * Math.PI);
      ctx.fill();
      occupa(v, { x0: p.x - 5, y0: p.y - 5, x1: p.x + 5, y1: p.y + 5 });
    }
    for (const e of elementi.stazioni) {
      if (e.genere !== "stazione" || e.metro < da || e.metro > a) continue;
      const p = schermo(puntoPiano(livello, e.metro));
      ctx.fillStyle = C.stazione;
      posaEtichetta(v, ctx, e.etichetta, postiAccanto(ctx, e.etichetta, p.x + 2, p.y, -14, 16).concat(
        postiAccanto(ctx, e.etichetta, p.x + 2, p.y, 6, 0)), limiti, e.metro);
    }
    ctx.font = "11px 'DejaVu Sans', Arial, sans-serif";
    const passo = passoTacche(90);
    const decimali = decimaliPasso(passo);
    ctx.fillStyle = C.piano;
    for (let m = Math.ceil(da / passo) * passo; m <= a; m += passo) {
      const p = schermo(puntoPiano(livello, m));
      ctx.beginPath();
      ctx.arc(p.x, p.y, 2.2, 0, 2 * Math.PI);
      ctx.fill();
      const testo = km(m, decimali);
      posaEtichetta(v, ctx, testo, postiAccanto(ctx, testo, p.x, p.y, 4, 12), limiti, m);
    }
    // Signals on the line.
    for (const e of elementi.segnali) {
      if (e.genere !== "cella" || e.metro < da || e.metro > a) continue;
      const p = schermo(puntoPiano(livello, e.metro));
      ctx.fillStyle = C.scuro;
      ctx.fillRect(p.x - 2, p.y - 2, 4, 4);
    }
    for (const [m, colore] of [[S.lunghezza, C.fineScritta], [selezione, C.selezione], [cursore, C.cursore]].concat(
      misura.map((m) => [m, C.misura]))) {
      if (m === null || m < da || m > a) continue;
      const p = schermo(puntoPiano(livello, m));
      ctx.strokeStyle = colore;
      ctx.lineWidth = 2;
      ctx.beginPath();
      ctx.arc(p.x, p.y, 7, 0, 2 * Math.PI);
      ctx.stroke();
    }
    ctx.restore();
    ctx.fillStyle = C.tenue;
    ctx.fillText(scalaTesto, sinistra + 8, basso - 8);
    panoramica(ctx, riquadroPanoramica.x0, riquadroPanoramica.y0, riquadroPanoramica.x1 - riquadroPanoramica.x0,
      riquadroPanoramica.y1 - riquadroPanoramica.y0, da, a);
  }
  function scatola(livello, da, a) {
    const box = { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity };
    const aggiungi = (p) => {
      box.x0 = Math.min(box.x0, p.x); box.x1 = Math.max(box.x1, p.x);
      box.y0 = Math.min(box.y0, p.y); box.y1 = Math.max(box.y1, p.y);
    };
    aggiungi(puntoPiano(livello, da));
    aggiungi(puntoPiano(livello, a));
    for (let i = primoAlmeno(livello.m, da); i < livello.m.length && livello.m[i] <= a; i++) {
      aggiungi({ x: livello.x[i], y: livello.y[i] });
    }
    return box;
  }
  function tratto(ctx, livello, da, a, schermo, colore, spessore) {
    ctx.strokeStyle = colore;
    ctx.lineWidth = spessore;
    ctx.lineJoin = "round";
    ctx.beginPath();
    let p = schermo(puntoPiano(livello, da));
    ctx.moveTo(p.x, p.y);
    for (let i = primoAlmeno(livello.m, da); i < livello.m.length && livello.m[i] < a; i++) {
      if (livello.m[i] <= da) continue;
      p = schermo({ x: livello.x[i], y: livello.y[i] });
      ctx.lineTo(p.x, p.y);
    }
    p = schermo(puntoPiano(livello, a));
    ctx.lineTo(p.x, p.y);
    ctx.stroke();
  }
  function panoramica(ctx, x, y, w, h, da, a) {
    const livello = pronto(livelli[livelli.length - 1]);
    const box = scatola(livello, 0, metriPiano - 1);
    const scala = Math.min((w - 8) / Math.max(box.x1 - box.x0, 1), (h - 8) / Math.max(box.y1 - box.y0, 1));
    const x0 = x + (w - (box.x1 - box.x0) * scala) / 2 - box.x0 * scala;
    const y0 = y + (h - (box.y1 - box.y0) * scala) / 2 - box.y0 * scala;
    const schermo = (p) => ({ x: x0 + p.x * scala, y: y0 + p.y * scala });
    ctx.fillStyle = C.riquadro;
    ctx.fillRect(x, y, w, h);
    ctx.strokeStyle = C.bordo;
    ctx.lineWidth = 1;
    ctx.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
    tratto(ctx, livello, 0, metriPiano - 1, schermo, C.pianoTutto, 1);
    tratto(ctx, livello, da, a, schermo, C.piano, 2.5);
  }

  function disegnaCurve(v) {
    const ctx = preparaCanvas(v);
    const alto = 4, basso = v.altezza - 2;
    titoloVista(ctx, "curve", 16);
    ctx.fillStyle = C.tenue;
    ctx.fillText(D.curve.origine === "testi" ? "dai testi" : D.curve.origine === "piano" ? "dal piano" : "senza piano", 8, 30);
    griglia(ctx, alto, basso);
    ritaglio(ctx, alto, basso);
    const altezzaCorsia = (basso - alto) / corsieCurve;
    const primo = primoAlmeno(curveInizi, vista.inizio - curvaPiuLunga);
    for (let i = primo; i < curve.length && curve[i].inizio <= vista.fine; i++) {
      const c = curve[i];
      if (c.fine < vista.inizio) continue;
      const x0 = xDi(c.inizio), x1 = Math.max(xDi(c.fine), x0 + 1);
      const y = alto + c.corsia * altezzaCorsia;
      ctx.fillStyle = coloreCurva(c);
      ctx.fillRect(x0, y + 2, x1 - x0, altezzaCorsia - 4);
      if (x1 - x0 <= 22) continue;
      const testo = (c.sinistra ? "s" : "d") + (c.classe || "?");
      const r = riquadro(ctx, testo, x0 + 3, y + altezzaCorsia / 2 + 4);
      if (x1 - x0 > r.x1 - r.x0 + 6 && libero(v, r)) {
        ctx.fillStyle = c.classe >= 4 ? C.suScuro : C.testo;
        ctx.fillText(testo, x0 + 3, y + altezzaCorsia / 2 + 4);
        prendi(v, r);
      }
    }
    ctx.restore();
    segniFine(ctx, alto, basso, false, v);
    sovrapposti(ctx, alto, basso);
    if (curve.length === 0) {
      ctx.fillStyle = C.tenue;
      ctx.fillText(D.curve.origine === null ? "Senza piano e senza testi non ci sono curve da mostrare." : "Nessuna curva.",
        SINISTRA + 8, alto + 16);
    }
  }
  // The band's colours in words: hue for the side, depth for the class.
  function legendaCurve() {
    const legenda = el("div", "legenda");
    legenda.id = "legenda-curve";
    legenda.appendChild(el("span", "voce-legenda", "curve:"));
    for (const sinistra of [true, false]) {
      const voce = el("span", "voce-legenda");
      for (let classe = 1; classe <= 6; classe++) {
        const campione = el("span", "campione");
        campione.style.background = coloreCurva({ classe: classe, sinistra: sinistra });
        campione.title = "classe " + classe + ", raggio " + Math.round(1 / CURVATURE[classe]) + " m";
        voce.appendChild(campione);
      }
      voce.appendChild(el("span", "", (sinistra ? "s = a sinistra" : "d = a destra") + ", classe 1 → 6"));
      legenda.appendChild(voce);
    }
    const raggi = [];
    for (let classe = 1; classe <= 6; classe++) raggi.push(classe + ": " + Math.round(1 / CURVATURE[classe]) + " m");
    legenda.appendChild(el("span", "voce-legenda", "raggio per classe " + raggi.join(" · ")));
    const senza = el("span", "voce-legenda");
    const grigio = el("span", "campione");
    grigio.style.background = coloreCurva({ classe: 0 });
    senza.append(grigio, el("span", "", "senza classe"));
    legenda.appendChild(senza);
    return legenda;
  }

  function yCorsia(indice) { return 8 + indice * ALTEZZA_CORSIA + ALTEZZA_CORSIA / 2; }

  function disegnaOggetti(v) {
    const ctx = preparaCanvas(v);
    const alto = 2, basso = v.altezza - 2;
    griglia(ctx, alto, basso);
    fineDeiDati(ctx, alto, basso, false, v);
    corsie.forEach((c, indice) => {
      const y = yCorsia(indice);
      ctx.fillStyle = C.testo;
      ctx.font = "bold 11px 'DejaVu Sans', Arial, sans-serif";
      ctx.fillText(c.titolo, 8, y + 4);
      ctx.font = "11px 'DejaVu Sans', Arial, sans-serif";
      ctx.strokeStyle = C.lineaCorsia;
      ctx.beginPath();
      ctx.moveTo(SINISTRA, Math.round(y) + 0.5);
      ctx.lineTo(larghezza - DESTRA, Math.round(y) + 0.5);
      ctx.stroke();
    });
    // The route's ends first, then the lanes in order: a station's name
    // before a signal's kilometre.
    segniFine(ctx, alto, basso, true, v);
    ritaglio(ctx, alto, basso);
    corsie.forEach((c, indice) => disegnaCorsia(v, ctx, c.id, yCorsia(indice), limitiDisegno(alto, basso)));
    ctx.restore();
    sovrapposti(ctx, alto, basso);
  }
  function visibili(corsia) {
    const lista = elementi[corsia];
    const margine = metriPerPixel() * 80;
    const i = primoAlmeno(metriOggetti[corsia], vista.inizio - piuLungo[corsia] - margine);
    const fuori = [];
    for (let k = i; k < lista.length && lista[k].metro <= vista.fine + margine; k++) {
      const e = lista[k];
      if ((e.fine === null ? e.metro : e.fine) < vista.inizio - margine) continue;
      fuori.push(e);
    }
    return fuori;
  }
  // Past this many marks in a lane its labels are not even tried: the
  // stretch is too long to read them.
  const ETICHETTE_MASSIME_CORSIA = 400;
  function disegnaCorsia(v, ctx, corsia, y, limiti) {
    const lista = visibili(corsia);
    // Stretches first, markers over them, labels where they fit.
    for (const e of lista) {
      if (e.fine === null) continue;
      const x0 = xDi(e.metro), x1 = Math.max(xDi(e.fine), x0 + 2);
      if (e.genere === "zona") { ctx.fillStyle = C.zona; ctx.fillRect(x0, y - 9, x1 - x0, 18); }
      if (e.genere === "rallentamento") { ctx.fillStyle = C.rallentamento; ctx.fillRect(x0, y - 4, x1 - x0, 8); }
      if (e.genere === "ripetizione") {
        // A station's approach codes in its red, a signal's in grey.
        ctx.fillStyle = e.dato.scrittore === "stazione" ? C.ripetizioneStazione : C.tenueOggetto;
        ctx.fillRect(x0, y + 6, Math.max(x1 - x0 - 1, 2), 4);
      }
      if (e.genere === "paesaggio") {
        ctx.fillStyle = "rgba(" + C.paesaggio + ", " + (0.25 + 0.07 * (profili.paesaggio.valori[e.dato.indice] % 6)) + ")";
        ctx.fillRect(x0, y - 6, x1 - x0, 12);
      }
    }
    const punti = lista.filter((e) => e.fine === null);
    for (const e of punti) forma(ctx, e, xDi(e.metro), y);
    ctx.fillStyle = C.testo;
    let provate = 0;
    for (const e of punti) {
      if (!e.etichetta) continue;
      const x = xDi(e.metro);
      if (x < SINISTRA - 1 || x > larghezza - DESTRA + 1) continue;
      if (++provate > ETICHETTE_MASSIME_CORSIA) { v.nascoste.push({ testo: e.etichetta, metro: e.metro }); continue; }
      ctx.fillStyle = e.dato.utf8 ? C.errore : C.testo;
      posaEtichetta(v, ctx, e.etichetta, postiAccanto(ctx, e.etichetta, x, y, 5, 15), limiti, e.metro);
    }
  }
  function forma(ctx, e, x, y) {
    const tipo = e.genere === "cella" ? e.dato.tipo : e.genere;
    ctx.lineWidth = 1.5;
    switch (tipo) {
      case "stazione":
        ctx.fillStyle = C.stazione;
        ctx.beginPath(); ctx.moveTo(x, y + 6); ctx.lineTo(x - 5, y - 3); ctx.lineTo(x + 5, y - 3); ctx.closePath(); ctx.fill();
        break;
      case 1:
        ctx.strokeStyle = C.scuro;
        ctx.beginPath(); ctx.moveTo(x, y + 7); ctx.lineTo(x, y - 5); ctx.stroke();
        ctx.fillStyle = C.luceSegnale;
        ctx.beginPath(); ctx.arc(x, y - 6, 3.5, 0, 2 * Math.PI); ctx.fill();
        break;
      case 2: case 3:
        ctx.fillStyle = tipo === 3 ? C.inizioRallentamento : C.fineRallentamento;
        ctx.fillRect(x - 2, y - 8, 4, 16);
        break;
      case 4:
        ctx.strokeStyle = C.inizioRallentamento;
        ctx.beginPath(); ctx.moveTo(x, y - 7); ctx.lineTo(x - 5, y + 5); ctx.lineTo(x + 5, y + 5); ctx.closePath(); ctx.stroke();
        break;
      case 5:
        ctx.fillStyle = C.preavviso;
        ctx.fillRect(x - 1.5, y - 3, 3, 6);
        break;
      case 6:
        ctx.fillStyle = C.indicatore;
        ctx.strokeStyle = C.scuro;
        ctx.fillRect(x - 4, y - 4, 8, 8);
        ctx.lineWidth = 1;
        ctx.strokeRect(x - 4, y - 4, 8, 8);
        break;
      case 10:
        ctx.strokeStyle = C.stazione;
        ctx.beginPath(); ctx.moveTo(x, y - 8); ctx.lineTo(x, y + 8); ctx.stroke();
        ctx.fillStyle = C.stazione;
        ctx.fillRect(x - 4, y + 5, 8, 3);
        break;
      case 11:
        ctx.fillStyle = C.pendenza;
        ctx.beginPath(); ctx.moveTo(x, y - 6); ctx.lineTo(x - 4, y + 3); ctx.lineTo(x + 4, y + 3); ctx.closePath(); ctx.fill();
        break;
      case 12: case 13:
        ctx.strokeStyle = tipo === 12 ? C.abbattimento : C.tenueOggetto;
        ctx.beginPath(); ctx.moveTo(x - 4, y - 4); ctx.lineTo(x + 4, y + 4); ctx.moveTo(x + 4, y - 4); ctx.lineTo(x - 4, y + 4); ctx.stroke();
        break;
      case 14:
        ctx.fillStyle = C.cartello;
        ctx.beginPath(); ctx.moveTo(x, y - 6); ctx.lineTo(x + 6, y); ctx.lineTo(x, y + 6); ctx.lineTo(x - 6, y); ctx.closePath(); ctx.fill();
        break;
      default:
        ctx.fillStyle = C.altroOggetto;
        ctx.beginPath(); ctx.arc(x, y, 3.5, 0, 2 * Math.PI); ctx.fill();
    }
  }

  // A profile as steps, with its values on the left.
  const PROFILI = {
    pendenza: { titolo: "pendenza", unita: "‰", colore: C.pendenza },
    velocita: { titolo: "velocità", unita: "limite, km/h", colore: C.velocita },
    aderenza: { titolo: "aderenza", unita: "coeff.", colore: C.aderenza },
  };
  function disegnaProfilo(v, nome) {
    const ctx = preparaCanvas(v);
    const p = profili[nome], descrizione = PROFILI[nome];
    const alto = 10, basso = v.altezza - 8;
    titoloVista(ctx, descrizione.titolo, 16);
    ctx.fillStyle = C.tenue;
    ctx.fillText(descrizione.unita, 8, 30);
    griglia(ctx, alto, basso);
    fineDeiDati(ctx, alto - 6, basso + 4, true, v);
    if (p.n === 0) return;
    const i0 = Math.max(0, primoAlmeno(p.inizi, vista.inizio) - 1);
    let { minimo, massimo } = scalaProfili[nome];
    const passo = passoValori((massimo - minimo) / 4);
    minimo = Math.floor(minimo / passo) * passo;
    massimo = Math.ceil(massimo / passo) * passo;
    const yDi = (valore) => basso - (Math.max(minimo, Math.min(massimo, valore)) - minimo) / (massimo - minimo) * (basso - alto);
    ctx.strokeStyle = C.asse;
    ctx.lineWidth = 1;
    ctx.beginPath();
    ctx.moveTo(SINISTRA - 0.5, alto);
    ctx.lineTo(SINISTRA - 0.5, basso);
    ctx.stroke();
    ctx.textAlign = "right";
    for (let valore = minimo; valore <= massimo + passo / 2; valore += passo) {
      const y = Math.round(yDi(valore)) + 0.5;
      ctx.strokeStyle = C.asse;
      ctx.beginPath(); ctx.moveTo(SINISTRA - 5, y); ctx.lineTo(SINISTRA, y); ctx.stroke();
      ctx.strokeStyle = valore === 0 && nome === "pendenza" ? C.zeroPendenza : C.grigliaProfilo;
      ctx.beginPath(); ctx.moveTo(SINISTRA, y); ctx.lineTo(larghezza - DESTRA, y); ctx.stroke();
      ctx.fillStyle = C.testo;
      ctx.fillText(String(Math.round(valore * 1000) / 1000), SINISTRA - 8, y + 4);
    }
    ctx.textAlign = "left";
    ritaglio(ctx, alto - 4, basso + 4);
    ctx.strokeStyle = descrizione.colore;
    ctx.lineWidth = 1.6;
    ctx.beginPath();
    let primo = true;
    for (let i = i0; i < p.n && p.inizi[i] <= vista.fine; i++) {
      // The end of the data is no value: the line stops there.
      if (p.inizi[i] >= fineDati && i > 0) break;
      const x0 = Math.max(xDi(p.inizi[i]), SINISTRA - 2), x1 = Math.min(xDi(Math.min(p.inizi[i + 1], fineDati)), larghezza);
      const y = yDi(p.valori[i]);
      if (primo) { ctx.moveTo(x0, y); primo = false; } else ctx.lineTo(x0, y);
      ctx.lineTo(x1, y);
    }
    ctx.stroke();
    if (nome === "velocita") disegnaVelocitaAnnunciate(v, ctx, yDi, limitiDisegno(alto - 4, basso + 4));
    ctx.restore();
    segniFine(ctx, alto, basso, false, v);
    sovrapposti(ctx, alto, basso);
  }
  // What the driver meets beside the line's limit: each slowdown at its
  // speed over its stretch, each speed board with what it announces; a
  // board that announces no speed equal to the limit in force stands out.
  let velocitaDisegnate = [];
  function disegnaVelocitaAnnunciate(v, ctx, yDi, limiti) {
    velocitaDisegnate = [];
    ctx.save();
    ctx.lineWidth = 2;
    ctx.strokeStyle = C.rallentamentoVelocita;
    ctx.setLineDash([4, 3]);
    for (const r of D.rallentamenti) {
      if (r.fine < vista.inizio || r.inizio > vista.fine) continue;
      const x0 = xDi(r.inizio), x1 = Math.max(xDi(r.fine), x0 + 2), y = yDi(r.velocita);
      ctx.beginPath(); ctx.moveTo(x0, y); ctx.lineTo(x1, y); ctx.stroke();
      occupa(v, { x0: x0, y0: y - 2, x1: x1, y1: y + 2 });
    }
    ctx.restore();
    for (const b of D.indicatori) {
      const x = xDi(b.metro);
      if (x < SINISTRA - 4 || x > larghezza - DESTRA + 4) continue;
      const y = yDi(b.velocita[0][0]);
      ctx.fillStyle = b.concorda ? C.indicatore : C.errore;
      ctx.fillRect(x - 3.5, y - 3.5, 7, 7);
      occupa(v, { x0: x - 4, y0: y - 4, x1: x + 4, y1: y + 4 });
    }
    ctx.font = "10px 'DejaVu Sans', Arial, sans-serif";
    for (const r of D.rallentamenti) {
      if (r.fine < vista.inizio || r.inizio > vista.fine) continue;
      const testo = "rall. " + r.velocita;
      const x = Math.max(xDi(r.inizio), SINISTRA), y = yDi(r.velocita);
      ctx.fillStyle = C.inizioRallentamento;
      if (posaEtichetta(v, ctx, testo, [[x + 2, y - 4], [x + 2, y + 12]], limiti, r.inizio)) velocitaDisegnate.push(testo);
    }
    for (const b of D.indicatori) {
      const x = xDi(b.metro);
      if (x < SINISTRA - 4 || x > larghezza - DESTRA + 4) continue;
      const y = yDi(b.velocita[0][0]);
      const testo = b.velocita.map((c) => c[0]).join("/") + (b.concorda ? "" : " ≠ " + b.limite);
      ctx.fillStyle = b.concorda ? C.indicatoreTesto : C.errore;
      if (posaEtichetta(v, ctx, testo, postiAccanto(ctx, testo, x, y, 5, 13), limiti, b.metro)) velocitaDisegnate.push(testo);
    }
    ctx.font = "11px 'DejaVu Sans', Arial, sans-serif";
  }
  function passoValori(grezzo) {
    if (!(grezzo > 0)) return 1;
    const potenza = Math.pow(10, Math.floor(Math.log10(grezzo)));
    for (const k of [1, 2, 5, 10]) if (k * potenza >= grezzo) return Math.max(k * potenza, 1);
    return 10 * potenza;
  }

  // The timetable: each station at its place, from its arrival down to its
  // departure, and between two stations the line of the train, with the
  // speed the times ask against the fastest the limits allow.
  let orarioCorrente = null;
  function disegnaOrario(v) {
    const ctx = preparaCanvas(v);
    const alto = 12, basso = v.altezza - 10;
    titoloVista(ctx, "orario", 16);
    ctx.fillStyle = C.tenue;
    ctx.fillText("tempo ↓", 8, 30);
    griglia(ctx, alto, basso);
    orarioCorrente = null;
    if (D.stazioni.length === 0) {
      ctx.fillStyle = C.tenue;
      ctx.fillText("Nessuna stazione, nessun orario.", SINISTRA + 8, alto + 16);
      return;
    }
    // The times of the stations near the stretch shown set the scale.
    let t0 = Infinity, t1 = -Infinity;
    const vicine = D.stazioni.filter((s) => s.valori[3] >= vista.inizio - (vista.fine - vista.inizio) && s.valori[3] <= vista.fine + (vista.fine - vista.inizio));
    for (const s of vicine.length ? vicine : D.stazioni) { t0 = Math.min(t0, s.arrivo); t1 = Math.max(t1, s.partenza); }
    if (t1 - t0 < 60) { t0 -= 30; t1 += 30; }
    const yDi = (t) => alto + (t - t0) / (t1 - t0) * (basso - alto);
    orarioCorrente = { yDi: yDi };
    const limiti = limitiDisegno(alto - 10, basso + 8);
    // The time axis, in whole minutes or hours.
    const passi = [60, 120, 300, 600, 900, 1800, 3600, 7200, 21600];
    const passo = passi.find((p) => (basso - alto) / ((t1 - t0) / p) >= 22) || 43200;
    ctx.textAlign = "right";
    for (let t = Math.ceil(t0 / passo) * passo; t <= t1; t += passo) {
      const y = Math.round(yDi(t)) + 0.5;
      ctx.strokeStyle = C.grigliaProfilo;
      ctx.beginPath(); ctx.moveTo(SINISTRA, y); ctx.lineTo(larghezza - DESTRA, y); ctx.stroke();
      ctx.fillStyle = C.testo;
      ctx.fillText(orario(t).slice(0, 5), SINISTRA - 8, y + 4);
    }
    ctx.textAlign = "left";
    ritaglio(ctx, alto - 10, basso + 8);
    // The train's line, stretch by stretch; stops as thick uprights.
    for (const t of D.orario) {
      const a = stazioniPerRecord[t.da], b = stazioniPerRecord[t.a];
      if (!a || !b) continue;
      const xa = xDi(a.valori[3]), xb = xDi(b.valori[3]);
      if (Math.max(xa, xb) < SINISTRA - 20 || Math.min(xa, xb) > larghezza) continue;
      ctx.strokeStyle = t.troppo_veloce ? C.errore : C.piano;
      ctx.lineWidth = t.troppo_veloce ? 2.4 : 1.6;
      ctx.setLineDash(t.indietro ? [5, 4] : []);
      ctx.beginPath(); ctx.moveTo(xa, yDi(a.partenza)); ctx.lineTo(xb, yDi(b.arrivo)); ctx.stroke();
    }
    ctx.setLineDash([]);
    for (const s of D.stazioni) {
      const x = xDi(s.valori[3]);
      if (x < SINISTRA - 8 || x > larghezza - DESTRA + 8) continue;
      ctx.strokeStyle = C.stazione;
      ctx.lineWidth = 4;
      ctx.beginPath(); ctx.moveTo(x, yDi(s.arrivo)); ctx.lineTo(x, Math.max(yDi(s.partenza), yDi(s.arrivo) + 1)); ctx.stroke();
      occupa(v, { x0: x - 3, y0: yDi(s.arrivo) - 2, x1: x + 3, y1: yDi(s.partenza) + 2 });
      // A diagnostic of the station's line stands at the station.
      if (D.diagnostiche.some((d) => d.sorgente !== undefined && d.sorgente === s.sorgente)) {
        ctx.fillStyle = C.segnoAvviso;
        ctx.beginPath(); ctx.moveTo(x + 6, yDi(s.arrivo) - 9); ctx.lineTo(x + 1, yDi(s.arrivo)); ctx.lineTo(x + 11, yDi(s.arrivo)); ctx.closePath(); ctx.fill();
        occupa(v, { x0: x, y0: yDi(s.arrivo) - 10, x1: x + 12, y1: yDi(s.arrivo) + 1 });
      }
    }
    // The speed of each stretch at its middle, where it fits.
    ctx.font = "10px 'DejaVu Sans', Arial, sans-serif";
    orarioCorrente.scritte = [];
    for (const t of D.orario) {
      const a = stazioniPerRecord[t.da], b = stazioniPerRecord[t.a];
      if (!a || !b) continue;
      const xa = xDi(a.valori[3]), xb = xDi(b.valori[3]);
      if (Math.max(xa, xb) < SINISTRA || Math.min(xa, xb) > larghezza - DESTRA) continue;
      const testo = testoTrattoOrario(t);
      const xm = (xa + xb) / 2, ym = (yDi(a.partenza) + yDi(b.arrivo)) / 2;
      const w = ctx.measureText(testo).width;
      ctx.fillStyle = t.troppo_veloce ? C.errore : C.orarioTesto;
      if (posaEtichetta(v, ctx, testo, [[xm + 4, ym - 3], [xm - 4 - w, ym + 11], [xm - w / 2, ym - 6], [xm - w / 2, ym + 14]], limiti,
        (a.valori[3] + b.valori[3]) / 2)) orarioCorrente.scritte.push(testo);
    }
    ctx.font = "11px 'DejaVu Sans', Arial, sans-serif";
    ctx.restore();
    sovrapposti(ctx, alto, basso);
  }
  function testoTrattoOrario(t) {
    if (t.indietro) return "orario indietro";
    const consentita = t.consentita > 0 ? " ≤ " + velocita(t.consentita) : " (nessun limite)";
    return velocita(t.chiesta) + consentita + (t.troppo_veloce ? " troppo veloce" : "");
  }

  const altezzaOggetti = () => 36 + corsie.length * ALTEZZA_CORSIA;
  const altezzaCurve = () => 16 + 14 * corsieCurve + 18;
  nuovaVista("piano", "piano visto dall'alto", 280, disegnaPiano, true);
  nuovaVista("asse-alto", "chilometri", 28, disegnaAsse, false).div.classList.add("asse");
  const vistaCurve = nuovaVista("curve", "curve", altezzaCurve(), disegnaCurve, true);
  vistaCurve.div.appendChild(legendaCurve());
  const vistaOggetti = nuovaVista("oggetti", "oggetti lungo la linea", altezzaOggetti(), disegnaOggetti, true);
  nuovaVista("pendenza", "pendenza", 104, (v) => disegnaProfilo(v, "pendenza"), true);
  nuovaVista("velocita", "limite di velocità, cartelli e rallentamenti", 124, (v) => disegnaProfilo(v, "velocita"), true);
  nuovaVista("aderenza", "aderenza", 104, (v) => disegnaProfilo(v, "aderenza"), true);
  nuovaVista("orario", "orario", 150, disegnaOrario, true);
  nuovaVista("asse", "chilometri", 28, disegnaAsse, false).div.classList.add("asse");

  // Only the views on screen are drawn; the others when they come into it.
  let richiesto = false;
  function ridisegna() {
    for (const v of viste) v.sporca = true;
    if (richiesto) return;
    richiesto = true;
    requestAnimationFrame(() => { richiesto = false; disegnaOra(); });
  }
  function sulloSchermo(v) {
    const r = v.canvas.getBoundingClientRect();
    return r.bottom >= -50 && r.top <= window.innerHeight + 50;
  }
  function disegnaOra() {
    larghezza = Math.max(400, contenitore.clientWidth);
    for (const v of viste) {
      if (!v.sporca || !sulloSchermo(v)) continue;
      v.disegno(v);
      v.sporca = false;
    }
    document.getElementById("intervallo").textContent = kmTesto(Math.max(vista.inizio, 0)) + " – " + kmTesto(vista.fine);
    radice.dataset.inizio = String(Math.round(vista.inizio));
    radice.dataset.fine = String(Math.round(vista.fine));
    const nascoste = viste.reduce((n, v) => n + (v.sporca ? 0 : (v.nascoste || []).length), 0);
    document.getElementById("etichette-nascoste").textContent = nascoste === 0 ? "" :
      nascoste + (nascoste === 1 ? " etichetta nascosta" : " etichette nascoste") + " per non sovrapporsi: passa sopra gli oggetti per leggerle";
  }
  window.addEventListener("scroll", () => {
    if (viste.some((v) => v.sporca && sulloSchermo(v)) && !richiesto) {
      richiesto = true;
      requestAnimationFrame(() => { richiesto = false; disegnaOra(); });
    }
  }, { passive: true });

  // ---- Moving along the route ------------------------------------------

  function imposta(inizio, fine) {
    let larghezzaVista = Math.max(LARGHEZZA_MINIMA, Math.min(fine - inizio, LIMITE_ALTO - LIMITE_BASSO));
    let centro = (inizio + fine) / 2;
    centro = Math.max(LIMITE_BASSO + larghezzaVista / 2, Math.min(LIMITE_ALTO - larghezzaVista / 2, centro));
    vista.inizio = centro - larghezzaVista / 2;
    vista.fine = centro + larghezzaVista / 2;
    ridisegna();
  }
  // The metre `attorno` stays where it is on the screen.
  function zoom(fattore, attorno) {
    const m = attorno === undefined ? (vista.inizio + vista.fine) / 2 : attorno;
    const prima = vista.fine - vista.inizio;
    const dopo = Math.max(LARGHEZZA_MINIMA, Math.min(prima * fattore, LIMITE_ALTO - LIMITE_BASSO));
    const quota = (m - vista.inizio) / prima;
    imposta(m - quota * dopo, m + (1 - quota) * dopo);
  }
  function sposta(metri) { imposta(vista.inizio + metri, vista.fine + metri); }
  function adatta() { imposta(LIMITE_BASSO, LIMITE_ALTO); }
  // Centres the view on a metre, keeping the zoom when it already shows a
  // few kilometres or less.
  function vaiA(metro, larghezzaVoluta) {
    const w = larghezzaVoluta || Math.min(vista.fine - vista.inizio, 4000);
    imposta(metro - w / 2, metro + w / 2);
  }

  // The metre the mouse points at in a view; on the plan, the route's
  // nearest metre.
  function metroSotto(v, x, y) {
    if (v.id !== "piano") return metroDi(x);
    if (!pianoCorrente) return null;
    const { livello, schermo, da, a } = pianoCorrente;
    let migliore = null, distanza = Infinity;
    const passi = 400, lunghezza = a - da;
    for (let k = 0; k <= passi; k++) {
      const m = da + lunghezza * k / passi;
      const p = schermo(puntoPiano(livello, m));
      const d = Math.hypot(p.x - x, p.y - y);
      if (d < distanza) { distanza = d; migliore = m; }
    }
    return distanza < 60 ? migliore : null;
  }

  // The kilometre under the mouse, always told in the head of the page.
  const cursoreKm = document.getElementById("cursore-km");
  function mostraCursore(m) {
    cursore = m;
    cursoreKm.textContent = m === null ? "cursore: fuori dalla linea" : "cursore: " + kmTesto(Math.round(m));
  }
  // A measure: a click on a kilometre axis, or a click with Shift anywhere,
  // marks one end; the next marks the other and tells the distance.
  const misuraTesto = document.getElementById("misura");
  function segnaMisura(m) {
    if (m === null) return;
    if (misura.length >= 2) misura = [];
    misura.push(Math.round(m));
    if (misura.length === 1) misuraTesto.textContent = "misura: da " + kmTesto(misura[0]) + ", fai clic sull'altro capo";
    else {
      const [a, b] = misura;
      misuraTesto.textContent = "misura: " + kmTesto(Math.min(a, b)) + " – " + kmTesto(Math.max(a, b)) + " = " +
        Math.abs(b - a).toLocaleString("it-IT") + " m";
    }
    ridisegna();
  }

  let trascinamento = null;
  for (const v of viste) {
    const c = v.canvas;
    c.addEventListener("wheel", (evento) => {
      evento.preventDefault();
      const r = c.getBoundingClientRect();
      const m = metroSotto(v, evento.clientX - r.left, evento.clientY - r.top);
      const passo = evento.deltaMode === 1 ? evento.deltaY * 16 : evento.deltaMode === 2 ? evento.deltaY * 400 : evento.deltaY;
      zoom(Math.exp(passo * 0.0015), m === null ? undefined : m);
    }, { passive: false });
    c.addEventListener("pointerdown", (evento) => {
      if (evento.button !== 0) return;
      trascinamento = { x: evento.clientX, inizio: vista.inizio, fine: vista.fine, mosso: false, vista: v };
      c.setPointerCapture(evento.pointerId);
      c.classList.add("trascina");
    });
    c.addEventListener("pointermove", (evento) => {
      if (trascinamento && trascinamento.vista === v) {
        const dx = evento.clientX - trascinamento.x;
        if (Math.abs(dx) > 2) trascinamento.mosso = true;
        if (trascinamento.mosso) {
          const mpp = (trascinamento.fine - trascinamento.inizio) / Math.max(1, larghezza - SINISTRA - DESTRA);
          imposta(trascinamento.inizio - dx * mpp, trascinamento.fine - dx * mpp);
          nascondiSuggerimento();
          return;
        }
      }
      passaSopra(v, evento);
    });
    c.addEventListener("pointerup", (evento) => {
      const eraTrascinamento = trascinamento && trascinamento.mosso;
      trascinamento = null;
      c.classList.remove("trascina");
      if (eraTrascinamento) return;
      const r = c.getBoundingClientRect();
      const x = evento.clientX - r.left, y = evento.clientY - r.top;
      if (evento.shiftKey || v.id === "asse" || (v.id === "asse-alto" && !trovaSotto(v, x, y))) {
        segnaMisura(x >= SINISTRA && x <= larghezza - DESTRA ? metroSotto(v, x, y) : null);
        return;
      }
      scegli(v, evento);
    });
    c.addEventListener("pointerleave", () => {
      if (trascinamento) return;
      mostraCursore(null);
      nascondiSuggerimento();
      ridisegna();
    });
  }

  document.getElementById("adatta").addEventListener("click", adatta);
  document.addEventListener("keydown", (evento) => {
    const bersaglio = evento.target;
    if (bersaglio && (bersaglio.tagName === "INPUT" || bersaglio.tagName === "TEXTAREA")) {
      // Esc hands the keys back to the views.
      if (evento.key === "Escape") bersaglio.blur();
      return;
    }
    if (evento.ctrlKey || evento.metaKey || evento.altKey) return;
    const w = vista.fine - vista.inizio;
    switch (evento.key) {
      case "ArrowLeft": sposta(-w * (evento.shiftKey ? 0.5 : 0.1)); break;
      case "ArrowRight": sposta(w * (evento.shiftKey ? 0.5 : 0.1)); break;
      case "+": case "=": zoom(1 / 1.5); break;
      case "-": case "_": zoom(1.5); break;
      case "0": case "f": adatta(); break;
      case "Home": imposta(LIMITE_BASSO, LIMITE_BASSO + w); break;
      case "End": imposta(LIMITE_ALTO - w, LIMITE_ALTO); break;
      case "Escape": misura = []; misuraTesto.textContent = ""; ridisegna(); break;
      default: return;
    }
    evento.preventDefault();
  });
  window.addEventListener("resize", ridisegna);

  // ---- What is under the mouse -------------------------------------------

  function trovaInCorsia(corsia, x) {
    let migliore = null, distanza = 7;
    for (const e of visibili(corsia)) {
      const x0 = xDi(e.metro);
      let d;
      if (e.fine === null) d = Math.abs(x - x0);
      else {
        const x1 = Math.max(xDi(e.fine), x0 + 2);
        d = (x >= x0 && x <= x1 ? 0 : Math.min(Math.abs(x - x0), Math.abs(x - x1))) + 3;
      }
      if (d < distanza) { distanza = d; migliore = e; }
    }
    return migliore;
  }

  function trovaSotto(v, x, y) {
    if (x < SINISTRA - 6 || x > larghezza - DESTRA + 6) return null;
    const m = metroDi(x);
    switch (v.id) {
      case "asse-alto": {
        if (y < 8 || y > 22) return null;
        let migliore = null, distanza = 7;
        for (const voce of diagnosticheConMetro) {
          const d = Math.abs(xDi(voce.d.metro) - x);
          if (d < distanza) { distanza = d; migliore = voce; }
        }
        return migliore ? { genere: "diagnostica", voce: migliore } : null;
      }
      case "oggetti": {
        const indice = Math.floor((y - 8) / ALTEZZA_CORSIA);
        if (indice < 0 || indice >= corsie.length) return null;
        const e = trovaInCorsia(corsie[indice].id, x);
        return e ? { genere: "elemento", elemento: e } : null;
      }
      case "curve": {
        const altezzaCorsia = (v.altezza - 6) / corsieCurve;
        const corsia = Math.floor((y - 4) / altezzaCorsia);
        const margine = metriPerPixel() * 3;
        for (let i = primoAlmeno(curveInizi, m - curvaPiuLunga - margine); i < curve.length && curve[i].inizio <= m + margine; i++) {
          const c = curve[i];
          if (c.corsia === corsia && m >= c.inizio - margine && m <= c.fine + margine) return { genere: "curva", curva: c };
        }
        return null;
      }
      case "velocita": {
        let migliore = null, distanza = 6;
        for (const b of D.indicatori) {
          const d = Math.abs(xDi(b.metro) - x);
          if (d < distanza) { distanza = d; migliore = b; }
        }
        if (migliore) {
          const o = D.oggetti.find((x) => x.cella === migliore.cella);
          if (o) return { genere: "elemento", elemento: { genere: "cella", metro: o.metro, fine: null, dato: o } };
        }
      }
      // falls through: the limit under the mouse
      case "pendenza": case "aderenza": {
        const p = profili[v.id];
        if (m >= fineDati) return { genere: "fine-dati" };
        const i = primoAlmeno(p.inizi, m + 1e-9) - 1;
        if (i < 0 || i >= p.n) return null;
        return { genere: "profilo", nome: v.id, indice: i };
      }
      case "orario": {
        if (!orarioCorrente) return null;
        let migliore = null, distanza = 8;
        for (const s of D.stazioni) {
          const d = Math.abs(xDi(s.valori[3]) - x);
          if (d < distanza) { distanza = d; migliore = { genere: "fermata", stazione: s }; }
        }
        if (migliore) return migliore;
        for (const t of D.orario) {
          const a = stazioniPerRecord[t.da], b = stazioniPerRecord[t.a];
          if (!a || !b) continue;
          const xa = xDi(a.valori[3]), xb = xDi(b.valori[3]);
          if (x >= Math.min(xa, xb) && x <= Math.max(xa, xb)) return { genere: "tratto-orario", tratto: t };
        }
        return null;
      }
      case "piano": {
        if (!pianoCorrente) return null;
        let migliore = null, distanza = 8;
        for (const corsia of ["stazioni", "segnali"]) {
          for (const e of elementi[corsia]) {
            if ((e.genere !== "stazione" && !(e.genere === "cella" && e.dato.tipo === 1)) ||
                e.metro < pianoCorrente.da || e.metro > pianoCorrente.a) continue;
            const p = pianoCorrente.schermo(puntoPiano(pianoCorrente.livello, e.metro));
            const d = Math.hypot(p.x - x, p.y - y);
            if (d < distanza) { distanza = d; migliore = e; }
          }
        }
        return migliore ? { genere: "elemento", elemento: migliore } : null;
      }
      default: return null;
    }
  }

  const suggerimento = document.getElementById("suggerimento");
  function nascondiSuggerimento() { suggerimento.hidden = true; }
  function passaSopra(v, evento) {
    const r = v.canvas.getBoundingClientRect();
    const x = evento.clientX - r.left, y = evento.clientY - r.top;
    mostraCursore(x >= SINISTRA && x <= larghezza - DESTRA ? metroSotto(v, x, y) : null);
    ridisegna();
    const trovato = trovaSotto(v, x, y);
    if (!trovato) { nascondiSuggerimento(); return; }
    suggerimento.replaceChildren(scheda(trovato, true));
    suggerimento.hidden = false;
    const w = suggerimento.offsetWidth, h = suggerimento.offsetHeight;
    let sx = evento.clientX + 16, sy = evento.clientY + 16;
    if (sx + w > window.innerWidth - 4) sx = Math.max(4, evento.clientX - w - 16);
    if (sy + h > window.innerHeight - 4) sy = Math.max(4, evento.clientY - h - 16);
    suggerimento.style.left = sx + "px";
    suggerimento.style.top = sy + "px";
  }
  function scegli(v, evento) {
    const r = v.canvas.getBoundingClientRect();
    const trovato = trovaSotto(v, evento.clientX - r.left, evento.clientY - r.top);
    if (!trovato) return;
    if (trovato.genere === "diagnostica") {
      const voce = lista.querySelector("li[data-indice='" + trovato.voce.i + "']");
      if (voce) seleziona(trovato.voce.i, voce);
      return;
    }
    mostraDettaglio(scheda(trovato, false));
  }
  function mostraDettaglio(nodo) { document.getElementById("dettaglio").replaceChildren(nodo); }

  // ---- What the hover tells ----------------------------------------------

  // First what the object is and does in the author's words (the line that
  // placed it, its fields, what it announces), then the packed members of
  // the file, folded: in the hover only their count is said.
  function tabella(righe) {
    const t = el("table");
    for (const [membro, valore, unita, significato] of righe) {
      const tr = el("tr");
      tr.append(el("td", "membro", membro), el("td", "valore", valore), el("td", "unita", unita), el("td", "significato", significato));
      t.appendChild(tr);
    }
    return t;
  }
  function piegato(titolo, contenuto, nelSuggerimento) {
    const d = el("details", "membri");
    d.appendChild(el("summary", "", titolo + (nelSuggerimento ? " (fai clic sull'oggetto per vederli)" : "")));
    d.appendChild(contenuto);
    return d;
  }
  function sorgente(indice) {
    const div = el("div", "sorgente");
    if (indice === undefined || indice === null || indice < 0) {
      div.appendChild(el("div", "sotto", S.con_testi ? "Nessuna riga dei testi ha scritto questo." :
        "Senza i testi (--linea e --servizio) la pagina non sa da quale riga viene."));
      return div;
    }
    // Each line the page names is [text, line number, line, kind, values].
    const [testo, numero, linea, indiceTipo, valori] = D.sorgenti[indice];
    const tipo = indiceTipo === undefined ? null : D.tipi_riga[indiceTipo];
    if (tipo) div.appendChild(el("div", "parole", "riga «" + tipo.nome + "»: " + tipo.descrizione));
    div.appendChild(el("div", "file", D.testi[testo] + ":" + numero));
    div.appendChild(el("pre", "", linea));
    if (tipo) {
      const righe = [];
      tipo.campi.forEach((campo, i) => {
        const valore = valori[i];
        if (valore === null || valore === undefined) return;
        righe.push([campo.nome, valore, campo.unita, campo.descrizione]);
      });
      div.appendChild(tabella(righe));
    }
    return div;
  }
  function letturaMembro(nome, valore, tipo) {
    switch (nome) {
      case "tipo_cella": {
        const t = D.tipi_cella[String(valore)];
        return t ? t.nome : "tipo sconosciuto";
      }
      case "limite_velocita": return "= " + valore * 5 + " km/h";
      case "valore_pendenza": return "= " + (valore - 100) + " ‰";
      default: {
        const n = /^valore_(\d)$/.exec(nome);
        if (n) {
          const t = D.tipi_cella[String(tipo)];
          return (t && t.valori[Number(n[1]) - 1]) || "non usato da questo tipo";
        }
        return null;
      }
    }
  }
  // What the object does, said plainly: a board's speeds, a stopping
  // point's station and stop, a sign's text.
  function cosaFa(o) {
    const righe = [];
    const t = D.tipi_cella[String(o.tipo)];
    if (t && t.oggetto) righe.push("È " + t.oggetto + ".");
    if (o.tipo === 6 && indicatoriPerCella[o.cella]) {
      const b = indicatoriPerCella[o.cella];
      ["a", "b", "c"].forEach((categoria, k) => {
        righe.push("categoria " + categoria + ": " + b.velocita[k][0] + " km/h a sinistra, " + b.velocita[k][1] + " km/h a destra");
      });
      righe.push("limite della linea qui: " + b.limite + " km/h" + (b.concorda ? "" : " — nessuna velocità a sinistra lo annuncia"));
    }
    if (o.tipo === 10) {
      const s = stazioniPerRecord[o.valori[1]];
      if (s) righe.push("Fermata della stazione «" + s.valori[5] + "» (record " + s.record + "): arrivo " + orario(s.arrivo) +
        ", partenza " + orario(s.partenza) + ", sosta " + s.valori[12] + " s.");
    }
    if ((o.tipo === 2 || o.tipo === 3 || o.tipo === 4) && o.valori[1]) righe.push("Rallentamento a " + o.valori[1] + " km/h.");
    if (o.utf8) righe.push("⚠ Il testo sembra UTF-8 letto come code page 1252: il testo va salvato in code page 1252.");
    const div = el("div", "parole");
    for (const r of righe) div.appendChild(el("div", "", r));
    return div;
  }
  function schedaCella(o, nelSuggerimento) {
    const div = el("div", "scheda");
    const t = D.tipi_cella[String(o.tipo)];
    const nome = t ? t.titolo : ("Oggetto di tipo " + o.tipo);
    div.appendChild(el("h3", "", nome + (o.testo ? " «" + o.testo + "»" : "")));
    div.appendChild(el("div", "sotto", "cella " + o.cella + " · " + kmTesto(o.metro) + " (la cella va da " + kmTesto(o.cella * 50) + " a " + kmTesto(o.cella * 50 + 50) + ")"));
    div.appendChild(cosaFa(o));
    div.appendChild(sorgente(o.sorgente));
    const righe = D.membri_cella.map((membro, i) => {
      const lettura = letturaMembro(membro.nome, o.valori[i], o.tipo);
      return [membro.nome, o.valori[i], membro.unita, lettura || membro.descrizione];
    });
    div.appendChild(piegato("membri della cella nel file: " + righe.length, tabella(righe), nelSuggerimento));
    return div;
  }
  function schedaStazione(s, nelSuggerimento) {
    const div = el("div", "scheda");
    const v = s.valori;
    div.appendChild(el("h3", "", "Stazione «" + v[5] + "»"));
    div.appendChild(el("div", "sotto", "record " + s.record + " · " + kmTesto(v[3]) + " · zona da " + kmTesto(v[1]) + " a " + kmTesto(v[2])));
    const parole = el("div", "parole");
    parole.appendChild(el("div", "", "arrivo " + orario(s.arrivo) + " · partenza " + orario(s.partenza) + " · sosta " + v[12] + " s"));
    if (s.utf8) parole.appendChild(el("div", "", "⚠ Il nome sembra UTF-8 letto come code page 1252: il testo va salvato in code page 1252."));
    for (const d of D.diagnostiche) {
      if (d.sorgente !== undefined && d.sorgente === s.sorgente) parole.appendChild(el("div", "avviso-qui", (d.gravita === "errore" ? "rifiuto: " : "avviso: ") + d.message));
    }
    div.appendChild(parole);
    div.appendChild(sorgente(s.sorgente));
    const righe = D.membri_record.map((membro, i) => {
      let significato = membro.descrizione;
      if (membro.nome === "orario") significato = orario(v[i]) + " · " + significato;
      return [membro.nome, v[i], membro.unita, significato];
    });
    div.appendChild(piegato("membri del record nel file: " + righe.length, tabella(righe), nelSuggerimento));
    return div;
  }
  function schedaRipetizione(r) {
    const div = el("div", "scheda");
    const daStazione = r.scrittore === "stazione";
    div.appendChild(el("h3", "", (daStazione ? "Avvicinamento a una fermata" : "Ripetizione di un segnale") + " (codice " + r.codice + ")"));
    const annuncia = daStazione ? "annuncia il punto di fermata di una stazione, " + (r.codice - 80) + " celle avanti" :
      "annuncia un segnale avanti: codice_coppia " + Math.floor(r.codice / 10) + ", passo " + (r.codice % 10);
    div.appendChild(el("div", "sotto", "cella " + r.cella + " · da " + kmTesto(r.cella * 50) + " · " + annuncia));
    div.appendChild(sorgente(r.sorgente));
    div.appendChild(piegato("membro della cella nel file", tabella([["ripetizione", r.codice, "", D.membri_cella[6].descrizione]]), false));
    return div;
  }
  function schedaElemento(e, nelSuggerimento) {
    switch (e.genere) {
      case "cella": return schedaCella(e.dato, nelSuggerimento);
      case "stazione": case "zona": return schedaStazione(e.dato, nelSuggerimento);
      case "ripetizione": return schedaRipetizione(e.dato);
      case "rallentamento": {
        const r = e.dato, div = el("div", "scheda");
        div.appendChild(el("h3", "", "Rallentamento a " + r.velocita + " km/h"));
        div.appendChild(el("div", "sotto", "da " + kmTesto(r.inizio) + " a " + kmTesto(r.fine) + " · cartello d'inizio nella cella " +
          r.cella_inizio + (r.cella_fine === null ? ", nessun cartello di fine" : ", di fine nella cella " + r.cella_fine)));
        const inizio = D.oggetti.find((o) => o.cella === r.cella_inizio);
        div.appendChild(sorgente(inizio ? inizio.sorgente : undefined));
        return div;
      }
      case "paesaggio": return schedaProfilo("paesaggio", e.dato.indice);
      default: return el("div", "scheda", "?");
    }
  }
  function schedaProfilo(nome, i) {
    const p = profili[nome];
    const parole = { pendenza: ["Pendenza", "‰", "valore_pendenza"], velocita: ["Limite di velocità", "km/h", "limite_velocita"],
      aderenza: ["Aderenza", "", "coeff_aderenza"], paesaggio: ["Paesaggio di tipo", "", "tipo_montagna"] }[nome];
    const div = el("div", "scheda");
    div.appendChild(el("h3", "", parole[0] + " " + p.valori[i] + (parole[1] ? " " + parole[1] : "")));
    const cellaInizio = Math.round(p.inizi[i] / 50), cellaFine = Math.round(p.inizi[i + 1] / 50) - 1;
    div.appendChild(el("div", "sotto", "da " + kmTesto(p.inizi[i]) + " a " + kmTesto(Math.min(p.inizi[i + 1], fineDati)) + " · celle " + cellaInizio + "–" + cellaFine +
      " (" + parole[2] + ")"));
    div.appendChild(sorgente(p.sorgenti[i]));
    return div;
  }
  function schedaCurva(c) {
    const div = el("div", "scheda");
    div.appendChild(el("h3", "", "Curva a " + (c.sinistra ? "sinistra" : "destra") + (c.classe ? ", classe " + c.classe : ", senza classe")));
    let sotto = "piega i metri da " + (c.inizio + 1) + " a " + c.fine + " (" + (c.fine - c.inizio) + " m)";
    if (c.classe) sotto += " · " + String(CURVATURE[c.classe]).replace(".", ",") + " rad/m, raggio " + Math.round(1 / CURVATURE[c.classe]) + " m";
    div.appendChild(el("div", "sotto", sotto));
    if (D.curve.origine === "piano") div.appendChild(el("div", "sotto", "ricavata dal piano: i testi non sono dati"));
    else div.appendChild(sorgente(c.sorgente));
    return div;
  }
  function schedaTrattoOrario(t) {
    const a = stazioniPerRecord[t.da], b = stazioniPerRecord[t.a];
    const div = el("div", "scheda");
    div.appendChild(el("h3", "", "Da «" + a.valori[5] + "» a «" + b.valori[5] + "»"));
    div.appendChild(el("div", "sotto", "partenza " + orario(a.partenza) + " al " + kmTesto(a.valori[3]) + " · arrivo " + orario(b.arrivo) +
      " al " + kmTesto(b.valori[3])));
    const parole = el("div", "parole");
    parole.appendChild(el("div", "", Math.abs(t.metri).toLocaleString("it-IT") + " m in " + t.secondi + " s"));
    if (t.indietro) parole.appendChild(el("div", "avviso-qui", "L'orario va indietro: l'arrivo non viene dopo la partenza."));
    else parole.appendChild(el("div", "", "velocità media chiesta " + velocita(t.chiesta) + "; la più alta che i limiti consentono qui " +
      (t.consentita > 0 ? velocita(t.consentita) : "— un tratto senza limite") + (t.troppo_veloce ? ": troppo veloce" : "")));
    div.appendChild(parole);
    return div;
  }
  function schedaDiagnostica(voce) {
    const d = voce.d, div = el("div", "scheda");
    div.appendChild(el("h3", "", (d.gravita === "errore" ? "Rifiuto" : "Avviso") + (d.name ? " -W" + d.name : d.code ? " " + d.code : "")));
    div.appendChild(el("div", "", d.message));
    div.appendChild(el("div", "sotto", (luogo(d) || "senza luogo nei testi") + " · " + kmTesto(d.metro)));
    return div;
  }
  function scheda(trovato, nelSuggerimento) {
    switch (trovato.genere) {
      case "elemento": return schedaElemento(trovato.elemento, nelSuggerimento);
      case "curva": return schedaCurva(trovato.curva);
      case "profilo": return schedaProfilo(trovato.nome, trovato.indice);
      case "fermata": return schedaStazione(trovato.stazione, nelSuggerimento);
      case "tratto-orario": return schedaTrattoOrario(trovato.tratto);
      case "diagnostica": return schedaDiagnostica(trovato.voce);
      case "fine-dati": {
        const div = el("div", "scheda");
        div.appendChild(el("h3", "", "Fine dei dati"));
        div.appendChild(el("div", "sotto", "Le ultime tre celle (da " + kmTesto(fineDati) + ") restano a 0 nei file: non sono valori della linea."));
        return div;
      }
      default: return el("div");
    }
  }

  // ---- Diagnostics ---------------------------------------------------------

  const lista = document.getElementById("diagnostiche");
  function luogo(d) {
    if (!d.file) return "";
    return d.file + (d.line ? ":" + d.line + ":" + d.column : "");
  }
  function seleziona(i, voce) {
    const d = D.diagnostiche[i];
    for (const altra of lista.querySelectorAll("li.scelta")) altra.classList.remove("scelta");
    voce.classList.add("scelta");
    const div = el("div", "scheda");
    div.appendChild(el("h3", "", (d.gravita === "errore" ? "Rifiuto" : "Avviso") + (d.name ? " -W" + d.name : d.code ? " " + d.code : "")));
    div.appendChild(el("div", "", d.message));
    div.appendChild(el("div", "sotto", (luogo(d) || "senza luogo nei testi") + (d.metro !== null ? " · " + kmTesto(d.metro) : "")));
    if (d.linea !== undefined) div.appendChild(el("pre", "", d.linea));
    for (const nota of d.related) {
      const n = el("div", "nota");
      n.appendChild(el("span", "luogo", luogo(nota) ? luogo(nota) + ": " : ""));
      n.appendChild(el("span", "", "nota: " + nota.message));
      div.appendChild(n);
    }
    mostraDettaglio(div);
    if (d.metro !== null) {
      selezione = d.metro;
      vaiA(d.metro);
    } else {
      selezione = null;
      ridisegna();
    }
  }
  function elencaDiagnostiche() {
    lista.replaceChildren();
    if (!S.con_testi) {
      lista.appendChild(el("li", "nessuna", "Nessun testo dato: con --linea e --servizio la pagina mostra avvisi e rifiuto e la riga di ogni oggetto."));
    } else if (D.diagnostiche.length === 0) {
      lista.appendChild(el("li", "nessuna", "Nessun avviso, nessun rifiuto."));
    }
    D.diagnostiche.forEach((d, i) => {
      const voce = el("li", "diag " + d.gravita);
      voce.tabIndex = 0;
      voce.dataset.indice = String(i);
      voce.appendChild(el("span", "gravita", d.gravita));
      voce.appendChild(el("span", "luogo", luogo(d)));
      if (d.name) voce.appendChild(el("span", "nome-avviso", " [-W" + d.name + "]"));
      voce.appendChild(el("div", "messaggio", d.message));
      voce.appendChild(el("span", "km", d.metro !== null ? kmTesto(d.metro) : "senza posizione sulla linea"));
      voce.addEventListener("click", () => seleziona(i, voce));
      voce.addEventListener("keydown", (evento) => {
        if (evento.key === "Enter" || evento.key === " ") { evento.preventDefault(); seleziona(i, voce); }
      });
      lista.appendChild(voce);
    });
  }

  // ---- Search ---------------------------------------------------------------

  const esito = document.getElementById("esito-ricerca");
  const ricerca = document.getElementById("ricerca");
  function cerca(testo) {
    const chiesto = testo.trim();
    esito.classList.remove("mancato");
    if (chiesto === "") { esito.textContent = ""; return; }
    const numero = /^(?:km\s*)?(-?\d+)(?:[.,](\d+))?$/i.exec(chiesto);
    if (numero) {
      const metri = Math.round(Number(numero[1] + "." + (numero[2] || "0")) * 1000);
      selezione = metri;
      vaiA(metri);
      esito.textContent = kmTesto(metri);
      return;
    }
    const minuscolo = chiesto.toLowerCase();
    const stazioni = D.stazioni.map((s) => ({ s: s, nome: String(s.valori[5]).toLowerCase() }));
    const trovata = stazioni.find((x) => x.nome === minuscolo) || stazioni.find((x) => x.nome.startsWith(minuscolo)) ||
      stazioni.find((x) => x.nome.includes(minuscolo));
    if (!trovata) {
      esito.textContent = "Nessuna stazione né chilometro «" + chiesto + "»";
      esito.classList.add("mancato");
      return;
    }
    const v = trovata.s.valori;
    selezione = v[3];
    vaiA(v[3], Math.max(2000, (v[2] - v[1]) * 3));
    esito.textContent = v[5] + ", " + kmTesto(v[3]);
    mostraDettaglio(schedaStazione(trovata.s, false));
  }
  document.getElementById("cerca").addEventListener("submit", (evento) => {
    evento.preventDefault();
    cerca(ricerca.value);
    // The box lets the focus go, so that the keys move the views again.
    ricerca.blur();
  });

  // ---- The page's head -------------------------------------------------------

  function testata() {
    document.getElementById("titolo").textContent = "Scenario " + S.nome + " – treno " + S.treno;
    const contaSegnali = D.oggetti.filter((o) => o.tipo === 1).length;
    const parti = ["lunghezza " + S.lunghezza + " m (" + kmTesto(S.lunghezza) + ", estesa a " + kmTesto(S.fine_estesa) + ")",
      S.celle + " celle", D.stazioni.length + " stazioni", contaSegnali + " segnali", curve.length + " curve"];
    if (S.con_testi) parti.push("testi: " + D.testi.join(", ") + " · codice_errore " + S.codice_errore);
    document.getElementById("sommario").textContent = parti.join(" · ");
    const note = document.getElementById("note");
    note.replaceChildren();
    for (const nota of D.note) note.appendChild(el("li", "", nota));
  }

  // ---- The live preview --------------------------------------------------------

  // Each compile the server makes is a new version: the page fetches its
  // data and takes it in place, the stretch shown, the measure and the
  // chosen place kept.
  let versione = Number(radice.dataset.versione || 0);
  const statoVivo = document.getElementById("stato-vivo");
  function prendiVersione(nuova) {
    if (nuova <= versione) return;
    fetch("dati?versione=" + nuova, { cache: "no-store" })
      .then((risposta) => { if (!risposta.ok) throw new Error(String(risposta.status)); return risposta.json(); })
      .then((dati) => {
        if (nuova <= versione) return;
        versione = nuova;
        const prima = { inizio: vista.inizio, fine: vista.fine };
        usaDati(dati);
        vistaCurve.altezza = altezzaCurve();
        vistaOggetti.altezza = altezzaOggetti();
        testata();
        elencaDiagnostiche();
        vista.inizio = prima.inizio;
        vista.fine = prima.fine;
        imposta(prima.inizio, prima.fine);
        const rifiuto = D.diagnostiche.some((d) => d.gravita === "errore");
        const avvisi = D.diagnostiche.filter((d) => d.gravita === "avviso").length;
        statoVivo.textContent = "dal vivo · compilazione " + versione + " delle " + new Date().toLocaleTimeString("it-IT") +
          (rifiuto ? " · rifiuto" : "") + " · " + avvisi + (avvisi === 1 ? " avviso" : " avvisi");
        statoVivo.className = rifiuto ? "rifiuto" : "";
        radice.dataset.versione = String(versione);
      })
      .catch(() => { statoVivo.textContent = "dal vivo · la compilazione " + nuova + " non è arrivata"; });
  }
  function seguiServer() {
    statoVivo.hidden = false;
    statoVivo.textContent = "dal vivo · in attesa della prima compilazione";
    const eventi = new EventSource("eventi");
    eventi.addEventListener("versione", (e) => prendiVersione(Number(e.data)));
    eventi.addEventListener("error", () => { statoVivo.textContent = "dal vivo · il server non risponde (riprovo)"; });
  }

  // For scripts that drive the page (the tests): where things are on the
  // screen, so that a real mouse can go there, and what was drawn.
  window.vedi = {
    vista: () => ({ inizio: vista.inizio, fine: vista.fine }),
    tacche: () => tacche.slice(),
    metro: (idVista, clientX) => {
      const v = viste.find((x) => x.id === idVista);
      return metroDi(clientX - v.canvas.getBoundingClientRect().left);
    },
    schermo: (idVista, metro, corsia) => {
      const v = viste.find((x) => x.id === idVista);
      const r = v.canvas.getBoundingClientRect();
      let y = v.altezza / 2;
      if (idVista === "oggetti" && corsia) y = yCorsia(corsie.findIndex((c) => c.id === corsia));
      return { x: r.left + xDi(metro), y: r.top + y };
    },
    // The boxes of the labels and of the marks they keep clear of, drawn in
    // each view, in page coordinates; and how many labels found no place.
    etichette: () => {
      const fuori = {};
      for (const v of viste) {
        if (v.sporca || !v.etichette) continue;
        const r = v.canvas.getBoundingClientRect();
        fuori[v.id] = v.etichette.map((e) => ({ x0: e.x0 + r.left, y0: e.y0 + r.top, x1: e.x1 + r.left, y1: e.y1 + r.top,
          testo: e.testo || null, fisso: !!e.fisso }));
      }
      return fuori;
    },
    nascoste: () => viste.reduce((n, v) => n + (v.sporca ? 0 : (v.nascoste || []).length), 0),
    disegnaTutto: () => { for (const v of viste) { v.disegno(v); v.sporca = false; } },
    orario: () => (orarioCorrente ? orarioCorrente.scritte.slice() : []),
    velocita: () => velocitaDisegnate.slice(),
    versione: () => versione,
  };

  testata();
  elencaDiagnostiche();
  adatta();
  disegnaOra();
  window.vedi.pronto = performance.now();
  performance.mark("vedi-pronto");
  radice.dataset.pronto = "1";
  if (DAL_VIVO) seguiServer();
})();
