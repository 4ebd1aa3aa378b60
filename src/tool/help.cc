// `scenario help [SOTTOCOMANDO]`: the help of the tool or of one of its
// subcommands, as `scenario SOTTOCOMANDO --help` prints it, for the people
// who ask git and its kin that way.
#include <memory>

#include "cli/command.h"
#include "cli/usage_errors.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

int aiuto(const CLI::App& comando, const std::string& nome, Contesto& contesto) {
  const CLI::App& radice = *comando.get_parent();
  const CLI::App* chiesto = &radice;
  if (!nome.empty()) {
    chiesto = nullptr;
    std::vector<std::string> nomi;
    for (const CLI::App* s : cli::visible_subcommands(radice)) {
      nomi.push_back(s->get_name());
      if (s->get_name() == nome) chiesto = s;
    }
    if (!chiesto) {
      const auto vicino = cli::nearest(nome, nomi);
      throw UsoErrato("sottocomando sconosciuto \"" + nome + "\"" +
                      (vicino ? ": forse \"" + *vicino + "\"?" : std::string()));
    }
  }
  // The formatter itself: the root's help() would show the help of the
  // subcommand chosen, which is this one.
  contesto.out << chiesto->get_formatter()->make_help(chiesto, cli::command_path(*chiesto),
                                                      CLI::AppFormatMode::Normal);
  return platform::exit_ok;
}

}  // namespace

Azione registra_help(CLI::App& comando) {
  auto nome = std::make_shared<std::string>();
  comando
      .add_option("SOTTOCOMANDO", *nome,
                  cli::testo("Il sottocomando di cui mostrare l'aiuto; senza, quello dello strumento",
                             "The command whose help to show; without it, the tool's"))
      ->type_name("NOME");
  comando.footer(
      cli::testo("'scenario help SOTTOCOMANDO' mostra ciò che mostra 'scenario SOTTOCOMANDO --help'.",
                 "'scenario help COMMAND' shows what 'scenario COMMAND --help' shows."));
  return [&comando, nome](Contesto& contesto) { return aiuto(comando, *nome, contesto); };
}

}  // namespace scenario::tool
