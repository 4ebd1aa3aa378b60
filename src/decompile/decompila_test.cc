#include "decompile/decompila.h"
#include "decompile/differenze.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>

#include "model/file_compilati.h"
#include "model/nomi_predefiniti.h"
#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "testing/scenario_massimo.h"

namespace scenario::decompile {
namespace {

const std::string nome{model::nome_scenario_predefinito};
const std::string treno{model::numero_treno_predefinito};

// The set two texts compile to, or nullopt when the compile writes none.
std::optional<FileDelSet> compilato(const std::string& linea, const std::string& servizio,
                                    bool con_piano = true) {
  return compila_in_memoria(linea, servizio, con_piano, nome, treno);
}

// The three files are passed as views into `f`, so `f` must outlive the result; the names are
// copied.
SetCompilato set_di(const FileDelSet& f) {
  return {f.celle, f.stazioni, f.piano ? std::optional<std::string_view>(*f.piano) : std::nullopt, nome,
          treno};
}

// Decompiles `f` and, when texts come back, compiles them on their own: the
// same bytes, or the test says where they differ.
EsitoDecompila giro(const FileDelSet& f) {
  auto esito = decompila(set_di(f));
  // Two bools that must differ: exactly one of texts and refusal is set. The tests rely on this
  // when they print the refusal after finding no texts.
  EXPECT_NE(esito.testi.has_value(), esito.rifiuto.has_value());
  if (esito.testi) {
    // Uses the plan choice that came back with the texts, so a wrong `con_piano` shows up as a
    // difference in the plan.
    const auto di_nuovo = compilato(esito.testi->linea, esito.testi->servizio, esito.testi->con_piano);
    EXPECT_TRUE(di_nuovo.has_value());
    // An EXPECT does not leave the function, so the value needs its own guard before it is
    // dereferenced.
    if (di_nuovo) {
      const auto d = prima_differenza(f, *di_nuovo);
      // The message is built only when the check fails, which is just when `d` has a value to
      // read.
      EXPECT_FALSE(d.has_value()) << d->luogo << ": " << d->motivo << "\n"
                                  << esito.testi->linea << esito.testi->servizio;
    }
  }
  return esito;
}

TEST(Decompila, TheBuiltInSetComesBackWithAndWithoutThePlan) {
  for (const bool con_piano : {true, false}) {
    SCOPED_TRACE(con_piano ? "con piano" : "senza piano");
    const auto f =
        compilato(testing::testo_linea_predefinito(), testing::testo_servizio_predefinito(), con_piano);
    ASSERT_TRUE(f);
    const auto esito = giro(*f);
    ASSERT_TRUE(esito.testi) << esito.rifiuto->luogo << ": " << esito.rifiuto->motivo;
    EXPECT_EQ(esito.testi->con_piano, con_piano);
  }
}

}  // namespace
}  // namespace scenario::decompile

