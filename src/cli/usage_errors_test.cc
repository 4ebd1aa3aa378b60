#include "cli/usage_errors.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/programma_di_prova.h"
#include "cli/version.h"
#include "testing/testo_atteso.h"

namespace scenario::cli {
namespace {

struct Esito {
  std::optional<int> stato;
  std::string out;
  std::string err;
};

Esito analizza(const std::vector<std::string>& args) {
  ProgrammaDiProva programma;
  std::ostringstream out, err;
  const auto stato = parse(*programma.app, args, out, err);
  return {stato, out.str(), err.str()};
}

// Every fault and what is said of it, one command line after another, is
// testdata/errori_uso.txt (SCENARIO_AGGIORNA=1 rewrites it).
TEST(UsageErrors, EveryFaultIsToldInItalianWithWhereToReadTheUsage) {
  const std::vector<std::string> casi[] = {
      {},
      {"legi"},
      {"lgegi", "f"},
      {"grup"},
      {"xyz"},
      // A hidden subcommand is never suggested.
      {"nascost"},
      {"--versione"},
      {"--", "leggi"},
      {"leggi", "f", "--jsn"},
      {"leggi", "f", "-json"},
      {"leggi", "f", "--nmero=3"},
      // A mistyped option is named before the required argument it left out.
      {"leggi", "--tpo", "celle"},
      {"leggi", "f", "--segret"},
      // An option of the program, given after a subcommand.
      {"leggi", "f", "--version"},
      {"gruppo", "dentro", "--version"},
      {"leggi"},
      {"leggi", "f", "g"},
      {"leggi", "f", "--", "g"},
      {"leggi", "f", "--tipo"},
      {"leggi", "f", "-n"},
      {"leggi", "f", "--tipo", "celle", "--tipo", "piano"},
      {"leggi", "f", "--tipo", "altro"},
      {"leggi", "f", "--tipo=Celle"},
      {"leggi", "f", "--numero", "tre"},
      {"leggi", "f", "--json=forse"},
      {"leggi", "f", "--nome", "a/b"},
      {"leggi", "f", "--primo", "--secondo"},
      {"leggi", "f", "--terzo"},
      {"gruppo", "dentro"},
      {"gruppo", "dentro", "--dve", "x"},
  };
  std::string trascrizione;
  for (const auto& args : casi) {
    const auto esito = analizza(args);
    const std::string riga = testing::come_digitato("prova", args);
    EXPECT_EQ(esito.stato, 64) << riga;
    EXPECT_EQ(esito.out, "") << riga;
    trascrizione += "$ " + riga + "\n" + esito.err + "\n";
  }
  EXPECT_EQ(testing::confronta_con_file(TESTDATA_DIR "/errori_uso.txt", trascrizione), "");
}

// A word of any length is quoted by its beginning, and never slows the
// search for a near one.
TEST(UsageErrors, AWordOfAnyLengthIsQuotedByItsBeginning) {
  const struct {
    std::vector<std::string> args;
    std::string atteso;
  } casi[] = {
      {{std::string(1 << 20, 'x')},
       "prova: sottocomando sconosciuto \"" + std::string(61, 'x') + "...\"\nPer l'uso: prova --help\n"},
      {{"leggi", "f", "--" + std::string(1 << 20, 'j')},
       "prova leggi: opzione sconosciuta \"--" + std::string(59, 'j') +
           "...\"\nPer l'uso: prova leggi --help\n"},
  };
  for (const auto& c : casi) {
    const auto esito = analizza(c.args);
    EXPECT_EQ(esito.stato, 64);
    EXPECT_EQ(esito.err, c.atteso);
    EXPECT_EQ(esito.out, "");
  }
}

TEST(UsageErrors, RightWordsLeaveTheProgramToRun) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"leggi", "f"},
                                             {"leggi", "--tipo=piano", "-n", "4", "f"},
                                             {"gruppo"},
                                             {"gruppo", "dentro", "--dove", "x"},
                                             {"nascosto"}}) {
    const auto esito = analizza(args);
    EXPECT_EQ(esito.stato, std::nullopt) << esito.err;
    EXPECT_EQ(esito.out + esito.err, "");
  }
}

TEST(UsageErrors, HelpAndVersionGoToStandardOutputWithStatus0) {
  const auto versione = analizza({"--version"});
  EXPECT_EQ(versione.stato, 0);
  EXPECT_EQ(versione.out, version_text("prova") + "\n");
  EXPECT_EQ(versione.err, "");
  // The help wins over a fault elsewhere on the line, as CLI11 orders them.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"leggi", "--pippo", "--help"}}) {
    const auto aiuto = analizza(args);
    EXPECT_EQ(aiuto.stato, 0);
    EXPECT_NE(aiuto.out.find("Uso: prova"), std::string::npos) << aiuto.out;
    EXPECT_EQ(aiuto.err, "");
  }
}

TEST(UsageErrors, NearestIsTheCandidateMeantOrNothing) {
  const std::vector<std::string> comandi = {"compila", "controlla", "mostra", "disegna", "testi", "vedi"};
  const std::vector<std::string> opzioni = {"-h", "--help", "--json", "--tipo", "--senza-piano"};
  const struct {
    const char* parola;
    const std::vector<std::string>& candidati;
    std::optional<std::string> atteso;
  } casi[] = {
      {"mostr", comandi, "mostra"},
      {"Mostra", comandi, "mostra"},
      {"mosrta", comandi, "mostra"},  // two neighbours swapped: one edit
      {"compile", comandi, "compila"},
      {"compilare", comandi, "compila"},
      {"tset", comandi, std::nullopt},  // a swap and a letter left out: two edits, too many for five letters
      {"tesi", comandi, "testi"},
      {"ved", comandi, "vedi"},
      {"disgna", comandi, "disegna"},
      {"comp", comandi, "compila"},   // begins one of them
      {"co", comandi, std::nullopt},  // begins two of them
      {"contr", comandi, "controlla"},
      {"xyz", comandi, std::nullopt},
      {"", comandi, std::nullopt},
      {"--jsn", opzioni, "--json"},
      {"-json", opzioni, "--json"},
      {"--hlep", opzioni, "--help"},
      {"-x", opzioni, std::nullopt},  // one letter is too short to guess
      {"--senza", opzioni, "--senza-piano"},
      {"--tip", opzioni, "--tipo"},
      {"--", opzioni, std::nullopt},
  };
  for (const auto& c : casi) EXPECT_EQ(nearest(c.parola, c.candidati), c.atteso) << c.parola;
}

}  // namespace
}  // namespace scenario::cli
