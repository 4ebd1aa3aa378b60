// The language server's parser of large bodies, which reads a body as it
// arrives, against the library's parser of a body held whole: for any bytes,
// both find a message or both an error, and the same message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "lsp/lsp_protocollo.h"

using scenario::tool::lsp::Letto;
using scenario::tool::lsp::LettoreMessaggi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string corpo(reinterpret_cast<const char*>(data), size);
  std::istringstream in("Content-Length: " + std::to_string(size) + "\r\n\r\n" + corpo);
  // Every body goes to the large bodies' parser.
  const Letto grande = LettoreMessaggi(*in.rdbuf(), 0).leggi();
  const Letto intero = scenario::tool::lsp::interpreta_corpo(corpo);
  if (grande.tipo != intero.tipo) std::abort();
  if (grande.tipo == Letto::Tipo::messaggio && grande.corpo != intero.corpo) std::abort();
  if (grande.tipo == Letto::Tipo::errore && grande.codice != intero.codice) std::abort();
  return 0;
}