namespace scenario::decompile {
namespace {

// Splits at CR LF and drops whatever follows the last one: "a\r\nb" gives only "a". For a text
// that ends in CR LF, `testo_di` puts the same bytes back.
std::vector<std::string> linee_di(const std::string& testo) {
  std::vector<std::string> v;
  std::size_t da = 0;
  for (auto a = testo.find("\r\n"); a != std::string::npos; a = testo.find("\r\n", da)) {
    v.push_back(testo.substr(da, a - da));
    da = a + 2;
  }
  return v;
}

std::string testo_di(const std::vector<std::string>& linee) {
  std::string t;
  for (const auto& l : linee) t += l + "\r\n";
  return t;
}

// One seeded change to a text: a number of a line moved, a line doubled,
// dropped, or one of a few object lines added.
std::string mutato(const std::string& testo, bool linea, std::mt19937& caso) {
  auto linee = linee_di(testo);
  // Gives 0 to n - 1. `n` must be above 0, as it is the divisor.
  const auto a_caso = [&](int n) { return static_cast<int>(caso() % static_cast<unsigned>(n)); };
  // The first line is never picked: with 10 lines the index runs from 1 to 9. The text needs at
  // least two lines, or the draw would divide by zero.
  const std::size_t i = static_cast<std::size_t>(1 + a_caso(static_cast<int>(linee.size()) - 1));
  // Forms no decompiled text uses but the compile takes: capitals, a comment
  // line, two keywords in one field, lines before "[generale]".
  if (std::getenv("DECOMPILA_STRANI") && a_caso(3) == 0) {
    // In order: the line in capitals, a comment line before it, a copy of it at the very top of
    // the text, or a second keyword put before its first comma, as in "velocita aderenza, 100".
    switch (a_caso(4)) {
      case 0: std::transform(linee[i].begin(), linee[i].end(), linee[i].begin(), ::toupper); break;
      case 1: linee.insert(linee.begin() + static_cast<std::ptrdiff_t>(i), "-- una nota"); break;
      case 2: linee.insert(linee.begin(), linee[i]); break;
      default: {
        const auto virgola = linee[i].find(',');
        if (virgola != std::string::npos) linee[i].insert(virgola, linea ? " pendenza" : " aderenza");
      }
    }
    return testo_di(linee);
  }
  // Two of the five draws move a number; doubling, dropping and adding a line get one each.
  switch (a_caso(5)) {
    case 0:
    case 1: {
      auto& l = linee[i];
      // Collects where each run of digits starts, so a number is picked as a whole: "segnale,
      // 15200, 2" has two starts. A minus sign is not part of the run and stays in place.
      std::vector<std::size_t> cifre;
      for (std::size_t k = 0; k < l.size(); ++k) {
        if (std::isdigit(static_cast<unsigned char>(l[k])) &&
            (k == 0 || !std::isdigit(static_cast<unsigned char>(l[k - 1]))))
          cifre.push_back(k);
      }
      // A line without digits, such as a section header, is left as it was.
      if (cifre.empty()) break;
      const auto k = cifre[static_cast<std::size_t>(a_caso(static_cast<int>(cifre.size())))];
      std::size_t fine = k;
      while (fine < l.size() && std::isdigit(static_cast<unsigned char>(l[fine]))) ++fine;
      const long valore = std::stol(l.substr(k, fine - k));
      // Half the time the number grows by 50, 100, 150 or 200, which keeps a multiple of 50 on the
      // grid of the cells. Otherwise it drops by 1 to 60, which mostly leaves the grid, and stops
      // at 0 so that no sign appears.
      const long nuovo = a_caso(2) ? valore + 50 * (1 + a_caso(4)) : std::max(0L, valore - 1 - a_caso(60));
      l.replace(k, fine - k, std::to_string(nuovo));
      break;
    }
    case 2: linee.insert(linee.begin() + static_cast<std::ptrdiff_t>(i), linee[i]); break;
    case 3: linee.erase(linee.begin() + static_cast<std::ptrdiff_t>(i)); break;
    default: {
      // A multiple of 50 from 0 to 39950.
      const int p = 50 * a_caso(800);
      const auto n = [&](int quanti) { return std::to_string(a_caso(quanti)); };
      const std::string ps = std::to_string(p);
      // Each candidate is built, with its draws, before one is chosen, so adding a line uses up
      // the same number of draws whichever line goes in.
      const std::string nuove_linea[] = {
          "montagna, " + ps + ", " + std::to_string(p + 50 * a_caso(60)) + ", " + n(15),
          "cartello_indicatore, " + ps + ", NUOVO " + n(9),
          "indicatori_vmax, " + ps + ", 60, 65, 70, " + n(3) + ", 40, 45, 50, " + n(3),
          "pendenza, " + ps + ", " + std::to_string(a_caso(30) - 15),
          "curva" + std::string(a_caso(2) ? "s" : "d") + n(8) + ", " + ps + ", " + n(900)};
      const std::string nuove_servizio[] = {
          "abbattimento, " + ps + ", " + std::to_string(a_caso(400) - 100),
          "segnale, " + ps + ", " + n(10) + ", 3, 1, 1, " + n(3) + ", " + n(4) + ", 2, 1, 1, " + n(256),
          "rallentamento, " + ps + ", 40, " + std::to_string(50 * a_caso(30)) + ", 1, " + n(2) + ", " + n(3),
          "velocita, " + ps + ", " + std::to_string(5 * a_caso(30)),
          "aderenza, " + ps + ", " + std::to_string(70 + a_caso(30)),
          "stazione, " + ps + ", " + n(30) + ", " + std::to_string(100 * a_caso(8)) + ", 1, 1, " + n(2) +
              ", 0,0,0, 1,1,1, 30, 11, " + n(60) + ", 0, NUOVA"};
      // Goes in before the last line, so that a closing "[fine]" stays last and the new line is
      // still read.
      linee.insert(linee.end() - 1, linea ? nuove_linea[a_caso(5)] : nuove_servizio[a_caso(6)]);
    }
  }
  return testo_di(linee);
}

TEST(Decompila, SeededMutationsOfTheBuiltInTextsComeBackOrAreRefusedWithTheirPlace) {
  std::mt19937 caso(
      std::getenv("DECOMPILA_SEME") ? static_cast<unsigned>(std::atoi(std::getenv("DECOMPILA_SEME"))) : 24u);
  int tornati = 0, rifiutati = 0, da_rifiuti = 0;
  // The final check wants more than 10 sets from refused compiles, so a run of 10 trials or fewer
  // cannot pass.
  const char* prove = std::getenv("DECOMPILA_PROVE");
  for (int prova = 0; prova < (prove ? std::atoi(prove) : 150); ++prova) {
    std::string linea = testing::testo_linea_predefinito();
    std::string servizio = testing::testo_servizio_predefinito();
    const int piu = std::getenv("DECOMPILA_VOLTE") ? std::atoi(std::getenv("DECOMPILA_VOLTE")) : 4;
    // One to `piu` changes, 1 to 4 by default. They add up, each falling on the route text or the
    // service text at random.
    for (int volte = 1 + static_cast<int>(caso() % static_cast<unsigned>(piu)); volte > 0; --volte) {
      if (caso() % 2) {
        linea = mutato(linea, true, caso);
      } else {
        servizio = mutato(servizio, false, caso);
      }
    }
    // The plan is most of a compile's work: a third of the sets have one.
    const bool con_piano = caso() % 3 == 0;
    // Called here in place of `compilato` because its result also carries the refusal code,
    // counted below.
    const auto r = testing::compila(linea, servizio, con_piano ? 1 : 0);
    if (r.file_scritti.size() < 2) continue;
    FileDelSet f;
    for (const auto& [nome_file, bytes] : r.file_scritti) {
      const bool piano = nome_file == model::nome_file_piano(nome);
      (piano ? f.piano.emplace() : nome_file.ends_with(".sim") ? f.stazioni : f.celle) = bytes;
    }
    const auto esito = giro(f);
    if (esito.testi) {
      ++tornati;
      da_rifiuti += r.dati.codice_errore != 0;
    } else {
      ++rifiutati;
      // Some pair of texts gives this set: these.
      ADD_FAILURE() << "codice " << r.dati.codice_errore << ": " << esito.rifiuto->luogo << ": "
                    << esito.rifiuto->motivo << "\n"
                    << (std::getenv("DECOMPILA_MOSTRA") ? linea + servizio : std::string());
    }
  }
  if (std::getenv("DECOMPILA_MOSTRA")) std::cerr << tornati << " tornati, " << rifiutati << " rifiutati\n";
  // Sets from refused compiles among them.
  EXPECT_GT(da_rifiuti, 10);
}

}  // namespace
}  // namespace scenario::decompile

