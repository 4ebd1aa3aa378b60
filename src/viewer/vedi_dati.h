// What the page of `scenario vedi` shows, made in C++ so that it can be
// tested without a browser: the route plan simplified for a few scales, the
// profiles as runs of equal values, every object with its members, the
// curves, and, when the author's texts are given, the line behind every
// object and the diagnostics with the metre each one is about. The page's
// script only draws what this holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "diagnostics/controllo.h"
#include "model/sorgente.h"
#include "viewer/scenario_compilato.h"

namespace scenario::tool {

// A direction in the plan's own axes.
struct Direzione {
  double laterale;
  double lungo;
};

// Keeps, of the points of a polyline given one at a time, those that leave
// no point farther than `tolleranza` metres from the line through the kept
// neighbours: a corridor is narrowed point by point from each kept point,
// one pass, no search. The first and the last point are always kept. Only
// the points since the last kept one are held, and no more than
// `punti_in_attesa` of them: past that one is kept, as past `8` looks per
// point every point is, so no input makes it slow or large.
class Semplificatore {
 public:
  using Tieni = std::function<void(std::size_t metro, const PuntoPiano& punto)>;
  Semplificatore(double tolleranza, Tieni tieni);
  void aggiungi(std::size_t metro, const PuntoPiano& punto);
  // After the last point.
  void fine();
  static constexpr std::size_t punti_in_attesa = std::size_t{1} << 16;

 private:
  using Visto = std::pair<std::size_t, PuntoPiano>;
  void guarda(const Visto& v);
  void vedi_ancora();
  void rompi();
  void tieni(const Visto& v);

  double tolleranza_, tolleranza2_;
  Tieni tieni_;
  bool iniziato_ = false, corridoio_ = false, tutti_ = false;
  Visto ancora_{}, ultimo_{}, ultimo_visto_{};
  std::size_t ultimo_tenuto_ = 0;
  Direzione destra_{}, sinistra_{};
  std::vector<Visto> vicini_;
  std::deque<Visto> da_vedere_;
  std::size_t sguardi_ = 0;
};

// The indices of the points of `punti` a Semplificatore keeps.
std::vector<std::size_t> semplifica(const std::vector<PuntoPiano>& punti, double tolleranza);

// One scale of the plan: the metres kept, their points, and the tolerance
// they were kept with (raised above the level's own when that kept too
// many points).
struct LivelloPiano {
  double tolleranza = 0;
  std::vector<std::size_t> metri;
  std::vector<PuntoPiano> punti;
};

// The tolerances of the levels, finest first; a level keeps at most
// `punti_massimi_livello` points, so a plan of noise cannot make a page of
// many megabytes. Each level is made from the points the level before kept
// at its own tolerance, with the difference of the two tolerances: one pass
// over the plan's metres, whatever the number of levels.
inline constexpr double tolleranze_livelli[] = {0.05, 0.25, 1.25, 6.25, 31.25, 156.25, 781.25};
inline constexpr std::size_t punti_massimi_livello = 250'000;
class LivelliInCammino {
 public:
  LivelliInCammino();
  void aggiungi(std::size_t metro, const PuntoPiano& punto) { base_.front()->aggiungi(metro, punto); }
  std::vector<LivelloPiano> fine();

 private:
  struct Livello {
    LivelloPiano tenuti;
    // Past the cap, the kept points go through one more pass each time,
    // at the level's whole tolerance, which doubles it.
    std::vector<std::unique_ptr<Semplificatore>> ripassi;
  };
  void tieni(std::size_t livello, std::size_t metro, const PuntoPiano& punto);
  void ripassa(std::size_t livello);
  std::vector<Livello> livelli_;
  std::vector<std::unique_ptr<Semplificatore>> base_;
};
std::vector<LivelloPiano> livelli_piano(const std::vector<PuntoPiano>& punti);

// A curve as a stretch of the plan: it bends metres inizio + 1 to fine.
struct CurvaVista {
  std::int64_t inizio = 0;
  std::int64_t fine = 0;
  int classe = 0;  // 1 to 6; 0: a keyword without a class, or a turn of no class
  bool sinistra = false;
  const model::Sorgente* sorgente = nullptr;  // the curve line, when from the texts
};

// The curves as the texts give them, in text order: every curve line the
// compile took, with the class and side its keyword gives.
std::vector<CurvaVista> curve_dai_testi(const Raccolta& raccolta);

// The curves the plan shows, when there are no texts: runs of metres that
// turn by the same class and side. Stops after `massime` curves, setting
// `troncate`.
class CurveInCammino {
 public:
  explicit CurveInCammino(std::size_t massime) : massime_(massime) {}
  void aggiungi(std::size_t metro, const PuntoPiano& punto);
  std::vector<CurvaVista> curve;
  bool troncate = false;

 private:
  std::size_t massime_;
  PuntoPiano prima_[2]{};
};
std::vector<CurvaVista> curve_dal_piano(const std::vector<PuntoPiano>& punti, std::size_t massime,
                                        bool& troncate);
inline constexpr std::size_t curve_massime = 20'000;

// What one walk of the plan gives the page: its metres, its levels and,
// when asked, its curves.
struct PianoVisto {
  std::size_t metri = 0;
  std::vector<LivelloPiano> livelli;
  std::optional<CurveInCammino> curve;
};
// `cammina` walks the plan, calling the block it is given with its points in
// order (PianoLetto::percorri, or a walk that also compares them).
PianoVisto guarda_piano(const std::function<void(const PianoLetto::Blocco&)>& cammina, bool con_curve);

// Everything the page shows. `controllo` is the check of the author's texts,
// or nullptr; `note` are told at the top of the page. `visto` is the walk of
// the scenario's plan, or nullptr to walk it here.
nlohmann::ordered_json dati_pagina(const ScenarioCompilato& scenario, const Controllo* controllo,
                                   const std::vector<std::string>& note, PianoVisto* visto = nullptr);

// The same as the text of the page's data block: written a member at a time,
// so that the whole tree never stands in memory, every '<' as \u003c.
std::string testo_dati(const ScenarioCompilato& scenario, const Controllo* controllo,
                       const std::vector<std::string>& note, PianoVisto* visto = nullptr);

// The page: the template with its style, its script and the data. The live
// page (a version above 0: the compile its data comes from) may also ask
// the server it came from for new data.
std::string pagina_html(std::string_view testo_dati, std::string_view nome, std::string_view treno,
                        int versione_dal_vivo = 0);
std::string pagina_html(const nlohmann::ordered_json& dati);
// The page of testo_dati, its data written in its place.
std::string pagina_vedi(const ScenarioCompilato& scenario, const Controllo* controllo,
                        const std::vector<std::string>& note, PianoVisto* visto = nullptr);

}  // namespace scenario::tool
