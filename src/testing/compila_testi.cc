#include "testing/compila_testi.h"

#include "compile/compila_scenario.h"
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

namespace {

model::TestiDescrizione testi_di(platform::MemoryFileSystem& fs) {
  return {&fs, percorso_linea, percorso_servizio};
}

}  // namespace

Risultato compila(const char* linea, const char* servizio, std::int32_t j, std::string nome,
                  std::string treno) {
  Risultato r;
  if (linea) r.fs.files()[percorso_linea] = linea;
  if (servizio) r.fs.files()[percorso_servizio] = servizio;
  r.dati.nome_scenario = std::move(nome);
  r.dati.numero_treno = std::move(treno);
  const auto scrivi_file = [&](const std::vector<model::FileCompilato>& file) {
    for (const auto& f : file) {
      platform::StringSink sink;
      f.codifica(sink);
      r.file_scritti[f.nome] = std::move(sink.bytes());
    }
  };
  const auto errore = [&](std::string_view numero) { r.errori_finali.emplace_back(numero); };
  r.esito = compile::compila_scenario(r.dati, testi_di(r.fs), j, scrivi_file, errore);
  return r;
}

Risultato compila(const std::string& linea, const std::string& servizio, std::int32_t j) {
  return compila(linea.c_str(), servizio.c_str(), j);
}

model::DatiScenario compila_solo(const std::string& linea, const std::string& servizio, std::int32_t j) {
  platform::MemoryFileSystem fs;
  fs.files()[percorso_linea] = linea;
  fs.files()[percorso_servizio] = servizio;
  model::DatiScenario dati;
  dati.nome_scenario = model::nome_scenario_predefinito;
  dati.numero_treno = model::numero_treno_predefinito;
  compile::compila_testi(dati, testi_di(fs), j);
  return dati;
}

std::string testo_linea_predefinito() { return compile::testo_linea_predefinito(); }
std::string testo_servizio_predefinito() { return compile::testo_servizio_predefinito(); }

}  // namespace scenario::testing
