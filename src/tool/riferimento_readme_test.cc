// README.md held to the tables its lists come from: a warning or a
// subcommand added to the code and left out of the README fails here.
#include <gtest/gtest.h>

#include <string>

#include "cli/command.h"
#include "model/osservatore.h"
#include "testing/documento.h"
#include "tool/esegui.h"

namespace scenario::tool {
namespace {

const std::string& readme() {
  static const std::string testo = testing::leggi_documento("../README.md").tutto;
  return testo;
}

TEST(RiferimentoReadme, NamesEveryWarningByItsStableName) {
  for (const auto& a : model::descrizioni_avvisi()) {
    EXPECT_NE(readme().find("`" + std::string(a.nome) + "`"), std::string::npos) << a.nome;
  }
}

TEST(RiferimentoReadme, ShowsEverySubcommandInUse) {
  Azione azione;
  const auto app = riga_di_comando(azione);
  for (const CLI::App* sotto : cli::visible_subcommands(*app)) {
    EXPECT_NE(readme().find("scenario " + sotto->get_name()), std::string::npos) << sotto->get_name();
  }
}

}  // namespace
}  // namespace scenario::tool
