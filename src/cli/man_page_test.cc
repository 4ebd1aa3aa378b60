#include "cli/man_page.h"

#include <gtest/gtest.h>

#include "cli/programma_di_prova.h"
#include "testing/prima_riga_diversa.h"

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
  // same texts as the help; the hidden ones left out.
  const char* atteso =
      ".\\\" Made by the build from the command line of prova; edit that, not this.\n"
      ".TH PROVA 1 \"\" \"prova 0.1.0\" \"Comandi generali\"\n"
      ".nh\n"
      ".SH NOME\n"
      "prova \\- Un programma di prova, con una descrizione lunga abbastanza da andare a capo sulla seconda "
      "riga.\n"
      ".SH SINOSSI\n"
      "\\fBprova\\fR [\\fIOPZIONI\\fR] \\fISOTTOCOMANDO\\fR\n"
      ".br\n"
      "\\fBprova\\fR \\fBleggi\\fR [\\fIOPZIONI\\fR] \\fIFILE\\fR\n"
      ".br\n"
      "\\fBprova\\fR \\fBgruppo\\fR [\\fIOPZIONI\\fR] [\\fISOTTOCOMANDO\\fR]\n"
      ".br\n"
      "\\fBprova\\fR \\fBgruppo\\fR \\fBdentro\\fR \\fB\\-\\-dove\\fR \\fICARTELLA\\fR [\\fIOPZIONI\\fR]\n"
      ".SH DESCRIZIONE\n"
      "Un programma di prova, con una descrizione lunga abbastanza da andare a capo sulla seconda riga.\n"
      ".SH OPZIONI\n"
      ".TP\n"
      "\\fB\\-h\\fR, \\fB\\-\\-help\\fR\n"
      "Mostra questo aiuto ed esce\n"
      ".TP\n"
      "\\fB\\-\\-version\\fR\n"
      "Mostra la versione ed esce\n"
      ".SH SOTTOCOMANDI\n"
      ".SS \"prova leggi\"\n"
      "Legge un file\n"
      ".PP\n"
      "Argomenti:\n"
      ".TP\n"
      "\\fIFILE\\fR\n"
      "Il file da leggere\n"
      ".PP\n"
      "Opzioni:\n"
      ".TP\n"
      "\\fB\\-h\\fR, \\fB\\-\\-help\\fR\n"
      "Mostra questo aiuto ed esce\n"
      ".TP\n"
      "\\fB\\-\\-json\\fR\n"
      "Scrive in JSON\n"
      ".TP\n"
      "\\fB\\-\\-tipo\\fR \\fIcelle|stazioni|piano\\fR\n"
      "Il tipo del file\n"
      ".TP\n"
      "\\fB\\-n\\fR, \\fB\\-\\-numero\\fR \\fINUMERO\\fR\n"
      "Quante volte (predefinito: \"3\")\n"
      ".TP\n"
      "\\fB\\-\\-nome\\fR \\fITESTO\\fR\n"
      "Un nome senza barre\n"
      ".PP\n"
      "Uscita:\n"
      ".TP\n"
      "\\fB\\-\\-cartella\\fR \\fICARTELLA\\fR\n"
      "Dove scrivere\n"
      ".TP\n"
      "\\fB\\-\\-primo\\fR\n"
      "Il primo (non insieme a \\-\\-secondo)\n"
      ".TP\n"
      "\\fB\\-\\-secondo\\fR\n"
      "Il secondo (non insieme a \\-\\-primo)\n"
      ".TP\n"
      "\\fB\\-\\-terzo\\fR\n"
      "Il terzo (vuole anche \\-\\-primo)\n"
      ".PP\n"
      "Una nota sul comando.\n"
      ".PP\n"
      "E un secondo paragrafo.\n"
      ".SS \"prova gruppo\"\n"
      "Comandi annidati\n"
      ".PP\n"
      "Opzioni:\n"
      ".TP\n"
      "\\fB\\-h\\fR, \\fB\\-\\-help\\fR\n"
      "Mostra questo aiuto ed esce\n"
      ".SS \"prova gruppo dentro\"\n"
      "Il comando pi\\[u00F9] interno\n"
      ".PP\n"
      "Opzioni:\n"
      ".TP\n"
      "\\fB\\-h\\fR, \\fB\\-\\-help\\fR\n"
      "Mostra questo aiuto ed esce\n"
      ".TP\n"
      "\\fB\\-\\-dove\\fR \\fICARTELLA\\fR\n"
      "La cartella (obbligatoria)\n"
      ".SH \"STATO D'USCITA\"\n"
      ".TP\n"
      ".B 0\n"
      "riuscito\n"
      ".TP\n"
      ".B 64\n"
      "uso errato\n"
      ".SS \"prova leggi\"\n"
      ".TP\n"
      ".B 0\n"
      "letto\n"
      ".TP\n"
      ".B 1\n"
      "rifiutato, con il messaggio \"\\ Errore\\ n.\\ 1250\" che non va mai a capo per quanto lunga sia la "
      "riga\n"
      ".TP\n"
      ".B 64\n"
      "uso errato\n"
      ".SS \"prova gruppo\"\n"
      ".TP\n"
      ".B 0\n"
      "fatto\n"
      ".TP\n"
      ".B 64\n"
      "uso errato\n"
      ".SS \"prova gruppo dentro\"\n"
      ".TP\n"
      ".B 0\n"
      "fatto\n"
      ".TP\n"
      ".B 64\n"
      "uso errato\n"
      ".SH \"VEDERE ANCHE\"\n"
      ".BR altro (1),\n"
      ".BR terzo (5)\n";
  ProgrammaDiProva programma;
  const std::string ottenuto = man_page(*programma.app, {"0.1.0", {"altro(1)", "terzo(5)"}});
  EXPECT_EQ(testing::prima_riga_diversa(atteso, ottenuto), "") << ottenuto;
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
