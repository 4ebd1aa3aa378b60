/*
 * Compiles pairs of author texts in memory and checks what the viewer makes of them: the page's
 * data, the simplified plan, the curves and the finished HTML. A Compilato runs the compile,
 * decodes the files it wrote and checks the texts, so expected values come from the decoded cells
 * and points, while the data comes from dati_pagina. Tests that need nothing special share one
 * built-in scenario; the others edit a line of the default texts and build their own. The plan and
 * curve tests work on the bare points, and the last ones search the page, its template, style and
 * script as plain text.
 */
#include "viewer/vedi_dati.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>

#include <fmt/format.h>

#include "model/file_compilati.h"
#include "testing/compila_testi.h"
#include "testing/sostituisci.h"
#include "viewer/pagina/risorse.h"
#include "viewer/vedi_prova.h"

namespace scenario::tool {
namespace {

using testing::sostituisci;

using json = nlohmann::ordered_json;

// A scenario compiled from two texts as `scenario compila` would, and the
// data of its page with or without the texts.
struct Compilato {
  Compilato(std::string testo_linea, std::string testo_servizio)
      : linea{"autore/linea.txt", std::move(testo_linea)},
        servizio{"autore/servizio.txt", std::move(testo_servizio)} {
    // The compile reads the texts from the members, since the constructor's arguments have already
    // been moved from. Its files are then fetched by name with `at`, so a text whose compile
    // leaves one of them unwritten cannot be used here.
    const auto r = testing::compila(*linea.contenuto, *servizio.contenuto);
    const auto file = [&](const std::string& nome) { return r.file_scritti.at(nome); };
    s.nome_scenario = "Vela_Colle Ombra";
    s.numero_treno = "40318";
    s.celle = *model::decodifica_celle(file("Vela_Colle Ombra_40318.dat")).valore;
    s.stazioni = *model::decodifica_stazioni(file("Vela_Colle Ombra_40318.sim")).valore;
    const std::string piano = file("Vela_Colle Ombra_linea.dat");
    punti = punti_del_piano(*model::vista_piano(piano).valore);
    // The scenario's plan is built from the same decoded points the tests keep in `punti`, so the
    // page's levels and curves can be compared with them metre by metre.
    s.piano = piano_di_punti(punti);
    OpzioniControllo opzioni;
    opzioni.registra_campi = true;
    controllo = controlla_testi(linea, servizio, opzioni);
  }
  // The data is built again at every call, so a test that reads several members keeps the result
  // in a local.
  json con_testi() const { return dati_pagina(s, controllo.get(), {}); }
  json senza_testi() const { return dati_pagina(s, nullptr, {}); }

