#include "tool/esegui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include <fmt/format.h>

#include "cli/man_page.h"
#include "cli/version.h"
#include "platform/fake_platform.h"
#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "testing/prima_riga_diversa.h"
#include "testing/testo_atteso.h"
#include "tool/esegui_prova.h"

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

// The tool's help and each subcommand's are files of testdata/aiuto/ named
// for the subcommand (SCENARIO_AGGIORNA=1 writes them): a subcommand added to
// the table fails here until its help is looked at, one removed leaves a
// file that fails.
TEST(Esegui, HelpTextsAreExact) {
  Azione azione;
  const auto app = riga_di_comando(azione);
  std::set<std::string> attesi = {"scenario.txt"};
  const auto tutto = scenario({"--help"});
  EXPECT_EQ(tutto.stato, 0);
  EXPECT_EQ(tutto.err, "");
  EXPECT_EQ(testing::confronta_con_file(TESTDATA_DIR "/aiuto/scenario.txt", tutto.out), "");
  for (const CLI::App* sotto : cli::visible_subcommands(*app)) {
    const auto esito = scenario({sotto->get_name(), "--help"});
    EXPECT_EQ(esito.stato, 0) << sotto->get_name();
    EXPECT_EQ(esito.err, "") << sotto->get_name();
    const std::string file = sotto->get_name() + ".txt";
    EXPECT_EQ(testing::confronta_con_file(TESTDATA_DIR "/aiuto/" + file, esito.out), "");
    attesi.insert(file);
  }
  EXPECT_EQ(scenario({"testi", "-h"}).out, scenario({"testi", "--help"}).out);
  std::set<std::string> presenti;
  for (const auto& voce : std::filesystem::directory_iterator(TESTDATA_DIR "/aiuto"))
    presenti.insert(voce.path().filename().string());
  if (!testing::aggiorna_attesi()) {
    EXPECT_EQ(presenti, attesi) << "a help in testdata/aiuto/ of no subcommand";
  }
}

// Printed paths with one separator: none doubled after a folder that ends
// in one, and on Windows a folder written with '/' keeps '/'.
TEST(Esegui, PathsInAFolderHaveOneSeparator) {
  platform::FakePlatform windows;
  windows.separator = '\\';
  platform::FakePlatform linux;
  const struct {
    const platform::Platform& piattaforma;
    const char* cartella;
    const char* atteso;
  } casi[] = {
      {windows, "C:\\mio\\compilati", "C:\\mio\\compilati\\X.dat"},
      {windows, "C:\\mio\\compilati\\", "C:\\mio\\compilati\\X.dat"},
      {windows, "C:\\", "C:\\X.dat"},
      {windows, "mio/compilati", "mio/compilati/X.dat"},
      {windows, "mio/compilati/", "mio/compilati/X.dat"},
      {windows, "C:\\mio/compilati", "C:\\mio/compilati\\X.dat"},
      {windows, "compilati", "compilati\\X.dat"},
      {linux, "mio/compilati", "mio/compilati/X.dat"},
      {linux, "mio/compilati/", "mio/compilati/X.dat"},
      {linux, "/", "/X.dat"},
  };
  for (const auto& c : casi)
    EXPECT_EQ(percorso_in(c.piattaforma, c.cartella, "X.dat"), c.atteso) << c.cartella;
}

// "scenario help X" as git users type it: the very help of "scenario X
// --help", for every subcommand and for the tool itself.
TEST(Esegui, HelpCommandPrintsWhatHelpOptionPrints) {
  Azione azione;
  const auto app = riga_di_comando(azione);
  std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> coppie = {
      {{"help"}, {"--help"}}};
  for (const CLI::App* sotto : cli::visible_subcommands(*app)) {
    coppie.push_back({{"help", sotto->get_name()}, {sotto->get_name(), "--help"}});
  }
  for (const auto& [chiesto, atteso] : coppie) {
    SCOPED_TRACE(chiesto.back());
    const auto a = scenario(chiesto);
    const auto b = scenario(atteso);
    EXPECT_EQ(a.stato, 0);
    EXPECT_EQ(a.err, "");
    EXPECT_EQ(testing::prima_riga_diversa(b.out, a.out), "");
  }
  const auto sbagliato = scenario({"help", "mostr"});
  EXPECT_EQ(sbagliato.stato, 64);
  EXPECT_EQ(sbagliato.err,
            "scenario help: sottocomando sconosciuto \"mostr\": forse \"mostra\"?\nPer l'uso: scenario help "
            "--help\n");
}

