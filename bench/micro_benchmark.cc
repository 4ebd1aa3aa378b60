// Micro-benchmarks of the compile's hot paths, sized like the longest route
// the texts allow (1,000,000 m: a plan of about a million points per row and
// 20,141 cells).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "model/dati_scenario.h"
#include "model/distanzia_segnali.h"
#include "model/file_compilati.h"
#include "route/profilo.h"
#include "route/stato_linea.h"
#include "service/memo_rallentamento.h"
#include "service/memo_segnale.h"
#include "textio/lettore_campi.h"

namespace {

using namespace scenario;

constexpr std::int32_t lunghezza_massima = 1'000'000;
constexpr std::int32_t ultimo_metro = lunghezza_massima + 7000;
constexpr std::int32_t ultima_cella = ultimo_metro / 50;

// Signal lines as the service text writes them, `righe` of them.
std::string testo_segnali(int righe) {
  std::string testo;
  for (int i = 1; i <= righe; ++i) {
    testo += fmt::format("segnale,   {},   2, {}, 1,  1, 0,    2,  2,1,1, 230\r\n", 1500 * i, i % 10);
  }
  return testo;
}

void BM_LettoreCampi(benchmark::State& state) {
  const std::string testo = testo_segnali(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    textio::LettoreCampi lettore(testo);
    std::int64_t somma = 0;
    while (!lettore.fine_file()) {
      benchmark::DoNotOptimize(lettore.leggi_testo());
      for (int campo = 0; campo < 11; ++campo) somma += lettore.leggi_32();
    }
    benchmark::DoNotOptimize(somma);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(testo.size()));
}
BENCHMARK(BM_LettoreCampi)->Arg(1000)->Arg(20000);

// A full plan of the longest route: a 200 m curve every 400 m, the classes
// in turn, then the straight end fill.
void costruisci_piano(model::DatiScenario& dati) {
  route::StatoLinea stato;
  dati.profilo_linea.dimensiona(ultimo_metro);
  dati.profilo_linea.imposta_primi_punti();
  for (std::int64_t s = 100; s + 200 < lunghezza_massima; s += 400) {
    const double k = route::curvatura_classe(1 + static_cast<int>(s / 400) % 6);
    route::passo_curva(dati, stato, s, 200, (s / 400) % 2 ? -k : k);
  }
  route::riempimento_finale_piano(dati, stato);
}

void BM_PianoDelPercorso(benchmark::State& state) {
  model::DatiScenario dati;
  for (auto _ : state) {
    costruisci_piano(dati);
    benchmark::DoNotOptimize(dati.profilo_linea.metri_pieni());
  }
  state.SetItemsProcessed(state.iterations() * dati.profilo_linea.metri_pieni());
  state.counters["punti"] = dati.profilo_linea.metri_pieni();
}
BENCHMARK(BM_PianoDelPercorso)->Unit(benchmark::kMillisecond);

// Cells of the longest route with a slowdown every `passo` cells (60 km/h,
// 1000 m long, with its pre-warning run) and a signal every 30 cells.
model::DatiScenario celle_con_rallentamenti(std::int32_t passo) {
  model::DatiScenario dati;
  dati.celle_percorso.dimensiona(ultima_cella);
  for (std::int32_t x = 1600; x + 1000 < lunghezza_massima; x += passo * 50) {
    service::memo_rallentamento(dati, {x, 60, 1000, 1, 1, 0, {}});
  }
  for (std::int32_t p = 1525; p < lunghezza_massima; p += 1500) {
    service::memo_segnale(dati, {p, 2, 4, 1, 1, 0, 0, 0, 0, 0, 0, {}});
  }
  dati.codice_errore = 0;  // signals refused on slowdown cells do not matter here
  return dati;
}

void BM_DistanziaSegnali(benchmark::State& state) {
  const model::DatiScenario modello = celle_con_rallentamenti(static_cast<std::int32_t>(state.range(0)));
  model::DatiScenario dati;
  for (auto _ : state) {
    state.PauseTiming();
    dati.celle_percorso = modello.celle_percorso;
    state.ResumeTiming();
    model::distanzia_segnali(dati);
    benchmark::DoNotOptimize(dati.codice_errore);
  }
  state.SetItemsProcessed(state.iterations() * (ultima_cella + 1));
}
// Every 500 cells (25 km) as in the largest scenario, and as dense as the
// boards allow.
BENCHMARK(BM_DistanziaSegnali)->Arg(500)->Arg(60)->Unit(benchmark::kMicrosecond);

// Counts the bytes and keeps none: the encoder's own cost, without the 20 MB
// a string would hold.
class SinkCheConta : public platform::ByteSink {
 public:
  void append(std::string_view bytes) override {
    byte += bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  std::size_t byte = 0;
};

// The plan's points made again from its stretches, one pass.
void BM_RipercorriPiano(benchmark::State& state) {
  model::DatiScenario dati;
  costruisci_piano(dati);
  for (auto _ : state) {
    double somma = 0;
    dati.profilo_linea.ripercorri(
        [&](const double* x, const double* y, std::size_t n) { somma += x[n - 1] + y[n - 1]; });
    benchmark::DoNotOptimize(somma);
  }
  state.SetItemsProcessed(state.iterations() * dati.profilo_linea.metri_pieni());
}
BENCHMARK(BM_RipercorriPiano)->Unit(benchmark::kMillisecond);

// The same with the row 1 taken at its place, as a temporary file takes it:
// one pass over the plan for both rows.
class SinkInDueParti : public SinkCheConta {
 public:
  ByteSink* part_at(std::uint64_t) override { return &parte; }
  SinkCheConta parte;
};

void BM_CodificaPianoInUnPassaggio(benchmark::State& state) {
  model::DatiScenario dati;
  costruisci_piano(dati);
  std::size_t byte = 0;
  for (auto _ : state) {
    SinkInDueParti sink;
    model::codifica_piano(dati.profilo_linea, sink);
    byte = sink.byte + sink.parte.byte;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(byte));
}
BENCHMARK(BM_CodificaPianoInUnPassaggio)->Unit(benchmark::kMillisecond);

// The whole plan file in order (both rows, each made again from the stretches).
void BM_CodificaPiano(benchmark::State& state) {
  model::DatiScenario dati;
  costruisci_piano(dati);
  std::size_t byte = 0;
  for (auto _ : state) {
    SinkCheConta sink;
    model::codifica_piano(dati.profilo_linea, sink);
    byte = sink.byte;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(byte));
}
BENCHMARK(BM_CodificaPiano)->Unit(benchmark::kMillisecond);

void BM_CodificaStazioni(benchmark::State& state) {
  model::TabellaStazioni stazioni{};
  for (int r = 0; r < model::numero_record; ++r) {
    stazioni[r].posizione_stazione = 12000 * r;
    stazioni[r].nome_stazione = fmt::format("STAZIONE NUMERO {:02d}", r);
  }
  std::size_t byte = 0;
  for (auto _ : state) {
    const std::string file = model::codifica_stazioni(stazioni);
    byte = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(byte));
}
BENCHMARK(BM_CodificaStazioni);

void BM_CodificaCelle(benchmark::State& state) {
  const model::DatiScenario dati = celle_con_rallentamenti(500);
  std::size_t byte = 0;
  for (auto _ : state) {
    const std::string file = model::codifica_celle(dati.celle_percorso);
    byte = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(byte));
}
BENCHMARK(BM_CodificaCelle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
