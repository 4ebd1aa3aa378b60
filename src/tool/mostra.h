// `scenario mostra`: the three compiled files decoded for people (plain text)
// or for scripts (JSON, see formato_json.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/file_compilati.h"
#include "model/tabelle.h"

namespace scenario::tool {

enum class TipoFile { celle, stazioni, piano };

// The kind of compiled file a name gives: ".sim" the stations,
// "_linea.dat" the plan, any other ".dat" the cells.
std::optional<TipoFile> tipo_dal_nome(const std::string& percorso);

std::string testo_celle(const std::vector<model::Cella>& celle);
std::string testo_stazioni(const model::TabellaStazioni& stazioni);
std::string testo_piano(const model::PianoDecodificato& piano);

}  // namespace scenario::tool
