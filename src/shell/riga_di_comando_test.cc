#include "shell/riga_di_comando.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/version.h"
#include "testing/prima_riga_diversa.h"

namespace scenario::shell {
namespace {

struct Esito {
  std::optional<int> stato;
  std::string out;
  std::string err;
};

Esito genera_scenario(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const auto stato = esegui_riga_di_comando(args, out, err);
  return {stato, out.str(), err.str()};
}

TEST(RigaDiComando, WithoutArgumentsTheGeneratorDoesItsJob) {
  const auto esito = genera_scenario({});
  EXPECT_EQ(esito.stato, std::nullopt);
  EXPECT_EQ(esito.out + esito.err, "");
}

TEST(RigaDiComando, HelpIsExact) {
  const char* atteso =
      "Scrive lo scenario predefinito nella cartella che contiene il programma: i due\n"
      "testi di descrizione, i tre documenti per il macchinista e i tre file compilati\n"
      "che il simulatore carica.\n"
      "\n"
      "Uso: genera_scenario [OPZIONI]\n"
      "\n"
      "Opzioni:\n"
      "  -h, --help            Mostra questo aiuto ed esce\n"
      "  --version             Mostra la versione ed esce\n"
      "\n"
      "Senza argomenti fa il suo lavoro e finisce: mostra \"Attendere\" mentre lavora e,\n"
      "dopo un'esecuzione pulita, non dice altro. Scrive i testi della linea e del\n"
      "servizio, le note, l'ordine di rallentamento, la scheda treno, li compila\n"
      "(cancellando i due testi) e scrive il piano della linea, il file delle stazioni\n"
      "e il file delle celle. Ogni file è sostituito in modo atomico.\n"
      "\n"
      "Lavora sempre nella cartella del programma. Una copia installata (in /usr/bin,\n"
      "/usr/local/bin, /opt, nella cartella di Windows o in Programmi, o nella cartella\n"
      "bin di un'installazione) non scrive nulla ed esce con stato 3: copiarla prima in\n"
      "una cartella propria e avviarla da lì.\n"
      "\n"
      "Stato d'uscita:\n"
      "  0   la compilazione ha accettato ogni riga\n"
      "  1   la compilazione ha rifiutato una riga (il messaggio dice il codice, il suo\n"
      "      significato e la posizione); i file compilati sono scritti lo stesso, se\n"
      "      il percorso ha avuto una lunghezza\n"
      "  2   un controllo finale non è superato (\" Errore n. 1250\" o\n"
      "      \" Errore n. 1251\"): nessun file compilato scritto\n"
      "  3   un'operazione su un file è fallita (il messaggio dice il file e il\n"
      "      motivo), o il programma è una copia installata\n"
      "  64  uso errato: un argomento che non è --help né --version\n";
  for (const char* aiuto : {"--help", "-h"}) {
    const auto esito = genera_scenario({aiuto});
    EXPECT_EQ(esito.stato, 0);
    EXPECT_EQ(testing::prima_riga_diversa(atteso, esito.out), "") << esito.out;
    EXPECT_EQ(esito.err, "");
  }
}

TEST(RigaDiComando, VersionNamesTheGeneratorItsVersionAndCommit) {
  const auto esito = genera_scenario({"--version"});
  EXPECT_EQ(esito.stato, 0);
  EXPECT_EQ(esito.out, cli::version_text("genera_scenario") + "\n");
  EXPECT_EQ(esito.err, "");
}

// Any other word is refused before a single file is touched: a mistyped
// option must not overwrite the scenario in the program's folder.
TEST(RigaDiComando, AnyOtherArgumentIsAUsageError) {
  const struct {
    std::vector<std::string> args;
    const char* atteso;
  } casi[] = {
      {{"--hlep"}, "genera_scenario: opzione sconosciuta \"--hlep\": forse \"--help\"?\n"},
      {{"--verison"}, "genera_scenario: opzione sconosciuta \"--verison\": forse \"--version\"?\n"},
      {{"-v"}, "genera_scenario: opzione sconosciuta \"-v\"\n"},
      {{"--uscita", "cartella"}, "genera_scenario: opzione sconosciuta \"--uscita\"\n"},
      {{"cartella"}, "genera_scenario: argomento inatteso \"cartella\"\n"},
      {{""}, "genera_scenario: argomento inatteso \"\"\n"},
      {{"--"}, "genera_scenario: argomento inatteso \"--\"\n"},
      {{"--", "--"}, "genera_scenario: argomento inatteso \"--\"\n"},
  };
  for (const auto& c : casi) {
    const auto esito = genera_scenario(c.args);
    EXPECT_EQ(esito.stato, 64);
    EXPECT_EQ(esito.err, std::string(c.atteso) + "Per l'uso: genera_scenario --help\n");
    EXPECT_EQ(esito.out, "");
  }
}

}  // namespace
}  // namespace scenario::shell
