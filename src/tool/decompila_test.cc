#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "tool/esegui_prova.h"

namespace scenario::tool {
namespace {

using testing::CartellaTemporanea;
using testing::scenario;

const std::string celle = "Vela_Colle Ombra_40318.dat";
const std::string linea_txt = "Vela_Colle Ombra_linea.txt";
const std::string servizio_txt = "Vela_Colle Ombra_40318-.txt";

// Two texts in `sotto` compiled into `sotto`/set.
void compila_in(const CartellaTemporanea& c, const std::string& sotto, const std::string& servizio,
                bool senza_piano = false) {
  c.scrivi(sotto + "/" + linea_txt, testing::testo_linea_predefinito());
  c.scrivi(sotto + "/" + servizio_txt, servizio);
  std::vector<std::string> args = {"compila",
                                   "--linea",
                                   c / (sotto + "/" + linea_txt),
                                   "--servizio",
                                   c / (sotto + "/" + servizio_txt),
                                   "--uscita",
                                   c / (sotto + "/set")};
  if (senza_piano) args.push_back("--senza-piano");
  ASSERT_EQ(scenario(args).stato, 0);
}

TEST(DecompilaComando, GivesBackTextsThatCompileToTheSameSetAndSaysHow) {
  for (const bool senza_piano : {false, true}) {
    SCOPED_TRACE(senza_piano ? "senza piano" : "con piano");
    CartellaTemporanea c;
    compila_in(c, "a", testing::testo_servizio_predefinito(), senza_piano);
    const auto esito = scenario({"decompila", c / "a/set", "--uscita", c / "testi"});
    ASSERT_EQ(esito.stato, 0) << esito.err;
    EXPECT_EQ(esito.err, "");
    EXPECT_NE(esito.out.find("scritto: " + c / ("testi/" + linea_txt) + "\n"), std::string::npos)
        << esito.out;
    EXPECT_NE(esito.out.find("scritto: " + c / ("testi/" + servizio_txt) + "\n"), std::string::npos);
    EXPECT_EQ(esito.out.find("--senza-piano") != std::string::npos, senza_piano) << esito.out;
    // The command it prints, run: the same set, which confronta finds equal.
    std::vector<std::string> args = {
        "compila",  "--linea",     c / ("testi/" + linea_txt), "--servizio", c / ("testi/" + servizio_txt),
        "--uscita", c / "di_nuovo"};
    if (senza_piano) args.push_back("--senza-piano");
    ASSERT_EQ(scenario(args).stato, 0);
    const auto uguali = scenario({"confronta", c / "a/set", c / "di_nuovo"});
    EXPECT_EQ(uguali.stato, 0) << uguali.out;
    EXPECT_EQ(uguali.out, "");
  }
}

TEST(DecompilaComando, ACellNoTextGivesIsNamedAndNothingIsWritten) {
  CartellaTemporanea c;
  compila_in(c, "a", testing::testo_servizio_predefinito());
  auto bytes = c.leggi("a/set/" + celle);
  bytes[15 * 300] = 7;  // a kind no line places
  c.scrivi("a/set/" + celle, bytes);
  const auto esito = scenario({"decompila", c / "a/set", "--uscita", c / "testi"});
  EXPECT_EQ(esito.stato, 1);
  EXPECT_EQ(esito.out, "");
  EXPECT_NE(esito.err.find("cella 300 (15000 m): tipo_cella 7"), std::string::npos) << esito.err;
  EXPECT_FALSE(std::filesystem::exists(c.percorso() / "testi"));
}

TEST(DecompilaComando, AFolderWithTwoSetsWantsTheNames) {
  CartellaTemporanea c;
  compila_in(c, "a", testing::testo_servizio_predefinito());
  c.scrivi("a/set/Altro_1.sim", c.leggi("a/set/Vela_Colle Ombra_40318.sim"));
  // Altro_1.sim names Vela_Colle Ombra in its records: not a set of its own.
  EXPECT_EQ(scenario({"decompila", c / "a/set", "--uscita", c / "t1"}).stato, 0);
  EXPECT_EQ(scenario({"decompila", c / "vuota", "--uscita", c / "t2"}).stato, 3);
  ASSERT_EQ(scenario({"compila", "--linea", c / ("a/" + linea_txt), "--servizio", c / ("a/" + servizio_txt),
                      "--uscita", c / "a/set", "--nome", "Altro", "--treno", "1"})
                .stato,
            0);
  EXPECT_EQ(scenario({"decompila", c / "a/set", "--uscita", c / "t3"}).stato, 64);
  const auto scelto = scenario({"decompila", c / "a/set", "--uscita", c / "t3", "--nome", "Altro"});
  EXPECT_EQ(scelto.stato, 0) << scelto.err;
  EXPECT_NE(scelto.out.find("--nome 'Altro' --treno '1'"), std::string::npos) << scelto.out;
}

TEST(ConfrontaComando, SaysEachDifferenceAndExitsOneAsDiffDoes) {
  CartellaTemporanea c;
  const std::string servizio = testing::testo_servizio_predefinito();
  compila_in(c, "a", servizio);
  std::string altro = servizio;
  altro.replace(altro.find("sabbia,    150"), 14, "sabbia,    160");
  compila_in(c, "b", altro);
  const auto testo = scenario({"confronta", c / "a/set", c / "b/set"});
  EXPECT_EQ(testo.stato, 1);
  EXPECT_EQ(testo.out, "blocco generale: sabbia_treno 150 → 160\n");
  const auto json = scenario({"confronta", c / "a/set", c / "b/set", "--diagnostica", "json"});
  EXPECT_EQ(json.stato, 1);
  EXPECT_EQ(nlohmann::json::parse(json.out),
            nlohmann::json::parse(
                R"({"luogo":"blocco generale","cosa":"sabbia_treno","prima":"150","dopo":"160"})"));
  // The texts themselves, by what they compile to.
  const auto testi = scenario({"confronta", "--testi", c / "a", c / "b"});
  EXPECT_EQ(testi.stato, 1);
  EXPECT_EQ(testi.out, testo.out);
  EXPECT_EQ(scenario({"confronta", "--testi", c / "a", c / "a"}).stato, 0);
  // Each folder's own names, when none are given: a set of another scenario.
  ASSERT_EQ(scenario({"compila", "--linea", c / ("a/" + linea_txt), "--servizio", c / ("a/" + servizio_txt),
                      "--uscita", c / "altro", "--nome", "Altro", "--treno", "7"})
                .stato,
            0);
  const auto altro_set = scenario({"confronta", c / "a/set", c / "altro"});
  EXPECT_EQ(altro_set.stato, 1);
  EXPECT_NE(altro_set.out.find("blocco generale: "), std::string::npos) << altro_set.out;
  EXPECT_EQ(scenario({"confronta", c / "a/set", c / "manca"}).stato, 3);
}

}  // namespace
}  // namespace scenario::tool

