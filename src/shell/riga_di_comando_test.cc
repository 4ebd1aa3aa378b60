#include "shell/riga_di_comando.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/version.h"
#include "testing/testo_atteso.h"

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

// The help is testdata/aiuto.txt (SCENARIO_AGGIORNA=1 rewrites it).
TEST(RigaDiComando, HelpIsExact) {
  for (const char* aiuto : {"--help", "-h"}) {
    const auto esito = genera_scenario({aiuto});
    EXPECT_EQ(esito.stato, 0);
    EXPECT_EQ(testing::confronta_con_file(TESTDATA_DIR "/aiuto.txt", esito.out), "");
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
// What is said of each is testdata/errori_uso.txt.
TEST(RigaDiComando, AnyOtherArgumentIsAUsageError) {
  const std::vector<std::string> casi[] = {
      {"--hlep"}, {"--verison"}, {"-v"}, {"--uscita", "cartella"}, {"cartella"}, {""}, {"--"}, {"--", "--"},
  };
  std::string trascrizione;
  for (const auto& args : casi) {
    const auto esito = genera_scenario(args);
    const std::string riga = testing::come_digitato("genera_scenario", args);
    EXPECT_EQ(esito.stato, 64) << riga;
    EXPECT_EQ(esito.out, "") << riga;
    trascrizione += "$ " + riga + "\n" + esito.err + "\n";
  }
  EXPECT_EQ(testing::confronta_con_file(TESTDATA_DIR "/errori_uso.txt", trascrizione), "");
}

}  // namespace
}  // namespace scenario::shell
