// The checks of a compiled set (`scenario verifica`) on arbitrary files: the
// input stands in turn for the cell file, the station file and the route
// plan of the built-in scenario's set, the other two files being the
// compile's own. Every check must end with its list of problems, each of
// them placed in a file and worded, whatever the bytes say; a set that is
// the compile's own has none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "diagnostics/controllo.h"
#include "model/file_compilati.h"
#include "model/memorizza_percorso.h"
#include "model/nomi_predefiniti.h"
#include "model/verifica_compilati.h"
#include "platform/file_system.h"
#include "route/dati_linea.h"
#include "service/dati_treno.h"
#include "textio/tabella_righe.h"

namespace {

using namespace scenario;

void richiedi(bool condizione) {
  if (!condizione) std::abort();
}

// The built-in scenario's three files, as the compile writes them.
const std::map<std::string, std::string>& file_predefiniti() {
  static const std::map<std::string, std::string> file = [] {
    std::map<std::string, std::string> scritti;
    const tool::TestoAutore linea{"linea.txt", textio::testo_tabella_righe(route::tabella_linea())};
    const tool::TestoAutore servizio{"servizio.txt", textio::testo_tabella_righe(service::tabella_treno())};
    tool::controlla_testi(linea, servizio, tool::OpzioniControllo{},
                          [&](const std::vector<model::FileCompilato>& compilati) {
                            for (const auto& f : compilati) {
                              platform::StringSink sink;
                              f.codifica(sink);
                              scritti[f.nome] = std::move(sink.bytes());
                            }
                          });
    return scritti;
  }();
  return file;
}

model::SetCompilato set_predefinito() {
  const auto& file = file_predefiniti();
  model::SetCompilato set;
  set.nome_scenario = std::string(model::nome_scenario_predefinito);
  set.numero_treno = std::string(model::numero_treno_predefinito);
  set.piano = file.at(model::nome_file_piano(set.nome_scenario));
  set.stazioni = file.at(model::nome_file_stazioni(set.nome_scenario, set.numero_treno));
  set.celle = file.at(model::nome_file_celle(set.nome_scenario, set.numero_treno));
  return set;
}

void verifica(const model::SetCompilato& set) {
  for (const auto& p : model::verifica_set(set)) richiedi(!p.messaggio.empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  richiedi(model::verifica_set(set_predefinito()).empty());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // As the cell file and as the station file, in a set compiled without
  // the plan, so that each run stays short.
  auto senza_piano = set_predefinito();
  senza_piano.piano.reset();
  senza_piano.con_piano = false;
  auto set = senza_piano;
  set.celle = bytes;
  verifica(set);
  set = senza_piano;
  set.stazioni = bytes;
  verifica(set);
  // As the plan, beside the compile's cells and stations.
  set = set_predefinito();
  set.piano = bytes;
  verifica(set);
  return 0;
}
