// `scenario disegna`: one SVG page of a compiled scenario, for the author to
// open in a browser: the route plan seen from above, then against kilometres
// the gradient, speed limit and adhesion profiles and a lane per kind of
// object (stations, signals, speed boards, slowdowns, signs, abbattimento
// points), each object a labelled marker.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/file_compilati.h"
#include "model/tabelle.h"

namespace scenario::tool {

struct ScenarioCompilato {
  std::string nome_scenario;
  std::string numero_treno;
  std::vector<model::Cella> celle;
  model::TabellaStazioni stazioni{};
  // The plan's points (along, lateral) every 10 m; absent: the page says so.
  std::optional<std::vector<std::pair<double, double>>> piano;
  std::string file_piano;  // the plan's path, for that note
};

// The box a text takes on the page (text is set in a monospaced face, so its
// width follows from its length).
struct Riquadro {
  double sinistra, alto, destra, basso;
  std::string testo;
};

struct Pagina {
  std::string svg;
  std::vector<Riquadro> scritte;  // every text on the page
};

Pagina disegna_pagina(const ScenarioCompilato& scenario);

// The points the page draws the plan with: metre 0, 10, 20 ... as long as
// both rows hold a finite value there.
std::vector<std::pair<double, double>> punti_del_piano(const model::VistaPiano& piano);

// Lays labels out in lanes: each label starts at its `x` (moved left when it
// would pass `destra`) and goes into the first lane where it clears the label
// before it. Returns the lane of each label, in the order given; the `x` must
// be ascending.
std::vector<int> corsie(const std::vector<double>& x, const std::vector<double>& larghezze, double destra,
                        std::vector<double>& sinistre);

}  // namespace scenario::tool