  // Members are destroyed in reverse order, so `controllo` goes before the texts it was made from.
  // Keep the texts declared first.
  TestoAutore linea, servizio;
  std::vector<PuntoPiano> punti;
  ScenarioCompilato s;
  std::unique_ptr<Controllo> controllo;
};

// Compiled once, at the first call, and shared by the tests that follow. It is const because a
// change would reach them too; a test that alters the scenario makes its own Compilato.
const Compilato& predefinito() {
  static const Compilato c(testing::testo_linea_predefinito(), testing::testo_servizio_predefinito());
  return c;
}

std::vector<int> membri_di(const model::Cella& c) {
  std::vector<int> v;
  // The visitor hands over a pointer to each member, and the values are pushed in visiting order.
  // Comparing them with an object's `valori` therefore checks the order as well as the numbers.
  model::membri_cella([&](const char*, auto membro) { v.push_back(c.*membro); });
  return v;
}

TEST(VediDati, EveryOccupiedCellIsOneObjectWithAllItsMembersAndTheMetreItsKindStandsFor) {
  const auto& c = predefinito();
  const json dati = c.senza_testi();
  // `o` moves on only at occupied cells, so cells and objects are walked in step: a missing object
  // shifts the comparison, and one too many shows in the final count.
  std::size_t o = 0;
  for (std::size_t i = 0; i < c.s.celle.size(); ++i) {
    const auto& cella = c.s.celle[i];
    if (cella.tipo_cella == 0) continue;
    ASSERT_LT(o, dati["oggetti"].size());
    const auto& oggetto = dati["oggetti"][o++];
    EXPECT_EQ(oggetto["cella"], i);
    EXPECT_EQ(oggetto["valori"].get<std::vector<int>>(), membri_di(cella)) << "cell " << i;
    EXPECT_EQ(oggetto["metro"], metro_cella(i, cella.tipo_cella)) << "cell " << i;
    EXPECT_FALSE(oggetto.contains("sorgente")) << "without texts no object has a line";
  }
  EXPECT_EQ(o, dati["oggetti"].size());
  // The signal at 15200 m, the stopping point of record 1, the first sign.
  EXPECT_EQ(oggetto_nella_cella(dati, 305)["metro"], 15200);
  // Cell 95 stands for its own start, 95 × 50 = 4750, while the signal in cell 305 stands for
  // 15200, one cell less than 305 × 50 = 15250. The metre thus depends on the kind of object as
  // well as on the cell.
  EXPECT_EQ(oggetto_nella_cella(dati, 95)["metro"], 4750);
  EXPECT_EQ(oggetto_nella_cella(dati, 95)["testo"], "VELA PONENTALE");
  EXPECT_EQ(oggetto_nella_cella(dati, 216)["testo"], "(VELA SMISTAMENTO)");
  EXPECT_EQ(dati["stazioni"].size(), 8u);
  // Place 5 of a station's values is its name; the test of names that look like markup reads the
  // same place.
  EXPECT_EQ(dati["stazioni"][3]["valori"][5], "Tarsio");
  EXPECT_EQ(dati["rallentamenti"][0]["inizio"], 20700);
  EXPECT_EQ(dati["rallentamenti"][0]["fine"], 21300);
  EXPECT_EQ(dati["rallentamenti"][0]["velocita"], 60);
  EXPECT_EQ(dati["scenario"]["lunghezza"], 40000);
  EXPECT_EQ(dati["scenario"]["fine_estesa"], 47000);
  // 47000 / 50 = 940 cells reach the extended end, and one more makes 941.
  EXPECT_EQ(dati["scenario"]["celle"], 941);
}

TEST(VediDati, WithTheTextsEveryObjectNamesTheLineThatPlacedItAndWhatItsFieldsRead) {
  const auto& c = predefinito();
  const json dati = c.con_testi();
  // An object holds the index of its line in a shared list, not the line itself, so things placed
  // by one line carry the same number. The line's text and kind are indices in the same way, into
  // `testi` and `tipi_riga`.
  const auto sorgente = [&](const json& o) {
    return sorgente_nei_dati(dati, o["sorgente"].get<std::size_t>());
  };
  const json segnale = sorgente(oggetto_nella_cella(dati, 305));
  EXPECT_EQ(dati["testi"][segnale["testo"].get<std::size_t>()], "autore/servizio.txt");
  EXPECT_EQ(segnale["riga"], 37);
  EXPECT_EQ(segnale["linea"], "segnale,   15200,   2, 3, 1,  1, 0,    2,  2,1,1, 230");
  const json& tipo = dati["tipi_riga"][segnale["tipo"].get<std::size_t>()];
  EXPECT_EQ(tipo["nome"], "segnale");
  EXPECT_EQ(tipo["campi"][0]["nome"], "posizione");
  EXPECT_EQ(tipo["campi"][0]["unita"], "m");
  EXPECT_EQ(segnale["valori"], json({15200, 2, 3, 1, 1, 0, 2, 2, 1, 1, 230}));

  const json cartello = sorgente(oggetto_nella_cella(dati, 220));
  EXPECT_EQ(dati["testi"][cartello["testo"].get<std::size_t>()], "autore/linea.txt");
  EXPECT_EQ(cartello["riga"], 61);
  EXPECT_EQ(cartello["valori"], json({10950, "(VELA SMISTAMENTO)"}));

  // The repeat cells ahead of the signal come from its line too.
  std::vector<std::pair<int, std::size_t>> ripetizioni;
  for (const auto& r : dati["ripetizioni"]) {
    if (r["cella"] >= 297 && r["cella"] <= 303) ripetizioni.emplace_back(r["codice"], r["sorgente"]);
  }
  const auto riga = oggetto_nella_cella(dati, 305)["sorgente"].get<std::size_t>();
  // The vectors are compared in order, so the list must give the codes falling from 84 to 81, and
  // each must carry the index of the signal's own line.
  EXPECT_EQ(ripetizioni,
            (std::vector<std::pair<int, std::size_t>>{{84, riga}, {83, riga}, {82, riga}, {81, riga}}));

  EXPECT_EQ(sorgente(dati["stazioni"][0])["riga"], 20);
  // The spacing pass's abbattimento points have no line.
  for (const auto& o : dati["oggetti"]) {
    if (o["tipo"] == model::cella_abbattimento) {
      EXPECT_FALSE(o.contains("sorgente")) << o.dump();
    }
  }
  EXPECT_EQ(dati["diagnostiche"], json::array());
  EXPECT_EQ(dati["scenario"]["codice_errore"], 0);
}

// The value a run-length profile gives cell `i`.
int valore_nella_cella(const json& profilo, std::size_t i) {
  const auto& celle = profilo["celle"];
  // `celle` holds the first cell of each run, rising, and a run lasts until the next one starts.
  // With starts at 100 and 118, cell 117 stays in the run of 100 because 118 is past it, and cell
  // 118 moves on. The last run has no next start and covers all that follows.
  std::size_t k = 0;
  while (k + 1 < celle.size() && celle[k + 1].get<std::size_t>() <= i) ++k;
  return profilo["valori"][k];
}

TEST(VediDati, ProfilesAreRunsThatGiveBackEveryCellAndTheLineOfEachRun) {
  const auto& c = predefinito();
  const json dati = c.con_testi();
  const auto& p = dati["profili"];
  for (std::size_t i = 0; i < c.s.celle.size(); ++i) {
    const auto& cella = c.s.celle[i];
    // The cell stores the gradient with 100 added, so 105 is 5 per mille, and the speed limit in
    // steps of 5, so 14 is 70. The page holds the converted values; adherence and landscape go
    // through as they are.
    ASSERT_EQ(valore_nella_cella(p["pendenza"], i), cella.valore_pendenza - 100) << "cell " << i;
    ASSERT_EQ(valore_nella_cella(p["velocita"], i), cella.limite_velocita * 5) << "cell " << i;
    ASSERT_EQ(valore_nella_cella(p["aderenza"], i), cella.coeff_aderenza) << "cell " << i;
    ASSERT_EQ(valore_nella_cella(p["paesaggio"], i), cella.tipo_montagna) << "cell " << i;
  }
  // Cells 100 to 117 hold 5 per mille from "pendenza,  5000,   5" (line 39).
  const auto& pendenza = p["pendenza"];
  const auto run =
      std::find(pendenza["celle"].begin(), pendenza["celle"].end(), 100) - pendenza["celle"].begin();
  // When no run starts at cell 100, `find` gives the end and `run` equals the size, so the test
  // must stop before using it as an index.
  ASSERT_LT(static_cast<std::size_t>(run), pendenza["celle"].size());
  EXPECT_EQ(pendenza["valori"][run], 5);
  EXPECT_EQ(pendenza["celle"][run + 1], 118);
  EXPECT_EQ(sorgente_nei_dati(dati, pendenza["sorgenti"][run].get<std::size_t>())["riga"], 39);
}

// The distance of p from the line through a and b.
double distanza(const PuntoPiano& p, const PuntoPiano& a, const PuntoPiano& b) {
  // The cross product of a-to-p and a-to-b, divided by the length of a-to-b, is the distance from
  // the whole line, not just the segment. With a at the origin, b 10 m along and p 3 m aside and 4
  // m along, it is |3 × 10 - 4 × 0| / 10 = 3. When a and b coincide there is no line, and the
  // distance to the point is taken.
  const double dl = b.laterale - a.laterale, dv = b.lungo - a.lungo;
  const double n = std::hypot(dl, dv);
  if (n == 0) return std::hypot(p.laterale - a.laterale, p.lungo - a.lungo);
  return std::abs((p.laterale - a.laterale) * dv - (p.lungo - a.lungo) * dl) / n;
}

// Every point lies within the tolerance of the kept segment around it.
void dentro_la_tolleranza(const std::vector<PuntoPiano>& punti, const LivelloPiano& l) {
  // A failed ASSERT leaves this helper but not the test that called it. It comes first because
  // `front` and `back` need a level that is not empty; `punti` must not be empty either.
  ASSERT_GE(l.metri.size(), 2u);
  EXPECT_EQ(l.metri.front(), 0u);
  EXPECT_EQ(l.metri.back(), punti.size() - 1);
  for (std::size_t k = 0; k + 1 < l.metri.size(); ++k) {
    ASSERT_LT(l.metri[k], l.metri[k + 1]);
    for (std::size_t m = l.metri[k] + 1; m < l.metri[k + 1]; ++m) {
      // Distances are taken from the original points, not from those the finer level kept, so the
      // errors of successive passes are measured together: 0.05 and then 0.20 must stay within
      // 0.25. The tiny factor allows for rounding in the arithmetic.
      ASSERT_LE(distanza(punti[m], punti[l.metri[k]], punti[l.metri[k + 1]]), l.tolleranza * (1 + 1e-9))
          << "metre " << m << " at tolerance " << l.tolleranza;
    }
  }
}

TEST(LivelliPiano, EachLevelKeepsTheRouteWithinItsToleranceWithFewerPointsTheCoarserItIs) {
  const auto& punti = predefinito().punti;
  ASSERT_EQ(punti.size(), 46999u);
  const auto livelli = livelli_piano(punti);
  ASSERT_EQ(livelli.size(), std::size(tolleranze_livelli));
  for (std::size_t i = 0; i < livelli.size(); ++i) {
    // 46999 points are far below the cap of 250,000, so no level here may have had its tolerance
    // raised.
    EXPECT_EQ(livelli[i].tolleranza, tolleranze_livelli[i]);
    dentro_la_tolleranza(punti, livelli[i]);
    if (i > 0) {
      EXPECT_LE(livelli[i].metri.size(), livelli[i - 1].metri.size());
    }
  }
  // 26 curves over 11,000 metres and straights between them.
  EXPECT_LT(livelli.front().metri.size(), 2000u);
  EXPECT_LT(livelli.back().metri.size(), 60u);
}

TEST(LivelliPiano, ThePageHoldsEachLevelAsCentimetresFromThePointBefore) {
  const auto& c = predefinito();
  const auto& punti = c.punti;
  const json piano = c.senza_testi()["piano"];
  EXPECT_EQ(piano["metri"], punti.size());
  const auto livelli = livelli_piano(punti);
  ASSERT_EQ(piano["livelli"].size(), livelli.size());
  for (std::size_t k = 0; k < livelli.size(); ++k) {
    const auto& l = piano["livelli"][k];
    EXPECT_EQ(l["tolleranza"], livelli[k].tolleranza);
    const auto dm = l["m"].get<std::vector<std::int64_t>>(), dx = l["lungo"].get<std::vector<std::int64_t>>(),
               dy = l["laterale"].get<std::vector<std::int64_t>>();
    ASSERT_EQ(dm.size(), livelli[k].metri.size());
    ASSERT_EQ(dx.size(), dm.size());
    ASSERT_EQ(dy.size(), dm.size());
    // Every entry is the step from the point before, the first one from zero, so running sums give
    // back the metre and the position.
    std::int64_t m = 0, x = 0, y = 0;
    for (std::size_t i = 0; i < dm.size(); ++i) {
      m += dm[i];
      x += dx[i];
      y += dy[i];
      const auto& p = punti[livelli[k].metri[i]];
      ASSERT_EQ(m, static_cast<std::int64_t>(livelli[k].metri[i]));
      // Half a centimetre at every point means that rounding must not build up. Steps of 1.004 m
      // rounded one by one to 100 cm would be 40 cm short after a hundred points; differences of
      // rounded positions are not.
      ASSERT_NEAR(static_cast<double>(x) / 100, p.lungo, 0.005) << "level " << k << ", metre " << m;
      ASSERT_NEAR(static_cast<double>(y) / 100, p.laterale, 0.005) << "level " << k << ", metre " << m;
    }
  }
}

TEST(LivelliPiano, AStraightLineIsTwoPointsAndAPlanOfNoiseIsCappedByRaisingTheTolerance) {
  std::vector<PuntoPiano> dritto;
  for (int m = 0; m < 5000; ++m) dritto.push_back({0, static_cast<double>(m)});
  EXPECT_EQ(semplifica(dritto, 0.05), (std::vector<std::size_t>{0, 4999}));
  // A single point is both the first and the last, and must be kept once, not twice.
  EXPECT_EQ(semplifica({{3, 4}}, 1), (std::vector<std::size_t>{0}));
  EXPECT_TRUE(semplifica({}, 1).empty());

  // A zigzag 300 m wide: at a small tolerance every point would stay.
  std::vector<PuntoPiano> rumore;
  // 600,000 points are more than twice what a level may keep, and neighbours swing from side to
  // side, so the finest level cannot come under the cap at 0.05.
  for (int m = 0; m < 600'000; ++m) rumore.push_back({m % 2 ? 150.0 : -150.0, static_cast<double>(m)});
  const auto livelli = livelli_piano(rumore);
  for (const auto& l : livelli) {
    EXPECT_LE(l.metri.size(), punti_massimi_livello);
    // The check uses the tolerance the level reports, so a level that dropped points to meet the
    // cap without raising its tolerance would fail here.
    dentro_la_tolleranza(rumore, l);
  }
  EXPECT_GT(livelli.front().tolleranza, tolleranze_livelli[0]);
}

// Leaves out the source line, which curves read from the plan do not have, so that the two lists
// can be compared.
std::vector<std::tuple<std::int64_t, std::int64_t, int, bool>> tratti(const std::vector<CurvaVista>& curve) {
  std::vector<std::tuple<std::int64_t, std::int64_t, int, bool>> t;
  for (const auto& c : curve) t.emplace_back(c.inizio, c.fine, c.classe, c.sinistra);
  return t;
}

TEST(CurveViste, ThePlanShowsTheCurvesTheTextsWrite) {
  const auto& c = predefinito();
  const auto dai_testi = curve_dai_testi(c.controllo->raccolta);
  // Starts as true so that the check below proves the call clears it.
  bool troncate = true;
  const auto dal_piano = curve_dal_piano(c.punti, curve_massime, troncate);
  EXPECT_FALSE(troncate);
  ASSERT_EQ(dai_testi.size(), 26u);
  EXPECT_EQ(tratti(dal_piano), tratti(dai_testi));
  // "curvad2,  500,  300" gives start 500, end 500 + 300 = 800, class 2, to the right; "curvas3,
  // 1000,  900" gives 1000 to 1900, class 3, to the left.
  EXPECT_EQ(tratti(dai_testi).front(), std::make_tuple(500, 800, 2, false));
  EXPECT_EQ(tratti(dai_testi)[1], std::make_tuple(1000, 1900, 3, true));
  ASSERT_NE(dai_testi.front().sorgente, nullptr);
  for (const auto& curva : dal_piano) EXPECT_EQ(curva.sorgente, nullptr);

  EXPECT_EQ(tratti(curve_dal_piano(c.punti, 3, troncate)).size(), 3u);
  EXPECT_TRUE(troncate);
}

TEST(CurveViste, AnOverlappingCurveIsTwoStretchesInTheTextsAndTheBendItMadeInThePlan) {
  const std::string linea =
      sostituisci(testing::testo_linea_predefinito(), "curvas3,  1000,  900", "curvas3,  600,  900");
  const Compilato c(linea, testing::testo_servizio_predefinito());
  const auto dai_testi = tratti(curve_dai_testi(c.controllo->raccolta));
  EXPECT_EQ(dai_testi[0], std::make_tuple(500, 800, 2, false));
  EXPECT_EQ(dai_testi[1], std::make_tuple(600, 1500, 3, true));
  bool troncate = false;
  const auto dal_piano = tratti(curve_dal_piano(c.punti, curve_massime, troncate));
  EXPECT_EQ(dal_piano[0], std::make_tuple(500, 800, 2, false));
  // Metres 601 to 800 belong to both curves, and the plan bends them as the first one does. The
  // second therefore shows only from 800, though its line says 600.
  EXPECT_EQ(dal_piano[1], std::make_tuple(800, 1500, 3, true));
  // The texts' page carries the overlap as a warning at the second curve.
  const json dati = c.con_testi();
  ASSERT_FALSE(dati["diagnostiche"].empty());
  EXPECT_EQ(dati["diagnostiche"][0]["name"], "curva-sovrapposta");
  EXPECT_EQ(dati["diagnostiche"][0]["metro"], 600);
  EXPECT_EQ(dati["curve"]["origine"], "testi");
  EXPECT_EQ(c.senza_testi()["curve"]["origine"], "piano");
}

TEST(CurveViste, ABandOfMoreCurvesThanThePageShowsSaysSo) {
  std::string linea = sostituisci(testing::testo_linea_predefinito(), "lunghezza percorso,    40000",
                                  "lunghezza percorso,    1000000");
  std::string curve;
  // The `<=` writes 20,001 curves, one past the limit. They start 40 m apart and are 10 m long, so
  // straight track keeps neighbours separate, and the last starts at 40 × 20,000 + 100 = 800,100,
  // which is why the route was lengthened to 1,000,000.
  for (std::size_t i = 0; i <= curve_massime; ++i)
    curve += fmt::format("curvad1,  {},  10\r\n", 40 * i + 100);
  linea = sostituisci(linea, "curvad2,  500,  300\r\n", curve);
  const Compilato c(linea, testing::testo_servizio_predefinito());
  // Makes sure the compile took enough of the lines for the limit to be reached at all.
  ASSERT_GT(curve_dai_testi(c.controllo->raccolta).size(), curve_massime);
  const json dati = c.con_testi();
  EXPECT_EQ(dati["curve"]["elenco"].size(), curve_massime);
  // The number is written out in the expected note, so it must change together with
  // `curve_massime`.
  EXPECT_NE(dati["note"].dump().find("più di 20000 curve"), std::string::npos) << dati["note"].dump();
}

// What the driver meets and what the timetable asks, from the built-in
// texts with a station timed too soon and one named in UTF-8.
TEST(VediDati, BoardsTellTheirSpeedsBesideTheLimitAndTheTimetableItsStretches) {
  std::string servizio =
      sostituisci(testing::testo_servizio_predefinito(), "10,10, 0, Tarsio", "10, 7,30, Tarsio");
  servizio = sostituisci(servizio, "Valle Scura", "Citt\xC3\xA0 Scura");
  const Compilato c(testing::testo_linea_predefinito(), servizio);
  const json d = c.con_testi();

  ASSERT_EQ(d["indicatori"].size(), 6u) << d["indicatori"].dump();
  const auto& primo = d["indicatori"][0];
  EXPECT_EQ(primo["cella"], 97);
  EXPECT_EQ(primo["metro"], 4800);
  EXPECT_EQ(primo["velocita"], json::parse("[[65,0],[70,0],[75,0]]"));
  EXPECT_EQ(primo["limite"], 70);
  EXPECT_TRUE(primo["concorda"]) << "category b announces the limit in force";

  const auto& orario = d["orario"];
  ASSERT_EQ(orario.size(), 7u);
  // Vela Ponentale leaves at 9:55:00; Vela Gallesana, 2700 m on, is
  // reached at 10:02:00 (10:02:30 less its 30 s stop).
  EXPECT_EQ(orario[0]["da"], 1);
  EXPECT_EQ(orario[0]["a"], 2);
  EXPECT_EQ(orario[0]["metri"], 2700);
  EXPECT_EQ(orario[0]["secondi"], 420);
  EXPECT_FALSE(orario[0]["troppo_veloce"]);
  // Times are seconds from midnight: 10:02:00 is 36,000 + 120 = 36120, and the 30 s stop makes the
  // departure 36150.
  EXPECT_EQ(d["stazioni"][1]["arrivo"], 36120);
  EXPECT_EQ(d["stazioni"][1]["partenza"], 36150);
  // Tarsio now leaves at 10:07:30 and so is reached before Borgo Tavella
  // is left (10:07:00): the times go backwards.
  EXPECT_TRUE(orario[2]["indietro"]);
  EXPECT_TRUE(orario[2]["troppo_veloce"]);
  for (std::size_t i = 0; i < orario.size(); ++i) {
    // Stretch 3 starts at Tarsio, whose departure was moved, so its flag is not checked either
    // way.
    if (i != 2 && i != 3) {
      EXPECT_FALSE(orario[i]["troppo_veloce"]) << i;
    }
  }

  std::size_t utf8 = 0;
  // A station without the `utf8` member reads as false and adds nothing to the count.
  for (const auto& s : d["stazioni"]) utf8 += s.value("utf8", false);
  EXPECT_EQ(utf8, 1u);
  EXPECT_TRUE(d["stazioni"][6].value("utf8", false));

  // The four approach codes before each stopping station are the station's;
  // a signal's repeat cells are the signal's.
  std::map<std::string, std::size_t> scrittori;
  for (const auto& r : d["ripetizioni"]) ++scrittori[r["scrittore"].get<std::string>()];
  EXPECT_EQ(scrittori["stazione"], 4u * 4u);
  EXPECT_GT(scrittori["segnale"], 20u);
  // With the 941 cells of the default route this is 938 × 50 = 46900, short of the extended end at
  // 47000. The count is read as signed before the subtraction.
  EXPECT_EQ(d["scenario"]["fine_dati"], (d["scenario"]["celle"].get<std::int64_t>() - 3) * 50);
}

TEST(VediDati, EachDiagnosticCarriesTheMetreAndTheLineItIsAbout) {
  // All three edits stay inside their lines, so the line numbers expected below hold. The
  // diagnostics come back by line, 23, 38 and 42, not in the order of the edits.
  std::string servizio =
      sostituisci(testing::testo_servizio_predefinito(), "segnale,   23200", "segnale,   23210");
  servizio = sostituisci(servizio, "stazione,   12750", "stazone,   12750");
  servizio = sostituisci(servizio, "segnale,   34350", "segnale,   31100");
  const Compilato c(testing::testo_linea_predefinito(), servizio);
  const json d = c.con_testi()["diagnostiche"];
  ASSERT_EQ(d.size(), 3u) << d.dump(1);
  EXPECT_EQ(d[0]["name"], "campo-ignorato");
  EXPECT_EQ(d[0]["line"], 23);
  EXPECT_EQ(d[0]["metro"], nullptr) << "a line no kind recognised is about no place on the route";
  EXPECT_EQ(d[1]["name"], "posizione-arrotondata");
  EXPECT_EQ(d[1]["gravita"], "avviso");
  EXPECT_EQ(d[1]["file"], "autore/servizio.txt");
  EXPECT_EQ(d[1]["line"], 38);
  // The metre is the position as the author wrote it, not the one it was rounded to.
  EXPECT_EQ(d[1]["metro"], 23210);
  EXPECT_EQ(d[1]["linea"], "segnale,   23210,   2, 5, 1,  0, 0,    0,  0,0,0, 0");
  EXPECT_EQ(d[2]["gravita"], "errore");
  EXPECT_EQ(d[2]["code"], 16);
  EXPECT_EQ(d[2]["metro"], 31100);
  EXPECT_EQ(d[2]["line"], 42);
  // The scenario's code is that of the one error; the data is still built in full for a text that
  // was refused.
  EXPECT_EQ(c.con_testi()["scenario"]["codice_errore"], 16);
}

TEST(VediDati, ARefusalOfTheSpacingPassGoesToTheObjectItCouldNotServe) {
  // Three signals fill the window ahead of the first slowdown's start
  // board, where the pass puts its abbattimento point.
  const std::string servizio = sostituisci(
      testing::testo_servizio_predefinito(), "segnale,   23200,   2, 5, 1,  0, 0,    0,  0,0,0, 0",
      "segnale,   20450,   2, 5, 1,  0, 0,    0,  0,0,0, 0\r\nsegnale,   20400,   2, 5, 1,  0, 0,    0,  "
      "0,0,0, 0\r\nsegnale,   20350,   2, 5, 1,  0, 0,    0,  0,0,0, 0");
  const Compilato c(testing::testo_linea_predefinito(), servizio);
  const json d = c.con_testi()["diagnostiche"];
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d.back()["code"], 12);
  EXPECT_EQ(d.back()["line"], 29);
  EXPECT_EQ(d.back()["metro"], 20700) << "the slowdown's line, which the pass could not serve";
}

std::size_t conta(const std::string& testo, const std::string& pezzo) {
  std::size_t n = 0;
  // The search resumes one character further on, so overlapping matches count too: "aa" is found
  // twice in "aaa".
  for (auto at = testo.find(pezzo); at != std::string::npos; at = testo.find(pezzo, at + 1)) ++n;
  return n;
}

TEST(VediPagina, TheTemplateHoldsEachMarkerOnceAndNothingOfTheScriptOrStyleCanEndItsElement) {
  const std::string modello(vedi::modello_html);
  std::size_t prima = 0;
  for (const char* segno : {"@TITOLO@", "@STILE@", "@DATI@", "@SCRIPT@"}) {
    EXPECT_EQ(conta(modello, segno), 1u) << segno;
    // Each marker must stand after the one before it, so this also holds the template to the order
    // title, style, data, script.
    EXPECT_GT(modello.find(segno), prima) << segno;
    prima = modello.find(segno);
  }
  // An HTML parser ends a script element at the first "</script", even inside a string or comment
  // of the script; a style element ends in the same way at "</style".
  EXPECT_EQ(std::string(vedi::script_js).find("</script"), std::string::npos);
  EXPECT_EQ(std::string(vedi::stile_css).find("</style"), std::string::npos);
  // Nothing the page could fetch: no address but data.
  const std::string pagina = pagina_html(predefinito().con_testi());
  // Matches src, href or url followed by "=" or "(" unless a data: address comes next, quoted or
  // not.
  EXPECT_FALSE(std::regex_search(pagina, std::regex(R"((src|href|url)\s*[=(]\s*(?!["']?data:))")));
  EXPECT_EQ(conta(pagina, "http://") + conta(pagina, "https://"), 0u);
  // Only the page's own script may run, by its hash (the browser test
  // checks that the hash is that script's); no inline allowance.
  std::smatch politica;
  // The raw string needs its own delimiter because the pattern contains `)"`, which would end a
  // plain one. The match points into `pagina`, which must outlive it.
  ASSERT_TRUE(
      std::regex_search(pagina, politica, std::regex(R"re(Content-Security-Policy" content="([^"]*)")re")));
  // A SHA-256 hash is 32 bytes, which base64 writes as 43 characters and one "=". The semicolon
  // straight after it means that script-src allows nothing besides this hash.
  EXPECT_TRUE(
      std::regex_search(politica[1].str(), std::regex(R"((^|; )script-src 'sha256-[A-Za-z0-9+/]{43}=';)")))
      << politica[1];
  EXPECT_EQ(conta(modello, "@HASH_SCRIPT@"), 0u);
}

// A colour of the page is a custom property of the style and nothing else:
// the script draws only with colours it reads from there by name, every one
// of them defined, and the style defines none that nothing uses.
TEST(VediPagina, EveryColourOfThePageIsTheStylesOwn) {
  // The regex iterators below point into these strings and into the named patterns, so neither can
  // be a temporary.
  const std::string script(vedi::script_js);
  const std::string stile(vedi::stile_css);
  // Catches quoted hex colours, a few quoted names, and rgb or hsl calls whose first argument is a
  // digit; a call that starts with a variable passes.
  const std::regex colore_scritto(
      R"re((["'](#[0-9a-fA-F]{3,8}|white|black|red|green|blue|gray|grey)["'])|(rgba?|hsla?)\(\s*[0-9])re");
  for (std::sregex_iterator i(script.begin(), script.end(), colore_scritto), fine; i != fine; ++i)
    ADD_FAILURE() << "a colour written in vedi.js: " << i->str();
  std::set<std::string> definite, usate;
  const std::regex definizione(R"(--([a-z-]+)\s*:)");
  for (std::sregex_iterator i(stile.begin(), stile.end(), definizione), fine; i != fine; ++i)
    definite.insert((*i)[1]);
  const std::regex letta(R"re(colore\("([a-z-]+)"\))re");
  for (std::sregex_iterator i(script.begin(), script.end(), letta), fine; i != fine; ++i) {
    usate.insert((*i)[1]);
    EXPECT_TRUE(definite.count((*i)[1]))
        << "vedi.js reads --" << (*i)[1] << ", which vedi.css does not define";
  }
  const std::regex in_stile(R"(var\(--([a-z-]+)\))");
  for (std::sregex_iterator i(stile.begin(), stile.end(), in_stile), fine; i != fine; ++i)
    usate.insert((*i)[1]);
  for (const auto& d : definite) EXPECT_TRUE(usate.count(d)) << "--" << d << " is used by nothing";
  // Guards against patterns that no longer match the sources: with both sets empty the loops above
  // would pass without checking anything.
  EXPECT_GT(usate.size(), 30u);
}

TEST(VediPagina, TextsFromTheFilesStayTextHoweverTheyLook) {
  Compilato c(testing::testo_linea_predefinito(), testing::testo_servizio_predefinito());
  const std::string ostile = "</script><script>alert(1)</script><!-- & \"'";
  // Record 1 is the first station on the page, which is why the name is read back below at index
  // 0.
  c.s.stazioni[1].nome_stazione = ostile;
  c.s.nome_scenario = "<b>nome</b>";
  const json dati = c.senza_testi();
  const std::string pagina = pagina_html(dati);
  // The page has two script elements of its own, data and script. Written as it is, the name would
  // add two closing tags and one opening tag.
  EXPECT_EQ(conta(pagina, "</script>"), 2u);
  EXPECT_EQ(conta(pagina, "<script"), 2u);
  EXPECT_EQ(pagina.find("<!-- &"), std::string::npos);
  // The title is HTML text, so its characters become entities, while in the data block "<" becomes
  // a JSON escape.
  EXPECT_NE(pagina.find("<title>&lt;b&gt;nome&lt;/b&gt; – treno 40318</title>"), std::string::npos);
  const json letti = dati_della_pagina(pagina);
  // The JSON escapes turn back into the same characters when parsed, so the data must come out of
  // the page unchanged.
  EXPECT_EQ(letti, dati);
  EXPECT_EQ(letti["stazioni"][0]["valori"][5], ostile);
}

}  // namespace
}  // namespace scenario::tool
