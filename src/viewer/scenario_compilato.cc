/*
 * Turns compiled tables, or a compile still in memory, into what the pictures draw: plan points,
 * labels, stations and slowdowns. A plan is reached through PianoLetto, either pulled through a
 * cursor or pushed in blocks to a callback. The classes here put points in memory, a file read in
 * pieces and a compile's own profile behind that one interface. Whatever the source, a walk over
 * plan rows or a profile ends before the first point that is not finite. The functions on cells
 * and records only read their tables.
 */
#include "viewer/scenario_compilato.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "model/file_compilati.h"
#include "textio/cp1252.h"

namespace scenario::tool {
namespace {

// Counted in CP1252 bytes, where a character is one byte, and applied before the text becomes
// UTF-8.
constexpr std::size_t caratteri_testo = 120;

}  // namespace

namespace {

// Points per block in the walks below: at two doubles each, a buffer of 64 KiB however long the
// route is.
constexpr std::size_t punti_blocco = 4096;

// The points of two rows side by side, up to the first metre where a row is
// empty or not finite.
template <typename Riga>
class CursoreRighe : public PianoLetto::Cursore {
 public:
  CursoreRighe(Riga r0, Riga r1) : r0_(std::move(r0)), r1_(std::move(r1)) {}
  // `fermo_` lasts between calls: once a metre stops the walk, later calls give 0 even if the rows
  // go on. The metre that stops it is read from both rows but not handed out, so with metre 3
  // empty the caller gets metres 0-2 and then nothing. The shorter row ends the walk too.
  std::size_t prossimi(PuntoPiano* punti, std::size_t massimi) override {
    std::size_t n = 0;
    while (n < massimi && !fermo_ && !r0_.finito() && !r1_.finito()) {
      const auto laterale = r0_.prossimo();
      const auto lungo = r1_.prossimo();
      fermo_ = laterale.tag == 0 || lungo.tag == 0 || !std::isfinite(laterale.valore) ||
               !std::isfinite(lungo.valore);
      if (!fermo_) punti[n++] = {laterale.valore, lungo.valore};
    }
    return n;
  }

 private:
  Riga r0_, r1_;
  bool fermo_ = false;
};

class CursoreDiPunti : public PianoLetto::Cursore {
 public:
  // Shares ownership of the points, so a cursor stays good after the plan that opened it is gone.
  explicit CursoreDiPunti(std::shared_ptr<const std::vector<PuntoPiano>> punti) : punti_(std::move(punti)) {}
  std::size_t prossimi(PuntoPiano* punti, std::size_t massimi) override {
    // `at_` never passes the size, so the subtraction cannot wrap. With 10 points, 8 of them taken
    // and 4 asked for, 2 are given, and the next call gives 0.
    const auto n = std::min(massimi, punti_->size() - at_);
    std::copy_n(punti_->begin() + static_cast<std::ptrdiff_t>(at_), n, punti);
    at_ += n;
    return n;
  }

 private:
  std::shared_ptr<const std::vector<PuntoPiano>> punti_;
  std::size_t at_ = 0;
};

class PianoDiPunti : public PianoLetto {
 public:
  // The points are const and shared: cursors opened on the same plan read one copy, each from its
  // own position.
  explicit PianoDiPunti(std::vector<PuntoPiano> punti)
      : punti_(std::make_shared<const std::vector<PuntoPiano>>(std::move(punti))) {}
  std::unique_ptr<Cursore> apri() const override { return std::make_unique<CursoreDiPunti>(punti_); }

 private:
  std::shared_ptr<const std::vector<PuntoPiano>> punti_;
};

class PianoAPezziLetto : public PianoLetto {
 public:
  explicit PianoAPezziLetto(model::PianoAPezzi piano) : piano_(std::move(piano)) {}
  std::unique_ptr<Cursore> apri() const override {
    return std::make_unique<CursoreRighe<model::PianoAPezzi::Cursore>>(piano_.riga(0), piano_.riga(1));
  }

