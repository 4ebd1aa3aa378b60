// The whole compile on arbitrary texts: route and service text, compiled
// with the plan (j = 1) and without it (j = 0), then the spacing pass, the
// final checks, the codes and the three encoders, all in memory.
//
// Input: the route text, a NUL byte, the service text. Without a NUL byte
// the whole input is the route text and the service text is empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "compile/compila_scenario.h"
#include "model/aritmetica.h"
#include "model/codici_errore.h"
#include "model/dati_scenario.h"
#include "model/file_compilati.h"
#include "model/memorizza_percorso.h"
#include "model/nomi_predefiniti.h"
#include "model/testi_descrizione.h"
#include "platform/file_system.h"
#ifdef SCENARIO_FUZZ_DIAGNOSTICHE
#include "diagnostics/controllo.h"
#include "diagnostics/diagnostica.h"
#endif

namespace {

using namespace scenario;

constexpr std::string_view nome_scenario = model::nome_scenario_predefinito;
constexpr std::string_view numero_treno = model::numero_treno_predefinito;

void richiedi(bool condizione) {
  if (!condizione) std::abort();
}

struct Esito {
  model::DatiScenario dati;
  model::EsitoMemorizza esito{};
  std::vector<std::string> errori_finali;
  std::map<std::string, std::string> file_scritti;
  model::TestiInMemoria testi;
};

// The generator's wiring, with the files collected instead of written.
void compila(std::string_view linea, std::string_view servizio, std::int32_t j, Esito& e) {
  e.testi.linea = std::string(linea);
  e.testi.servizio = std::string(servizio);
  e.dati.nome_scenario = nome_scenario;
  e.dati.numero_treno = numero_treno;
  const auto scrivi_file = [&](const std::vector<model::FileCompilato>& file) {
    for (const auto& f : file) {
      platform::StringSink sink;
      f.codifica(sink);
      richiedi(e.file_scritti.emplace(f.nome, std::move(sink.bytes())).second);
    }
  };
  const auto errore = [&](std::string_view numero) { e.errori_finali.emplace_back(numero); };
  e.esito = compile::compila_scenario(e.dati, e.testi, j, scrivi_file, errore);
}

void controlla_celle(const Esito& e) {
  const auto& bytes = e.file_scritti.at(model::nome_file_celle(nome_scenario, numero_treno));
  const auto n = e.dati.celle_percorso.ultima_cella();
  richiedi(bytes.size() == model::byte_per_cella * (static_cast<std::size_t>(n) + 1));
  const auto celle = model::decodifica_celle(bytes);
  richiedi(celle.valore && *celle.valore == e.dati.celle_percorso.celle());
}

void controlla_stazioni(const Esito& e) {
  const auto& bytes = e.file_scritti.at(model::nome_file_stazioni(nome_scenario, numero_treno));
  const auto stazioni = model::decodifica_stazioni(bytes);
  richiedi(stazioni.valore && *stazioni.valore == e.dati.tabella_stazioni);
}

// The plan file read straight from its bytes: two rows, each metres 0 and
// 1 as integers (tag 2), then computed points (tag 5), then empty metres
// (tag 0), both rows filled alike and as long as the cells' metres. The
// full decoder has a fuzzer of its own; this walk is all the compile needs.
struct RigaPiano {
  std::size_t metri = 0;
  std::size_t pieni = 0;
};

std::uint16_t tag_a(std::string_view bytes, std::size_t i) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                    static_cast<unsigned char>(bytes[i + 1]) << 8);
}

// Reads one row of `metri` elements from `i`; returns where it ends.
std::size_t leggi_riga(std::string_view bytes, std::size_t i, std::size_t metri, RigaPiano& riga) {
  int fase = 0;  // 0: integers, 1: doubles, 2: empty
  for (riga.metri = 0; riga.metri < metri; ++riga.metri) {
    richiedi(i + 2 <= bytes.size());
    const std::uint16_t tag = tag_a(bytes, i);
    i += 2;
    if (tag == 2) {
      richiedi(fase == 0 && riga.pieni < 2);
      i += 2;
    } else if (tag == 5) {
      richiedi(fase <= 1 && riga.pieni >= 2);
      fase = 1;
      i += 8;
    } else {
      richiedi(tag == 0);
      fase = 2;
      continue;
    }
    ++riga.pieni;
  }
  richiedi(i <= bytes.size());
  return i;
}

