// The remedies of the diagnostics, applied and checked: a remedy is offered
// only when the compile of the texts it gives does what its message said was
// meant, that is when that diagnostic is gone and nothing is said that was not
// said before.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/controllo.h"

namespace scenario::tool {

// `testo` with those of `modifiche` that are edits of `quale` applied; the
// edits of one text never overlap.
std::string applica(std::string testo, model::Testo quale, const std::vector<model::Modifica>& modifiche);

// At most this many remedies are checked in one check of the texts (each
// costs a compile); the rest are not offered.
inline constexpr std::size_t correzioni_massime = 100;

// Drops from the diagnostics of `controllo` every remedy that fails the
// check, and those beyond `massime`. `opzioni` are the check's own.
void verifica_correzioni(Controllo& controllo, const TestoAutore& linea, const TestoAutore& servizio,
                         const OpzioniControllo& opzioni, std::size_t massime = correzioni_massime);

}  // namespace scenario::tool
