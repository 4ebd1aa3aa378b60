#include "testing/scenario_massimo.h"

#include <stdexcept>

#include "testing/processo.h"

namespace scenario::testing {

void scrivi_scenario_massimo(const std::string& cartella) {
  Comando c;
  c.argomenti = {"/usr/bin/env", "python3", std::string(SCENARIO_SOURCE_DIR) + "/bench/scenario_massimo.py",
                 cartella};
  if (esegui_processo(c) != 0) throw std::runtime_error("bench/scenario_massimo.py non ha scritto i testi");
}

}  // namespace scenario::testing
