#include "model/nomi_scenario.h"

#include "model/tabelle.h"
#include "textio/cp1252.h"

namespace scenario::model {

std::string verifica_nome(const std::string& valore) {
  const auto bytes = textio::try_to_cp1252(valore);
  if (!bytes) return "contiene caratteri che la code page 1252 non ha";
  if (bytes->size() > lunghezza_massima_testo) return "supera 65535 caratteri";
  // Either separator would move the files out of the output folder.
  if (valore.find_first_of("/\\") != std::string::npos) {
    return "non può contenere '/' o '\\': entra nei nomi dei file";
  }
  return "";
}

}  // namespace scenario::model
