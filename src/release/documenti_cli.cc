// documenti_cli OUTPUT: the manual pages and the completion scripts (bash, zsh, fish) of
// both programs, written under OUTPUT in the layout of an installed share/
// folder. A build tool, never installed: the build runs it whenever either
// command line changes, so the pages and scripts always match `--help`.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/completion.h"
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
  const std::string nome = programma.get_name();
  const scenario::cli::ManPage pagina{std::string(scenario::cli::project_version()), std::move(vedi_anche)};
  scrivi(uscita / "man" / "man1" / (nome + ".1"), scenario::cli::man_page(programma, pagina));
  scrivi(uscita / "bash-completion" / "completions" / nome, scenario::cli::bash_completion(programma));
  scrivi(uscita / "zsh" / "vendor-completions" / ("_" + nome), scenario::cli::zsh_completion(programma));
  scrivi(uscita / "fish" / "vendor_completions.d" / (nome + ".fish"),
         scenario::cli::fish_completion(programma));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: documenti_cli CARTELLA\n");
    return 64;
  }
  const std::filesystem::path uscita = argv[1];
  try {
#if SCENARIO_TOOL
    scenario::tool::Azione azione;
    documenti(uscita, *scenario::tool::riga_di_comando(azione), {"genera_scenario(1)"});
    documenti(uscita, *scenario::shell::riga_di_comando(), {"scenario(1)"});
#else
    documenti(uscita, *scenario::shell::riga_di_comando(), {});
#endif
  } catch (const std::exception& errore) {
    std::fprintf(stderr, "documenti_cli: %s\n", errore.what());
    return 3;
  }
  return 0;
}
