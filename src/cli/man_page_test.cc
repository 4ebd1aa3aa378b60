#include "cli/man_page.h"

#include <gtest/gtest.h>

#include "cli/programma_di_prova.h"
#include "testing/testo_atteso.h"

namespace scenario::cli {
namespace {

// The English page is the Italian one translated: every text through its
// English, the headings and the words the reader fills in too; a text
// without English is named, not printed in Italian.
TEST(ManPage, TheEnglishPageTranslatesEveryTextOrNamesTheOneWithout) {
  Command app("inglese", testo("Un programma tradotto.", "A translated program."),
              {{0, testo("riuscito", "succeeded")}, {64, testo("uso errato", "wrong usage")}});
  std::string cartella;
  app.add_option("CARTELLA", cartella, testo("La cartella", "The folder"))->required();
  app.add_option("--nome", cartella, testo("Il nome", "The name"))->type_name("NOME");
  const std::string pagina = man_page(app, {"0.1.0", {}, Language::english});
  for (const char* atteso :
       {".TH INGLESE 1 \"\" \"inglese 0.1.0\" \"General Commands Manual\"\n",
        ".SH NAME\ninglese \\- A translated program.\n", ".SH SYNOPSIS\n",
        "\\fBinglese\\fR [\\fIOPTIONS\\fR] \\fIFOLDER\\fR\n",
        ".SH ARGUMENTS\n.TP\n\\fIFOLDER\\fR\nThe folder\n", "\\fB\\-\\-nome\\fR \\fINAME\\fR\nThe name\n",
        "Shows this help and exits\n", ".SH \"EXIT STATUS\"\n.TP\n.B 0\nsucceeded\n"}) {
    EXPECT_NE(pagina.find(atteso), std::string::npos) << atteso << " in\n" << pagina;
  }
  app.footer("Una nota senza inglese.");
  try {
    man_page(app, {"0.1.0", {}, Language::english});
    FAIL() << "a text without English";
  } catch (const NoEnglish& senza) {
    EXPECT_EQ(std::string(senza.what()), "no English for the text \"Una nota senza inglese.\"");
  }
}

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
