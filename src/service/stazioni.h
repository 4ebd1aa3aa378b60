// Station lines: one record each, with the station zone, the timetable time,
// the stopping point and its approach codes.
#pragma once

#include <cstdint>

#include "model/compilazione.h"

namespace scenario::service {

// How a station line ends the compile, if it does.
enum class EsitoStazione { continua, fine_testo, fermata };

// Reads the rest of a "stazione" line into record `contatore`, marks its
// cells and advances the counter, or records a refusal.
EsitoStazione memo_stazione(model::Compilazione& c, std::int32_t& contatore);

// A warning when hours, minutes and seconds (fields `campo` to `campo` + 2
// of `riga`) are no time of day; `conservato` says what the files keep.
void controlla_ora(model::Compilazione& c, const model::Sorgente& riga, std::size_t campo, std::int64_t ore,
                   std::int64_t minuti, std::int64_t secondi, const char* cosa, const std::string& conservato,
                   std::vector<model::Conservato> conservati);

}  // namespace scenario::service
