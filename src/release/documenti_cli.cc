// documenti_cli OUTPUT: the manual pages (Italian under man/it/man1, their
// English translation under man/man1) and the completion scripts (bash, zsh,
// fish) of both programs, written under OUTPUT in the layout of an installed
// share/ folder, and the package's long description (pacchetto/descrizione.txt),
// which names every subcommand. A build tool, never installed: the build
// runs it whenever either command line changes, so the pages, scripts and
// description always match `--help`; a text without its English stops it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/completion.h"
#include "cli/english.h"
#include "cli/help_formatter.h"
#include "cli/man_page.h"
#include "cli/version.h"
#include "platform/posix_file_system.h"
#include "shell/riga_di_comando.h"
#if SCENARIO_TOOL
#include "tool/esegui.h"
#endif

namespace {

void scrivi(const std::filesystem::path& percorso, const std::string& testo) {
  std::filesystem::create_directories(percorso.parent_path());
  scenario::platform::PosixFileSystem fs;
  scenario::platform::replace_file(fs, percorso.string(), testo);
}

void documenti(const std::filesystem::path& uscita, const CLI::App& programma,
               std::vector<std::string> vedi_anche) {
  namespace cli = scenario::cli;
  const std::string nome = programma.get_name();
  cli::ManPage pagina{std::string(cli::project_version()), std::move(vedi_anche)};
  scrivi(uscita / "man" / "it" / "man1" / (nome + ".1"), cli::man_page(programma, pagina));
  pagina.language = cli::Language::english;
  scrivi(uscita / "man" / "man1" / (nome + ".1"), cli::man_page(programma, pagina));
  scrivi(uscita / "bash-completion" / "completions" / nome, cli::bash_completion(programma));
  scrivi(uscita / "zsh" / "vendor-completions" / ("_" + nome), cli::zsh_completion(programma));
  scrivi(uscita / "fish" / "vendor_completions.d" / (nome + ".fish"), cli::fish_completion(programma));
}

// What the package holds, in English at most 78 columns wide (the package
// adds a blank before each line): each program, and each subcommand of the
// tool with what it does.
std::string descrizione(const std::vector<const CLI::App*>& programmi) {
  namespace cli = scenario::cli;
  std::string testo;
  for (const CLI::App* programma : programmi) {
    if (!testo.empty()) testo += "\n";
    const auto sottocomandi = cli::visible_subcommands(*programma);
    testo += cli::wrap(programma->get_name() + ": " + cli::english_of(programma->get_description()) +
                           (sottocomandi.empty() ? "" : " Its commands:"),
                       0, 78);
    for (const CLI::App* sotto : sottocomandi) {
      testo += cli::wrap(" * " + sotto->get_name() + ": " + cli::english_of(sotto->get_description()) + ".",
                         3, 78);
    }
  }
  return testo;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: documenti_cli CARTELLA\n");
    return 64;
  }
  const std::filesystem::path uscita = argv[1];
  try {
    const auto generatore = scenario::shell::riga_di_comando();
    std::vector<const CLI::App*> programmi = {generatore.get()};
#if SCENARIO_TOOL
    scenario::tool::Azione azione;
    const auto strumento = scenario::tool::riga_di_comando(azione);
    programmi.push_back(strumento.get());
    documenti(uscita, *strumento, {"genera_scenario(1)"});
    documenti(uscita, *generatore, {"scenario(1)"});
#else
    documenti(uscita, *generatore, {});
#endif
    scrivi(uscita / "pacchetto" / "descrizione.txt", descrizione(programmi));
  } catch (const std::exception& errore) {
    std::fprintf(stderr, "documenti_cli: %s\n", errore.what());
    return 3;
  }
  return 0;
}
