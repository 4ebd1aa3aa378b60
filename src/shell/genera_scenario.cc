// genera_scenario: writes the built-in scenario's texts, documents and
// compiled files into the program's own folder.
#include <ostream>

#include "platform/command_line.h"
#include "platform/native_platform.h"
#include "platform/standard_output.h"
#include "shell/form1.h"
#include "shell/riga_di_comando.h"

int main(int argc, char** argv) {
  namespace platform = scenario::platform;
  platform::ignore_broken_pipe();
  const auto argomenti = platform::command_line_arguments(argc, argv);
  if (!argomenti.empty()) {
    // Only the words of --help, --version or a usage error need streams. A
    // windowed program started from a command prompt has none of its own,
    // so they go to the prompt's console; the job itself keeps to its window.
    platform::attach_parent_console();
    const auto chiusi = platform::guard_standard_descriptors();
    platform::StandardOutput uscita(1, chiusi.output);
    platform::StandardOutput errori(2, chiusi.error);
    std::ostream out(&uscita);
    std::ostream err(&errori);
    err.setf(std::ios::unitbuf);
    if (const auto stato = scenario::shell::esegui_riga_di_comando(argomenti, out, err)) {
      // Help that did not arrive is no success.
      out.flush();
      if (!out) {
        err << "genera_scenario: non riesco a scrivere sull'uscita standard: " << uscita.failure() << "\n";
        return platform::exit_file_failure;
      }
      return *stato;
    }
  }
  platform::NativePlatform piattaforma;
  scenario::shell::Form1(piattaforma).Form_Load();
}
