// What two compiled sets differ in, in the author's terms: cells and their
// objects, station and sign records by name, the general block by member,
// the plan by curve, and the sizes.
#pragma once

#include <string>
#include <vector>

#include "decompile/decompila.h"

namespace scenario::decompile {

struct Differenza {
  std::string luogo;  // "cella 305 (km 15,250)", "stazione «Tarsio» (record 4)", "metri 12000-12900"
  std::string cosa;   // "segnale valore_1", "curva", "fine_stazione"
  std::string prima;
  std::string dopo;
};

// "cella 305 (km 15,250): segnale valore_1 32 → 33".
std::string in_testo(const Differenza& d);

// Every difference of `b` from `a`, in route order within each file; empty
// when the two are the same bytes. A file that does not decode is compared
// by its bytes.
std::vector<Differenza> differenze(const FileDelSet& a, const FileDelSet& b);

// The plan as the compile's steps: each stretch of metres straight
// (classe 0) or curved by a class and side; nullopt when a point is made by
// none of the thirteen steps, or the tags are not where the compile puts them.
struct TrattoPiano {
  std::int64_t primo = 0, ultimo = 0;
  int classe = 0;
  bool sinistra = false;
};
std::optional<std::vector<TrattoPiano>> tratti_piano(std::string_view piano);

}  // namespace scenario::decompile
