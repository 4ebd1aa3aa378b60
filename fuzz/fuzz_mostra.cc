// What `scenario mostra` prints for arbitrary bytes: each file kind decoded,
// then shown as text and as JSON. The JSON must read back to the very same
// file, since scripts edit it and rebuild the file from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// JSON through its text form and back, as a script would see it.
nlohmann::ordered_json rilette(const nlohmann::ordered_json& json) {
  return nlohmann::ordered_json::parse(json.dump(1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (const auto celle = model::decodifica_celle(bytes); celle.valore) {
    richiedi(!tool::testo_celle(*celle.valore).empty());
    richiedi(model::codifica_celle(tool::celle_da_json(rilette(tool::celle_in_json(*celle.valore)))) ==
             bytes);
  }
  if (const auto stazioni = model::decodifica_stazioni(bytes); stazioni.valore) {
    richiedi(!tool::testo_stazioni(*stazioni.valore).empty());
    richiedi(model::codifica_stazioni(
                 tool::stazioni_da_json(rilette(tool::stazioni_in_json(*stazioni.valore)))) == bytes);
  }
  if (const auto piano = model::decodifica_piano(bytes); piano.valore) {
    richiedi(!tool::testo_piano(*piano.valore).empty());
    richiedi(model::codifica_piano(tool::piano_da_json(rilette(tool::piano_in_json(*piano.valore)))) ==
             bytes);
  }
  return 0;
}