 private:
  model::PianoAPezzi piano_;
};

// The compile's own points, made again from its stretches as its encoder
// makes them, up to the first that is not finite.
class PianoDelProfilo : public PianoLetto {
 public:
  explicit PianoDelProfilo(const model::ProfiloLinea& profilo) : profilo_(profilo) {}
  // Overrides the default walk because the profile hands out its points in blocks by itself, so
  // they need not all be held as `apri` does. The pointer given to `blocco` is into a buffer used
  // again for the next block, so the callee must copy what it wants to keep.
  void percorri(const Blocco& blocco) const override {
    std::vector<PuntoPiano> punti;
    punti.reserve(model::ProfiloLinea::punti_per_blocco);
    bool fermo = false;
    const auto aggiungi = [&](double laterale, double lungo) {
      // Once set, `fermo` stays set across blocks. The profile is still walked to its end, but no
      // later point is passed on, even a finite one.
      fermo = fermo || !std::isfinite(laterale) || !std::isfinite(lungo);
      if (!fermo) punti.push_back({laterale, lungo});
    };
    // The first two metres are asked for one by one, and `ripercorri` gives those after them. With
    // a single full metre one point is handed out and the walk ends before `ripercorri`.
    const auto primi = std::min<std::int32_t>(2, profilo_.metri_pieni());
    for (std::int32_t m = 0; m < primi; ++m) {
      const auto p = profilo_.punto(m);
      aggiungi(p.riga0, p.riga1);
    }
    if (!punti.empty()) blocco(punti.data(), punti.size());
    if (profilo_.metri_pieni() <= 2) return;
    profilo_.ripercorri([&](const double* riga0, const double* riga1, std::size_t n) {
      punti.clear();
      for (std::size_t i = 0; i < n; ++i) aggiungi(riga0[i], riga1[i]);
      if (!punti.empty()) blocco(punti.data(), punti.size());
    });
  }
  // Only a walk from the start is asked of a compile's plan: a step at a
  // time it is walked whole first.
  std::unique_ptr<Cursore> apri() const override {
    std::vector<PuntoPiano> tutti;
    percorri([&](const PuntoPiano* p, std::size_t n) { tutti.insert(tutti.end(), p, p + n); });
    return std::make_unique<CursoreDiPunti>(
        std::make_shared<const std::vector<PuntoPiano>>(std::move(tutti)));
  }

