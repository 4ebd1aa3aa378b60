#include "cli/help_formatter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/programma_di_prova.h"
#include "testing/testo_atteso.h"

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

// Each command's help is a file of testdata/ (SCENARIO_AGGIORNA=1 rewrites
// them).
TEST(HelpFormatter, EveryCommandsHelpIsExact) {
  const struct {
    std::vector<std::string> comando;
    const char* file;
  } casi[] = {
      {{}, "prova.txt"},
      {{"leggi"}, "prova_leggi.txt"},
      {{"gruppo"}, "prova_gruppo.txt"},
      {{"gruppo", "dentro"}, "prova_gruppo_dentro.txt"},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(testing::confronta_con_file(TESTDATA_DIR "/aiuto/" + std::string(c.file), aiuto(c.comando)),
              "");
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
