// The compiled files as JSON, for scripts: every member of every cell and
// record and every element of the plan, exact, and back again.
//
// Texts are the record's code page 1252 bytes converted to UTF-8, which is
// one-to-one. A plan element is null (tag 0), an integer (tag 2) or a
// floating-point number (tag 5) printed so that it reads back to the same
// double; a tag-5 value that is not finite is the string "0x" followed by the
// 16 hex digits of its bits, since JSON has no number for it.
#pragma once

#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/file_compilati.h"
#include "model/tabelle.h"

namespace scenario::tool {

// Each writes the JSON a piece at a time (a cell, a record, a plan element),
// laid out as nlohmann's dump(1) lays out the whole, and stops early when
// `out` fails.
void scrivi_json_celle(std::ostream& out, const std::vector<model::Cella>& celle);
void scrivi_json_stazioni(std::ostream& out, const model::TabellaStazioni& stazioni);
void scrivi_json_piano(std::ostream& out, const model::VistaPiano& piano);

// The inverse of the above; they throw nlohmann::json::exception or
// std::invalid_argument for JSON of another shape.
std::vector<model::Cella> celle_da_json(const nlohmann::ordered_json& json);
model::TabellaStazioni stazioni_da_json(const nlohmann::ordered_json& json);
model::PianoDecodificato piano_da_json(const nlohmann::ordered_json& json);

// The general block (records 81 to 86) by the meaning of each member.
struct MembroGenerale {
  const char* nome;
  int record;
  std::int64_t (*valore)(const model::RecordStazione&);
};
const std::vector<MembroGenerale>& membri_generali();

}  // namespace scenario::tool