 private:
  const model::ProfiloLinea& profilo_;
};

}  // namespace

std::shared_ptr<const PianoLetto> piano_del_profilo(const model::ProfiloLinea& profilo) {
  return std::make_shared<PianoDelProfilo>(profilo);
}

// The cells and stations go into members of the result, but its plan refers to
// `dati.profilo_linea`, so `dati` must live as long as the plan is walked. The plan stays null
// when the profile has no size yet or no full metre.
ScenarioCompilato scenario_della_compilazione(const model::DatiScenario& dati) {
  ScenarioCompilato s;
  s.nome_scenario = dati.nome_scenario;
  s.numero_treno = dati.numero_treno;
  s.celle = dati.celle_percorso.celle();
  s.stazioni = dati.tabella_stazioni;
  if (dati.profilo_linea.dimensionato() && dati.profilo_linea.metri_pieni() > 0) {
    s.piano = piano_del_profilo(dati.profilo_linea);
  }
  s.file_celle = model::nome_file_celle(dati.nome_scenario, dati.numero_treno);
  s.file_stazioni = model::nome_file_stazioni(dati.nome_scenario, dati.numero_treno);
  s.file_piano = model::nome_file_piano(dati.nome_scenario);
  return s;
}

void PianoLetto::percorri(const Blocco& blocco) const {
  const auto cursore = apri();
  std::vector<PuntoPiano> punti(punti_blocco);
  while (const auto n = cursore->prossimi(punti.data(), punti.size())) blocco(punti.data(), n);
}

// The profile sets the pace: for each block it makes, as many points are pulled from the plan's
// cursor, compared and passed on. The caller gets the whole plan even after a difference, so one
// reading of the file serves both the picture and the comparison.
bool percorri_confrontando(const PianoLetto& piano, const model::ProfiloLinea& profilo,
                           const PianoLetto::Blocco& blocco) {
  const auto cursore = piano.apri();
  // Must hold the larger of the two sizes, since `confronta` reads up to a whole profile block
  // into it and the last loop fills it to the end.
  std::vector<PuntoPiano> punti(std::max(punti_blocco, model::ProfiloLinea::punti_per_blocco));
  bool uguali = profilo.dimensionato();
  const auto confronta = [&](const double* riga0, const double* riga1, std::size_t n) {
    const auto letti = cursore->prossimi(punti.data(), n);
    // A plan shorter than the profile gives fewer points than asked, which already makes the two
    // differ. The loop below then stays within what was read.
    uguali = uguali && letti == n;
    for (std::size_t i = 0; i < letti && uguali; ++i) {
      uguali = punti[i].laterale == riga0[i] && punti[i].lungo == riga1[i];
    }
    if (letti > 0) blocco(punti.data(), letti);
  };
  // A profile with no size has nothing to compare: the answer is already false, and the last loop
  // hands over the whole plan.
  if (uguali) {
    const auto primi = std::min<std::int32_t>(2, profilo.metri_pieni());
    for (std::int32_t m = 0; m < primi; ++m) {
      const auto p = profilo.punto(m);
      confronta(&p.riga0, &p.riga1, 1);
    }
    if (profilo.metri_pieni() > 2) profilo.ripercorri(confronta);
  }
  // What the file holds beyond the compile's points.
  while (const auto n = cursore->prossimi(punti.data(), punti.size())) {
    // One point left over is enough to differ. With 5 points in the plan and 4 in the profile, the
    // calls take 1, 1 and 2, and the fifth is found here.
    uguali = false;
    blocco(punti.data(), n);
  }
  return uguali;
}

std::shared_ptr<const PianoLetto> piano_di_punti(std::vector<PuntoPiano> punti) {
  return std::make_shared<PianoDiPunti>(std::move(punti));
}

std::shared_ptr<const PianoLetto> piano_a_pezzi(model::PianoAPezzi piano) {
  return std::make_shared<PianoAPezziLetto>(std::move(piano));
}

std::vector<PuntoPiano> tutti_i_punti(const PianoLetto& piano) {
  std::vector<PuntoPiano> punti;
  piano.percorri([&](const PuntoPiano* p, std::size_t n) { punti.insert(punti.end(), p, p + n); });
  return punti;
}

std::vector<PuntoPiano> punti_del_piano(const model::VistaPiano& piano) {
  // Sized for every metre the rows could hold, so one call to the cursor takes them all, then cut
  // to the number of points it gave.
  std::vector<PuntoPiano> punti(piano.metri());
  CursoreRighe cursore(piano.riga(0), piano.riga(1));
  punti.resize(cursore.prossimi(punti.data(), punti.size()));
  return punti;
}

// Copies the points out, so the plan does not depend on the view or on the bytes behind it.
std::shared_ptr<const PianoLetto> piano_della_vista(const model::VistaPiano& piano) {
  return piano_di_punti(punti_del_piano(piano));
}

std::optional<std::string> etichetta_oggetto(std::size_t indice, const model::Cella& c,
                                             const model::TabellaStazioni& stazioni,
                                             std::string (*km)(std::int64_t metri)) {
  const auto* tipo = model::tipo_cella(c.tipo_cella);
  if (!tipo) return std::nullopt;
  // Indicator speeds are not printed as stored: only the part that `parte_alta` takes from each
  // value goes into the label, while a plain speed below is printed whole.
  const auto velocita = [&](std::int64_t v) { return model::parte_alta(model::Forma::velocita, v); };
  switch (tipo->etichetta) {
    case model::Etichetta::nessuna: return std::nullopt;
    case model::Etichetta::metro: return km(metro_cella(indice, c.tipo_cella));
    case model::Etichetta::velocita: return fmt::format("{} km/h", c.valore_1);
    case model::Etichetta::velocita_indicatore:
      return fmt::format("{}/{}/{}", velocita(c.valore_1), velocita(c.valore_2), velocita(c.valore_3));
    case model::Etichetta::valore: return std::to_string(c.valore_1);
    case model::Etichetta::nullo: return "nullo";
    case model::Etichetta::testo: return testo_record(stazioni, c.valore_1);
  }
  return std::nullopt;
}

std::int64_t lunghezza_scritta(const model::TabellaStazioni& stazioni) {
  return stazioni[model::record_treno].fine_stazione;
}

std::vector<int> record_stazioni(const model::TabellaStazioni& stazioni) {
  std::vector<int> record;
  for (int r = 1; r < model::record_progressiva_tre; ++r) {
    // Works on a copy, so the text can be cleared without touching the table. What is left is
    // compared with a blank record: one with only a text comes out equal and is not listed.
    model::RecordStazione senza_testo = stazioni[static_cast<std::size_t>(r)];
    senza_testo.nome_stazione.clear();
    if (senza_testo != model::RecordStazione{}) record.push_back(r);
  }
  return record;
}

// At most one stretch is open at a time. With start boards at cells 10 and 20 and an end board at
// 30, the first stretch is given without an end and the second runs from 20 to 30. An end board
// with no stretch open is passed over.
std::vector<Rallentamento> rallentamenti(const std::vector<model::Cella>& celle) {
  std::vector<Rallentamento> tratti;
  std::optional<Rallentamento> aperto;
  for (std::size_t i = 0; i < celle.size(); ++i) {
    const auto& c = celle[i];
    if (c.tipo_cella == model::cella_inizio_rallentamento) {
      if (aperto) tratti.push_back(*aperto);  // a start board after a start board
      const auto metro = metro_cella(i, c.tipo_cella);
      // The end is set to the start metre for now, which is what remains if no end board closes
      // the stretch.
      aperto = Rallentamento{i, std::nullopt, metro, metro, c.valore_1};
    } else if (c.tipo_cella == model::cella_fine_rallentamento && aperto) {
      aperto->cella_fine = i;
      aperto->fine = metro_cella(i, c.tipo_cella);
      tratti.push_back(*aperto);
      aperto.reset();
    }
  }
  // A stretch still open when the cells end is kept, without an end cell.
  if (aperto) tratti.push_back(*aperto);
  return tratti;
}

std::string testo_record(const model::TabellaStazioni& stazioni, std::int64_t record) {
  // The number comes from a cell's value and may be anything, so both bounds are checked before
  // the cast, which would turn a negative one into a huge index.
  if (record < 0 || record >= static_cast<std::int64_t>(stazioni.size())) return "?";
  const std::string& testo = stazioni[static_cast<std::size_t>(record)].nome_stazione;
  if (testo.size() <= caratteri_testo) return textio::from_cp1252(testo);
  // Cut first and converted after: in CP1252 no character can be split, and the rest of a long
  // text is never converted. A text of 121 bytes gives its first 120 characters and the ellipsis.
  return textio::from_cp1252(testo.substr(0, caratteri_testo)) + "…";
}

}  // namespace scenario::tool
