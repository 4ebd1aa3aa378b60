// The decompiler (`scenario decompila`) on arbitrary files: the input
// stands in turn for the cell file, the station file and the route plan of
// the built-in scenario's set, the other two files being the compile's own,
// and once more as bit flips over the clean cell file. Every run ends with
// texts or with a worded place; texts compile, on their own, to the very
// bytes they were made from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "decompile/decompila.h"
#include "model/nomi_predefiniti.h"
#include "route/dati_linea.h"
#include "service/dati_treno.h"
#include "textio/tabella_righe.h"

namespace {

using namespace scenario;

void richiedi(bool condizione) {
  if (!condizione) std::abort();
}

const std::string nome{model::nome_scenario_predefinito};
const std::string treno{model::numero_treno_predefinito};

const decompile::FileDelSet& set_predefinito(bool con_piano) {
  static const auto compila = [](bool piano) {
    return *decompile::compila_in_memoria(textio::testo_tabella_righe(route::tabella_linea()),
                                          textio::testo_tabella_righe(service::tabella_treno()), piano, nome,
                                          treno);
  };
  static const decompile::FileDelSet con = compila(true), senza = compila(false);
  return con_piano ? con : senza;
}

void decompila(const decompile::FileDelSet& f) {
  const decompile::SetCompilato set{
      f.celle, f.stazioni, f.piano ? std::optional<std::string_view>(*f.piano) : std::nullopt, nome, treno};
  const auto esito = decompile::decompila(set);
  richiedi(esito.testi.has_value() != esito.rifiuto.has_value());
  if (esito.rifiuto) {
    richiedi(!esito.rifiuto->luogo.empty() && !esito.rifiuto->motivo.empty());
    return;
  }
  const auto di_nuovo = decompile::compila_in_memoria(esito.testi->linea, esito.testi->servizio,
                                                      esito.testi->con_piano, nome, treno);
  richiedi(di_nuovo.has_value() && *di_nuovo == f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  decompila(set_predefinito(true));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // As the cell file and the station file of a set without the plan, so
  // that each run stays short; as the plan beside the compile's own files.
  auto f = set_predefinito(false);
  f.celle = bytes;
  decompila(f);
  f = set_predefinito(false);
  f.stazioni = bytes;
  decompila(f);
  f = set_predefinito(true);
  f.piano = bytes;
  decompila(f);
  // As flips of the clean cells: pairs of (offset, mask) bytes.
  f = set_predefinito(false);
  for (std::size_t i = 0; i + 2 < size; i += 3) {
    const std::size_t at = (std::size_t{data[i]} << 8 | data[i + 1]) % f.celle.size();
    f.celle[at] = static_cast<char>(f.celle[at] ^ data[i + 2]);
  }
  decompila(f);
  return 0;
}
