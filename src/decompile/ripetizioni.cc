// Repeat codes: the last writer wins. Stations (81 to 84 before their
// stopping point) and signals (their pair code × 10 + k) write them in text
// order, so the order of those lines is what the cells keep of it. The last
// line in the text must find every one of its codes in the cells; take it
// away and the same holds for the one before, and so on: the writers are
// peeled from the last to the first.
#include <algorithm>

#include <fmt/format.h>

#include "decompile/servizio.h"

namespace scenario::decompile {
namespace {

// The peel: the writers left, the cells a later writer already explains.
class Pelatura {
 public:
  Pelatura(const Ricostruzione& r, std::vector<Scrittore>& scrittori) : r_(r), scrittori_(scrittori) {
    for (std::size_t i = 0; i < scrittori.size(); ++i) restano_.push_back(i);
  }

  // Every code of `w` with pair code `coppia` is in the cells, or a later
  // writer's.
  bool coerente(const Scrittore& w, std::int64_t coppia) const {
    for (const auto& [c, valore] : w.scritte_con(coppia)) {
      if (!coperte_.count(c) && cella(r_, c).ripetizione != valore) return false;
    }
    return true;
  }

  // Writer `i` is the last of those left, with pair code `coppia`.
  void prendi(std::size_t i, std::int64_t coppia) {
    for (const auto& [c, valore] : scrittori_[i].scritte_con(coppia)) coperte_.insert(c);
    restano_.erase(std::find(restano_.begin(), restano_.end(), i));
  }
  void togli(std::size_t i) { restano_.erase(std::find(restano_.begin(), restano_.end(), i)); }

  // The writer that can be the last of those left, latest in the built-in
  // order first (stations by record, then signals by cell), a signal no
  // code asks for only when no other can. Stations keep their record order,
  // and a signal a stopping point hid comes before its station.
  std::optional<std::size_t> prossimo() {
    int ultima_stazione = 0;
    for (const auto i : restano_) {
      if (scrittori_[i].stazione) ultima_stazione = std::max(ultima_stazione, scrittori_[i].record);
    }
    for (const bool opzionali : {false, true}) {
      for (std::size_t k = restano_.size(); k-- > 0;) {
        const std::size_t i = restano_[k];
        auto& w = scrittori_[i];
        if (w.opzionale != opzionali || attende(w) || (w.stazione && w.record != ultima_stazione)) continue;
        std::vector<std::int64_t> possibili;
        for (const auto coppia : w.stazione ? std::vector<std::int64_t>{0} : w.coppie) {
          if (coerente(w, coppia)) possibili.push_back(coppia);
        }
        if (possibili.empty()) continue;
        w.coppia = possibili.front();
        w.ambiguo = possibili.size() > 1;
        prendi(i, w.coppia);
        return i;
      }
    }
    return std::nullopt;
  }

  const std::vector<std::size_t>& restano() const { return restano_; }
  bool coperta(std::int64_t c) const { return coperte_.count(c) != 0; }

 private:
  bool attende(const Scrittore& w) const {
    return w.prima_di != 0 && std::any_of(restano_.begin(), restano_.end(), [&](std::size_t i) {
             return scrittori_[i].stazione && scrittori_[i].record == w.prima_di;
           });
  }

