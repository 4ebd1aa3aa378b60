// The whole compile run: reset, compile both texts, the spacing pass, the
// final checks, the stamps and codes, and the compiled files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/dati_scenario.h"
#include "platform/file_system.h"

namespace scenario::model {

// One compiled file: its name and the encoder that writes its bytes.
struct FileCompilato {
  std::string nome;
  std::function<void(platform::ByteSink&)> codifica;
};

// What the run needs from the program around it.
struct ServiziMemorizza {
  // Compiles both description texts into the tables.
  std::function<void(DatiScenario&)> memorizza_dati;
  // The error box of a failed final check. The generator's ends the
  // process; the tool's and the tests' note the number and return, and then
  // no compiled file is written (errore_finale).
  std::function<void(DatiScenario&, std::string_view numero)> errore;
  // Replaces the compiled files, in this order, as one set. The encoders
  // read the tables, so they run before memorizza_percorso returns.
  std::function<void(const std::vector<FileCompilato>& file)> scrivi_file;
};

enum class EsitoMemorizza {
  file_scritti,   // every compiled file written
  celle_assenti,  // the compile never sized the cells: no file written
  errore_finale,  // a final check failed (only when errore returns)
};

EsitoMemorizza memorizza_percorso(DatiScenario& dati, const std::int32_t& j, const ServiziMemorizza& servizi);

}  // namespace scenario::model
