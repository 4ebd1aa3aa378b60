#include "tool/scenario_compilato.h"

#include <cmath>

#include "model/file_compilati.h"
#include "textio/cp1252.h"

namespace scenario::tool {
namespace {

constexpr std::size_t caratteri_testo = 120;

// Reads and decodes one compiled file; false after telling why it cannot.
template <typename T>
bool carica(Contesto& contesto, const char* comando, const std::string& percorso,
            model::Decodifica<T> (*decodifica)(std::string_view), T& valore, int& stato) {
  std::string bytes;
  try {
    bytes = contesto.piattaforma.file_system().read_file(percorso);
  } catch (const platform::FileError& errore) {
    contesto.err << "scenario " << comando << ": " << platform::describe(errore) << "\n";
    stato = platform::exit_file_failure;
    return false;
  }
  auto d = decodifica(bytes);
  if (!d.valore) {
    contesto.err << "scenario " << comando << ": " << percorso << ": " << d.errore << "\n";
    stato = platform::exit_refused;
    return false;
  }
  valore = std::move(*d.valore);
  return true;
}

}  // namespace

std::vector<PuntoPiano> punti_del_piano(const model::PianoDecodificato& piano) {
  std::vector<PuntoPiano> punti;
  const auto& r0 = piano.righe[0];
  const auto& r1 = piano.righe[1];
  punti.reserve(std::min(r0.size(), r1.size()));
  for (std::size_t m = 0; m < r0.size() && m < r1.size(); ++m) {
    if (r0[m].tag == 0 || r1[m].tag == 0) break;
    if (!std::isfinite(r0[m].valore) || !std::isfinite(r1[m].valore)) break;
    punti.push_back({r0[m].valore, r1[m].valore});
  }
  return punti;
}

int leggi_scenario_compilato(Contesto& contesto, const char* comando, const std::string& cartella,
                             const std::string& nome, const std::string& treno, ScenarioCompilato& s) {
  auto& piattaforma = contesto.piattaforma;
  s.nome_scenario = nome;
  s.numero_treno = treno;
  s.file_celle = piattaforma.join(cartella, model::nome_file_celle(nome, treno));
  s.file_stazioni = piattaforma.join(cartella, model::nome_file_stazioni(nome, treno));
  s.file_piano = piattaforma.join(cartella, model::nome_file_piano(nome));
  int stato = platform::exit_ok;
  if (!carica(contesto, comando, s.file_celle, model::decodifica_celle, s.celle, stato) ||
      !carica(contesto, comando, s.file_stazioni, model::decodifica_stazioni, s.stazioni, stato)) {
    return stato;
  }
  if (piattaforma.file_system().file_exists(s.file_piano)) {
    model::PianoDecodificato piano;
    if (!carica(contesto, comando, s.file_piano, model::decodifica_piano, piano, stato)) return stato;
    s.piano = punti_del_piano(piano);
  }
  return platform::exit_ok;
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
