// The whole compile of one scenario, wired once for every program: the
// generator, the author's tool, the tests and the fuzzers call this and never
// put the route half, the service half and the compiled files together
// themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "model/compilazione.h"
#include "model/dati_scenario.h"
#include "model/memorizza_percorso.h"

namespace scenario::compile {

// Replaces the compiled files as one set (see model::ServiziMemorizza).
using ScriviFile = std::function<void(const std::vector<model::FileCompilato>& file)>;
// The error box of a failed final check, with its number ("1250"); in the
// generator it ends the process and never returns.
using Errore = std::function<void(std::string_view numero)>;

// memorizza_percorso over the two texts: reset, compile both texts (deleting
// them), spacing pass, final checks, stamps and codes, compiled files.
model::EsitoMemorizza compila_scenario(model::DatiScenario& dati, model::TestiDescrizione& testi,
                                       std::int32_t j, const ScriviFile& scrivi_file, const Errore& errore);

// Only memorizza_dati, the compile of both texts into the tables, with the
// plan flag `j`: no spacing pass, no checks, no files.
void compila_testi(model::DatiScenario& dati, model::TestiDescrizione& testi, std::int32_t j);

}  // namespace scenario::compile
