// `scenario codifica`'s reader on arbitrary text: it refuses with a JSON
// path or gives tables whose encoded bytes are a file of their kind, and
// that file shown as JSON and read again gives the same bytes.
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

namespace {

using namespace scenario;

void richiedi(bool condizione) {
  if (!condizione) std::abort();
}

std::string codificato(const tool::FileDaJson& f) {
  platform::StringSink sink;
  tool::codifica_file(f, sink);
  return std::move(sink.bytes());
}

// The file `bytes` of kind `tipo` as mostra writes it.
std::string mostrato(model::TipoFile tipo, std::string_view bytes) {
  std::ostringstream out;
  switch (tipo) {
    case model::TipoFile::celle: {
      const auto d = model::decodifica_celle(bytes);
      richiedi(d.valore.has_value());
      tool::scrivi_json_celle(out, *d.valore);
      break;
    }
    case model::TipoFile::stazioni: {
      const auto d = model::decodifica_stazioni(bytes);
      richiedi(d.valore.has_value());
      tool::scrivi_json_stazioni(out, *d.valore);
      break;
    }
    case model::TipoFile::piano: {
      const auto d = model::vista_piano(bytes);
      richiedi(d.valore.has_value());
      tool::scrivi_json_piano(out, *d.valore);
      break;
    }
  }
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view testo(reinterpret_cast<const char*>(data), size);
  tool::FileDaJson file;
  try {
    file = tool::leggi_json(testo);
  } catch (const tool::ErroreJson& errore) {
    richiedi(errore.percorso().rfind('$', 0) == 0);
    return 0;
  }
  const std::string bytes = codificato(file);
  richiedi(codificato(tool::leggi_json(mostrato(file.tipo, bytes))) == bytes);
  return 0;
}
