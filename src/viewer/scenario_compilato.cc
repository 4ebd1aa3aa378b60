#include "viewer/scenario_compilato.h"

#include <cmath>

#include "model/file_compilati.h"
#include "textio/cp1252.h"

namespace scenario::tool {
namespace {

constexpr std::size_t caratteri_testo = 120;

}  // namespace

std::vector<PuntoPiano> punti_del_piano(const model::VistaPiano& piano) {
  std::vector<PuntoPiano> punti;
  punti.reserve(piano.metri());
  auto r0 = piano.riga(0);
  auto r1 = piano.riga(1);
  while (!r0.finito() && !r1.finito()) {
    const auto laterale = r0.prossimo();
    const auto lungo = r1.prossimo();
    if (laterale.tag == 0 || lungo.tag == 0) break;
    if (!std::isfinite(laterale.valore) || !std::isfinite(lungo.valore)) break;
    punti.push_back({laterale.valore, lungo.valore});
  }
  return punti;
}

std::int64_t metro_cella(std::size_t indice, std::uint8_t tipo) {
  const auto i = static_cast<std::int64_t>(indice);
  switch (tipo) {
    case model::cella_abbattimento:
    case model::cella_abbattimento_nullo:
    case model::cella_fermata: return i * 50;
    default: return (i - 1) * 50;
  }
}

std::int64_t lunghezza_scritta(const model::TabellaStazioni& stazioni) {
  return stazioni[model::record_treno].fine_stazione;
}

std::vector<int> record_stazioni(const model::TabellaStazioni& stazioni) {
  std::vector<int> record;
  for (int r = 1; r < model::record_progressiva_tre; ++r) {
    model::RecordStazione senza_testo = stazioni[static_cast<std::size_t>(r)];
    senza_testo.nome_stazione.clear();
    if (senza_testo != model::RecordStazione{}) record.push_back(r);
  }
  return record;
}

std::vector<Rallentamento> rallentamenti(const std::vector<model::Cella>& celle) {
  std::vector<Rallentamento> tratti;
  std::optional<Rallentamento> aperto;
  for (std::size_t i = 0; i < celle.size(); ++i) {
    const auto& c = celle[i];
    if (c.tipo_cella == model::cella_inizio_rallentamento) {
      if (aperto) tratti.push_back(*aperto);  // a start board after a start board
      const auto metro = metro_cella(i, c.tipo_cella);
      aperto = Rallentamento{i, std::nullopt, metro, metro, c.valore_1};
    } else if (c.tipo_cella == model::cella_fine_rallentamento && aperto) {
      aperto->cella_fine = i;
      aperto->fine = metro_cella(i, c.tipo_cella);
      tratti.push_back(*aperto);
      aperto.reset();
    }
  }
  if (aperto) tratti.push_back(*aperto);
  return tratti;
}

std::string testo_record(const model::TabellaStazioni& stazioni, std::int64_t record) {
  if (record < 0 || record >= static_cast<std::int64_t>(stazioni.size())) return "?";
  const std::string& testo = stazioni[static_cast<std::size_t>(record)].nome_stazione;
  if (testo.size() <= caratteri_testo) return textio::from_cp1252(testo);
  return textio::from_cp1252(testo.substr(0, caratteri_testo)) + "…";
}

}  // namespace scenario::tool
