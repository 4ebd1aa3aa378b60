#include "testing/schema_json.h"

#include <fstream>
#include <sstream>

#include "testing/cartella_temporanea.h"
#include "testing/processo.h"

namespace scenario::testing {

std::string errori_schema(const std::string& json) {
  CartellaTemporanea cartella;
  cartella.scrivi("documento.json", json);
  Comando c;
  // Debian's interpreter, where python3-jsonschema is installed.
  c.argomenti = {"/usr/bin/python3", std::string(SCENARIO_SOURCE_DIR) + "/src/testing/valida_schema.py",
                 std::string(SCENARIO_DOCS_DIR) + "/compiled-files.schema.json", cartella / "documento.json"};
  c.uscita = cartella / "uscita.txt";
  c.errore = cartella / "uscita.txt";
  const int stato = esegui_processo(c);
  const std::string detto = cartella.leggi("uscita.txt");
  if (stato == 0) return "";
  return detto.empty() ? "il validatore è finito con lo stato " + std::to_string(stato) : detto;
}

}  // namespace scenario::testing
