// What a scenario's two names may be.
#pragma once

#include <string>

namespace scenario::model {

// Checks a --nome / --treno value: it must fit code page 1252, a record's
// 16-bit length, and a file name. Returns what is wrong, or "" (the form of a
// CLI11 check).
std::string verifica_nome(const std::string& valore);

}  // namespace scenario::model
