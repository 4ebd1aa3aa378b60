// The service half of the decompiler: what the steps share. The lines that
// write repeat codes (stations and signals), the line that stopped the
// compile, and the steps over the stations, slowdowns, signals, the spacing
// pass's points and the repeat codes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "decompile/ricostruzione.h"

namespace scenario::decompile {

inline const model::Cella& cella(const Ricostruzione& r, std::int64_t i) {
  return r.celle[static_cast<std::size_t>(i)];
}
inline bool nella_tabella(const Ricostruzione& r, std::int64_t i) {
  return i >= 0 && i < static_cast<std::int64_t>(r.celle.size());
}

// A line that writes repeat codes: a station (its approach codes) or a
// signal (its four repeats, by its pair code).
struct Scrittore {
  bool stazione = false;
  int record = 0;                    // a station's
  std::int64_t cella = 0;            // a signal's
  std::vector<std::int64_t> coppie;  // a signal's possible pair codes
  std::int64_t coppia = 0;           // the one chosen
  bool ambiguo = false;
  // A signal a stopping point overwrote: it comes before station
  // `prima_di` in the text; optional when nothing says it was there.
  int prima_di = 0;
  bool opzionale = false;
  std::vector<std::pair<std::int64_t, std::uint8_t>> scritte;  // for a station

  std::vector<std::pair<std::int64_t, std::uint8_t>> scritte_con(std::int64_t c) const {
    if (stazione) return scritte;
    std::vector<std::pair<std::int64_t, std::uint8_t>> v;
    for (std::int64_t k = 1; k <= 4 && cella - 2 * k >= 0; ++k) {
      v.push_back({cella - 2 * k, static_cast<std::uint8_t>(c * 10 + k)});
    }
    return v;
  }
};

// The line that stopped the compile: the last one read.
struct Fermo {
  std::string riga;
  bool dopo_la_fine = false;             // the line ends the text, after "[fine]"
  bool con_coda = false;                 // the compile still filled the profile tails
  std::optional<std::size_t> scrittore;  // when the line also wrote repeat codes
};

struct Servizio {
  Ricostruzione& r;
  std::optional<Fermo> fermo;
  std::vector<std::string> righe_stazioni;  // by record, 1 first
  std::vector<Scrittore> scrittori;
  // Stopping points by cell, with their station's record.
  std::map<std::int64_t, int> fermate;

  void stazioni();
  void stazione(int n, int ultima, int piu_basso_cartelli);
  std::vector<std::pair<std::int64_t, std::uint8_t>> punto_di_fermata(int n, int ultima,
                                                                      std::int64_t fermata);
  void rallentamenti();
  void rallentamento(std::int64_t is, std::int64_t v, std::int64_t d_v, std::int64_t f_tt,
                     bool inizio_nascosto);
  void segnali();
  void abbattimenti();
  void fermate_nascoste();
  void nascosti();
  // Repeat codes (ripetizioni.cc): the writers in text order, then their lines.
  void ordina_ripetizioni();
  std::vector<std::size_t> ordine_delle_ripetizioni();
  void scrivi_ordine(const std::vector<std::size_t>& ordine);
  void resto();
  void fine();
};

// The line of a signal with the pair code chosen.
std::string riga_segnale(const Ricostruzione& r, const Scrittore& w);

// The cells whose abbattimento point the spacing pass made (passo.cc).
std::set<std::int64_t> punti_del_passo(const Ricostruzione& r);

}  // namespace scenario::decompile
