#include "cli/completion.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "cli/programma_di_prova.h"

namespace scenario::cli {
namespace {

namespace fs = std::filesystem;

// 'text' for sh.
std::string tra_apici(const std::string& testo) {
  std::string r = "'";
  for (const char c : testo) {
    if (c == '\'') {
      r.append("'\\''");
    } else {
      r.push_back(c);
    }
  }
  return r + "'";
}

// What `comando` prints, and its status when it is not 0.
std::string uscita_di(const std::string& comando) {
  FILE* uscita = ::popen(comando.c_str(), "r");
  if (uscita == nullptr) return "(la shell non parte)";
  std::string testo;
  char blocco[256];
  while (const std::size_t letti = std::fread(blocco, 1, sizeof blocco, uscita)) testo.append(blocco, letti);
  const int stato = ::pclose(uscita);
  if (stato != 0) testo += "(stato " + std::to_string(stato) + ")";
  return testo;
}

bool c_e(const char* programma) {
  return std::system((std::string("command -v ") + programma + " >/dev/null 2>&1").c_str()) == 0;
}

// The lines of a text, sorted as LC_ALL=C sort would, each ended by a line end.
std::string ordinate(const std::string& testo) {
  std::vector<std::string> righe;
  std::size_t i = 0;
  while (i < testo.size()) {
    const std::size_t fine = std::min(testo.find('\n', i), testo.size());
    righe.push_back(testo.substr(i, fine - i));
    i = fine + 1;
  }
  std::sort(righe.begin(), righe.end());
  std::string r;
  for (const auto& riga : righe) r += riga + "\n";
  return r;
}

// The scripts of the test program, with what the author's tool has beside
// it: an option whose values are suggested and may follow its letter with no
// blank (-Wno-NOME), and an argument of suggested names, one with a blank.
// In a folder of their own, with a file, a folder and a folder whose name has
// a blank to complete.
class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modello = (fs::temp_directory_path() / "completamento-XXXXXX").string();
    ASSERT_NE(::mkdtemp(modello.data()), nullptr);
    cartella_ = modello;
    fs::create_directories(cartella_ / "lavoro" / "cartella");
    fs::create_directory(cartella_ / "lavoro" / "con spazio");
    fs::create_directories(cartella_ / "zsh");
    std::ofstream(cartella_ / "lavoro" / "file.dat") << "x";
    ProgrammaDiProva programma;
    CLI::App* leggi = programma.app->get_subcommand("leggi");
    suggest(*leggi, leggi->add_option("-W", avvisi_, "Un avviso")->type_name("NOME"),
            {{"error", "ogni avviso un errore"}, {"lato", "il lato"}, {"no-lato", "spegne"}});
    Command* spiega = programma.app->add_command("spiega", "Spiega un nome", {{0, "spiegato"}});
    suggest(*spiega, spiega->add_option("NOME", nome_, "Il nome"),
            {{"lato", "il lato di una curva"}, {"due parole", "con un blank"}, {"12", ""}});
    std::ofstream(cartella_ / "prova.bash") << bash_completion(*programma.app);
    std::ofstream(cartella_ / "zsh" / "_prova") << zsh_completion(*programma.app);
    std::ofstream(cartella_ / "prova.fish") << fish_completion(*programma.app);
  }
  void TearDown() override { fs::remove_all(cartella_); }

  std::string in_lavoro() const { return "cd '" + (cartella_ / "lavoro").string() + "' && "; }

  // What bash's completion offers for `parole`, the last one being the word
  // completed, one per line, sorted.
  std::string bash(const std::vector<std::string>& parole) {
    std::string comando = in_lavoro() + "bash --norc --noprofile -c '" +
                          "source ../prova.bash; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _prova; " +
                          "((${#COMPREPLY[@]} == 0)) || printf \"%s\\n\" \"${COMPREPLY[@]}\"' _";
    for (const auto& parola : parole) comando.append(" ").append(tra_apici(parola));
    return ordinate(uscita_di(comando));
  }

  // What zsh and fish offer at the end of each line, sorted: zsh's matches
  // as it would insert them, fish's without their descriptions.
  std::map<std::string, std::string> zsh(const std::vector<std::string>& righe) {
    std::string comando = in_lavoro() + "zsh -f " + SCENARIO_ZSH_TEST + " ../zsh";
    for (const auto& riga : righe) comando.append(" ").append(tra_apici(riga));
    return per_riga(uscita_di(comando));
  }
  std::map<std::string, std::string> fish(const std::vector<std::string>& righe) {
    std::string comando = in_lavoro() +
                          "fish -N -c 'source ../prova.fish; for riga in $argv; echo \"== $riga\"; "
                          "complete -C $riga | string replace -r \"\\t.*\" \"\"; end'";
    for (const auto& riga : righe) comando.append(" ").append(tra_apici(riga));
    return per_riga(uscita_di(comando));
  }

  // "== LINE" and the lines after it, sorted, for each LINE.
  static std::map<std::string, std::string> per_riga(const std::string& testo) {
    std::map<std::string, std::string> r;
    std::string riga, offerte;
    std::size_t i = 0;
    while (i < testo.size()) {
      const std::size_t fine = std::min(testo.find('\n', i), testo.size());
      const std::string l = testo.substr(i, fine - i);
      if (l.rfind("== ", 0) == 0) {
        if (!riga.empty()) r[riga] = ordinate(offerte);
        riga = l.substr(3);
        offerte.clear();
      } else {
        offerte += l + "\n";
      }
      i = fine + 1;
    }
    if (!riga.empty()) r[riga] = ordinate(offerte);
    if (testo.find("(stato") != std::string::npos) r["(errore)"] = testo;
    return r;
  }

