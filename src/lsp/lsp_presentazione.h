// What the editor shows about a text: the hover's explanation of a field,
// the outline of the lines, the keywords it offers. Everything about a line
// kind comes from the compile's tables of line kinds, everything about a
// compiled line from the diagnostics' collector.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "diagnostics/controllo.h"
#include "lsp/lsp_schema.h"
#include "lsp/lsp_testi.h"

namespace scenario::tool::lsp {

// A hover: Markdown, and the field it explains (offsets in the text).
struct Spiegazione {
  std::string testo;
  textio::Span campo;
};

// Where a byte of a text is, as the author reads it ("X_linea.txt:12"), for
// "written by" lines.
using LuogoTesto = std::function<std::string(model::Testo testo, std::size_t offset)>;

// The field of text `testo` at byte `offset` as the compile read it: what
// it is, its value, and for a line that placed something the cells it wrote
// and what else is in them. nullopt when the compile read no field there.
std::optional<Spiegazione> spiega_campo(const Controllo& controllo, model::Testo testo, std::size_t offset,
                                        const LuogoTesto& luogo);

// The same from the outline alone, for fields the compile never read.
std::optional<Spiegazione> spiega_schema(const std::vector<RigaSchema>& schema, std::string_view testo,
                                         std::size_t offset);

// The DocumentSymbol tree: sections, and under them their lines.
nlohmann::json simboli_documento(const std::vector<RigaSchema>& schema, std::string_view testo,
                                 const IndiceRighe& indice);

// The CompletionItems at a place: keywords of the part of the text and
// section heads, while the keyword field is being written.
nlohmann::json completamenti(const std::vector<RigaSchema>& schema, Genere genere, const IndiceRighe& indice,
                             PosizioneLsp posizione);

}  // namespace scenario::tool::lsp