namespace scenario::decompile {
namespace {

// Takes the two texts from files written into a temporary folder, which has to live until both
// have been read.
TEST(Decompila, TheLargestScenarioComesBack) {
  testing::CartellaTemporanea cartella;
  testing::scrivi_scenario_massimo(cartella.percorso().string());
  const auto f = compilato(cartella.leggi("linea.txt"), cartella.leggi("servizio.txt"));
  ASSERT_TRUE(f);
  const auto esito = giro(*f);
  ASSERT_TRUE(esito.testi) << esito.rifiuto->luogo << ": " << esito.rifiuto->motivo;
}

// One bit flipped in a clean set: texts that give the flipped bytes, or the
// place no text gives; never texts that give other bytes (giro checks).
TEST(Decompila, AFlippedBitComesBackOrIsRefusedWithItsPlace) {
  const auto con = compilato(testing::testo_linea_predefinito(), testing::testo_servizio_predefinito());
  // The cells and the stations in a set without the plan, which is most of
  // a compile's work.
  const auto senza =
      compilato(testing::testo_linea_predefinito(), testing::testo_servizio_predefinito(), false);
  // Both sets are dereferenced in the loop, so the test must stop here if either compile wrote
  // nothing.
  ASSERT_TRUE(con && senza);
  std::mt19937 caso(8);
  int tornati = 0;
  for (int prova = 0; prova < 150; ++prova) {
    // The trial number modulo 3 picks the file: 0 the cells, 1 the stations, 2 the plan, 50 trials
    // each. The plan is flipped only in `con`, the set that was compiled with one. `f` is a fresh
    // copy each time, so flips do not add up.
    FileDelSet f = prova % 3 == 2 ? *con : *senza;
    std::string& file = prova % 3 == 0 ? f.celle : prova % 3 == 1 ? f.stazioni : *f.piano;
    const std::size_t byte = caso() % file.size();
    // Shifting 1 by 0 to 7 and applying XOR changes exactly one bit of the chosen byte.
    file[byte] = static_cast<char>(file[byte] ^ (1 << (caso() % 8)));
    const auto esito = giro(f);
    if (esito.testi) ++tornati;
    // A refusal is a valid answer here, unlike in the tests that start from texts, because a
    // flipped set may have no texts at all. It still has to name a place.
    if (esito.rifiuto) {
      EXPECT_FALSE(esito.rifiuto->luogo.empty());
    }
  }
  EXPECT_GT(tornati, 0);
}

}  // namespace
}  // namespace scenario::decompile

