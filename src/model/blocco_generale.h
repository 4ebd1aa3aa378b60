// The general block (records 81 to 86 of the station file) by meaning:
// which member of which record holds which value. The set checks, the JSON
// of `mostra`, its text view, the viewer and the reference all read this
// one list.
#pragma once

#include <vector>

namespace scenario::model {

struct MembroGenerale {
  const char* gruppo;  // "progressiva_tre", "ripetizione", "orologio", or nullptr
  const char* nome;    // "primo", "lunghezza_percorso" ...
  int record;
  const char* membro;  // the record member that holds it
};

// In record order; the members of records 81 to 86 not listed stay 0 and
// their texts empty.
const std::vector<MembroGenerale>& membri_generali();

}  // namespace scenario::model
