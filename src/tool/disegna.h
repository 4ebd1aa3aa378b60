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

#include "tool/cartella_compilata.h"

namespace scenario::tool {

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

// Lays labels out in lanes: each label starts at its `x` (moved left when it
// would pass `destra`) and goes into the first lane where it clears the label
// before it; -1 when none of `corsie_massime` lanes has room. Returns the
// lane of each label, in the order given; the `x` must be ascending.
std::vector<int> corsie(const std::vector<double>& x, const std::vector<double>& larghezze, double destra,
                        std::vector<double>& sinistre,
                        std::size_t corsie_massime = static_cast<std::size_t>(-1));

}  // namespace scenario::tool
