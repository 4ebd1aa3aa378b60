// The language server on an arbitrary message stream: the frames are read,
// every message is handled and every due compile runs; whatever the bytes,
// nothing crashes, nothing is thrown out of the server, and every message it
// sends is a frame that reads back as the same JSON. With an even first byte
// the stream starts as an editor's does, with initialize and both texts
// opened, so the fuzzer reaches edits, hovers and completions at once.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "lsp/lsp_protocollo.h"
#include "lsp/lsp_prova.h"
#include "lsp/lsp_server.h"
#include "route/dati_linea.h"
#include "service/dati_treno.h"
#include "textio/cp1252.h"
#include "textio/tabella_righe.h"

namespace {

using namespace scenario;
using nlohmann::json;

void richiedi(bool condizione) {
  if (!condizione) std::abort();
}

const std::string& linea() {
  static const std::string t = textio::testo_tabella_righe(route::tabella_linea());
  return t;
}
const std::string& servizio() {
  static const std::string t = textio::testo_tabella_righe(service::tabella_treno());
  return t;
}

const std::string percorso_linea = "/f/Vela_Colle Ombra_linea.txt";
const std::string percorso_servizio = "/f/Vela_Colle Ombra_40318-.txt";

std::string apertura(const std::string& uri, const std::string& cp1252) {
  return tool::lsp::incornicia({{"jsonrpc", "2.0"},
                                {"method", "textDocument/didOpen"},
                                {"params",
                                 {{"textDocument",
                                   {{"uri", uri},
                                    {"languageId", "scenario"},
                                    {"version", 1},
                                    {"text", textio::from_cp1252(cp1252)}}}}}});
}

const std::string& preludio() {
  static const std::string p =
      tool::lsp::incornicia(
          {{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", json::object()}}) +
      apertura("file:///f/Vela_Colle%20Ombra_linea.txt", linea()) +
      apertura("file:///f/Vela_Colle%20Ombra_40318-.txt", servizio());
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view byte(reinterpret_cast<const char*>(data), size);
  std::string flusso = !byte.empty() && byte[0] % 2 == 0 ? preludio() : std::string();
  flusso.append(byte.substr(byte.empty() ? 0 : 1));

  tool::lsp::DiscoInMemoria disco;
  disco.file[percorso_linea] = linea();
  disco.file[percorso_servizio] = servizio();
  const auto invia = [](const json& m) {
    const std::string cornice = tool::lsp::incornicia(m);
    std::istringstream in(cornice);
    const tool::lsp::Letto l = tool::lsp::LettoreMessaggi(*in.rdbuf()).leggi();
    richiedi(l.tipo == tool::lsp::Letto::Tipo::messaggio);
    richiedi(l.corpo == m);
  };
  // Without the plan: its million points are the compile fuzzer's, and here
  // they would only slow the messages down.
  tool::lsp::ServerLsp server(disco, invia, {std::chrono::milliseconds(150), 0});
  std::istringstream in(flusso);
  tool::lsp::LettoreMessaggi lettore(*in.rdbuf());
  tool::lsp::ServerLsp::Istante ora{};
  for (int messaggi = 0; messaggi < 10000 && !server.finito(); ++messaggi) {
    const tool::lsp::Letto l = lettore.leggi();
    server.ricevi(l, ora);
    ora += std::chrono::milliseconds(100);
    server.scadi(ora);
    if (l.tipo == tool::lsp::Letto::Tipo::fine) break;
  }
  return 0;
}
