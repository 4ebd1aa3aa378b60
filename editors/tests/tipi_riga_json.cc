// tipi_riga_json: the line-kind tables of both texts and their section
// headers as JSON, for the editors' tests, which check that every kind the
// compile recognises gets its colour in each editor. A test tool, never
// installed.
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "route/righe_linea.h"
#include "service/righe_servizio.h"

namespace {

const char* sezione(scenario::model::Sezione s) {
  switch (s) {
    case scenario::model::Sezione::generale: return "generale";
    case scenario::model::Sezione::oggetti: return "oggetti";
    case scenario::model::Sezione::servizio: return "servizio";
  }
  return "";
}

nlohmann::ordered_json testo(std::span<const scenario::model::TipoRiga* const> tipi,
                             std::span<const char* const> sezioni) {
  nlohmann::ordered_json t;
  t["sezioni"] = nlohmann::ordered_json::array();
  for (const char* s : sezioni) t["sezioni"].push_back(s);
  t["tipi"] = nlohmann::ordered_json::array();
  for (const auto* tipo : tipi) {
    nlohmann::ordered_json pezzi = nlohmann::ordered_json::array();
    for (const char* pezzo : tipo->pezzi) {
      if (pezzo) pezzi.push_back(pezzo);
    }
    t["tipi"].push_back({{"nome", tipo->nome},
                         {"sezione", sezione(tipo->sezione)},
                         {"scritta", tipo->scritta},
                         {"pezzi", pezzi},
                         {"maiuscole", tipo->maiuscole},
                         {"campi", tipo->campi.size()},
                         {"separati_da_spazi", tipo->separati_da_spazi}});
  }
  return t;
}

}  // namespace

int main() {
  nlohmann::ordered_json j;
  j["linea"] = testo(scenario::route::tipi_riga_linea(), scenario::route::sezioni_linea());
  j["servizio"] = testo(scenario::service::tipi_riga_servizio(), scenario::service::sezioni_servizio());
  std::cout << j.dump(2) << "\n";
  return std::cout ? 0 : 3;
}
