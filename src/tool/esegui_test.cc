#include "tool/esegui.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "testing/prova_strumento.h"

namespace scenario::tool {
namespace {

using testing::CartellaTemporanea;
using testing::Esito;
using testing::scenario;

TEST(Esegui, HelpListsEverySubcommandAndEachSubcommandItsOptions) {
  const auto aiuto = scenario({"--help"});
  EXPECT_EQ(aiuto.stato, 0);
  for (const char* comando : {"compila", "mostra", "disegna", "testi"}) {
    EXPECT_NE(aiuto.out.find(comando), std::string::npos) << comando;
  }
  const struct {
    const char* comando;
    const char* opzione;
  } casi[] = {
      {"compila", "--senza-piano"}, {"mostra", "--tipo"}, {"disegna", "--uscita"}, {"testi", "CARTELLA"}};
  for (const auto& c : casi) {
    const auto sotto = scenario({c.comando, "--help"});
    EXPECT_EQ(sotto.stato, 0) << c.comando;
    EXPECT_NE(sotto.out.find(c.opzione), std::string::npos) << sotto.out;
    EXPECT_EQ(sotto.out.find("Subcommands"), std::string::npos) << c.comando;
  }
}

TEST(Esegui, UsageErrorsEndWith64AndAOneLineHint) {
  const struct {
    std::vector<std::string> args;
    const char* suggerimento;
  } casi[] = {
      {{}, "Per l'uso: scenario --help\n"},
      {{"compila", "--linea", "l.txt"}, "Per l'uso: scenario compila --help\n"},
      {{"compila", "--linea", "l", "--servizio", "s", "--uscita", "u", "--sconosciuta"},
       "Per l'uso: scenario compila --help\n"},
      {{"mostra"}, "Per l'uso: scenario mostra --help\n"},
      {{"mostra", "x.dat", "--tipo", "altro"}, "Per l'uso: scenario mostra --help\n"},
      {{"mostra", "x.bin"}, "Per l'uso: scenario mostra --help\n"},
      {{"disegna", "cartella"}, "Per l'uso: scenario disegna --help\n"},
      // An empty folder would put the files in the system's root.
      {{"testi", ""}, "Per l'uso: scenario testi --help\n"},
      {{"disegna", "cartella", "--uscita", ""}, "Per l'uso: scenario disegna --help\n"},
      {{"compila", "--linea", "l", "--servizio", "s", "--uscita", ""},
       "Per l'uso: scenario compila --help\n"},
  };
  for (const auto& c : casi) {
    const auto esito = scenario(c.args);
    EXPECT_EQ(esito.stato, 64) << esito.err;
    EXPECT_EQ(esito.out, "");
    ASSERT_GE(esito.err.size(), std::string(c.suggerimento).size());
    EXPECT_EQ(esito.err.substr(esito.err.size() - std::string(c.suggerimento).size()), c.suggerimento);
    EXPECT_EQ(std::count(esito.err.begin(), esito.err.end(), '\n'), 2) << esito.err;
  }
}

TEST(Esegui, TestiWritesTheBuiltInTextsAnAuthorStartsFrom) {
  CartellaTemporanea cartella;
  const auto esito = scenario({"testi", cartella / "testi"});
  ASSERT_EQ(esito.stato, 0) << esito.err;
  EXPECT_EQ(cartella.leggi("testi/Vela_Colle Ombra_linea.txt"), testing::testo_linea_predefinito());
  EXPECT_EQ(cartella.leggi("testi/Vela_Colle Ombra_40318-.txt"), testing::testo_servizio_predefinito());
}

}  // namespace
}  // namespace scenario::tool