  const Ricostruzione& r_;
  std::vector<Scrittore>& scrittori_;
  std::vector<std::size_t> restano_;
  std::set<std::int64_t> coperte_;
};

// A signal none of whose codes is in the cells wrote none: its pair code
// is above 25 and its line stopped the compile. True when one is found.
bool segnale_che_ferma(Servizio& s, Pelatura& p) {
  auto& r = s.r;
  const auto restano = p.restano();
  for (std::size_t k = restano.size(); k-- > 0;) {
    const std::size_t i = restano[k];
    auto& w = s.scrittori[i];
    if (w.stazione || w.prima_di != 0 ||
        std::any_of(w.coppie.begin(), w.coppie.end(), [&](std::int64_t c) { return p.coerente(w, c); })) {
      continue;
    }
    for (std::int64_t coppia = 26; coppia <= 35; ++coppia) {
      if ((cella(r, w.cella).valore_4 - coppia) % 10 != 0) continue;
      w.coppia = coppia;
      r.scelta(r.sezione_segnali,
               fmt::format("i codici di ripetizione del segnale della cella {} non ci sono: con "
                           "codice_coppia {} ferma la compilazione",
                           w.cella, coppia));
      s.fermo = Fermo{riga_segnale(r, w), false, false, std::nullopt};
      p.togli(i);
      return true;
    }
  }
  return false;
}

}  // namespace

void Servizio::ordina_ripetizioni() { scrivi_ordine(ordine_delle_ripetizioni()); }

std::vector<std::size_t> Servizio::ordine_delle_ripetizioni() {
  Pelatura p(r, scrittori);
  std::vector<std::size_t> dal_fondo;
  if (fermo && fermo->scrittore) {
    // The line that stopped the compile wrote last.
    const auto& w = scrittori[*fermo->scrittore];
    if (!p.coerente(w, 0)) {
      rifiuta(luogo_record(w.record),
              "la stazione che ferma la compilazione non lascia i suoi codici di ripetizione");
    }
    p.prendi(*fermo->scrittore, 0);
  }
  while (!p.restano().empty()) {
    if (const auto i = p.prossimo()) {
      dal_fondo.push_back(*i);
      continue;
    }
    // Signals no code asks for were not there.
    const auto& restano = p.restano();
    if (std::all_of(restano.begin(), restano.end(), [&](std::size_t i) { return scrittori[i].opzionale; }))
      break;
    if (!fermo && segnale_che_ferma(*this, p)) continue;
    const auto& w = scrittori[restano.back()];
    for (const auto& [c, valore] : w.scritte_con(w.stazione ? 0 : w.coppie.front())) {
      if (!p.coperta(c) && cella(r, c).ripetizione != valore) {
        rifiuta(luogo_cella(c),
                fmt::format("ripetizione {}: nessun ordine delle righe lascia qui il codice della "
                            "riga che lo scrive per ultima",
                            cella(r, c).ripetizione));
      }
    }
    rifiuta("set", "nessun ordine delle righe dà i codici di ripetizione");
  }
  for (std::int64_t c = 0; c < static_cast<std::int64_t>(r.celle.size()); ++c) {
    if (cella(r, c).ripetizione != 0 && !p.coperta(c)) {
      rifiuta(luogo_cella(c), fmt::format("ripetizione {} che nessuna riga scrive", cella(r, c).ripetizione));
    }
  }
  std::reverse(dal_fondo.begin(), dal_fondo.end());
  return dal_fondo;
}

// In text order: up to the last station under [stazioni], the rest under
// [segnali], with a comment wherever the order or a value was a choice.
void Servizio::scrivi_ordine(const std::vector<std::size_t>& ordine) {
  std::size_t dopo_le_stazioni = 0;
  for (std::size_t k = 0; k < ordine.size(); ++k) {
    if (scrittori[ordine[k]].stazione) dopo_le_stazioni = k + 1;
  }
  for (std::size_t k = 0; k < ordine.size(); ++k) {
    const auto& w = scrittori[ordine[k]];
    auto& sezione = k < dopo_le_stazioni ? r.sezione_stazioni : r.sezione_segnali;
    if (w.stazione) {
      sezione.riga(righe_stazioni[static_cast<std::size_t>(w.record - 1)]);
      continue;
    }
    if (k < dopo_le_stazioni) {
      r.scelta(sezione, fmt::format("il segnale della cella {} viene prima di una stazione che ne riscrive i "
                                    "codici di ripetizione",
                                    w.cella));
    }
    if (w.prima_di != 0) {
      r.fermate_con_nascosto.insert(w.cella);
      r.scelta(sezione,
               fmt::format("cella {}: un segnale poi coperto dal punto di fermata della stazione {} (ne "
                           "restano valore_2-4 e i codici di ripetizione)",
                           w.cella, w.prima_di));
    }
    if (w.ambiguo) {
      r.scelta(sezione,
               fmt::format("segnale della cella {}: codice_coppia {} fra più possibili (i suoi codici "
                           "di ripetizione sono coperti)",
                           w.cella, w.coppia));
    }
    sezione.riga(riga_segnale(r, w));
  }
}

}  // namespace scenario::decompile
