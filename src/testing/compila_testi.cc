#include "testing/compila_testi.h"

#include "compile/testi_predefiniti.h"
#include "model/nomi_predefiniti.h"

namespace scenario::testing {

std::string righe(std::initializer_list<std::string_view> linee) {
  std::string testo;
  for (const auto l : linee) {
    testo += l;
    testo += "\r\n";
  }
  return testo;
}

compile::ScriviFile scrivi_in(std::map<std::string, std::string>& file) {
  return [&file](const std::vector<model::FileCompilato>& scritti) {
    for (const auto& f : scritti) {
      platform::StringSink sink;
      f.codifica(sink);
      file[f.nome] = std::move(sink.bytes());
    }
  };
}

Risultato compila(const char* linea, const char* servizio, std::int32_t j, std::string nome,
                  std::string treno) {
  Risultato r;
  if (linea) r.testi.linea = linea;
  if (servizio) r.testi.servizio = servizio;
  r.dati.nome_scenario = std::move(nome);
  r.dati.numero_treno = std::move(treno);
  const auto errore = [&](std::string_view numero) { r.errori_finali.emplace_back(numero); };
  r.esito = compile::compila_scenario(r.dati, r.testi, j, scrivi_in(r.file_scritti), errore);
  return r;
}

Risultato compila(const std::string& linea, const std::string& servizio, std::int32_t j) {
  return compila(linea.c_str(), servizio.c_str(), j);
}

model::DatiScenario compila_solo(const std::string& linea, const std::string& servizio, std::int32_t j) {
  model::TestiInMemoria testi(linea, servizio);
  model::DatiScenario dati;
  dati.nome_scenario = model::nome_scenario_predefinito;
  dati.numero_treno = model::numero_treno_predefinito;
  compile::compila_testi(dati, testi, j);
  return dati;
}

std::string testo_linea_predefinito() { return compile::testo_linea_predefinito(); }
std::string testo_servizio_predefinito() { return compile::testo_servizio_predefinito(); }

}  // namespace scenario::testing
