// `scenario mostra`: the three compiled files decoded for people (plain text)
// or for scripts (JSON, see formato_json.h).
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/file_compilati.h"
#include "model/limiti_file.h"
#include "model/tabelle.h"

namespace scenario::tool {

// Each writes its text as it goes and stops early when `out` fails.
void scrivi_testo_celle(std::ostream& out, const std::vector<model::Cella>& celle);
void scrivi_testo_stazioni(std::ostream& out, const model::TabellaStazioni& stazioni);
void scrivi_testo_piano(std::ostream& out, const model::VistaPiano& piano);

}  // namespace scenario::tool
