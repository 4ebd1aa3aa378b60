// The refusal codes of the compile and the final checks, read from one table
// (codici_errore.def): their numbers by name, their meanings, and whether a
// refusal belongs to a source line.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "model/dati_scenario.h"

namespace scenario::model {

// Where a refusal can be shown.
enum class Luogo {
  riga,   // the source line being read
  testo,  // a description text as a whole
  cella,  // a cell of the signal spacing pass
};

// The refusal codes by name: codice::cartello_occupata is 6.
namespace codice {
inline constexpr std::int32_t nessuno = 0;
#define RIFIUTO(numero, nome, luogo, significato) inline constexpr std::int32_t nome = numero;
#define CONTROLLO(numero, nome, significato) inline constexpr std::int32_t nome = numero;
#include "model/codici_errore.def"
#undef RIFIUTO
#undef CONTROLLO
}  // namespace codice

struct DescrizioneCodice {
  std::int32_t numero;
  const char* nome;
  Luogo luogo;
  const char* significato;
};

// Every refusal, in the order of their numbers.
std::span<const DescrizioneCodice> codici_rifiuto();
// The two final checks, 1250 and 1251.
std::span<const DescrizioneCodice> controlli_finali();

// The refusal with this number, or nullptr.
const DescrizioneCodice* cerca_rifiuto(std::int32_t codice);

// The Italian meaning of a refusal code (0 is "nessun errore"), or nullptr
// for a number no refusal has.
const char* significato_codice(std::int32_t codice);

// "codice 15 (posizione oltre la fine del percorso) a 47000 m": the code,
// its meaning and, when this refusal set one, its position.
std::string descrivi_rifiuto(const DatiScenario& dati);

}  // namespace scenario::model
