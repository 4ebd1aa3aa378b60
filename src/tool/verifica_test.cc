#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "testing/scenario_massimo.h"
#include "tool/esegui_prova.h"

namespace scenario::tool {
namespace {

using testing::CartellaTemporanea;
using testing::scenario;

// The built-in texts compiled into `cartella`/compilati, with one change
// to the route text.
void compila_in(const CartellaTemporanea& cartella, const std::string& cerca = "",
                const std::string& metti = "") {
  std::string linea = testing::testo_linea_predefinito();
  if (!cerca.empty()) linea.replace(linea.find(cerca), cerca.size(), metti);
  cartella.scrivi("linea.txt", linea);
  cartella.scrivi("servizio.txt", testing::testo_servizio_predefinito());
  scenario({"compila", "--linea", cartella / "linea.txt", "--servizio", cartella / "servizio.txt", "--uscita",
            cartella / "compilati"});
}

TEST(Verifica, ASoundSetPassesAndADamagedOneIsToldLineByLine) {
  CartellaTemporanea cartella;
  compila_in(cartella);
  const auto sano = scenario({"verifica", cartella / "compilati"});
  EXPECT_EQ(sano.stato, 0) << sano.out;
  EXPECT_EQ(sano.out, "verifica: nessun problema\n");
  EXPECT_EQ(sano.err, "");

  const std::string celle = cartella / "compilati/Vela_Colle Ombra_40318.dat";
  std::filesystem::resize_file(celle, 14115 - 15);
  const std::string piano = cartella / "compilati/Vela_Colle Ombra_linea.dat";
  std::filesystem::remove(piano);
  const auto danneggiato = scenario({"verifica", cartella / "compilati"});
  EXPECT_EQ(danneggiato.stato, 1);
  EXPECT_EQ(
      danneggiato.out,
      celle + ": 940 celle (0-939); il percorso di 40000 m del record 84 ne ha 941 (0-940)\n" + celle +
          ": cella 937 (46850 m): limite_velocita 22 e coeff_aderenza 85: i profili finiscono alla cella N - "
          "3, le ultime tre celle restano 0\n" +
          piano + ": il file manca\nverifica: 3 problemi\n");
  EXPECT_EQ(scenario({"verifica", cartella / "compilati", "--senza-piano"}).out.find(piano),
            std::string::npos);
}

TEST(Verifica, ASetFromARefusedCompileIsNotSound) {
  CartellaTemporanea cartella;
  // The second sign on the first one's cell: the route stops at code 6, the
  // plan is never finished and no station is placed.
  compila_in(cartella, "cartello_indicatore,  10950", "cartello_indicatore,  10750");
  const auto esito = scenario({"verifica", cartella / "compilati"});
  EXPECT_EQ(esito.stato, 1);
  // The plan stops after the last curve, at metre 36900.
  const std::string piano = cartella / "compilati/Vela_Colle Ombra_linea.dat";
  EXPECT_NE(esito.out.find(piano +
                           ": byte 368998, riga 0, metri 36901-46998: elementi di tipo 0 dove il piano ha "
                           "punti calcolati (tipo 5)\n" +
                           piano +
                           ": byte 758196, riga 1, metri 36901-46998: elementi di tipo 0 dove il piano ha "
                           "punti calcolati (tipo 5)\n"),
            std::string::npos)
      << esito.out;
}

TEST(Verifica, AFileLargerThanItsKindIsToldUnread) {
  CartellaTemporanea cartella;
  compila_in(cartella);
  const std::string celle = cartella / "compilati/Vela_Colle Ombra_40318.dat";
  std::filesystem::resize_file(celle, 400'000);
  const auto esito = scenario({"verifica", cartella / "compilati"});
  EXPECT_EQ(esito.stato, 1);
  EXPECT_EQ(
      esito.out.substr(0, esito.out.find('\n') + 1),
      celle +
          ": più di 302115 byte: un file di celle ne ha al più 302115 (20141 celle, quelle del percorso "
          "più lungo)\n");
}

TEST(Verifica, TheLargestScenarioIsSound) {
  CartellaTemporanea cartella;
  testing::scrivi_scenario_massimo(cartella / "testi");
  const auto compila = scenario({"compila", "--linea", cartella / "testi/linea.txt", "--servizio",
                                 cartella / "testi/servizio.txt", "--uscita", cartella / "compilati"});
  ASSERT_EQ(compila.stato, 0) << compila.out;
  const auto esito = scenario({"verifica", cartella / "compilati"});
  EXPECT_EQ(esito.stato, 0) << esito.out;
  EXPECT_EQ(esito.out, "verifica: nessun problema\n");
}

}  // namespace
}  // namespace scenario::tool
