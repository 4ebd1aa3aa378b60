// The abbattimento points the spacing pass added, told apart from the
// text's own: nothing in the files marks them, and which cells the pass
// finds free depends on which points the text wrote. The compile's own pass
// is run again on the cells without the points taken as its own; the
// choice is right when it puts back exactly the set's cells.
#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "decompile/servizio.h"
#include "model/distanzia_segnali.h"

namespace scenario::decompile {
namespace {

// How far a choice is from the set: the first cell the pass leaves other
// than the set's (the number of cells when none), and how many it does.
struct Misura {
  std::int64_t prima = 0;
  std::size_t quante = 0;
  bool operator<(const Misura& o) const { return prima != o.prima ? prima > o.prima : quante < o.quante; }
};

// The pass on the cells without the points in `suoi`.
Misura misura(const Ricostruzione& r, const std::set<std::int64_t>& suoi) {
  model::DatiScenario d;
  d.celle_percorso.celle() = r.celle;
  for (const auto i : suoi) {
    auto& c = d.celle_percorso.celle()[static_cast<std::size_t>(i)];
    c.tipo_cella = model::cella_vuota;
    c.valore_1 = 0;
  }
  model::distanzia_segnali(d);
  const auto& dopo = d.celle_percorso.celle();
  Misura m{static_cast<std::int64_t>(r.celle.size()), 0};
  for (std::size_t i = 0; i < dopo.size(); ++i) {
    if (dopo[i].tipo_cella == r.celle[i].tipo_cella && dopo[i].valore_1 == r.celle[i].valore_1) continue;
    m.prima = std::min(m.prima, static_cast<std::int64_t>(i));
    ++m.quante;
  }
  return m;
}

// `suoi` with x and y (when y >= 0) taken the other way round.
std::set<std::int64_t> cambiato(std::set<std::int64_t> suoi, std::int64_t x, std::int64_t y) {
  for (const auto i : {x, y}) {
    if (i >= 0 && !suoi.erase(i)) suoi.insert(i);
  }
  return suoi;
}

// The points of 180 nearest the cell `dove`, at most 8 within 25 cells.
std::vector<std::int64_t> vicini(const std::set<std::int64_t>& candidati, std::int64_t dove) {
  std::vector<std::int64_t> v;
  for (const auto i : candidati) {
    if (std::abs(i - dove) <= 25) v.push_back(i);
  }
  std::sort(v.begin(), v.end(),
            [&](std::int64_t x, std::int64_t y) { return std::abs(x - dove) < std::abs(y - dove); });
  if (v.size() > 8) v.resize(8);
  return v;
}

}  // namespace

std::set<std::int64_t> punti_del_passo(const Ricostruzione& r) {
  // A point the pass places holds 180 and keeps the rest of a free cell, 0.
  std::set<std::int64_t> candidati;
  for (std::size_t i = 0; i < r.celle.size(); ++i) {
    const auto& c = r.celle[i];
    if (c.tipo_cella == model::cella_abbattimento && c.valore_1 == 180 && c.valore_2 == 0 &&
        c.valore_3 == 0 && c.valore_4 == 0 && c.tempo_segnale == 0) {
      candidati.insert(static_cast<std::int64_t>(i));
    }
  }
  // All of them first. The pass goes forward: where it first leaves a cell
  // other than the set's, a point of 180 near that cell was the text's (it
  // took the cell the pass would have used) or the pass's. The points near
  // it are taken the other way round, one or two at a time, keeping the
  // change that moves the first wrong cell farthest on.
  std::set<std::int64_t> suoi = candidati;
  const auto n = static_cast<std::int64_t>(r.celle.size());
  Misura ora = misura(r, suoi);
  for (int giro = 0; ora.prima < n; ++giro) {
    if (giro == 400) rifiuta(luogo_cella(ora.prima), "il passo di distanziamento non torna dopo 400 prove");
    const auto v = vicini(candidati, ora.prima);
    std::optional<std::set<std::int64_t>> migliore;
    Misura meglio = ora;
    for (std::size_t coppie = 0; coppie < 2 && !migliore; ++coppie) {
      for (std::size_t x = 0; x < v.size(); ++x) {
        for (std::size_t y = coppie ? x + 1 : v.size(); y <= v.size(); ++y) {
          auto altra = cambiato(suoi, v[x], y < v.size() ? v[y] : -1);
          const auto m = misura(r, altra);
          if (m < meglio) {
            meglio = m;
            migliore = std::move(altra);
          }
          if (!coppie) break;
        }
      }
    }
    if (!migliore) {
      const auto& c = r.celle[static_cast<std::size_t>(ora.prima)];
      rifiuta(
          luogo_cella(ora.prima),
          fmt::format("il passo di distanziamento vi lascia altro che tipo_cella {} e valore_1 {} con ogni "
                      "scelta provata dei punti di 180 del testo",
                      c.tipo_cella, c.valore_1));
    }
    suoi = std::move(*migliore);
    ora = meglio;
  }
  return suoi;
}

}  // namespace scenario::decompile
