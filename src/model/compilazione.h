// The working state both halves of the compile share: the text being read,
// its current field, the sign record counter, and the steps every handler
// uses (range test, refusals).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/dati_scenario.h"
#include "platform/file_system.h"
#include "textio/lettore_campi.h"

namespace scenario::model {

// Where the two description texts are; the compile reads each one whole and
// deletes it when it is done with it.
struct TestiDescrizione {
  platform::FileSystem* fs = nullptr;
  std::string percorso_linea;
  std::string percorso_servizio;
};

class Compilazione {
 public:
  Compilazione(DatiScenario& dati, TestiDescrizione testi) : dati(dati), testi(std::move(testi)) {}

  DatiScenario& dati;
  const TestiDescrizione testi;

  // The record that receives the next sign text; stations stay below it.
  std::int32_t indice_cartelli = primo_record_cartelli;
  // The text most recently read as a keyword field.
  std::string campo_corrente;

  // Opens a text for reading. A missing text is a run-time failure; any other
  // file-system failure is a platform::FileError.
  void apri(Testo testo);
  void chiudi();
  // Closes the text if it is open and deletes it.
  void chiudi_ed_elimina(Testo testo);
  // Deletes a text if it still exists (the failure exit).
  void elimina_se_esiste(Testo testo);
  bool esiste(Testo testo) const;

  // Reads a keyword field into campo_corrente; remembers where its line is.
  void leggi_campo_chiave();
  std::string leggi_testo() { return lettore().leggi_testo(); }
  std::int32_t leggi_32() { return lettore().leggi_32(); }
  std::int16_t leggi_16() { return lettore().leggi_16(); }
  std::uint8_t leggi_byte() { return lettore().leggi_byte(); }
  bool fine_file() const { return !lettore_ || lettore_->fine_file(); }

  // True when p is negative or (p + margine) / 50 lies beyond the last cell. Throws
  // ErroreEsecuzione when the cells were never sized.
  bool fuori_dalle_celle(std::int64_t posizione, std::int64_t margine = 100) const;

  // Refusals of the line being read, with its origin for diagnostics.
  void rifiuta(std::int32_t codice);
  void rifiuta(std::int32_t codice, std::int32_t posizione);

  Testo testo_aperto() const { return aperto_; }
  std::size_t inizio_riga() const { return inizio_riga_; }

 private:
  textio::LettoreCampi& lettore();
  const std::string& percorso(Testo testo) const;

  std::string contenuto_;
  std::optional<textio::LettoreCampi> lettore_;
  Testo aperto_ = Testo::nessuno;
  Testo ultimo_letto_ = Testo::nessuno;
  std::size_t inizio_riga_ = 0;
};

// Does a field contain `pezzo`, comparing ASCII letters without regard to case?
bool contiene_senza_maiuscole(std::string_view campo, std::string_view pezzo);
inline bool contiene(std::string_view campo, std::string_view pezzo) {
  return campo.find(pezzo) != std::string_view::npos;
}

}  // namespace scenario::model
