#include "cli/help_formatter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/programma_di_prova.h"
#include "testing/prima_riga_diversa.h"

namespace scenario::cli {
namespace {

std::string aiuto(std::vector<std::string> args) {
  ProgrammaDiProva programma;
  std::ostringstream out, err;
  args.push_back("--help");
  EXPECT_EQ(parse(*programma.app, args, out, err), 0);
  EXPECT_EQ(err.str(), "");
  return out.str();
}

TEST(HelpFormatter, EveryCommandsHelpIsExact) {
  const struct {
    std::vector<std::string> comando;
    const char* atteso;
  } casi[] = {
      {{},
       "Un programma di prova, con una descrizione lunga abbastanza da andare a capo\n"
       "sulla seconda riga.\n"
       "\n"
       "Uso: prova [OPZIONI] SOTTOCOMANDO\n"
       "\n"
       "Opzioni:\n"
       "  -h, --help            Mostra questo aiuto ed esce\n"
       "  --version             Mostra la versione ed esce\n"
       "\n"
       "Sottocomandi:\n"
       "  leggi                 Legge un file\n"
       "  gruppo                Comandi annidati\n"
       "\n"
       "Le opzioni e gli stati d'uscita di un sottocomando: prova SOTTOCOMANDO --help\n"
       "\n"
       "Stato d'uscita:\n"
       "  0   riuscito\n"
       "  64  uso errato\n"},
      {{"leggi"},
       "Legge un file\n"
       "\n"
       "Uso: prova leggi [OPZIONI] FILE\n"
       "\n"
       "Argomenti:\n"
       "  FILE                  Il file da leggere\n"
       "\n"
       "Opzioni:\n"
       "  -h, --help            Mostra questo aiuto ed esce\n"
       "  --json                Scrive in JSON\n"
       "  --tipo celle|stazioni|piano\n"
       "                        Il tipo del file\n"
       "  -n, --numero NUMERO   Quante volte (predefinito: \"3\")\n"
       "  --nome TESTO          Un nome senza barre\n"
       "\n"
       "Uscita:\n"
       "  --cartella CARTELLA   Dove scrivere\n"
       "  --primo               Il primo (non insieme a --secondo)\n"
       "  --secondo             Il secondo (non insieme a --primo)\n"
       "  --terzo               Il terzo (vuole anche --primo)\n"
       "\n"
       "Una nota sul comando.\n"
       "\n"
       "E un secondo paragrafo.\n"
       "\n"
       "Stato d'uscita:\n"
       "  0   letto\n"
       "  1   rifiutato, con il messaggio \" Errore n. 1250\" che non va mai a capo per\n"
       "      quanto lunga sia la riga\n"
       "  64  uso errato\n"},
      {{"gruppo"},
       "Comandi annidati\n"
       "\n"
       "Uso: prova gruppo [OPZIONI] [SOTTOCOMANDO]\n"
       "\n"
       "Opzioni:\n"
       "  -h, --help            Mostra questo aiuto ed esce\n"
       "\n"
       "Sottocomandi:\n"
       "  dentro                Il comando più interno\n"
       "\n"
       "Le opzioni e gli stati d'uscita di un sottocomando: prova gruppo SOTTOCOMANDO\n"
       "--help\n"
       "\n"
       "Stato d'uscita:\n"
       "  0   fatto\n"
       "  64  uso errato\n"},
      {{"gruppo", "dentro"},
       "Il comando più interno\n"
       "\n"
       "Uso: prova gruppo dentro --dove CARTELLA [OPZIONI]\n"
       "\n"
       "Opzioni:\n"
       "  -h, --help            Mostra questo aiuto ed esce\n"
       "  --dove CARTELLA       La cartella (obbligatoria)\n"
       "\n"
       "Stato d'uscita:\n"
       "  0   fatto\n"
       "  64  uso errato\n"},
  };
  for (const auto& c : casi) {
    const std::string ottenuto = aiuto(c.comando);
    EXPECT_EQ(testing::prima_riga_diversa(c.atteso, ottenuto), "") << ottenuto;
  }
}

TEST(HelpFormatter, WrapBreaksAtBlanksKeepsLinesAndQuotedTexts) {
  const struct {
    const char* testo;
    std::size_t rientro, larghezza, prima_colonna;
    const char* atteso;
  } casi[] = {
      {"uno due tre quattro", 2, 10, 0, "uno due\n  tre\n  quattro\n"},
      {"uno due tre", 4, 10, 4, "uno\n    due\n    tre\n"},
      // Characters, not bytes: "è" is one column.
      {"èèèè èèèè", 0, 9, 0, "èèèè èèèè\n"},
      {"a\nb", 3, 80, 0, "a\n   b\n"},
      // A blank line carries no indent.
      {"a\n\nb", 3, 80, 0, "a\n\n   b\n"},
      // The system's own messages are never broken.
      {"fallito (\" Errore n. 1250\")", 0, 15, 0, "fallito\n(\" Errore n. 1250\")\n"},
      {"  rientrato di due", 0, 80, 0, "  rientrato di due\n"},
      {"parolalunghissima", 2, 5, 0, "parolalunghissima\n"},
      {"", 2, 80, 0, "\n"},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(wrap(c.testo, c.rientro, c.larghezza, c.prima_colonna), c.atteso) << c.testo;
  }
}

}  // namespace
}  // namespace scenario::cli
