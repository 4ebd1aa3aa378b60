// The whole compile of one scenario, wired once for every program: the
// generator, the author's tool, the tests and the fuzzers call this and never
// put the route half, the service half and the compiled files together
// themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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

// Told, with the plan and its file's name, once the route text is compiled
// and the service text is next, when the compile builds a plan: nothing
// changes the plan after this, so a copy of it may be encoded while the
// service text is compiled. The plan's file is still the first that
// scrivi_file is given, if it is given any.
using PianoPronto = std::function<void(const std::string& nome_file, const model::ProfiloLinea& piano)>;

// memorizza_percorso over the two texts: reset, compile both texts (deleting
// them), spacing pass, final checks, stamps and codes, compiled files.
model::EsitoMemorizza compila_scenario(model::DatiScenario& dati, const model::TestiDescrizione& testi,
                                       std::int32_t j, const ScriviFile& scrivi_file, const Errore& errore,
                                       const PianoPronto& piano_pronto = {});

// Only memorizza_dati, the compile of both texts into the tables, with the
// plan flag `j`: no spacing pass, no checks, no files.
void compila_testi(model::DatiScenario& dati, const model::TestiDescrizione& testi, std::int32_t j);

}  // namespace scenario::compile