  fs::path cartella_;
  std::vector<std::string> avvisi_;
  std::string nome_;
};

TEST_F(Completion, BashOffersSubcommandsOptionsAndValuesFromTheTree) {
  const struct {
    std::vector<std::string> parole;
    const char* atteso;
  } casi[] = {
      // Hidden subcommands and options are never offered.
      {{"prova", ""}, "gruppo\nleggi\nspiega\n"},
      {{"prova", "le"}, "leggi\n"},
      {{"prova", "-"}, "--help\n--version\n-h\n"},
      {{"prova", "leggi", "--"},
       "--cartella\n--help\n--json\n--nome\n--numero\n--primo\n--secondo\n--terzo\n--tipo\n"},
      {{"prova", "leggi", "-"},
       "--cartella\n--help\n--json\n--nome\n--numero\n--primo\n--secondo\n--terzo\n--tipo\n-W\n-h\n-n\n"},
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
      // Suggested values, after the option or joined to its letter.
      {{"prova", "leggi", "-W", ""}, "error\nlato\nno-lato\n"},
      {{"prova", "leggi", "-W", "no"}, "no-lato\n"},
      {{"prova", "leggi", "-Wno"}, "-Wno-lato\n"},
      {{"prova", "leggi", "-W"}, "-W\n-Werror\n-Wlato\n-Wno-lato\n"},
      {{"prova", "spiega", ""}, "12\ndue parole\nlato\n"},
      {{"prova", "spiega", "l"}, "lato\n"},
      // A name with a blank matches however the blank was typed.
      {{"prova", "spiega", "due\\ p"}, "due parole\n"},
      {{"prova", "spiega", "'due p"}, "due parole\n"},
      // An option's value is not taken for a subcommand.
      {{"prova", "leggi", "--nome", "gruppo", "--j"}, "--json\n"},
      {{"prova", "leggi", "--nome", "=", "gruppo", "--j"}, "--json\n"},
      {{"prova", "leggi", "-n", "5", "--j"}, "--json\n"},
      {{"prova", "leggi", "-W", "lato", "--j"}, "--json\n"},
      {{"prova", "gruppo", ""}, "dentro\n"},
      {{"prova", "gruppo", "dentro", "--"}, "--dove\n--help\n"},
      {{"prova", "gruppo", "dentro", "--dove", ""}, "cartella\ncon spazio\n"},
      {{"prova", "xyz", ""}, "gruppo\nleggi\nspiega\n"},
  };
  for (const auto& c : casi) {
    std::string riga;
    for (const auto& parola : c.parole) riga += "[" + parola + "]";
    EXPECT_EQ(bash(c.parole), c.atteso) << riga;
  }
}

// The cases zsh and fish both answer, as a person types them; each shell
// shows a match its own way (zsh quotes it as inserted and adds a folder's
// '/' apart, fish ends a folder with '/').
struct CasoShell {
  const char* riga;
  const char* zsh;
  const char* fish;  // nullptr: as zsh
};
const CasoShell casi_shell[] = {
    {"prova ", "gruppo\nleggi\nspiega\n", nullptr},
    {"prova le", "leggi\n", nullptr},
    {"prova leggi --t", "--terzo\n--tipo\n", nullptr},
    {"prova leggi --tipo ", "celle\npiano\nstazioni\n", nullptr},
    {"prova leggi --tipo=s", "--tipo=stazioni\n", nullptr},
    {"prova leggi --cartella ", "cartella\ncon\\ spazio\n", "cartella/\ncon spazio/\n"},
    {"prova leggi f", "file.dat\n", nullptr},
    {"prova leggi -W ", "error\nlato\nno-lato\n", nullptr},
    {"prova leggi -Wno", "-Wno-lato\n", nullptr},
    {"prova spiega ", "12\ndue\\ parole\nlato\n", "12\ndue parole\nlato\n"},
    {"prova spiega due", "due\\ parole\n", "due parole\n"},
    {"prova leggi --nome gruppo --j", "--json\n", nullptr},
    {"prova gruppo ", "dentro\n", nullptr},
    {"prova gruppo dentro --", "--dove\n--help\n", nullptr},
};

TEST_F(Completion, ZshOffersWhatBashOffers) {
  if (!c_e("zsh")) GTEST_SKIP() << "zsh is missing (scripts/setup installs it)";
  std::vector<std::string> righe;
  for (const auto& c : casi_shell) righe.push_back(c.riga);
  auto offerte = zsh(righe);
  EXPECT_EQ(offerte.count("(errore)"), 0u) << offerte["(errore)"];
  for (const auto& c : casi_shell) EXPECT_EQ(offerte[c.riga], c.zsh) << "[" << c.riga << "]";
}

TEST_F(Completion, FishOffersWhatBashOffers) {
  if (!c_e("fish")) GTEST_SKIP() << "fish is missing (scripts/setup installs it)";
  std::vector<std::string> righe;
  for (const auto& c : casi_shell) righe.push_back(c.riga);
  auto offerte = fish(righe);
  EXPECT_EQ(offerte.count("(errore)"), 0u) << offerte["(errore)"];
  for (const auto& c : casi_shell)
    EXPECT_EQ(offerte[c.riga], c.fish ? c.fish : c.zsh) << "[" << c.riga << "]";
}

}  // namespace
}  // namespace scenario::cli
