// `scenario mostra`: the three compiled files decoded for people (plain text)
// or for scripts (JSON, see formato_json.h).
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/file_compilati.h"
#include "model/tabelle.h"

namespace scenario::tool {

enum class TipoFile { celle, stazioni, piano };

// The kind of compiled file a name gives: ".sim" the stations,
// "_linea.dat" the plan, any other ".dat" the cells.
std::optional<TipoFile> tipo_dal_nome(const std::string& percorso);

// The most bytes a file of the kind may have (limiti_file.h).
std::size_t byte_massimi(TipoFile tipo);
// Why a file of `byte` bytes or more is no file of the kind.
std::string troppo_grande(TipoFile tipo);

// Each writes its text as it goes and stops early when `out` fails.
void scrivi_testo_celle(std::ostream& out, const std::vector<model::Cella>& celle);
void scrivi_testo_stazioni(std::ostream& out, const model::TabellaStazioni& stazioni);
void scrivi_testo_piano(std::ostream& out, const model::VistaPiano& piano);

}  // namespace scenario::tool