namespace scenario::decompile {
namespace {

// Replaces the first match only. If `da` is missing the check fails here, with the text that was
// looked for, and not later as a puzzling empty list of differences. It is an EXPECT because an
// ASSERT cannot be used in a function that returns a value.
std::string sostituito(std::string testo, const std::string& da, const std::string& a) {
  const auto at = testo.find(da);
  EXPECT_NE(at, std::string::npos) << da;
  if (at != std::string::npos) testo.replace(at, da.size(), a);
  return testo;
}

TEST(Differenze, APairOfSetsThatDifferInOneThingSaysThatThingInTheAuthorsTerms) {
  const auto linea = testing::testo_linea_predefinito();
  const auto servizio = testing::testo_servizio_predefinito();
  const auto base = *compilato(linea, servizio);
  // Each case changes at most one of the two texts and lists the lines expected, with none for
  // equal sets. In the profile case 16250 m is cell 325, the speeds 100 and 95 are stored as a
  // fifth, 20 and 19, and the stretch ends at metre 24950, the end of cell 498.
  const struct {
    const char* caso;
    std::string linea, servizio;
    std::vector<std::string> attese;
  } casi[] = {
      {"uguali", linea, servizio, {}},
      {"un oggetto",
       linea,
       sostituito(servizio, "segnale,   15200,   2, 3, 1,", "segnale,   15200,   2, 3, 2,"),
       {"cella 305 (km 15,250): segnale valore_2 11 → 21"}},
      {"il nome di una stazione",
       linea,
       sostituito(servizio, "VELA PONENTALE", "VELA PONENTE"),
       {"stazione «VELA PONENTALE» (record 1): nome_stazione «VELA PONENTALE» → «VELA PONENTE»"}},
      {"un valore di stazione",
       linea,
       sostituito(servizio, "2,1,1,    0,  10,33, 0, COLLE OMBRA", "2,1,1,    5,  10,33, 0, COLLE OMBRA"),
       {"stazione «COLLE OMBRA» (record 8): sosta 0 → 5"}},
      {"una curva",
       sostituito(linea, "curvas3,  12200,  700", "curvas4,  12200,  700"),
       servizio,
       {"metri 12200-12900: curva classe 3 a sinistra → curva classe 4 a sinistra"}},
      {"un membro generale",
       linea,
       sostituito(servizio, "sabbia,    150", "sabbia,    160"),
       {"blocco generale: sabbia_treno 150 → 160"}},
      {"un profilo",
       linea,
       sostituito(servizio, "velocita,   16250,   100", "velocita,   16250,   95"),
       {"celle 325-498 (km 16,250-km 24,950): limite_velocita 20 → 19"}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.caso);
    const auto altro = compilato(c.linea, c.servizio);
    ASSERT_TRUE(altro);
    std::vector<std::string> trovate;
    for (const auto& d : differenze(base, *altro)) trovate.push_back(in_testo(d));
    // Whole lists are compared, so an extra difference or another order fails as well as a wrong
    // wording.
    EXPECT_EQ(trovate, c.attese);
    // The list must be empty exactly when the two sets hold the same bytes, so a difference that
    // goes unreported is caught too.
    EXPECT_EQ(trovate.empty(), base == *altro);
  }
}

}  // namespace
}  // namespace scenario::decompile

