// Slowdown placement: start, end and warning boards and the pre-warning run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/dati_scenario.h"
#include "service/righe_servizio.h"

namespace scenario::service {

// Where a slowdown was refused: the cell that was taken and the field of the
// line that put a board there (-1 and 0 when it was placed).
struct EsitoRallentamento {
  bool rifiutato = false;
  std::int64_t cella = -1;
  std::size_t campo = 0;
};

// Sets code 17, 18 or 19 (nothing written) when a board's cell is taken or,
// for the end board, outside the cells; code 20 when a pre-warning cell is
// taken, after the boards are written.
EsitoRallentamento memo_rallentamento(model::DatiScenario& dati, const RigaRallentamento& riga);

}  // namespace scenario::service
