#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "documents/note.h"
#include "documents/rallentamenti.h"
#include "documents/scheda_treno.h"
#include "platform/posix_file_system.h"
#include "testing/confronta_righe.h"

namespace scenario::documents {
namespace {

std::string dati_prova(const std::string& nome) {
  return platform::PosixFileSystem{}.read_file(std::string(TESTDATA_DIR) + "/" + nome);
}

// The file's lines without their CR LF.
std::vector<std::string> righe(const std::string& testo) {
  std::vector<std::string> risultato;
  for (std::size_t inizio = 0; inizio < testo.size();) {
    const auto fine = testo.find("\r\n", inizio);
    risultato.push_back(testo.substr(inizio, fine - inizio));
    inizio = fine + 2;
  }
  return risultato;
}

TEST(SchedaTreno, WritesTheCardByteForByte) {
  const auto testo = textio::testo_tabella_righe(tabella_scheda_treno());
  EXPECT_EQ(testing::prima_differenza(dati_prova("scheda_treno.txt"), testo), "");
  EXPECT_EQ(testo.size(), 4038u);
  EXPECT_EQ(righe(testo).size(), 49u);
}

TEST(SchedaTreno, DegreeSignAndAccentAreOneByteEach) {
  const auto testo = righe(textio::testo_tabella_righe(tabella_scheda_treno()));
  EXPECT_NE(testo[5].find("n\xB0 1/1"), std::string::npos);
  EXPECT_EQ(testo[5].size(), 85u);
  EXPECT_NE(testo[15].find("Localit\xE0 "), std::string::npos);
  EXPECT_EQ(testo[15].size(), 89u);
}

TEST(Rallentamenti, WritesTheOrderByteForByte) {
  const auto testo = textio::testo_tabella_righe(tabella_rallentamenti());
  EXPECT_EQ(testing::prima_differenza(dati_prova("rallentamenti.txt"), testo), "");
  EXPECT_EQ(testo.size(), 3285u);
  EXPECT_EQ(righe(testo).size(), 46u);
}

TEST(Note, TwentyFiveLinesWithTheTwoSeparatorsEmpty) {
  const auto testo = righe(textio::testo_tabella_righe(tabella_note()));
  ASSERT_EQ(testo.size(), 25u);
  for (std::size_t i = 0; i < testo.size(); ++i) {
    EXPECT_EQ(testo[i].empty(), i == 5 || i == 21) << "riga " << i;
  }
}

TEST(Note, EveryLineFitsOneHundredTenCharacters) {
  // After the conversion one byte is one character.
  for (const auto& riga : righe(textio::testo_tabella_righe(tabella_note()))) {
    EXPECT_LE(riga.size(), 110u) << riga;
  }
}

TEST(Note, ContactLinesUseTheExampleDomain) {
  const auto note = tabella_note();
  EXPECT_NE(note[23].find("@example.org"), std::string::npos);
  EXPECT_NE(note[24].find("@example.org"), std::string::npos);
}

TEST(NomiFile, JoinScenarioTrainAndDocument) {
  EXPECT_EQ(nome_file_scheda_treno("Vela_Colle Ombra", "40318"), "Vela_Colle Ombra_40318_scheda_treno.txt");
  EXPECT_EQ(nome_file_rallentamenti("Vela_Colle Ombra", "40318"), "Vela_Colle Ombra_40318_rallentamenti.txt");
  EXPECT_EQ(nome_file_note("Vela_Colle Ombra", "40318"), "Vela_Colle Ombra_40318_note.txt");
}

}  // namespace
}  // namespace scenario::documents