namespace scenario::tool {
namespace {

// A set from a refused compile: texts that stop at the same place, and the
// code they give.
TEST(DecompilaComando, ASetFromARefusedCompileSaysSoAndComesBack) {
  testing::CartellaTemporanea c;
  std::string servizio = testing::testo_servizio_predefinito();
  // A station not at a multiple of 50 m: code 8, its record keeps only the position.
  servizio.insert(servizio.find("[rallentamenti]"),
                  "stazione, 39025, 4, 300, 0, 0, 0, 0,0,0, 0,0,0, 0, 11,0,0, X\r\n");
  c.scrivi("a/" + linea_txt, testing::testo_linea_predefinito());
  c.scrivi("a/" + servizio_txt, servizio);
  ASSERT_EQ(testing::scenario({"compila", "--linea", c / ("a/" + linea_txt), "--servizio",
                               c / ("a/" + servizio_txt), "--uscita", c / "a/set"})
                .stato,
            1);
  const auto esito = testing::scenario({"decompila", c / "a/set", "--uscita", c / "testi"});
  ASSERT_EQ(esito.stato, 0) << esito.err;
  EXPECT_NE(esito.out.find("il set viene da una compilazione rifiutata"), std::string::npos) << esito.out;
  ASSERT_EQ(testing::scenario({"compila", "--linea", c / ("testi/" + linea_txt), "--servizio",
                               c / ("testi/" + servizio_txt), "--uscita", c / "di_nuovo"})
                .stato,
            1);
  EXPECT_EQ(testing::scenario({"confronta", c / "a/set", c / "di_nuovo"}).stato, 0);
}

}  // namespace
}  // namespace scenario::tool

namespace scenario::tool {
namespace {

TEST(DecompilaComando, WithoutThePlanTheCellsAndStationsComeBackAlone) {
  testing::CartellaTemporanea c;
  compila_in(c, "a", testing::testo_servizio_predefinito());
  const auto esito = testing::scenario({"decompila", c / "a/set", "--uscita", c / "testi", "--senza-piano"});
  ASSERT_EQ(esito.stato, 0) << esito.err;
  EXPECT_NE(esito.out.find("--senza-piano --uscita"), std::string::npos) << esito.out;
  ASSERT_EQ(testing::scenario({"compila", "--linea", c / ("testi/" + linea_txt), "--servizio",
                               c / ("testi/" + servizio_txt), "--uscita", c / "b", "--senza-piano"})
                .stato,
            0);
  for (const std::string& nome : {celle, std::string("Vela_Colle Ombra_40318.sim")}) {
    EXPECT_TRUE(c.leggi("a/set/" + nome) == c.leggi("b/" + nome)) << nome;
  }
}

}  // namespace
}  // namespace scenario::tool
