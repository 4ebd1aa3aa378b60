// The compiled files as JSON, for scripts: every member of every cell and
// record and every element of the plan, exact, and back again.
//
// Texts are the record's code page 1252 bytes converted to UTF-8, which is
// one-to-one. A plan element is null (tag 0), an integer (tag 2) or a
// floating-point number (tag 5) printed so that it reads back to the same
// double; a tag-5 value that is not finite is the string "0x" followed by the
// 16 hex digits of its bits, since JSON has no number for it.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "model/file_compilati.h"
#include "model/tabelle.h"

namespace scenario::tool {

nlohmann::ordered_json celle_in_json(const std::vector<model::Cella>& celle);
nlohmann::ordered_json stazioni_in_json(const model::TabellaStazioni& stazioni);
nlohmann::ordered_json piano_in_json(const model::PianoDecodificato& piano);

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
