/*
 * Exercises memorizza_percorso in two ways: through testing::compila on a few lines of route and
 * service text, or directly on a DatiScenario with hand-made ServiziMemorizza callbacks. The
 * callbacks fill the tables, take the error codes and receive the files, so a test can see both
 * what was stamped into the tables and whether writing was reached. The last suite checks how a
 * refusal code is put into words.
 */
#include "model/memorizza_percorso.h"

#include <gtest/gtest.h>

#include "impostazioni.h"
#include "model/codici_errore.h"
#include "testing/compila_testi.h"

namespace scenario::model {
namespace {

using testing::righe;

// Length 0 still gives 7000 m of route: 7001 metres in the plan and 7000 / 50 + 1 = 141 cells.
const std::string linea = righe({"[generale]", "lunghezza percorso, 0", "[x]"});

TEST(MemorizzaPercorso, StampsAndCodesGoToTheirSlots) {
  auto r = testing::compila(linea, righe({"[generale]"}));
  ASSERT_EQ(r.esito, EsitoMemorizza::file_scritti);
  const auto& generale = r.dati.tabella_stazioni[85];
  EXPECT_EQ(generale.terna_a1, impostazioni::timbro_stazioni);
  EXPECT_EQ(r.dati.celle_percorso[1].valore_1, impostazioni::timbro_celle);
  EXPECT_NE(generale.orario, 0);
  EXPECT_NE(r.dati.celle_percorso[1].valore_2, 0);
  EXPECT_EQ(r.file_scritti.size(), 3u);
  EXPECT_EQ(r.file_scritti.at("Vela_Colle Ombra_40318.dat").size(), 15u * 141);
  // Each of the two rows takes 4 + 4 + 10 * 6997 + 2 + 2 = 69982 bytes, 139964 in all.
  EXPECT_EQ(r.file_scritti.at("Vela_Colle Ombra_linea.dat").size(), 20u * 7000 - 36);
}

TEST(MemorizzaPercorso, FinalChecksStopBeforeAnyFile) {
  // A signal in cell 1 writes valore_1 there; an abbattimento only valore_1 too.
  auto segnale = testing::compila(linea, righe({"[generale]", "segnale, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0"}));
  EXPECT_EQ(segnale.errori_finali, std::vector<std::string>{"1250"});
  EXPECT_TRUE(segnale.file_scritti.empty());
  auto abbattimento = testing::compila(linea, righe({"[generale]", "abbattimento, 50, 7"}));
  EXPECT_EQ(abbattimento.errori_finali, std::vector<std::string>{"1250"});
  // valore_2 alone: a slowdown with d_v at cell 1 is not possible, so set it by hand.
  DatiScenario dati;
  ServiziMemorizza servizi;
  // Touches valore_2 alone, so the check behind 1250 passes and the one behind 1251 is reached.
  servizi.memorizza_dati = [](DatiScenario& d) {
    d.celle_percorso.dimensiona(140);
    d.celle_percorso[1].valore_2 = 5;
  };
  std::vector<std::string> errori;
  servizi.errore = [&](DatiScenario&, std::string_view n) { errori.emplace_back(n); };
  servizi.scrivi_file = [](const std::vector<FileCompilato>&) { FAIL() << "no file may be written"; };
  EXPECT_EQ(memorizza_percorso(dati, 1, servizi), EsitoMemorizza::errore_finale);
  EXPECT_EQ(errori, std::vector<std::string>{"1251"});
  // The stamp goes in before valore_2 is checked, so dati is changed even when the result is
  // errore_finale.
  EXPECT_EQ(dati.celle_percorso[1].valore_1, impostazioni::timbro_celle);
}

TEST(MemorizzaPercorso, WithoutThePlanFlagNoPlanFileIsWritten) {
  auto r = testing::compila(linea.c_str(), righe({"[generale]"}).c_str(), 0);
  EXPECT_EQ(r.file_scritti.count("Vela_Colle Ombra_linea.dat"), 0u);
  EXPECT_EQ(r.file_scritti.size(), 2u);
}

TEST(MemorizzaPercorso, RefusedCompileStillWritesFromWhatTheTablesHold) {
  auto r =
      testing::compila(righe({"[generale]", "lunghezza percorso, 0", "ripetizione segnali, 1, 0", "[x]"}),
                       righe({"[generale]"}));
  // The refusal does not stop the writing: the plan checked below is 2 rows of 7001 empty elements
  // at 2 bytes each, 28004 bytes.
  EXPECT_EQ(r.dati.codice_errore, 3);
  ASSERT_EQ(r.file_scritti.size(), 3u);
  // The plan was sized but never filled: every element empty.
  EXPECT_EQ(r.file_scritti.at("Vela_Colle Ombra_linea.dat"), std::string(2 * 7001 * 2, '\0'));
}

TEST(MemorizzaPercorso, ResetsTheStationsAndTheCodeButNotThePosition) {
  DatiScenario dati;
  dati.codice_errore = 7;
  dati.posizione_errore = 1234;
  dati.tabella_stazioni[3].nome_stazione = "vecchio";
  ServiziMemorizza servizi;
  // Runs after the reset, so it sees the cleared values. It leaves celle_percorso unsized, which
  // is what leads to celle_assenti.
  servizi.memorizza_dati = [](DatiScenario& d) {
    EXPECT_EQ(d.codice_errore, 0);
    EXPECT_EQ(d.tabella_stazioni[3].nome_stazione, "");
  };
  EXPECT_EQ(memorizza_percorso(dati, 1, servizi), EsitoMemorizza::celle_assenti);
  EXPECT_EQ(dati.posizione_errore, 1234);
}

}  // namespace
}  // namespace scenario::model

namespace scenario::model {
namespace {

TEST(DescriviRifiuto, NamesTheCodeItsMeaningAndThePositionWhenThisRefusalSetOne) {
  DatiScenario dati;
  rifiuta(dati, 15, 47000);
  EXPECT_EQ(descrivi_rifiuto(dati), "codice 15 (posizione oltre la fine del percorso) a 47000 m");
  // Refuses the same dati again, this time without a position: the 47000 of the first refusal must
  // not turn up in the second text.
  rifiuta(dati, 24);
  EXPECT_EQ(descrivi_rifiuto(dati), "codice 24 (punto di fermata della stazione fuori dal percorso)");
  for (std::int32_t codice :
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 101, 102, 103}) {
    EXPECT_NE(significato_codice(codice), nullptr) << codice;
  }
}

}  // namespace
}  // namespace scenario::model
