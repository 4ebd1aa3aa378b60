// The whole compile run: reset, compile both texts, the spacing pass, the
// final checks, the stamps and codes, and the compiled files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/dati_scenario.h"

namespace scenario::model {

// What the run needs from the program around it.
struct ServiziMemorizza {
  // Compiles both description texts into the tables.
  std::function<void(DatiScenario&)> memorizza_dati;
  // The error box; in the programs it ends the process and never returns.
  std::function<void(DatiScenario&, std::string_view numero)> errore;
  // Replaces the compiled file `nome` with `bytes`.
  std::function<void(const std::string& nome, std::string_view bytes)> scrivi_file;
};

enum class EsitoMemorizza {
  file_scritti,   // every compiled file written
  celle_assenti,  // the compile never sized the cells: no file written
  errore_finale,  // a final check failed (only when errore returns)
};

// After the files are written the route plan is left unsized.
EsitoMemorizza memorizza_percorso(DatiScenario& dati, const std::int32_t& j, const ServiziMemorizza& servizi);

}  // namespace scenario::model
