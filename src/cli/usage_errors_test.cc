#include "cli/usage_errors.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/programma_di_prova.h"
#include "cli/version.h"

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

TEST(UsageErrors, EveryFaultIsToldInItalianWithWhereToReadTheUsage) {
  const struct {
    std::vector<std::string> args;
    std::string atteso;
  } casi[] = {
      {{}, "prova: manca il sottocomando (leggi, gruppo)\nPer l'uso: prova --help\n"},
      {{"legi"}, "prova: sottocomando sconosciuto \"legi\": forse \"leggi\"?\nPer l'uso: prova --help\n"},
      {{"lgegi", "f"},
       "prova: sottocomando sconosciuto \"lgegi\": forse \"leggi\"?\nPer l'uso: prova --help\n"},
      {{"grup"}, "prova: sottocomando sconosciuto \"grup\": forse \"gruppo\"?\nPer l'uso: prova --help\n"},
      {{"xyz"}, "prova: sottocomando sconosciuto \"xyz\"\nPer l'uso: prova --help\n"},
      // A hidden subcommand is never suggested.
      {{"nascost"}, "prova: sottocomando sconosciuto \"nascost\"\nPer l'uso: prova --help\n"},
      {{"--versione"},
       "prova: opzione sconosciuta \"--versione\": forse \"--version\"?\nPer l'uso: prova --help\n"},
      {{"--", "leggi"}, "prova: argomento inatteso \"--\"\nPer l'uso: prova --help\n"},
      {{"leggi", "f", "--jsn"},
       "prova leggi: opzione sconosciuta \"--jsn\": forse \"--json\"?\nPer l'uso: prova leggi --help\n"},
      {{"leggi", "f", "-json"},
       "prova leggi: opzione sconosciuta \"-json\": forse \"--json\"?\nPer l'uso: prova leggi --help\n"},
      {{"leggi", "f", "--nmero=3"},
       "prova leggi: opzione sconosciuta \"--nmero\": forse \"--numero\"?\nPer l'uso: prova leggi --help\n"},
      // A mistyped option is named before the required argument it left out.
      {{"leggi", "--tpo", "celle"},
       "prova leggi: opzione sconosciuta \"--tpo\": forse \"--tipo\"?\nPer l'uso: prova leggi --help\n"},
      {{"leggi", "f", "--segret"},
       "prova leggi: opzione sconosciuta \"--segret\"\nPer l'uso: prova leggi --help\n"},
      // An option of the program, given after a subcommand.
      {{"leggi", "f", "--version"},
       "prova leggi: opzione sconosciuta \"--version\": forse \"prova --version\"?\n"
       "Per l'uso: prova leggi --help\n"},
      {{"gruppo", "dentro", "--version"},
       "prova gruppo dentro: opzione sconosciuta \"--version\": forse \"prova --version\"?\n"
       "Per l'uso: prova gruppo dentro --help\n"},
      // A word of any length is quoted by its beginning, and never slows the
      // search for a near one.
      {{std::string(1 << 20, 'x')},
       "prova: sottocomando sconosciuto \"" + std::string(61, 'x') + "...\"\nPer l'uso: prova --help\n"},
      {{"leggi", "f", "--" + std::string(1 << 20, 'j')},
       "prova leggi: opzione sconosciuta \"--" + std::string(59, 'j') +
           "...\"\nPer l'uso: prova leggi --help\n"},
      {{"leggi"}, "prova leggi: manca l'argomento FILE\nPer l'uso: prova leggi --help\n"},
      {{"leggi", "f", "g"}, "prova leggi: argomento inatteso \"g\"\nPer l'uso: prova leggi --help\n"},
      {{"leggi", "f", "--", "g"}, "prova leggi: argomento inatteso \"g\"\nPer l'uso: prova leggi --help\n"},
      {{"leggi", "f", "--tipo"},
       "prova leggi: l'opzione --tipo vuole un valore\nPer l'uso: prova leggi --help\n"},
      {{"leggi", "f", "-n"},
       "prova leggi: l'opzione --numero vuole un valore\nPer l'uso: prova leggi --help\n"},
      {{"leggi", "f", "--tipo", "celle", "--tipo", "piano"},
       "prova leggi: l'opzione --tipo è data più volte\nPer l'uso: prova leggi --help\n"},
      {{"leggi", "f", "--tipo", "altro"},
       "prova leggi: valore non ammesso per --tipo: \"altro\" (ammessi: celle, stazioni, piano)\n"
       "Per l'uso: prova leggi --help\n"},
      {{"leggi", "f", "--tipo=Celle"},
       "prova leggi: valore non ammesso per --tipo: \"Celle\" (ammessi: celle, stazioni, piano): forse"
       " \"celle\"?\n"
       "Per l'uso: prova leggi --help\n"},
      {{"leggi", "f", "--tipo=stazoni"},
       "prova leggi: valore non ammesso per --tipo: \"stazoni\" (ammessi: celle, stazioni, piano): forse"
       " \"stazioni\"?\n"
       "Per l'uso: prova leggi --help\n"},
      {{"leggi", "f", "--numero", "tre"},
       "prova leggi: valore non valido per --numero: \"tre\"\nPer l'uso: prova leggi --help\n"},
      {{"leggi", "f", "--json=forse"},
       "prova leggi: valore non valido per --json: \"forse\"\nPer l'uso: prova leggi --help\n"},
      {{"leggi", "f", "--nome", "a/b"},
       "prova leggi: valore non valido per --nome: contiene una barra\nPer l'uso: prova leggi --help\n"},
      {{"leggi", "f", "--primo", "--secondo"},
       "prova leggi: --primo e --secondo si escludono\nPer l'uso: prova leggi --help\n"},
      {{"leggi", "f", "--terzo"},
       "prova leggi: --terzo vuole anche --primo\nPer l'uso: prova leggi --help\n"},
      {{"gruppo", "dentro"},
       "prova gruppo dentro: manca l'opzione obbligatoria --dove\nPer l'uso: prova gruppo dentro --help\n"},
      {{"gruppo", "dentro", "--dve", "x"},
       "prova gruppo dentro: opzione sconosciuta \"--dve\": forse \"--dove\"?\n"
       "Per l'uso: prova gruppo dentro --help\n"},
  };
  for (const auto& c : casi) {
    const auto esito = analizza(c.args);
    EXPECT_EQ(esito.stato, 64) << c.atteso;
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