namespace scenario::decompile {
namespace {

// A pair of texts of a short route made at random: every kind of line, at
// positions that often collide, in any order.
std::pair<std::string, std::string> testi_a_caso(std::mt19937& caso) {
  // A range of 0 or less gives 0 instead of a division by zero. `pos` needs this on very short
  // routes: with `fino` at 30, `fino / 50` is 0.
  const auto a_caso = [&](std::int64_t n) {
    return n <= 0 ? std::int64_t{0} : static_cast<std::int64_t>(caso() % static_cast<unsigned>(n));
  };
  // Three positions in four fall on a multiple of 50 below `fino`, which makes collisions likely;
  // the fourth is any metre.
  const auto pos = [&](std::int64_t fino) { return a_caso(4) ? 50 * a_caso(fino / 50) : a_caso(fino); };
  // Now and then a route of a few metres, or one crowded with signs.
  std::int64_t l = a_caso(10) == 0 ? a_caso(100) : 500 * (2 + a_caso(30));
  // Longer runs can ask for routes near the longest, where the plan meets its limit.
  if (std::getenv("DECOMPILA_LUNGO") && a_caso(2)) l = 1'000'000 - a_caso(20000);
  // One route in ten gets 60 to 89 signs, placed below at every 50 m from metre 0.
  const std::int64_t cartelli = a_caso(10) == 0 ? 60 + a_caso(30) : 0;
  // The cells run 7000 m past the route length, as `decodifica` reckons them, so objects are also
  // placed beyond the end of the route.
  const std::int64_t e = l + 7000;
  std::vector<std::string> linea = {"[generale]", fmt::format("lunghezza percorso, {}", l)};
  for (const char* n : {"uno", "due", "tre"}) {
    if (a_caso(3) == 0)
      linea.push_back(fmt::format("progressiva chilometrica {}, {}, {}, {}", n, pos(l), pos(900), a_caso(3)));
  }
  linea.push_back(fmt::format("sfondo due, {}", a_caso(3)));
  if (a_caso(3) == 0)
    linea.push_back(fmt::format("ripetizione segnali {} codici, {}, {}", a_caso(2) ? 4 : 9, pos(l), pos(l)));
  linea.push_back("[curve]");
  // Up to 39 lines of mixed kinds, all under the one "[curve]" header whatever section they would
  // normally stand in.
  for (std::int64_t k = a_caso(40); k > 0; --k) {
    switch (a_caso(6)) {
      case 0:
        linea.push_back(
            fmt::format("curva{}{}, {}, {}", a_caso(2) ? "s" : "d", 1 + a_caso(6), pos(e), a_caso(1500)));
        break;
      case 1: linea.push_back(fmt::format("pendenza, {}, {}", pos(e), a_caso(41) - 20)); break;
      case 2: {
        const auto inizio = pos(e);
        // The end can fall before the start, and even below 0: a start of 0 with a draw of 0 gives
        // -200. Such stretches are wanted among the inputs.
        linea.push_back(fmt::format("montagna, {}, {}, {}", inizio, inizio + pos(3000) - 200, a_caso(17)));
        break;
      }
      case 3:
        linea.push_back(fmt::format("indicatori_vmax, {}, {}, {}, {}, {}, {}, {}, {}, {}", pos(e),
                                    5 * a_caso(30), 5 * a_caso(30), 5 * a_caso(30), a_caso(4), 5 * a_caso(20),
                                    0, a_caso(200), a_caso(4)));
        break;
      case 4:
        linea.push_back(fmt::format("cartello_indicatore, {}, CARTELLO {}", pos(e), a_caso(100)));
        break;
      default: linea.push_back(fmt::format("pendenza, {}, {}", pos(e), a_caso(21) - 10));
    }
  }
  for (std::int64_t k = 0; k < cartelli; ++k)
    linea.push_back(fmt::format("cartello_indicatore, {}, C{}", 50 * k, k));
  // Scenery up to its budget, stretches over each other.
  for (std::int64_t k = std::getenv("DECOMPILA_MONTAGNE") ? 40 + a_caso(41) : 0; k > 0; --k) {
    // The larger step back, 500 m, makes reversed stretches more common than above.
    const auto inizio = pos(e);
    linea.push_back(fmt::format("montagna, {}, {}, {}", inizio, inizio + pos(3000) - 500, a_caso(27)));
  }
  linea.push_back("[fine]");
  // The service lines all follow "[generale]" with no headers of their own.
  std::vector<std::string> servizio = {"[generale]", fmt::format("numero vetture, {}", a_caso(9)),
                                       fmt::format("sabbia, {}", a_caso(300)), "orologio, 9 54 30"};
  std::int64_t stazione = 0;
  for (std::int64_t k = a_caso(50); k > 0; --k) {
    switch (a_caso(8)) {
      case 0: servizio.push_back(fmt::format("velocita, {}, {}", pos(e), 5 * a_caso(40))); break;
      case 1: servizio.push_back(fmt::format("aderenza, {}, {}", pos(e), 60 + a_caso(60))); break;
      case 2: {
        const std::int64_t tipi[] = {4, 5, 7, 22, 24, 27};
        // Stations move forward by 0 to 4950 m, so two can share a position. One in eight ignores
        // this running position and lands anywhere, which breaks the order along the route.
        stazione += 50 * a_caso(100);
        servizio.push_back(fmt::format("stazione, {}, {}, {}, {}, {}, {}, 1,2,3, 4,5,6, {}, 10, {}, 0, S{}",
                                       a_caso(8) ? stazione : pos(e), tipi[a_caso(6)], 100 * a_caso(8),
                                       a_caso(3), a_caso(2), a_caso(2), a_caso(90), a_caso(60), k));
        break;
      }
      case 3:
        servizio.push_back(fmt::format("rallentamento, {}, {}, {}, {}, {}, {}", pos(e), 10 * a_caso(12),
                                       pos(1500), a_caso(2), a_caso(2), a_caso(3)));
        break;
      case 4: servizio.push_back(fmt::format("abbattimento, {}, {}", pos(e), a_caso(400) - 100)); break;
      // Draws 5, 6 and 7 all come here, so three lines in eight are signals.
      default:
        servizio.push_back(fmt::format("segnale, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}", pos(e),
                                       a_caso(3), a_caso(10), a_caso(10), a_caso(10), a_caso(2), a_caso(3),
                                       a_caso(10), a_caso(10), a_caso(10), a_caso(4) ? 0 : a_caso(256)));
    }
  }
  servizio.push_back("[fine]");
  return {testo_di(linea), testo_di(servizio)};
}

// As with the changed texts, each set has a known pair of texts behind it, so a refusal is a
// failure. Here the texts are not derived from the built-in ones, which reaches short routes and
// line orders those never have.
TEST(Decompila, RandomTextsOfEveryLineKindComeBack) {
  std::mt19937 caso(std::getenv("DECOMPILA_SEME")
                        ? static_cast<unsigned>(std::atoi(std::getenv("DECOMPILA_SEME")))
                        : 2024u);
  int tornati = 0, rifiutati = 0, da_rifiuti = 0;
  const char* prove = std::getenv("DECOMPILA_PROVE");
  for (int prova = 0; prova < (prove ? std::atoi(prove) : 150); ++prova) {
    const auto [linea, servizio] = testi_a_caso(caso);
    // Two sets in three are compiled with the plan.
    const bool con_piano = caso() % 3 != 0;
    if (std::getenv("DECOMPILA_TRACCIA")) std::cerr << "prova " << prova << "\n" << linea << servizio;
    const auto f = compilato(linea, servizio, con_piano);
    if (!f) continue;
    const auto esito = giro(*f);
    if (esito.testi) {
      ++tornati;
      // `compilato` gives only the files, so the starting texts are compiled once more to learn
      // whether their compile was refused.
      da_rifiuti += testing::compila(linea, servizio, con_piano ? 1 : 0).dati.codice_errore != 0;
      continue;
    }
    ++rifiutati;
    ADD_FAILURE() << esito.rifiuto->luogo << ": " << esito.rifiuto->motivo << "\n"
                  << (std::getenv("DECOMPILA_MOSTRA") ? linea + servizio : std::string());
  }
  if (std::getenv("DECOMPILA_MOSTRA"))
    std::cerr << tornati << " tornati, " << rifiutati << " rifiutati, " << da_rifiuti << " da rifiuti\n";
}

}  // namespace
}  // namespace scenario::decompile

