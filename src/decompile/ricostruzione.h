// The decompiler's working state: the decoded set, the lines rebuilt so far
// for each section of the two texts, and the refusal that names a place no
// text can give.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "decompile/decompila.h"
#include "model/tabelle.h"

namespace scenario::decompile {

// Thrown by the steps: the set holds this place, and no text gives it.
struct Rifiuto {
  Irriproducibile dove;
};
[[noreturn]] void rifiuta(std::string luogo, std::string motivo);
std::string luogo_cella(std::int64_t indice);
std::string luogo_record(int record);

// The lines of one section, with comments where a choice was made. A
// comment is one field (no comma) and never two in a row, so the compile
// always passes over it.
class Sezione {
 public:
  void riga(std::string testo);
  void commento(std::string testo);
  const std::vector<std::string>& righe() const { return righe_; }
  bool vuota() const { return righe_.empty(); }

 private:
  std::vector<std::string> righe_;
  bool ultima_commento_ = false;
};

struct Ricostruzione {
  // The set as decoded, cell 1 without its stamp and code.
  std::vector<model::Cella> celle;
  model::TabellaStazioni stazioni{};
  std::int64_t ultima = 0;  // N
  std::int64_t lunghezza = 0;
  bool con_piano = false;
  // Where the compile that wrote the set stopped, when it stopped before
  // the end of the route text: in its general section (the plan never got
  // its first points) or in its object part (the plan ends before E - 2).
  enum class Fermata { nessuna, generale, linea } fermata = Fermata::nessuna;
  std::int64_t ultimo_metro_piano = 0;  // the last metre with a point
  // The service line that stopped the compile, read last (after "[fine]"
  // when it ends the text short of its name).
  std::string riga_fermo_servizio;
  std::string riga_ferma_generale;  // the general line that stopped it, when not a failed read
  bool fermo_dopo_la_fine = false;

  // Route text.
  Sezione generale_linea, curve, pendenze, montagne, cartelli, indicazioni;
  // Service text.
  Sezione generale_servizio, aderenze, velocita, rallentamenti_prima, sezione_stazioni, rallentamenti,
      sezione_segnali, codici;

  // The cells a rebuilt object explains, so that what is left over is told.
  std::set<std::int64_t> spiegate;
  // Stopping points that already hide an object of the rebuilt lines.
  std::set<std::int64_t> fermate_con_nascosto;
  std::set<int> record_cartelli;
  std::vector<std::string> scelte;

  void scelta(Sezione& sezione, std::string testo);
};

// The line of the speed board of cell `cella`.
std::string riga_indicatore(std::int64_t cella, const model::Cella& c);

// The steps, in the order the decompiler runs them.
void ricostruisci_generale(Ricostruzione& r);
void ricostruisci_piano(Ricostruzione& r, std::string_view piano);
void ricostruisci_profili(Ricostruzione& r);
void ricostruisci_montagne(Ricostruzione& r);
void ricostruisci_oggetti_linea(Ricostruzione& r);
void ricostruisci_servizio(Ricostruzione& r);
// The speed-limit and adhesion lines, with or without the tail the end of
// the service text fills.
void ricostruisci_profili_servizio(Ricostruzione& r, bool con_coda);

}  // namespace scenario::decompile
