// The state of one scenario build: the two names, the three tables, the plan
// flag and the compile's error state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/sorgente.h"
#include "model/tabelle.h"

namespace scenario::model {

class Osservatore;

// Where the last refusal came from, for the people who write the texts.
// The compile itself never reads it.
struct OrigineErrore {
  Testo testo = Testo::nessuno;
  std::size_t offset = 0;      // byte offset of the keyword field of the line
  std::int32_t cella = -1;     // the cell, for refusals of the spacing pass
  bool con_posizione = false;  // whether this refusal set posizione_errore
};

struct DatiScenario {
  // Both names as UTF-8: file names use them as they are, the records hold
  // their code page 1252 bytes.
  std::string nome_scenario;
  std::string numero_treno;

  TabellaCelle celle_percorso;
  ProfiloLinea profilo_linea;
  TabellaStazioni tabella_stazioni{};

  std::int32_t codice_errore = 0;
  std::int32_t posizione_errore = 0;
  std::int32_t j = 0;  // the plan flag: 0 builds no route plan

  // The diagnostics' observer of the compile, or nullptr (the generator).
  Osservatore* osservatore = nullptr;

  std::string testo_lavoro;  // scratch text; the codes leave their work text here
  int risposta_errore = 0;   // what the error box answered
  OrigineErrore origine_errore;
};

// Records a refusal without a position; posizione_errore keeps its value.
void rifiuta(DatiScenario& dati, std::int32_t codice, Testo testo = Testo::nessuno, std::size_t offset = 0);
// Records a refusal with its position in metres.
void rifiuta(DatiScenario& dati, std::int32_t codice, std::int32_t posizione, Testo testo = Testo::nessuno,
             std::size_t offset = 0);

// Resets every record to zeros and empty texts.
void azzera_stazioni(TabellaStazioni& stazioni);

}  // namespace scenario::model
