#include "model/orario.h"

#include <algorithm>
#include <cstdlib>

namespace scenario::model {
namespace {

constexpr std::int64_t metri_cella = 50;

// The shortest time, in seconds, to go from metre `da` to metre `a` at the
// limits in force in the cells over them; -1 when a cell there has no limit
// or is past the cells.
double tempo_minimo(std::int64_t da, std::int64_t a, const std::vector<Cella>& celle) {
  if (a < da) std::swap(da, a);
  double secondi = 0;
  for (std::int64_t inizio = da; inizio < a;) {
    const std::int64_t cella = inizio / metri_cella;
    const std::int64_t fine = std::min(a, (cella + 1) * metri_cella);
    if (cella < 0 || cella >= static_cast<std::int64_t>(celle.size())) return -1;
    const int kmh = celle[static_cast<std::size_t>(cella)].limite_velocita * 5;
    if (kmh == 0) return -1;
    secondi += static_cast<double>(fine - inizio) / (kmh / 3.6);
    inizio = fine;
  }
  return secondi;
}

}  // namespace

OrarioStazione orario_stazione(const TabellaStazioni& stazioni, int record) {
  const auto& r = stazioni[static_cast<std::size_t>(record)];
  return {record, r.posizione_stazione, std::int64_t{r.orario} - r.sosta, r.orario};
}

bool orario_indietro(const OrarioStazione& da, const OrarioStazione& a) {
  const std::int64_t secondi = a.arrivo - da.partenza;
  return secondi < 0 || (secondi == 0 && a.posizione != da.posizione);
}

std::vector<TrattoOrario> tratti_orario(const TabellaStazioni& stazioni, const std::vector<int>& record,
                                        const std::vector<Cella>& celle) {
  std::vector<TrattoOrario> tratti;
  for (std::size_t i = 1; i < record.size(); ++i) {
    TrattoOrario t;
    t.da = orario_stazione(stazioni, record[i - 1]);
    t.a = orario_stazione(stazioni, record[i]);
    t.metri = t.a.posizione - t.da.posizione;
    t.secondi = t.a.arrivo - t.da.partenza;
    const std::int64_t distanza = std::abs(t.metri);
    t.indietro = orario_indietro(t.da, t.a);
    if (t.secondi > 0)
      t.velocita_chiesta = static_cast<double>(distanza) / static_cast<double>(t.secondi) * 3.6;
    const double minimo = tempo_minimo(t.da.posizione, t.a.posizione, celle);
    if (minimo > 0) t.velocita_consentita = static_cast<double>(distanza) / minimo * 3.6;
    t.troppo_veloce = distanza > 0 && (t.indietro || minimo < 0 || static_cast<double>(t.secondi) < minimo);
    tratti.push_back(t);
  }
  return tratti;
}

}  // namespace scenario::model
