// What `scenario mostra` prints for arbitrary bytes: each file kind decoded,
// then shown as text and as JSON, as the tool writes them, a piece at a time. The JSON must read back to the
// very same file, since scripts edit it and rebuild the file from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "model/file_compilati.h"
#include "tool/formato_json.h"
#include "tool/mostra.h"

namespace {

using namespace scenario;

void richiedi(bool condizione) {
  if (!condizione) std::abort();
}

// What one of mostra's writers prints for `valore`.
template <typename T>
std::string scritto(void (*scrivi)(std::ostream&, const T&), const T& valore) {
  std::ostringstream out;
  scrivi(out, valore);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using json = nlohmann::ordered_json;

  if (const auto celle = model::decodifica_celle(bytes); celle.valore) {
    richiedi(!scritto(tool::scrivi_testo_celle, *celle.valore).empty());
    const auto letto = json::parse(scritto(tool::scrivi_json_celle, *celle.valore));
    richiedi(model::codifica_celle(tool::celle_da_json(letto)) == bytes);
  }
  if (const auto stazioni = model::decodifica_stazioni(bytes); stazioni.valore) {
    richiedi(!scritto(tool::scrivi_testo_stazioni, *stazioni.valore).empty());
    const auto letto = json::parse(scritto(tool::scrivi_json_stazioni, *stazioni.valore));
    richiedi(model::codifica_stazioni(tool::stazioni_da_json(letto)) == bytes);
  }
  if (const auto piano = model::vista_piano(bytes); piano.valore) {
    richiedi(!scritto(tool::scrivi_testo_piano, *piano.valore).empty());
    const auto letto = json::parse(scritto(tool::scrivi_json_piano, *piano.valore));
    richiedi(model::codifica_piano(tool::piano_da_json(letto)) == bytes);
  }
  return 0;
}