void controlla_piano(const Esito& e, std::int32_t j) {
  const auto nome = model::nome_file_piano(nome_scenario);
  if (j == 0) {
    richiedi(e.file_scritti.count(nome) == 0);
    return;
  }
  const std::string_view bytes = e.file_scritti.at(nome);
  // Metres 0 to E with E = L + 7000, whose cell is the last one, N.
  std::size_t metri = 0;
  for (std::size_t i = 0; i + 2 <= bytes.size();) {
    const auto tag = tag_a(bytes, i);
    i += tag == 2 ? 4 : tag == 5 ? 10 : 2;
    ++metri;
  }
  richiedi(metri % 2 == 0);
  metri /= 2;
  richiedi(metri > 0);
  richiedi(model::cella_di(static_cast<std::int64_t>(metri) - 1) == e.dati.celle_percorso.ultima_cella());
  RigaPiano righe[2];
  const std::size_t meta = leggi_riga(bytes, 0, metri, righe[0]);
  richiedi(leggi_riga(bytes, meta, metri, righe[1]) == bytes.size());
  richiedi(righe[0].pieni == righe[1].pieni);
}

#ifdef SCENARIO_FUZZ_DIAGNOSTICHE
// The diagnostics only listen: with the collector listening, the compile
// leaves the same error state and the same bytes, and every form of the
// diagnostics can be made.
void controlla_diagnostiche(std::string_view linea, std::string_view servizio, std::int32_t j,
                            const Esito& e) {
  const tool::TestoAutore l{"linea.txt", std::string(linea)};
  const tool::TestoAutore s{"servizio.txt", std::string(servizio)};
  tool::OpzioniControllo opzioni;
  opzioni.j = j;
  std::map<std::string, std::string> file;
  const auto c =
      tool::controlla_testi(l, s, opzioni, [&](const std::vector<model::FileCompilato>& da_scrivere) {
        for (const auto& f : da_scrivere) {
          platform::StringSink sink;
          f.codifica(sink);
          file[f.nome] = std::move(sink.bytes());
        }
      });
  richiedi(file == e.file_scritti);
  richiedi(c->dati.codice_errore == e.dati.codice_errore);
  richiedi(c->dati.posizione_errore == e.dati.posizione_errore);
  richiedi(c->esito == e.esito);
  (void)tool::in_testo(c->raccolta, {});
  (void)tool::in_json(c->raccolta, {});
  (void)tool::in_sarif(c->raccolta, {}).dump();
  // A refusal is always shown.
  if (e.dati.codice_errore != 0) richiedi(tool::ha_errori(c->raccolta, {}));
}
#endif

void controlla(std::string_view linea, std::string_view servizio, std::int32_t j) {
  Esito e;
  compila(linea, servizio, j, e);
#ifdef SCENARIO_FUZZ_DIAGNOSTICHE
  controlla_diagnostiche(linea, servizio, j, e);
#endif
  // Every path through the route half deletes the route text.
  richiedi(!e.testi.linea);
  if (e.dati.codice_errore != 0) {
    richiedi(model::significato_codice(e.dati.codice_errore) != nullptr);
    richiedi(!model::descrivi_rifiuto(e.dati).empty());
  }
  switch (e.esito) {
    case model::EsitoMemorizza::celle_assenti:
    case model::EsitoMemorizza::errore_finale:
      richiedi(e.file_scritti.empty());
      richiedi((e.esito == model::EsitoMemorizza::errore_finale) == !e.errori_finali.empty());
      return;
    case model::EsitoMemorizza::file_scritti: break;
  }
  richiedi(e.errori_finali.empty());
  richiedi(e.file_scritti.size() == (j != 0 ? 3u : 2u));
  controlla_celle(e);
  controlla_stazioni(e);
  controlla_piano(e, j);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto separatore = input.find('\0');
  const auto linea = input.substr(0, separatore);
  const auto servizio =
      separatore == std::string_view::npos ? std::string_view{} : input.substr(separatore + 1);
  controlla(linea, servizio, 1);
  controlla(linea, servizio, 0);
  return 0;
}
