// What the page of `scenario vedi` shows, made in C++ so that it can be
// tested without a browser: the route plan simplified for a few scales, the
// profiles as runs of equal values, every object with its members, the
// curves, and, when the author's texts are given, the line behind every
// object and the diagnostics with the metre each one is about. The page's
// script only draws what this holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "diagnostics/controllo.h"
#include "model/sorgente.h"
#include "viewer/scenario_compilato.h"

namespace scenario::tool {

// The indices of the points of `punti` that a polyline keeps so that no
// point lies farther than `tolleranza` metres from the line through the
// kept neighbours: a corridor is narrowed point by point from each kept
// point, one pass, no search. The first and the last point are always kept.
std::vector<std::size_t> semplifica(const std::vector<PuntoPiano>& punti, double tolleranza);

// One scale of the plan: the metres kept and the tolerance they were kept
// with (raised above the level's own when that kept too many points).
struct LivelloPiano {
  double tolleranza = 0;
  std::vector<std::size_t> metri;
};

// The tolerances of the levels, finest first; a level keeps at most
// `punti_massimi_livello` points, so a plan of noise cannot make a page of
// many megabytes.
inline constexpr double tolleranze_livelli[] = {0.05, 0.25, 1.25, 6.25, 31.25, 156.25, 781.25};
inline constexpr std::size_t punti_massimi_livello = 250'000;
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
std::vector<CurvaVista> curve_dal_piano(const std::vector<PuntoPiano>& punti, std::size_t massime,
                                        bool& troncate);
inline constexpr std::size_t curve_massime = 20'000;

// Everything the page shows. `controllo` is the check of the author's texts,
// or nullptr; `note` are told at the top of the page.
nlohmann::ordered_json dati_pagina(const ScenarioCompilato& scenario, const Controllo* controllo,
                                   const std::vector<std::string>& note);

// The page: the template with its style, its script and the data.
std::string pagina_html(const nlohmann::ordered_json& dati);

}  // namespace scenario::tool
