#include "testing/compila_testi.h"

#include "route/compila_linea.h"
#include "route/dati_linea.h"
#include "service/compila_servizio.h"
#include "service/dati_treno.h"
#include "textio/tabella_righe.h"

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
  const auto testi = testi_di(r.fs);
  model::ServiziMemorizza servizi;
  servizi.memorizza_dati = [&](model::DatiScenario& dati) {
    route::memorizza_dati(dati, testi, service::compila_servizio);
  };
  servizi.errore = [&](model::DatiScenario&, std::string_view numero) {
    r.errori_finali.emplace_back(numero);
  };
  servizi.scrivi_file = [&](const std::string& nome_file, std::string_view bytes) {
    r.file_scritti[nome_file] = std::string(bytes);
  };
  r.esito = model::memorizza_percorso(r.dati, j, servizi);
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
  dati.nome_scenario = "Vela_Colle Ombra";
  dati.numero_treno = "40318";
  dati.j = j;
  route::memorizza_dati(dati, testi_di(fs), service::compila_servizio);
  return dati;
}

std::string testo_linea_predefinito() { return textio::testo_tabella_righe(route::tabella_linea()); }
std::string testo_servizio_predefinito() { return textio::testo_tabella_righe(service::tabella_treno()); }

}  // namespace scenario::testing
