// The compiled files as JSON, for scripts, laid out as
// docs/compiled-files.schema.json describes: every member of every cell and
// record and every element of the plan, exact, and beside the raw values
// what they mean (first metres, km/h, per mille, the objects' own values,
// each record's kind, the general block by meaning). `scenario codifica`
// reads it back (leggi_json.h): the raw values are the file, the rest must
// agree with them.
//
// Texts are the record's code page 1252 bytes converted to UTF-8, which is
// one-to-one. A plan element is null (tag 0), an integer (tag 2) or a
// floating-point number (tag 5) printed so that it reads back to the same
// double; a tag-5 value that is not finite is the string "0x" followed by the
// 16 hex digits of its bits, since JSON has no number for it.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/blocco_generale.h"
#include "model/file_compilati.h"
#include "model/tabelle.h"

namespace scenario::tool {

// Each writes the JSON a piece at a time (a cell, a record, a plan element),
// laid out as nlohmann's dump(1) lays out the whole, and stops early when
// `out` fails.
void scrivi_json_celle(std::ostream& out, const std::vector<model::Cella>& celle);
void scrivi_json_stazioni(std::ostream& out, const model::TabellaStazioni& stazioni);
void scrivi_json_piano(std::ostream& out, const model::VistaPiano& piano);

// One cell, one record, one plan element as the files' JSON has them.
nlohmann::ordered_json cella_in_json(std::size_t indice, const model::Cella& cella);
nlohmann::ordered_json record_in_json(std::size_t numero, const model::RecordStazione& record);
nlohmann::ordered_json elemento_in_json(const model::ElementoPiano& elemento);

// What the position an author wrote for the object of cell `indice` was:
// the multiple of 50 that the cell rule puts there (p / 50 + 1 for the
// point objects, p / 50 for an abbattimento point); nullopt for a cell
// without such an object.
std::optional<std::int64_t> posizione_scritta(std::size_t indice, const model::Cella& cella);

// The object of a cell by its values: what each kind packs, undone; null
// for an empty cell or an unknown kind.
nlohmann::ordered_json oggetto_in_json(std::size_t indice, const model::Cella& cella);

// The kind of a record: "generale" (81 to 86), "libero" (all zero, no text),
// "cartello" (only a text) or "stazione".
const char* tipo_record(std::size_t numero, const model::RecordStazione& record);

// The general block by meaning, nested: "progressiva_tre": {"primo", ...}.
using model::membri_generali;
using model::MembroGenerale;
nlohmann::ordered_json blocco_generale_in_json(const model::TabellaStazioni& stazioni);

}  // namespace scenario::tool
