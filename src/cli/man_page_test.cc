#include "cli/man_page.h"

#include <gtest/gtest.h>

#include "cli/programma_di_prova.h"
#include "testing/testo_atteso.h"

namespace scenario::cli {
namespace {

TEST(ManPage, PageOfAProgramIsExact) {
  // Every subcommand, argument, option (by group) and exit status, from the
  // same texts as the help; the hidden ones left out (testdata/prova.1).
  ProgrammaDiProva programma;
  const std::string ottenuto = man_page(*programma.app, {"0.1.0", {"altro(1)", "terzo(5)"}});
  EXPECT_EQ(testing::confronta_con_file(TESTDATA_DIR "/prova.1", ottenuto), "");
}

TEST(ManPage, RoffTextEscapesWhatRoffWouldRead) {
  const struct {
    const char* testo;
    const char* atteso;
  } casi[] = {
      {"--senza-piano", "\\-\\-senza\\-piano"},
      {"a\\b", "a\\eb"},
      {".sim le stazioni", "\\&.sim le stazioni"},
      {"'codice_errore: N'", "\\&'codice_errore: N'"},
      {"né più", "n\\[u00E9] pi\\[u00F9]"},
      {"città €", "citt\\[u00E0] \\[u20AC]"},
      // A quoted message keeps its blanks: they neither stretch nor break.
      {"(\" Errore n. 1250\")", "(\"\\ Errore\\ n.\\ 1250\")"},
      // A byte that starts no UTF-8 sequence stands for itself.
      {"\xff", "\\[u00FF]"},
      {"a\tb\x01", "a b "},
  };
  for (const auto& c : casi) EXPECT_EQ(roff_text(c.testo), c.atteso) << c.testo;
}

}  // namespace
}  // namespace scenario::cli
