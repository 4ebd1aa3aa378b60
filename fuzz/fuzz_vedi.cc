// The viewer's page for arbitrary compiled tables: the first half of the
// input as cells, the second as plan points (two doubles each, up to the
// first that is not finite, as the tool reads a plan), one record's text
// from its last bytes. The page must hold its data block whole and read
// back to the same data, and every level of the plan must keep its ends.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "model/file_compilati.h"
#include "viewer/vedi_dati.h"

namespace {

using namespace scenario;

void richiedi(bool condizione) {
  if (!condizione) std::abort();
}

std::size_t conta(const std::string& testo, std::string_view pezzo) {
  std::size_t n = 0;
  for (auto at = testo.find(pezzo); at != std::string::npos; at = testo.find(pezzo, at + 1)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t byte_celle = size / 2 / model::byte_per_cella * model::byte_per_cella;
  tool::ScenarioCompilato s;
  s.nome_scenario = "fuzz";
  s.numero_treno = "1";
  auto celle = model::decodifica_celle(bytes.substr(0, byte_celle));
  if (!celle.valore) return 0;  // no cells at all
  s.celle = std::move(*celle.valore);
  std::vector<tool::PuntoPiano> punti;
  for (std::size_t at = byte_celle; at + 16 <= size; at += 16) {
    tool::PuntoPiano p;
    std::memcpy(&p.laterale, data + at, 8);
    std::memcpy(&p.lungo, data + at + 8, 8);
    if (!std::isfinite(p.laterale) || !std::isfinite(p.lungo)) break;
    punti.push_back(p);
  }
  s.piano = tool::piano_di_punti(punti);
  s.stazioni[80].nome_stazione = std::string(bytes.substr(size - std::min<std::size_t>(size, 40)));
  s.stazioni[1].posizione_stazione = size > 4 ? data[0] * 1000 : 0;
  s.stazioni[model::record_treno].fine_stazione = size > 8 ? data[1] * 4000 : 0;

  for (const auto& livello : tool::livelli_piano(punti)) {
    if (punti.empty()) break;
    richiedi(livello.metri.front() == 0 && livello.metri.back() == punti.size() - 1);
    for (std::size_t k = 1; k < livello.metri.size(); ++k) richiedi(livello.metri[k - 1] < livello.metri[k]);
  }

  const auto dati = tool::dati_pagina(s, nullptr, {});
  const std::string pagina = tool::pagina_html(dati);
  richiedi(conta(pagina, "</script") == 2);
  const std::string inizio = "<script type=\"application/json\" id=\"dati\">";
  const auto a = pagina.find(inizio);
  const auto b = pagina.find("</script>", a);
  richiedi(a != std::string::npos && b != std::string::npos);
  const auto letti = nlohmann::ordered_json::parse(pagina.substr(a + inizio.size(), b - a - inizio.size()));
  richiedi(letti["oggetti"].size() == dati["oggetti"].size());
  richiedi(letti["piano"]["metri"] == punti.size());
  return 0;
}
