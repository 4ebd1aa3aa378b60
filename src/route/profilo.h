// The route plan, metre by metre, and the gradient profile, cell by cell,
// both built as the route text's lines arrive.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/dati_scenario.h"
#include "route/stato_linea.h"

namespace scenario::route {

// Change of direction per metre of a curve class 1 to 6.
double curvatura_classe(int classe);

// The class a curve keyword field gives: the first of the digits 1 to 6
// it contains, tested in that order; 0 when it holds none.
int classe_curva(std::string_view campo);
// Whether a curve keyword field makes a left curve: it holds an "s" of
// either case.
bool curva_a_sinistra(std::string_view campo);

// Computes straight metres up to s and curved metres s + 1 to s + n (never
// past metre E - 2). Returns false when the plan passes metre 1,000,000,
// after that metre's point has been stored.
bool passo_curva(model::DatiScenario& dati, StatoLinea& stato, std::int64_t s, std::int64_t n, double k);
// Straight metres up to E - 2.
void riempimento_finale_piano(model::DatiScenario& dati, StatoLinea& stato);

// The cells before the line's own cell take the gradient in force so far;
// the line's gradient holds from its cell on.
void passo_pendenza(model::DatiScenario& dati, StatoLinea& stato, std::int32_t p, std::int32_t g);
// The last gradient up to cell N - 3 (at least one cell).
void riempimento_finale_pendenza(model::DatiScenario& dati, StatoLinea& stato);

}  // namespace scenario::route
