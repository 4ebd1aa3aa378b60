#include "cli/completion.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cli/programma_di_prova.h"

namespace scenario::cli {
namespace {

namespace fs = std::filesystem;

// The script of the test program in a folder of its own, with a file, a
// folder and a folder whose name has a blank to complete.
class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modello = (fs::temp_directory_path() / "completamento-XXXXXX").string();
    ASSERT_NE(::mkdtemp(modello.data()), nullptr);
    cartella_ = modello;
    fs::create_directories(cartella_ / "lavoro" / "cartella");
    fs::create_directory(cartella_ / "lavoro" / "con spazio");
    std::ofstream(cartella_ / "lavoro" / "file.dat") << "x";
    ProgrammaDiProva programma;
    std::ofstream(cartella_ / "prova.bash") << bash_completion(*programma.app);
  }
  void TearDown() override { fs::remove_all(cartella_); }

  // What the completion offers for `parole`, the last one being the word
  // completed, one per line, sorted as bash shows them.
  std::string offerte(const std::vector<std::string>& parole) {
    std::string comando = "cd '" + (cartella_ / "lavoro").string() + "' && bash --norc --noprofile -c '" +
                          "source ../prova.bash; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _prova; " +
                          "((${#COMPREPLY[@]} == 0)) || printf \"%s\\n\" \"${COMPREPLY[@]}\"' _";
    for (const auto& parola : parole) comando += " '" + parola + "'";
    comando += " | LC_ALL=C sort";
    FILE* uscita = ::popen(comando.c_str(), "r");
    if (uscita == nullptr) return "(bash non parte)";
    std::string testo;
    char blocco[256];
    while (const std::size_t letti = std::fread(blocco, 1, sizeof blocco, uscita))
      testo.append(blocco, letti);
    const int stato = ::pclose(uscita);
    if (stato != 0) testo += "(stato " + std::to_string(stato) + ")";
    return testo;
  }

  fs::path cartella_;
};

TEST_F(Completion, OffersSubcommandsOptionsAndValuesFromTheTree) {
  const struct {
    std::vector<std::string> parole;
    const char* atteso;
  } casi[] = {
      // Hidden subcommands and options are never offered.
      {{"prova", ""}, "gruppo\nleggi\n"},
      {{"prova", "le"}, "leggi\n"},
      {{"prova", "-"}, "--help\n--version\n-h\n"},
      {{"prova", "leggi", "--"},
       "--cartella\n--help\n--json\n--nome\n--numero\n--primo\n--secondo\n--terzo\n--tipo\n"},
      {{"prova", "leggi", "-"},
       "--cartella\n--help\n--json\n--nome\n--numero\n--primo\n--secondo\n--terzo\n--tipo\n-h\n-n\n"},
      {{"prova", "leggi", "--t"}, "--terzo\n--tipo\n"},
      {{"prova", "leggi", "--tipo", ""}, "celle\npiano\nstazioni\n"},
      {{"prova", "leggi", "--tipo", "s"}, "stazioni\n"},
      // bash splits "--tipo=s" at the equals sign.
      {{"prova", "leggi", "--tipo", "=", ""}, "celle\npiano\nstazioni\n"},
      {{"prova", "leggi", "--tipo", "=", "p"}, "piano\n"},
      {{"prova", "leggi", "--cartella", ""}, "cartella\ncon spazio\n"},
      {{"prova", "leggi", "--cartella", "con"}, "con spazio\n"},
      {{"prova", "leggi", ""}, "cartella\ncon spazio\nfile.dat\n"},
      {{"prova", "leggi", "f"}, "file.dat\n"},
      {{"prova", "leggi", "--nome", ""}, "cartella\ncon spazio\nfile.dat\n"},
      // A number is nothing the shell could guess.
      {{"prova", "leggi", "-n", ""}, ""},
      // An option's value is not taken for a subcommand.
      {{"prova", "leggi", "--nome", "gruppo", "--j"}, "--json\n"},
      {{"prova", "leggi", "--nome", "=", "gruppo", "--j"}, "--json\n"},
      {{"prova", "leggi", "-n", "5", "--j"}, "--json\n"},
      {{"prova", "gruppo", ""}, "dentro\n"},
      {{"prova", "gruppo", "dentro", "--"}, "--dove\n--help\n"},
      {{"prova", "gruppo", "dentro", "--dove", ""}, "cartella\ncon spazio\n"},
      {{"prova", "xyz", ""}, "gruppo\nleggi\n"},
  };
  for (const auto& c : casi) {
    std::string riga;
    for (const auto& parola : c.parole) riga += "[" + parola + "]";
    EXPECT_EQ(offerte(c.parole), c.atteso) << riga;
  }
}

}  // namespace
}  // namespace scenario::cli