namespace scenario::decompile {
namespace {

// Every input of the compile's fuzz corpus and kept reproducers (the route
// text, a NUL byte, the service text), compiled with and without the plan:
// each set comes back.
TEST(Decompila, TheCompilesFuzzCorpusComesBack) {
  int tornati = 0;
  // Under the sanitizers, which make it ten times slower, one input in four.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int ogni = 4;
#else
  constexpr int ogni = 1;
#endif
  int visti = 0;
  for (const char* cartella : {"/fuzz/corpus/fuzz_compila", "/fuzz/regressions/fuzz_compila"}) {
    const std::filesystem::path percorso = std::string(SCENARIO_SOURCE_DIR) + cartella;
    // A missing folder is skipped, but the count at the end still has to be reached.
    if (!std::filesystem::exists(percorso)) continue;
    for (const auto& voce : std::filesystem::directory_iterator(percorso)) {
      // The counter runs on across both folders, so with `ogni` at 4 the inputs 0, 4, 8 and so on
      // are used.
      if (visti++ % ogni != 0) continue;
      // Binary mode keeps CR LF and every other byte as stored.
      std::ifstream in(voce.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The first NUL divides the two texts: "ab", NUL, "cd" gives "ab" and "cd", and later NULs
      // stay in the service text. Without one the whole input is the route text and the service
      // text is empty.
      const auto nul = bytes.find('\0');
      const std::string linea = bytes.substr(0, nul);
      const std::string servizio = nul == std::string::npos ? std::string() : bytes.substr(nul + 1);
      for (const bool con_piano : {true, false}) {
        const auto f = compilato(linea, servizio, con_piano);
        // Many inputs may compile to no set at all; those have nothing to bring back.
        if (!f) continue;
        const auto esito = giro(*f);
        EXPECT_TRUE(esito.testi) << voce.path() << (con_piano ? "" : " senza piano") << ": "
                                 << esito.rifiuto->luogo << ": " << esito.rifiuto->motivo;
        tornati += esito.testi.has_value();
      }
    }
  }
  // An input can count twice, with and without the plan. The bound shrinks with the sampling, from
  // 100 to 25 when one input in four is used, and keeps an empty corpus from passing.
  EXPECT_GT(tornati, 100 / ogni);
}

}  // namespace
}  // namespace scenario::decompile
