// Test support: compiles route and service texts held in memory through the
// same steps the programs use, and reports what the compile left.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "compile/compila_scenario.h"
#include "model/dati_scenario.h"
#include "model/memorizza_percorso.h"
#include "model/nomi_predefiniti.h"
#include "model/testi_descrizione.h"

namespace scenario::testing {

// Lines joined with CR LF, each line ended by one.
std::string righe(std::initializer_list<std::string_view> linee);

struct Risultato {
  model::DatiScenario dati;
  model::EsitoMemorizza esito = model::EsitoMemorizza::file_scritti;
  std::vector<std::string> errori_finali;           // "1250" / "1251"
  std::map<std::string, std::string> file_scritti;  // compiled files by name
  model::TestiInMemoria testi;                      // the texts the compile left
};

// A writer of compiled files for a compile in memory: each file's bytes in
// `file`, by its name.
compile::ScriviFile scrivi_in(std::map<std::string, std::string>& file);

// Runs memorizza_percorso on the two texts (a text given as nullptr is
// absent). The texts start at 0 bytes when given as "".
Risultato compila(const char* linea, const char* servizio, std::int32_t j = 1,
                  std::string nome = std::string(model::nome_scenario_predefinito),
                  std::string treno = std::string(model::numero_treno_predefinito));
Risultato compila(const std::string& linea, const std::string& servizio, std::int32_t j = 1);

// Only the compile (memorizza_dati), without the pass, checks and files.
model::DatiScenario compila_solo(const std::string& linea, const std::string& servizio, std::int32_t j = 1);

// The built-in texts as the generator writes them.
std::string testo_linea_predefinito();
std::string testo_servizio_predefinito();

}  // namespace scenario::testing
