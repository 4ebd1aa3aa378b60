// The timetable the station records carry, as facts an author checks it
// by: where and when the train is due at each station, and between two
// stations in record order the average speed the times ask against the
// fastest the speed limits in force let a train go there. The viewer draws
// them; a check of the timetable can tell them.
#pragma once

#include <cstdint>
#include <vector>

#include "model/tabelle.h"

namespace scenario::model {

// A station's time: `orario` is the departure, the arrival `sosta` seconds
// before it (the train card's two times).
struct OrarioStazione {
  int record = 0;
  std::int64_t posizione = 0;  // metres
  std::int64_t arrivo = 0;     // seconds after midnight
  std::int64_t partenza = 0;
};
OrarioStazione orario_stazione(const TabellaStazioni& stazioni, int record);

// Whether the times go backwards from `da` to the next station `a`: the
// train is due at `a` before it leaves `da`, or at the very second with a
// distance between them. The compile's warning and the viewer ask this.
bool orario_indietro(const OrarioStazione& da, const OrarioStazione& a);

// From the departure at one station to the arrival at the next.
struct TrattoOrario {
  OrarioStazione da, a;
  std::int64_t metri = 0;    // a.posizione - da.posizione
  std::int64_t secondi = 0;  // a.arrivo - da.partenza
  // What the times ask, in km/h; 0 when the stations stand at one place.
  double velocita_chiesta = 0;
  // The distance over the shortest time it takes at the limits in force in
  // the cells between the two positions, in km/h; 0 when a cell there has
  // no limit (0 km/h).
  double velocita_consentita = 0;
  // The times go backwards, or stand still over some distance.
  bool indietro = false;
  // Faster than the limits allow (or backwards along the route).
  bool troppo_veloce = false;
};

// The stretches between the stations of `record`, in that order.
std::vector<TrattoOrario> tratti_orario(const TabellaStazioni& stazioni, const std::vector<int>& record,
                                        const std::vector<Cella>& celle);

}  // namespace scenario::model
