// The language server on the largest scenario the texts allow
// (bench/scenario_massimo.py): from an edit arriving to its diagnostics
// framed for the editor, the time an author waits once the debounce is over.
// bench/run holds it to 200 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "lsp/lsp_protocollo.h"
#include "lsp/lsp_prova.h"
#include "lsp/lsp_server.h"
#include "textio/cp1252.h"

namespace {

using namespace scenario;
using nlohmann::json;

std::string leggi(const std::string& percorso) {
  std::ifstream in(percorso, std::ios::binary);
  if (!in) throw std::runtime_error(percorso + ": missing (bench/scenario_massimo.py writes it)");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string uri_linea = "file:///massimo/Massimo_linea.txt";
const std::string uri_servizio = "file:///massimo/Massimo_1-.txt";

// A server with both texts open and compiled once.
class Editor {
 public:
  Editor()
      : server_(disco_, [this](const json& m) { inviati_ += tool::lsp::incornicia(m).size(); },
                {std::chrono::milliseconds(150)}) {
    manda({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}});
    apri(uri_linea, leggi(SCENARIO_MASSIMO "/linea.txt"));
    apri(uri_servizio, leggi(SCENARIO_MASSIMO "/servizio.txt"));
    passa();
  }

  void manda(json corpo) {
    tool::lsp::Letto l;
    l.tipo = tool::lsp::Letto::Tipo::messaggio;
    l.corpo = std::move(corpo);
    server_.ricevi(l, ora_);
  }
  // One keystroke at the start of line `riga`: a blank typed or taken back.
  void batti(const std::string& uri, int riga, bool togli) {
    const json inizio = {{"line", riga}, {"character", 0}};
    const json fine = {{"line", riga}, {"character", togli ? 1 : 0}};
    manda({{"jsonrpc", "2.0"},
           {"method", "textDocument/didChange"},
           {"params",
            {{"textDocument", {{"uri", uri}, {"version", ++versione_}}},
             {"contentChanges",
              {{{"range", {{"start", inizio}, {"end", fine}}}, {"text", togli ? "" : " "}}}}}}});
  }
  // The debounce runs out.
  void passa() {
    ora_ += std::chrono::seconds(1);
    server_.scadi(ora_);
  }
  std::size_t inviati() const { return inviati_; }

 private:
  void apri(const std::string& uri, const std::string& cp1252) {
    manda({{"jsonrpc", "2.0"},
           {"method", "textDocument/didOpen"},
           {"params",
            {{"textDocument",
              {{"uri", uri},
               {"languageId", "scenario"},
               {"version", 1},
               {"text", textio::from_cp1252(cp1252)}}}}}});
  }

  tool::lsp::DiscoInMemoria disco_;
  tool::lsp::ServerLsp server_;
  tool::lsp::ServerLsp::Istante ora_{};
  int versione_ = 1;
  std::size_t inviati_ = 0;
};

// An edit of one text; the pair is compiled again and both files'
// diagnostics go out.
void diagnostiche_dopo_una_modifica(benchmark::State& state, const std::string& uri) {
  Editor editor;
  bool togli = false;
  for (auto _ : state) {
    editor.batti(uri, 500, togli);
    editor.passa();
    togli = !togli;
  }
  state.counters["byte_inviati"] = static_cast<double>(editor.inviati());
}

void BM_DiagnosticheDopoUnaModificaDelServizio(benchmark::State& state) {
  diagnostiche_dopo_una_modifica(state, uri_servizio);
}
BENCHMARK(BM_DiagnosticheDopoUnaModificaDelServizio)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DiagnosticheDopoUnaModificaDellaLinea(benchmark::State& state) {
  diagnostiche_dopo_una_modifica(state, uri_linea);
}
BENCHMARK(BM_DiagnosticheDopoUnaModificaDellaLinea)->Unit(benchmark::kMillisecond)->UseRealTime();

// A hover on a signal line after an edit: the compile it needs, then the
// explanation of the field and of its cell.
void BM_HoverDopoUnaModifica(benchmark::State& state) {
  Editor editor;
  bool togli = false;
  for (auto _ : state) {
    editor.batti(uri_servizio, 500, togli);
    editor.manda(
        {{"jsonrpc", "2.0"},
         {"id", 2},
         {"method", "textDocument/hover"},
         {"params",
          {{"textDocument", {{"uri", uri_servizio}}}, {"position", {{"line", 2400}, {"character", 2}}}}}});
    togli = !togli;
  }
}
BENCHMARK(BM_HoverDopoUnaModifica)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
