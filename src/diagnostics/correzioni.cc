/*
 * Tries each remedy by applying its edits to copies of the texts, compiling these again and
 * comparing how often each kind of diagnostic occurs before and after. The count before is taken
 * once and shared by all the trials; remedies that do not hold are taken out of the diagnostics in
 * place.
 */
#include "diagnostics/correzioni.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace scenario::tool {
namespace {

using model::Testo;

// What a diagnostic is, for the count of those said: its name or code and
// its text (lines move when a remedy adds one).
using Chiave = std::tuple<std::string, int>;

Chiave chiave_di(const Diagnostica& d) { return {id_regola(d), static_cast<int>(d.punto.testo)}; }

std::map<Chiave, std::size_t> conteggio(const Raccolta& r) {
  std::map<Chiave, std::size_t> n;
  for (const auto& d : r.diagnostiche()) ++n[chiave_di(d)];
  return n;
}

bool regge(const model::Correzione& c, const Diagnostica& d, const std::map<Chiave, std::size_t>& prima,
           const TestoAutore& linea, const TestoAutore& servizio, OpzioniControllo opzioni) {
  TestoAutore l = linea, s = servizio;
  for (auto* t : {&l, &s}) {
    const Testo quale = t == &l ? Testo::linea : Testo::servizio;
    const bool toccato = std::any_of(c.modifiche.begin(), c.modifiche.end(),
                                     [&](const model::Modifica& m) { return m.punto.testo == quale; });
    if (!toccato) continue;
    if (!t->contenuto) return false;
    t->contenuto = applica(*t->contenuto, quale, c.modifiche);
  }
  opzioni.registra_campi = false;
  opzioni.verifica_correzioni = false;
  // No file writer is passed, so a trial compile leaves no compiled files behind.
  const auto dopo = controlla_testi(l, s, opzioni);
  const auto contati = conteggio(dopo->raccolta);
  for (const auto& [chiave, n] : contati) {
    const auto p = prima.find(chiave);
    const std::size_t prima_n = p == prima.end() ? 0 : p->second;
    if (n > prima_n) return false;
    // The diagnostic's own kind must become rarer, while the others may only stay level or drop: 3
    // down to 2 passes, 3 to 3 fails. A kind that has vanished is not in `contati` and so passes.
    if (chiave == chiave_di(d) && n >= prima_n) return false;
  }
  return true;
}

}  // namespace

std::string applica(std::string testo, Testo quale, const std::vector<model::Modifica>& modifiche) {
  std::vector<const model::Modifica*> ordinate;
  for (const auto& m : modifiche) {
    if (m.punto.testo == quale) ordinate.push_back(&m);
  }
  // From the end, so that the offsets before an edit stay as they are.
  std::sort(ordinate.begin(), ordinate.end(),
            [](const auto* a, const auto* b) { return a->punto.campo.inizio > b->punto.campo.inizio; });
  for (const auto* m : ordinate) {
    const std::size_t da = std::min(m->punto.campo.inizio, testo.size());
    // Offsets are held inside the text: {12, 15} on a text of 10 bytes becomes an insertion at 10,
    // and an end before its start becomes an insertion at the start.
    const std::size_t a = std::clamp(m->punto.campo.fine, da, testo.size());
    testo.replace(da, a - da, m->testo);
  }
  return testo;
}

void verifica_correzioni(Controllo& controllo, const TestoAutore& linea, const TestoAutore& servizio,
                         const OpzioniControllo& opzioni, std::size_t massime) {
  const auto prima = conteggio(controllo.raccolta);
  std::size_t provate = 0;
  for (auto& d : controllo.raccolta.diagnostiche_da_verificare()) {
    std::vector<model::Correzione> tenute;
    for (auto& c : d.correzioni) {
      // `provate` runs across all diagnostics, so once it reaches `massime` the remaining remedies
      // of this one and of every later one are dropped untried.
      if (provate >= massime) break;
      ++provate;
      if (regge(c, d, prima, linea, servizio, opzioni)) tenute.push_back(std::move(c));
    }
    d.correzioni = std::move(tenute);
  }
}

}  // namespace scenario::tool
