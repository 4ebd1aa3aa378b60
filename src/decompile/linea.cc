// The route text back from the set: curves from the plan, scenery from the
// cells' scenery bytes and markers, speed boards and signs from their cells.
#include <algorithm>
#include <bit>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "decompile/differenze.h"
#include "decompile/ricostruzione.h"
#include "model/aritmetica.h"
#include "model/file_compilati.h"

namespace scenario::decompile {
namespace {

using model::ProfiloLinea;

bool stessi_bit(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
bool stessi_bit(const ProfiloLinea::Punto& a, const ProfiloLinea::Punto& b) {
  return stessi_bit(a.riga0, b.riga0) && stessi_bit(a.riga1, b.riga1);
}

struct Passo {
  int classe = 0;  // 0: straight
  bool sinistra = false;
};
using Tratto = TrattoPiano;

double k_di(int classe, bool sinistra) {
  const double k = ProfiloLinea::curvature[classe - 1];
  return sinistra ? -k : k;
}

// Which of the straight step and the twelve curved ones made P(m) from the
// two points before, the step of the metre before tried first.
std::optional<Passo> passo_del_metro(const ProfiloLinea::Punto& p0, const ProfiloLinea::Punto& p1,
                                     const ProfiloLinea::Punto& p, const Passo& prima) {
  const auto prova = [&](int classe, bool sinistra) {
    const bool curva = classe != 0;
    return stessi_bit(ProfiloLinea::passo(p0, p1, curva ? k_di(classe, sinistra) : 0.0, curva), p);
  };
  if (prova(prima.classe, prima.sinistra)) return prima;
  if (prova(0, false)) return Passo{};
  for (int classe = 1; classe <= 6; ++classe) {
    for (const bool sinistra : {false, true}) {
      if (prova(classe, sinistra)) return Passo{classe, sinistra};
    }
  }
  return std::nullopt;
}

// The plan's metres as the compile's steps: every element's tag where the
// compile puts it, every point the one step that made it.
std::vector<Tratto> tratti_del_piano(const model::VistaPiano& vista,
                                     std::optional<std::int64_t> ultimo_metro) {
  const std::int64_t e = ultimo_metro.value_or(static_cast<std::int64_t>(vista.metri()) - 1);
  if (static_cast<std::int64_t>(vista.metri()) != e + 1) {
    rifiuta("piano",
            fmt::format("{} metri per riga, ma la lunghezza del record 84 ne dà {}", vista.metri(), e + 1));
  }
  auto riga0 = vista.riga(0);
  auto riga1 = vista.riga(1);
  std::vector<Tratto> tratti;
  ProfiloLinea::Punto p0{0, 0}, p1{0, 1};
  Passo corrente;
  bool finito = false;
  for (std::int64_t m = 0; m <= e; ++m) {
    const auto a = riga0.prossimo();
    const auto b = riga1.prossimo();
    const auto dove = [&] { return fmt::format("metro {} del piano", m); };
    if (m < 2) {
      const bool giusti = a.tag == 2 && b.tag == 2 && a.valore == 0 && b.valore == static_cast<double>(m);
      if (!giusti) rifiuta(dove(), "i primi due metri sono sempre (0, 0) e (0, 1), interi");
      continue;
    }
    if (a.tag == 0 && b.tag == 0) {
      finito = true;
      continue;
    }
    if (finito || a.tag != 5 || b.tag != 5) {
      rifiuta(dove(),
              fmt::format("tipi {} e {}: il piano ha punti calcolati (tipo 5) dal metro 2 di seguito, poi "
                          "vuoti (tipo 0)",
                          a.tag, b.tag));
    }
    const ProfiloLinea::Punto p{a.valore, b.valore};
    const auto passo = passo_del_metro(p0, p1, p, corrente);
    if (!passo)
      rifiuta(dove(), "il punto non viene dai due prima né in retta né in nessuna delle dodici curve");
    if (tratti.empty() || passo->classe != corrente.classe || passo->sinistra != corrente.sinistra) {
      tratti.push_back({m, m, passo->classe, passo->sinistra});
    } else {
      tratti.back().ultimo = m;
    }
    corrente = *passo;
    p0 = p1;
    p1 = p;
  }
  return tratti;
}

}  // namespace

std::optional<std::vector<TrattoPiano>> tratti_piano(std::string_view piano) {
  try {
    const auto vista = model::vista_piano(piano);
    if (!vista.valore) return std::nullopt;
    return tratti_del_piano(*vista.valore, std::nullopt);
  } catch (const Rifiuto&) {
    return std::nullopt;
  }
}

void ricostruisci_piano(Ricostruzione& r, std::string_view piano) {
  const std::int64_t e = r.lunghezza + 7000;
  const auto vista = model::vista_piano(piano);
  if (!vista.valore) rifiuta("piano", vista.errore);
  // A plan of empty elements only: the compile stopped in the general
  // section, before the plan's first points.
  if (static_cast<std::int64_t>(vista.valore->metri()) == e + 1) {
    auto riga0 = vista.valore->riga(0);
    auto riga1 = vista.valore->riga(1);
    if (!riga0.finito() && riga0.prossimo().tag == 0 && riga1.prossimo().tag == 0) {
      for (std::int64_t m = 1; m <= e; ++m) {
        if (riga0.prossimo().tag != 0 || riga1.prossimo().tag != 0) {
          rifiuta(fmt::format("metro {} del piano", m), "un punto dopo il metro 0 vuoto");
        }
      }
      r.fermata = Ricostruzione::Fermata::generale;
      return;
    }
  }
  const auto tratti = tratti_del_piano(*vista.valore, e);
  r.ultimo_metro_piano = tratti.empty() ? 1 : tratti.back().ultimo;
  if (r.ultimo_metro_piano < e - 2) r.fermata = Ricostruzione::Fermata::linea;
  // A curve line's start passes the range test: s + 100 within the cells.
  const std::int64_t inizio_massimo = 50 * r.ultima - 100;
  for (std::size_t i = 0; i < tratti.size(); ++i) {
    const Tratto& t = tratti[i];
    if (t.classe == 0) {
      // The plan of a compile that stopped ends where its last line left it:
      // a curve line of no length makes the straight metres up to its start.
      if (i + 1 == tratti.size() && r.fermata == Ricostruzione::Fermata::linea) {
        if (t.ultimo > inizio_massimo) {
          rifiuta(fmt::format("metro {} del piano", t.ultimo),
                  "il piano di una compilazione fermata finisce in retta oltre l'inizio più lontano che una "
                  "riga può scrivere");
        }
        r.scelta(r.curve,
                 fmt::format("il piano finisce al metro {}: una curva lunga 0 vi porta la retta", t.ultimo));
        r.curve.riga(fmt::format("curvad1, {}, 0", t.ultimo));
      }
      continue;
    }
    std::int64_t s = t.primo - 1;
    if (s > inizio_massimo) {
      // After a curve the line may start earlier: its metres already made
      // are not made again.
      if (i == 0 || tratti[i - 1].classe == 0) {
        rifiuta(
            fmt::format("metro {} del piano", t.primo),
            fmt::format("una curva dopo una retta comincia a {} m, oltre l'inizio più lontano che una riga "
                        "può scrivere ({} m)",
                        s, inizio_massimo));
      }
      s = inizio_massimo;
    }
    if (t.ultimo > 1'000'000) {
      rifiuta(fmt::format("metro {} del piano", t.ultimo),
              "le curve si fermano al metro 1000000 (codice 103)");
    }
    r.curve.riga(fmt::format("curva{}{}, {}, {}", t.sinistra ? "s" : "d", t.classe, s, t.ultimo - s));
  }
}

namespace {

struct Tratto_montagna {
  std::int64_t a = 0, b = 0;  // cells
  int tipo = 0;               // tipo_montagna
  bool marcato = false;
};

bool allineata(std::int64_t cella, std::int64_t inizio) { return (cella - inizio) % 4 == 3; }

// The stretches of one run of cells a to b of scenery type `tipo`: marked
// ones where the markers fall every fourth cell from their start.
void tratti_della_corsa(const Ricostruzione& r, std::int64_t a, std::int64_t b, int tipo,
                        std::vector<Tratto_montagna>& tratti) {
  const auto tipo_di = [&](std::int64_t c) { return r.celle[static_cast<std::size_t>(c)].tipo_cella; };
  std::int64_t s = a;
  while (s <= b) {
    std::int64_t m = s;
    while (m <= b && tipo_di(m) != model::cella_marca_montagna) ++m;
    if (m > b) {
      tratti.push_back({s, b, tipo, false});
      return;
    }
    std::int64_t inizio = m - 3;
    if (inizio < a)
      rifiuta(luogo_cella(m), "un segno di paesaggio troppo vicino all'inizio del suo paesaggio");
    if (inizio > s) tratti.push_back({s, inizio - 1, tipo, false});
    // Markers go into every fourth cell the stretch finds empty; an empty
    // cell there, or a marker out of step, ends the stretch.
    // Cells before s belong to the stretch before (its markers stay), but
    // an empty one in step would take a marker.
    for (std::int64_t x = inizio; x < s; ++x) {
      if (allineata(x, inizio) && tipo_di(x) == model::cella_vuota) {
        rifiuta(luogo_cella(x),
                "una cella vuota dove il paesaggio segnato del segno seguente ne metterebbe uno");
      }
    }
    std::int64_t e = b;
    for (std::int64_t x = std::max(inizio, s); x <= b; ++x) {
      const bool al_passo = allineata(x, inizio);
      if ((al_passo && tipo_di(x) == model::cella_vuota) ||
          (!al_passo && tipo_di(x) == model::cella_marca_montagna)) {
        e = x - 1;
        break;
      }
    }
    if (e < m) rifiuta(luogo_cella(m), "un segno di paesaggio fuori passo con quelli vicini");
    tratti.push_back({inizio, e, tipo, true});
    s = e + 1;
  }
}

}  // namespace

namespace {

std::vector<Tratto_montagna> tratti_per_corse(const Ricostruzione& r) {
  std::vector<Tratto_montagna> tratti;
  const auto n = static_cast<std::int64_t>(r.celle.size());
  for (std::int64_t c = 0; c < n;) {
    const int tipo = r.celle[static_cast<std::size_t>(c)].tipo_montagna;
    std::int64_t fine = c;
    while (fine + 1 < n && r.celle[static_cast<std::size_t>(fine + 1)].tipo_montagna == tipo) ++fine;
    if (tipo != 0) {
      tratti_della_corsa(r, c, fine, tipo, tratti);
    } else {
      for (std::int64_t x = c; x <= fine; ++x) {
        if (r.celle[static_cast<std::size_t>(x)].tipo_cella == model::cella_marca_montagna) {
          rifiuta(luogo_cella(x), "un segno di paesaggio in una cella senza paesaggio");
        }
      }
    }
    c = fine + 1;
  }
  return tratti;
}

// The same in two layers, for markers no run explains: first marked
// stretches that put every marker (their scenery type overwritten), then
// one unmarked stretch per run of the scenery each cell keeps.
std::vector<Tratto_montagna> tratti_a_strati(const Ricostruzione& r) {
  const auto n = static_cast<std::int64_t>(r.celle.size());
  const auto tipo_di = [&](std::int64_t c) { return r.celle[static_cast<std::size_t>(c)].tipo_cella; };
  std::set<std::int64_t> segni;
  for (std::int64_t c = 0; c < n; ++c) {
    if (tipo_di(c) == model::cella_marca_montagna) segni.insert(c);
  }
  std::vector<Tratto_montagna> tratti;
  std::vector<bool> coperta(static_cast<std::size_t>(n), false);
  while (!segni.empty()) {
    const std::int64_t m = *segni.begin();
    const std::int64_t inizio = m - 3;
    if (inizio < 0) rifiuta(luogo_cella(m), "un segno di paesaggio nelle prime tre celle");
    std::int64_t e = m;
    // On through the markers in step, while every cell in step holds something.
    for (std::int64_t x = m + 4; x < n && tipo_di(x) != model::cella_vuota; x += 4) {
      if (tipo_di(x) == model::cella_marca_montagna) e = x;
    }
    for (std::int64_t x = m; x <= e; x += 4) segni.erase(x);
    // Its type is covered after: 3, which the stretch nearby gives anyway.
    tratti.push_back({inizio, e, 3, true});
    for (std::int64_t x = inizio; x <= e; ++x) coperta[static_cast<std::size_t>(x)] = true;
  }
  for (std::int64_t c = 0; c < n;) {
    const int tipo = r.celle[static_cast<std::size_t>(c)].tipo_montagna;
    if (tipo == 0 && !coperta[static_cast<std::size_t>(c)]) {
      ++c;
      continue;
    }
    std::int64_t fine = c;
    while (fine + 1 < n && r.celle[static_cast<std::size_t>(fine + 1)].tipo_montagna == tipo &&
           (tipo != 0 || coperta[static_cast<std::size_t>(fine + 1)])) {
      ++fine;
    }
    tratti.push_back({c, fine, tipo, false});
    c = fine + 1;
  }
  return tratti;
}

// The `tipo` of a line that leaves `valore` in tipo_montagna: above 10 a
// line means a marked stretch, and only the low eight bits are kept.
std::int64_t tipo_della_riga(int valore, bool marcato) {
  if (marcato) return valore == 0 ? 266 : valore + 10;
  return valore > 10 ? valore - 256 : valore;
}

}  // namespace

namespace {

// Stretches that cover cells of their own in any order, ordered so that as
// few as can be start within 150 m of the one before in the text (each of
// those needs an empty stretch before it): from the left, each time the
// first one far enough on from the last taken, or of type 3 anyway.
std::vector<Tratto_montagna> in_ordine(std::vector<Tratto_montagna> restano) {
  std::vector<Tratto_montagna> ordine;
  while (!restano.empty()) {
    auto scelto = restano.begin();
    if (!ordine.empty()) {
      const std::int64_t fine_prima = 50 * (ordine.back().b + 1);
      const auto lontano = std::find_if(restano.begin(), restano.end(), [&](const Tratto_montagna& t) {
        return t.tipo == 3 || 50 * t.a - fine_prima > 150;
      });
      if (lontano != restano.end()) scelto = lontano;
    }
    ordine.push_back(*scelto);
    restano.erase(scelto);
  }
  return ordine;
}

// A stretch cannot start in the last two cells. The last one of the
// position-ordered `tratti`, when it does, is taken out with what it needs
// and given back as the stretches that end the text, in their order: it
// starts with the stretch before it, written first, which then covers its
// own part; or from cell N - 2, the cells before it given back after it.
std::vector<Tratto_montagna> coda(const Ricostruzione& r, std::vector<Tratto_montagna>& tratti) {
  if (tratti.empty()) return {};
  auto t = tratti.back();
  if (50 * t.a + 100 <= 50 * r.ultima || t.marcato) return {};
  tratti.pop_back();
  if (!tratti.empty() && tratti.back().b + 1 == t.a) {
    const auto prima = tratti.back();
    tratti.pop_back();
    t.a = prima.a;
    return {t, prima};
  }
  const std::int64_t da = r.ultima - 2;
  const int valore = r.celle[static_cast<std::size_t>(std::max<std::int64_t>(da, 0))].tipo_montagna;
  bool uguali = da >= 0;
  for (std::int64_t c = da; uguali && c < t.a; ++c) {
    uguali = r.celle[static_cast<std::size_t>(c)].tipo_montagna == valore &&
             r.celle[static_cast<std::size_t>(c)].tipo_cella != model::cella_marca_montagna;
  }
  if (!uguali) return {t};  // refused below, where it starts
  const Tratto_montagna ripristino{da, t.a - 1, valore, false};
  t.a = da;
  return {t, ripristino};
}

}  // namespace

void ricostruisci_montagne(Ricostruzione& r) {
  std::vector<Tratto_montagna> tratti;
  try {
    auto corse = tratti_per_corse(r);
    const auto fine = coda(r, corse);
    tratti = in_ordine(std::move(corse));
    tratti.insert(tratti.end(), fine.begin(), fine.end());
  } catch (const Rifiuto&) {
    // The marked stretches first, then the scenery each cell keeps.
    auto strati = tratti_a_strati(r);
    const auto segnati = std::stable_partition(strati.begin(), strati.end(),
                                               [](const Tratto_montagna& t) { return t.marcato; });
    tratti.assign(strati.begin(), segnati);
    std::vector<Tratto_montagna> corse(segnati, strati.end());
    const auto fine = coda(r, corse);
    const auto dopo = in_ordine(std::move(corse));
    tratti.insert(tratti.end(), dopo.begin(), dopo.end());
    tratti.insert(tratti.end(), fine.begin(), fine.end());
    r.scelta(r.montagne,
             "i segni di paesaggio vengono da tratti segnati che i paesaggi scritti dopo coprono");
  }
  std::int64_t fine_prima = 0;
  int righe = 0;
  for (std::size_t i = 0; i < tratti.size(); ++i) {
    const auto& t = tratti[i];
    const std::int64_t inizio = 50 * t.a;
    if (inizio + 100 > 50 * r.ultima) {
      rifiuta(luogo_cella(t.a),
              "un paesaggio che comincia oltre l'ultima posizione che una riga può scrivere");
    }
    // A stretch within 150 m of the one before takes type 3: an empty
    // stretch between them keeps its own.
    if (i > 0 && inizio - fine_prima <= 150 && t.tipo != 3) {
      r.scelta(r.montagne,
               fmt::format("tratto vuoto: il paesaggio da {} m non prende il tipo 3 del paesaggio "
                           "vicino prima",
                           inizio));
      r.montagne.riga("montagna, 0, -1000000, 0");
      fine_prima = -1'000'000;
      ++righe;
    }
    const std::int64_t fine = 50 * (t.b + 1);
    r.montagne.riga(fmt::format("montagna, {}, {}, {}", inizio, fine, tipo_della_riga(t.tipo, t.marcato)));
    fine_prima = fine;
    ++righe;
  }
  if (righe > 80) {
    rifiuta(luogo_cella(tratti.back().a),
            fmt::format("il paesaggio vuole {} righe montagna, la compilazione ne prende al più 80", righe));
  }
}

namespace {

// A text field as the reader gives it back: no comma, no line end, no blank
// in front.
void testo_leggibile(const std::string& testo, const std::string& luogo) {
  if (testo.find_first_of(",\n") != std::string::npos) {
    rifiuta(luogo, "il testo ha una virgola o un a capo, che nessuna riga può scrivere");
  }
  if (!testo.empty() && (testo.front() == ' ' || testo.front() == '\t')) {
    rifiuta(luogo, "il testo comincia con uno spazio, che la lettura di una riga toglie");
  }
}

}  // namespace

std::string riga_indicatore(std::int64_t cella, const model::Cella& c) {
  const auto* t = model::tipo_cella(model::cella_indicatore_velocita);
  std::string riga = fmt::format("indicatori_vmax, {}", 50 * (cella - 1));
  // vas, vbs, vcs, strisces, vad, vbd, vcd, strisced: a right-side speed of
  // 0 as the empty field the built-in text writes.
  for (const auto& campo : t->campi) {
    if (!campo.chiave) break;
    const auto v = model::valore_campo(campo, *t, static_cast<std::size_t>(cella), c);
    const bool destra = campo.parte == model::Parte::basso &&
                        t->valori[static_cast<std::size_t>(campo.valore - 1)].forma == model::Forma::velocita;
    riga += destra && v == 0 ? std::string(", ") : fmt::format(", {}", v);
  }
  return riga;
}

namespace {

// The lowest record a sign takes: those of the sign cells, and any record
// with a text above the stations (its cell maybe overwritten since).
int record_piu_basso(const Ricostruzione& r, const std::map<int, std::int64_t>& cartelli) {
  int stazioni = 0;
  while (stazioni + 1 < model::primo_record_cartelli) {
    auto senza_testo = r.stazioni[static_cast<std::size_t>(stazioni + 1)];
    senza_testo.nome_stazione.clear();
    if (senza_testo == model::RecordStazione{}) break;
    ++stazioni;
  }
  int piu_basso = cartelli.empty() ? model::primo_record_cartelli + 1 : cartelli.begin()->first;
  for (int n = stazioni + 1; n <= model::primo_record_cartelli; ++n) {
    if (!r.stazioni[static_cast<std::size_t>(n)].nome_stazione.empty()) piu_basso = std::min(piu_basso, n);
  }
  return piu_basso;
}

// A stopping point placed later overwrote a sign's kind and record and kept
// the rest of its cell, all 0: the first such one not hiding something else.
std::optional<std::int64_t> cartello_nascosto(Ricostruzione& r, int record) {
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(r.celle.size()); ++i) {
    const auto& c = r.celle[static_cast<std::size_t>(i)];
    const bool vuota = c.valore_2 == 0 && c.valore_3 == 0 && c.valore_4 == 0 && c.tempo_segnale == 0;
    if (c.tipo_cella != model::cella_fermata || !vuota || r.fermate_con_nascosto.count(i) ||
        i + 1 > r.ultima) {
      continue;
    }
    r.fermate_con_nascosto.insert(i);
    r.scelta(r.indicazioni,
             fmt::format("il cartello del record {} stava nella cella {}, poi coperta da un punto di fermata",
                         record, i));
    return i;
  }
  return std::nullopt;
}

// Signs take records 80 downwards in text order: every record from the
// lowest up to 80 is a sign's, with its text only.
void cartelli_per_record(Ricostruzione& r, std::map<int, std::int64_t>& cartelli) {
  const int piu_basso = record_piu_basso(r, cartelli);
  for (int record = model::primo_record_cartelli; record >= piu_basso; --record) {
    r.record_cartelli.insert(record);
    const auto& rec = r.stazioni[static_cast<std::size_t>(record)];
    const auto luogo = luogo_record(record);
    if (!cartelli.count(record)) {
      const auto i = cartello_nascosto(r, record);
      if (!i) rifiuta(luogo, "un record dei cartelli senza la cella del suo cartello");
      cartelli[record] = *i;
    }
    model::RecordStazione solo_testo;
    solo_testo.nome_stazione = rec.nome_stazione;
    if (!(rec == solo_testo)) rifiuta(luogo, "il record di un cartello ha solo il testo");
    testo_leggibile(rec.nome_stazione, luogo);
    r.indicazioni.riga(
        fmt::format("cartello_indicatore, {}, {}", 50 * (cartelli[record] - 1), rec.nome_stazione));
  }
}

}  // namespace

void ricostruisci_oggetti_linea(Ricostruzione& r) {
  // The cells of each sign record.
  std::map<int, std::int64_t> cartelli;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(r.celle.size()); ++i) {
    const auto& c = r.celle[static_cast<std::size_t>(i)];
    if (c.tipo_cella != model::cella_indicatore_velocita && c.tipo_cella != model::cella_cartello) continue;
    // A point object of cell i is written at 50 (i - 1), within the range test.
    if (i + 1 > r.ultima)
      rifiuta(luogo_cella(i), "un oggetto oltre l'ultima posizione che una riga può scrivere");
    r.spiegate.insert(i);
    if (c.tipo_cella == model::cella_indicatore_velocita) {
      r.cartelli.riga(riga_indicatore(i, c));
      continue;
    }
    const int record = c.valore_1;
    if (record < 1 || record > model::primo_record_cartelli) {
      rifiuta(luogo_cella(i),
              fmt::format("un cartello con il record {}: i cartelli vanno dal record 80 in giù", record));
    }
    if (!cartelli.emplace(record, i).second) {
      rifiuta(luogo_cella(i), fmt::format("due cartelli con lo stesso record {}", record));
    }
  }
  cartelli_per_record(r, cartelli);
}

}  // namespace scenario::decompile