// Walks the command table as a new subcommand would join it: whatever it is,
// its help speaks Italian and ends with its exit statuses.
TEST(Esegui, EverySubcommandsHelpIsItalianAndEndsWithItsExitStatuses) {
  Azione azione;
  const auto app = riga_di_comando(azione);
  const auto sottocomandi = cli::visible_subcommands(*app);
  ASSERT_FALSE(sottocomandi.empty());
  for (const CLI::App* sotto : sottocomandi) {
    SCOPED_TRACE(sotto->get_name());
    const auto esito = scenario({sotto->get_name(), "--help"});
    EXPECT_EQ(esito.stato, 0);
    const auto& stati = cli::exit_statuses_of(*sotto);
    ASSERT_FALSE(stati.empty());
    EXPECT_EQ(stati.back().code, 64);
    const auto inizio = esito.out.rfind("\nStato d'uscita:\n");
    ASSERT_NE(inizio, std::string::npos) << esito.out;
    for (const auto& stato : stati) {
      const std::string riga =
          fmt::format("\n  {:<4}{}", stato.code, stato.meaning.substr(0, stato.meaning.find(' ')));
      EXPECT_NE(esito.out.find(riga, inizio), std::string::npos) << riga << " in\n" << esito.out;
    }
    for (const char* inglese : {"Usage", "OPTIONS", "REQUIRED", "TEXT", "Options", "Positionals",
                                "Subcommands", "Print this help", "Default"}) {
      EXPECT_EQ(esito.out.find(inglese), std::string::npos) << inglese << " in\n" << esito.out;
    }
  }
}

// What is said of each is testdata/errori_uso.txt.
TEST(Esegui, UsageErrorsAreExact) {
  const std::vector<std::string> casi[] = {
      {},
      {"mostr", "x.dat"},
      {"foo"},
      {"--versione"},
      {"mostra", "--jsn", "x.dat"},
      {"mostra"},
      {"mostra", "x.dat", "--tipo", "altro"},
      {"compila", "--linea"},
      {"compila", "--linea", "l.txt"},
      {"compila", "--linea", "l", "--servizio", "s", "--uscta", "u"},
      {"compila", "--linea", "l", "--servizio", "s", "--uscita", "u", "--nome", "a/b"},
      {"testi", "a", "b"},
      {"disegna", "cartella"},
  };
  std::string trascrizione;
  for (const auto& args : casi) {
    const auto esito = scenario(args);
    const std::string riga = testing::come_digitato("scenario", args);
    EXPECT_EQ(esito.stato, 64) << riga;
    EXPECT_EQ(esito.out, "") << riga;
    trascrizione += "$ " + riga + "\n" + esito.err + "\n";
  }
  EXPECT_EQ(testing::confronta_con_file(TESTDATA_DIR "/errori_uso.txt", trascrizione), "");
}

TEST(Esegui, VersionNamesTheToolItsVersionAndCommit) {
  const auto esito = scenario({"--version"});
  EXPECT_EQ(esito.stato, 0);
  EXPECT_EQ(esito.out, cli::version_text("scenario") + "\n");
  EXPECT_TRUE(
      std::regex_match(esito.out, std::regex("scenario [0-9]+\\.[0-9]+\\.[0-9]+( \\(commit [^ )]+\\))?\n")))
      << esito.out;
  EXPECT_EQ(esito.err, "");
}

