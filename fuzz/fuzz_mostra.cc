// What `scenario mostra` prints for arbitrary bytes: each file kind decoded,
// then shown as text and as JSON, as the tool writes them, a piece at a
// time. `scenario codifica` must read that JSON back to the very same file,
// since scripts edit it and rebuild the file from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "json/formato_json.h"
#include "json/leggi_json.h"
#include "model/file_compilati.h"
#include "platform/file_system.h"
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

// The JSON through codifica's reader and the encoders: the bytes it writes.
std::string ricodificato(const std::string& testo) {
  platform::StringSink sink;
  tool::codifica_file(tool::leggi_json(testo), sink);
  return std::move(sink.bytes());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (const auto celle = model::decodifica_celle(bytes); celle.valore) {
    richiedi(!scritto(tool::scrivi_testo_celle, *celle.valore).empty());
    richiedi(ricodificato(scritto(tool::scrivi_json_celle, *celle.valore)) == bytes);
  }
  if (const auto stazioni = model::decodifica_stazioni(bytes); stazioni.valore) {
    richiedi(!scritto(tool::scrivi_testo_stazioni, *stazioni.valore).empty());
    richiedi(ricodificato(scritto(tool::scrivi_json_stazioni, *stazioni.valore)) == bytes);
  }
  if (const auto piano = model::vista_piano(bytes); piano.valore) {
    richiedi(!scritto(tool::scrivi_testo_piano, *piano.valore).empty());
    richiedi(ricodificato(scritto(tool::scrivi_json_piano, *piano.valore)) == bytes);
  }
  return 0;
}
