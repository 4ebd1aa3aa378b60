// A compiled scenario as the tool's pictures see it: the three files of a
// folder decoded, and what both `disegna` and `vedi` take
// from the cells and records: the metre each kind of cell stands for, the
// stations, the slowdowns as stretches, the texts of records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/dati_scenario.h"
#include "model/file_compilati.h"
#include "model/tabelle.h"

namespace scenario::tool {

// A point of the route plan: row 0 (lateral) and row 1 (along the start
// direction), in metres.
struct PuntoPiano {
  double laterale = 0;
  double lungo = 0;
  bool operator==(const PuntoPiano&) const = default;
};

// The points of a route plan, walked in metre order a block at a time, so
// that a picture of a long route never holds them all.
class PianoLetto {
 public:
  virtual ~PianoLetto() = default;
  // A walk taken a step at a time: up to `massimi` next points into
  // `punti`; 0 at the end.
  class Cursore {
   public:
    virtual ~Cursore() = default;
    virtual std::size_t prossimi(PuntoPiano* punti, std::size_t massimi) = 0;
  };
  virtual std::unique_ptr<Cursore> apri() const = 0;

  using Blocco = std::function<void(const PuntoPiano* punti, std::size_t n)>;
  virtual void percorri(const Blocco& blocco) const;
};

// Walks `piano` as percorri does and tells whether its points are the ones
// `profilo` makes, bit for bit, as many and no more.
bool percorri_confrontando(const PianoLetto& piano, const model::ProfiloLinea& profilo,
                           const PianoLetto::Blocco& blocco);

// A plan of points in memory (for tests, and for plans made in memory).
std::shared_ptr<const PianoLetto> piano_di_punti(std::vector<PuntoPiano> punti);
// A plan file read a piece at a time as it is walked.
std::shared_ptr<const PianoLetto> piano_a_pezzi(model::PianoAPezzi piano);
// The plan a compile made, walked from its stretches (the compile's own
// tables must outlive it).
std::shared_ptr<const PianoLetto> piano_del_profilo(const model::ProfiloLinea& profilo);
// Every point of a plan, for tests.
std::vector<PuntoPiano> tutti_i_punti(const PianoLetto& piano);

struct ScenarioCompilato {
  std::string nome_scenario;
  std::string numero_treno;
  std::vector<model::Cella> celle;
  model::TabellaStazioni stazioni{};
  // Every metre from 0 on, as long as both rows hold a finite value there,
  // read as it is walked; absent when the folder has no plan file (the
  // pictures say so).
  std::shared_ptr<const PianoLetto> piano;
  std::string file_celle;
  std::string file_stazioni;
  std::string file_piano;
};

// What the pictures take from a compile in memory, named as its files would
// be: its tables, and its plan when it made one.
ScenarioCompilato scenario_della_compilazione(const model::DatiScenario& dati);

// The points of a plan: metre 0 up to the first metre where a row is empty
// or not finite.
std::vector<PuntoPiano> punti_del_piano(const model::VistaPiano& piano);
// The same, as a plan to walk.
std::shared_ptr<const PianoLetto> piano_della_vista(const model::VistaPiano& piano);

// The metre the object of a cell stands for, by its kind (model/tipi_cella.def).
using model::metro_cella;

// The short label of the object of cell `indice` by its kind's rule, with
// `km` writing a metre; nullopt for a kind without one.
std::optional<std::string> etichetta_oggetto(std::size_t indice, const model::Cella& cella,
                                             const model::TabellaStazioni& stazioni,
                                             std::string (*km)(std::int64_t metri));

// The route length as written (record 84).
std::int64_t lunghezza_scritta(const model::TabellaStazioni& stazioni);

// The records that hold a station: from 1 below the general block, every
// record with a numeric member set (a sign's record has only its text).
std::vector<int> record_stazioni(const model::TabellaStazioni& stazioni);

// A slowdown as its boards lay it out: a start board and the end board that
// follows it (none when the cells end first).
struct Rallentamento {
  std::size_t cella_inizio = 0;
  std::optional<std::size_t> cella_fine;
  std::int64_t inizio = 0;  // metres
  std::int64_t fine = 0;    // metres; the start when there is no end board
  int velocita = 0;         // km/h, the start board's valore_1
};
std::vector<Rallentamento> rallentamenti(const std::vector<model::Cella>& celle);

// A record's text in UTF-8 for a picture, cut to 120 characters: a file
// whose 87 texts take 64 KiB each, named by every cell, would otherwise make
// a page of gigabytes. "?" for a record number outside the table.
std::string testo_record(const model::TabellaStazioni& stazioni, std::int64_t record);

}  // namespace scenario::tool