// The page is made from the tree, so a subcommand, option or exit status
// added to the table appears in it without anyone writing it there.
// The Italian page and its English translation alike; every text of the
// tree has its English, or the English page cannot be made.
TEST(Esegui, ManualPageListsEverySubcommandOptionAndExitStatus) {
  Azione azione;
  const auto app = riga_di_comando(azione);
  for (const auto lingua : {cli::Language::italian, cli::Language::english}) {
    SCOPED_TRACE(lingua == cli::Language::italian ? "italiano" : "English");
    const std::string pagina = cli::man_page(*app, {"0.1.0", {}, lingua});
    const bool inglese = lingua == cli::Language::english;
    for (const char* titolo : {".SH NOME\n", ".SH SINOSSI\n", ".SH \"STATO D'USCITA\"\n"}) {
      EXPECT_EQ(pagina.find(titolo) == std::string::npos, inglese) << titolo;
    }
    for (const char* titolo : {".SH NAME\n", ".SH SYNOPSIS\n", ".SH \"EXIT STATUS\"\n"}) {
      EXPECT_EQ(pagina.find(titolo) != std::string::npos, inglese) << titolo;
    }
    for (const CLI::App* sotto : cli::visible_subcommands(*app)) {
      const std::string sezione = ".SS \"scenario " + sotto->get_name() + "\"\n";
      const auto inizio = pagina.find(sezione);
      ASSERT_NE(inizio, std::string::npos) << sezione;
      const auto stati = pagina.find(sezione, inizio + 1);
      ASSERT_NE(stati, std::string::npos) << "exit statuses of " << sotto->get_name();
      for (const CLI::Option* opzione : cli::visible_options(*sotto)) {
        for (const auto& nome : cli::option_name_list(*opzione)) {
          const std::string scritto =
              opzione->get_positional() ? cli::placeholder_in(nome, lingua) : cli::roff_text(nome);
          EXPECT_NE(pagina.find(scritto, inizio), std::string::npos) << sotto->get_name() << " " << nome;
        }
      }
      for (const auto& stato : cli::exit_statuses_of(*sotto)) {
        EXPECT_NE(pagina.find(fmt::format(".TP\n.B {}\n{}\n", stato.code,
                                          cli::roff_text(cli::in_language(stato.meaning, lingua))),
                              stati),
                  std::string::npos)
            << sotto->get_name() << " " << stato.code;
      }
    }
  }
}

TEST(Esegui, TestiWritesTheBuiltInTextsAnAuthorStartsFrom) {
  CartellaTemporanea cartella;
  const auto esito = scenario({"testi", cartella / "testi"});
  ASSERT_EQ(esito.stato, 0) << esito.err;
  EXPECT_EQ(cartella.leggi("testi/Vela_Colle Ombra_linea.txt"), testing::testo_linea_predefinito());
  EXPECT_EQ(cartella.leggi("testi/Vela_Colle Ombra_40318-.txt"), testing::testo_servizio_predefinito());
}

// An author's own texts are never replaced by accident: without
// --sovrascrivi an existing text is a refusal naming it, and nothing of the
// pair is written.
TEST(Esegui, TestiReplacesExistingTextsOnlyWhenToldTo) {
  CartellaTemporanea cartella;
  const std::string linea = cartella / "testi/Vela_Colle Ombra_linea.txt";
  const std::string servizio = cartella / "testi/Vela_Colle Ombra_40318-.txt";
  cartella.scrivi("testi/Vela_Colle Ombra_linea.txt", "il mio lavoro\r\n");
  const auto una = scenario({"testi", cartella / "testi"});
  EXPECT_EQ(una.stato, 1);
  EXPECT_EQ(una.out, "");
  EXPECT_EQ(una.err, "scenario testi: " + linea + " esiste già: --sovrascrivi lo sostituisce\n");
  EXPECT_EQ(cartella.leggi("testi/Vela_Colle Ombra_linea.txt"), "il mio lavoro\r\n");
  EXPECT_FALSE(std::filesystem::exists(servizio));

  cartella.scrivi("testi/Vela_Colle Ombra_40318-.txt", "anche questo\r\n");
  const auto due = scenario({"testi", cartella / "testi"});
  EXPECT_EQ(due.stato, 1);
  EXPECT_EQ(due.err, "scenario testi: " + linea +
                         " esiste già: --sovrascrivi lo sostituisce\nscenario testi: " + servizio +
                         " esiste già: --sovrascrivi lo sostituisce\n");
  EXPECT_EQ(cartella.leggi("testi/Vela_Colle Ombra_40318-.txt"), "anche questo\r\n");

  const auto sovrascritti = scenario({"testi", "--sovrascrivi", cartella / "testi"});
  EXPECT_EQ(sovrascritti.stato, 0) << sovrascritti.err;
  EXPECT_EQ(sovrascritti.out, "scritto: " + linea + "\nscritto: " + servizio + "\n");
  EXPECT_EQ(cartella.leggi("testi/Vela_Colle Ombra_linea.txt"), testing::testo_linea_predefinito());
  EXPECT_EQ(cartella.leggi("testi/Vela_Colle Ombra_40318-.txt"), testing::testo_servizio_predefinito());

  // Another scenario's names are other files.
  EXPECT_EQ(scenario({"testi", "--nome", "Altra", cartella / "testi"}).stato, 0);
}

}  // namespace
}  // namespace scenario::tool
