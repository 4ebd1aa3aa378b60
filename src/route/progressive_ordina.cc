#include "route/progressive_ordina.h"

#include <array>

#include "model/aritmetica.h"

namespace scenario::route {
namespace {

using model::record_progressiva_due;
using model::record_progressiva_tre;
using model::record_progressiva_uno;

struct Terna {
  std::int32_t primo = 0, secondo = 0, terzo = 0;
};

Terna leggi(const model::RecordStazione& r) {
  return {r.inizio_stazione, r.fine_stazione, r.posizione_stazione};
}

void scrivi(model::RecordStazione& r, const Terna& t) {
  r.inizio_stazione = t.primo;
  r.fine_stazione = t.secondo;
  r.posizione_stazione = t.terzo;
}

// The new contents of records 81, 82 and 83.
std::array<Terna, 3> ordina_per_posizione(const Terna& tre, const Terna& due, const Terna& uno) {
  if (tre.primo > due.primo && tre.primo > uno.primo) {
    return due.primo > uno.primo ? std::array{tre, due, uno} : std::array{tre, uno, due};
  }
  if (due.primo > tre.primo && due.primo > uno.primo) {
    return tre.primo > uno.primo ? std::array{due, tre, uno} : std::array{due, uno, tre};
  }
  if (uno.primo > tre.primo && uno.primo > due.primo) {
    return tre.primo > due.primo ? std::array{uno, tre, due} : std::array{uno, due, tre};
  }
  return {};  // two entries share the largest first value
}

// No entry carries a position: the one holding a progressive value goes to
// record 81, uno preferred to due and due to tre.
std::array<Terna, 3> ordina_per_valore(const Terna& tre, const Terna& due, const Terna& uno) {
  std::array<Terna, 3> scelta{};  // none holds a value
  if (tre.secondo > 0) scelta = {tre, due, uno};
  if (due.secondo > 0) scelta = {due, tre, uno};
  if (uno.secondo > 0) scelta = {uno, due, tre};
  return scelta;
}

}  // namespace

void progressive_ordina(model::DatiScenario& dati) {
  auto& stazioni = dati.tabella_stazioni;
  const Terna tre = leggi(stazioni[record_progressiva_tre]);
  const Terna due = leggi(stazioni[record_progressiva_due]);
  const Terna uno = leggi(stazioni[record_progressiva_uno]);
  const std::int32_t somma = model::a_32(
      std::int64_t{model::a_32(std::int64_t{tre.primo} + due.primo, "somma delle progressive")} + uno.primo,
      "somma delle progressive");
  const auto ordinate = somma != 0 ? ordina_per_posizione(tre, due, uno) : ordina_per_valore(tre, due, uno);
  const int records[] = {record_progressiva_tre, record_progressiva_due, record_progressiva_uno};
  for (int i = 0; i < 3; ++i) {
    Terna t = ordinate[i];
    if (t.terzo == 1) t.secondo = model::a_32(std::int64_t{t.secondo} + 100, "progressiva + 100");
    scrivi(stazioni[records[i]], t);
  }
}

}  // namespace scenario::route
