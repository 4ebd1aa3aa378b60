// Test support: a JSON text held to docs/compiled-files.schema.json, with
// Debian's python3-jsonschema (scripts/setup installs it).
#pragma once

#include <string>

namespace scenario::testing {

// "" when `json` is valid against the schema, else what the validator says.
std::string errori_schema(const std::string& json);

}  // namespace scenario::testing
