// What a scenario's two names may be.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scenario::model {

// Checks a --nome / --treno value: it must fit code page 1252, a record's
// 16-bit length, and a file name. Returns what is wrong, or "" (the form of a
// CLI11 check).
std::string verifica_nome(const std::string& valore);

enum class GenereTesto { sconosciuto, linea, servizio };

// The names a text's file name carries when it follows the generator's
// pattern: "NOME_linea.txt" (a route text), "NOME_TRENO-.txt" (a service
// text). The names are not checked: see verifica_nome.
struct NomiDelTesto {
  GenereTesto genere = GenereTesto::sconosciuto;
  std::string scenario;
  std::string treno;  // a service text's only
};
NomiDelTesto nomi_del_testo(const std::string& file);

// The scenario and train of every compiled set among the file names of a
// folder ("NOME_TRENO.sim" with its "NOME_TRENO.dat"), in name order.
std::vector<std::pair<std::string, std::string>> set_compilati(const std::vector<std::string>& file);

}  // namespace scenario::model
