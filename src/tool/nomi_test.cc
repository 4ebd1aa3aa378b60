// The names of a scenario from its files' names, and texts saved in UTF-8,
// as an author meets them on the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "tool/esegui_prova.h"

namespace scenario::tool {
namespace {

using testing::scenario;

std::vector<std::string> file_in(const std::filesystem::path& cartella) {
  std::vector<std::string> nomi;
  if (!std::filesystem::exists(cartella)) return nomi;
  for (const auto& f : std::filesystem::directory_iterator(cartella)) nomi.push_back(f.path().filename());
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

std::string sostituisci(std::string testo, const std::string& cosa, const std::string& con) {
  const auto at = testo.find(cosa);
  return at == std::string::npos ? testo : testo.replace(at, cosa.size(), con);
}

TEST(NomiDeiTesti, TheTextsNamesNameTheScenarioAndTheFolderNamesItsSet) {
  testing::CartellaTemporanea c;
  c.scrivi("Valfonda_linea.txt", testing::testo_linea_predefinito());
  c.scrivi("Valfonda_2201-.txt", testing::testo_servizio_predefinito());
  const auto compilato = scenario({"compila", "--linea", c / "Valfonda_linea.txt", "--servizio",
                                   c / "Valfonda_2201-.txt", "--uscita", c / "uscita"});
  EXPECT_EQ(compilato.stato, 0) << compilato.out << compilato.err;
  EXPECT_EQ(file_in(c.percorso() / "uscita"),
            (std::vector<std::string>{"Valfonda_2201.dat", "Valfonda_2201.sim", "Valfonda_linea.dat"}));
  // The folder's one set names itself.
  const auto verificato = scenario({"verifica", c / "uscita"});
  EXPECT_EQ(verificato.stato, 0) << verificato.out;
  EXPECT_EQ(verificato.out, "verifica: nessun problema\n");
  const auto disegnato = scenario({"disegna", c / "uscita", "--uscita", "-"});
  EXPECT_EQ(disegnato.stato, 0) << disegnato.err;
  // Two sets: the names must say which.
  c.scrivi("uscita/Altro_7.sim", c.leggi("uscita/Valfonda_2201.sim"));
  c.scrivi("uscita/Altro_7.dat", c.leggi("uscita/Valfonda_2201.dat"));
  const auto due = scenario({"verifica", c / "uscita"});
  EXPECT_EQ(due.stato, 64);
  EXPECT_NE(due.err.find("ha più set compilati (Altro_7, Valfonda_2201): --nome e --treno dicono quale"),
            std::string::npos)
      << due.err;
  EXPECT_EQ(scenario({"verifica", c / "uscita", "--nome", "Valfonda"}).stato, 0);
  // --nome and --treno still choose.
  const auto scelto =
      scenario({"compila", "--linea", c / "Valfonda_linea.txt", "--servizio", c / "Valfonda_2201-.txt",
                "--uscita", c / "altra", "--nome", "Altro", "--treno", "7"});
  EXPECT_EQ(scelto.stato, 0);
  EXPECT_EQ(file_in(c.percorso() / "altra"),
            (std::vector<std::string>{"Altro_7.dat", "Altro_7.sim", "Altro_linea.dat"}));
}

TEST(NomiDeiTesti, TwoTextsWhoseNamesDisagreeAreAUsageErrorNamingBoth) {
  testing::CartellaTemporanea c;
  c.scrivi("Valfonda_linea.txt", testing::testo_linea_predefinito());
  c.scrivi("Monteverde_2201-.txt", testing::testo_servizio_predefinito());
  const auto e =
      scenario({"controlla", "--linea", c / "Valfonda_linea.txt", "--servizio", c / "Monteverde_2201-.txt"});
  EXPECT_EQ(e.stato, 64);
  EXPECT_NE(
      e.err.find("'Valfonda_linea.txt' è della linea dello scenario 'Valfonda', 'Monteverde_2201-.txt' del "
                 "servizio dello scenario 'Monteverde'"),
      std::string::npos)
      << e.err;
  EXPECT_EQ(scenario({"controlla", "--linea", c / "Valfonda_linea.txt", "--servizio",
                      c / "Monteverde_2201-.txt", "--nome", "Valfonda"})
                .stato,
            0);
}

TEST(CodificaDeiTesti, Utf8TextsAreConvertedAndACharacterTheCodePageLacksIsRefusedAtItsPlace) {
  testing::CartellaTemporanea c;
  c.scrivi("l.txt", testing::testo_linea_predefinito());
  c.scrivi("s.txt", sostituisci(testing::testo_servizio_predefinito(), ", Tarsio", ", T\xc3\xa0rsio"));
  // Read as the code page, the text is told to be UTF-8.
  const auto come_cp1252 = scenario({"controlla", "--linea", c / "l.txt", "--servizio", c / "s.txt"});
  EXPECT_NE(come_cp1252.out.find("[-Wtesto-utf8]"), std::string::npos) << come_cp1252.out;
  const auto come_utf8 =
      scenario({"controlla", "--linea", c / "l.txt", "--servizio", c / "s.txt", "--codifica", "utf-8"});
  EXPECT_EQ(come_utf8.stato, 0);
  EXPECT_EQ(come_utf8.out, "codice_errore: 0\nposizione_errore: 0\n");
  c.scrivi("s.txt", sostituisci(testing::testo_servizio_predefinito(), ", Tarsio", ", T\xe2\x86\x92rsio"));
  const auto rifiutato = scenario({"compila", "--linea", c / "l.txt", "--servizio", c / "s.txt", "--codifica",
                                   "utf-8", "--uscita", c / "uscita"});
  EXPECT_EQ(rifiutato.stato, 1);
  EXPECT_NE(rifiutato.out.find(c / "s.txt" + ":23:74: errore: U+2192 non è nella code page 1252 dei testi"),
            std::string::npos)
      << rifiutato.out;
  EXPECT_NE(rifiutato.out.find("nessun file scritto: un carattere dei testi non sta nella code page 1252\n"),
            std::string::npos);
  EXPECT_TRUE(file_in(c.percorso() / "uscita").empty());
}

}  // namespace
}  // namespace scenario::tool
