#include "model/codici_gara.h"

#include <gtest/gtest.h>

#include "impostazioni.h"

namespace scenario::model {
namespace {

DatiScenario con_nomi(std::string nome, std::string treno) {
  DatiScenario dati;
  dati.tabella_stazioni[record_sfondi].nome_stazione = std::move(nome);
  dati.tabella_stazioni[record_servizio].nome_stazione = std::move(treno);
  return dati;
}

std::pair<std::int32_t, std::int32_t> codici(std::string nome, std::string treno) {
  auto dati = con_nomi(std::move(nome), std::move(treno));
  return {codice_gara_og(dati), codice_gara_st(dati)};
}

TEST(CodiciGara, BuiltInNamesUseTheFirstFourPaddingCharacters) {
  auto dati = con_nomi("Vela_Colle Ombra", "40318");
  const std::string testo = "40318vela_colle ombra" + std::string(impostazioni::testo_riempimento);
  std::int32_t og = 0, st = 0;
  for (int i = 0; i < 25; ++i) {
    og += static_cast<unsigned char>(testo[i]);
    st += (i + 1) * static_cast<unsigned char>(testo[i]);
  }
  EXPECT_EQ(codice_gara_og(dati), og);
  EXPECT_EQ(codice_gara_st(dati), st);
  EXPECT_EQ(dati.testo_lavoro, testo);
}

TEST(CodiciGara, IgnoreLetterCaseIncludingAccentedCapitals) {
  EXPECT_EQ(codici("VELA_COLLE OMBRA", "40318"), codici("vela_colle ombra", "40318"));
  EXPECT_EQ(codici("\xC0\xC8\x8A", "X"), codici("\xE0\xE8\x9A", "x"));
}

TEST(CodiciGara, OrderMattersOnlyToTheWeightedCode) {
  const auto a = codici("abc", "12");
  const auto b = codici("12", "abc");
  EXPECT_EQ(a.first, b.first);
  EXPECT_NE(a.second, b.second);
}

TEST(CodiciGara, OnlyTheFirst25CharactersCount) {
  EXPECT_EQ(codici(std::string(20, 'n') + "ABC", "12345"), codici(std::string(20, 'n') + "XYZ", "12345"));
  const auto vuoti = codici("", "");
  std::int32_t og = 0;
  for (int i = 0; i < 25; ++i) og += static_cast<unsigned char>(impostazioni::testo_riempimento[i]);
  EXPECT_EQ(vuoti.first, og);
  EXPECT_EQ(codici(std::string(25, '\xFF'), "").second, 82875);
}

}  // namespace
}  // namespace scenario::model
