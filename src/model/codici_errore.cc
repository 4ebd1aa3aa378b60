#include "model/codici_errore.h"

#include <fmt/format.h>

namespace scenario::model {
namespace {

constexpr DescrizioneCodice rifiuti[] = {
#define RIFIUTO(numero, nome, luogo, significato) {numero, #nome, Luogo::luogo, significato},
#define CONTROLLO(numero, nome, significato)
#include "model/codici_errore.def"
#undef RIFIUTO
#undef CONTROLLO
};

constexpr DescrizioneCodice controlli[] = {
#define RIFIUTO(numero, nome, luogo, significato)
#define CONTROLLO(numero, nome, significato) {numero, #nome, Luogo::testo, significato},
#include "model/codici_errore.def"
#undef RIFIUTO
#undef CONTROLLO
};

}  // namespace

std::span<const DescrizioneCodice> codici_rifiuto() { return rifiuti; }
std::span<const DescrizioneCodice> controlli_finali() { return controlli; }

const DescrizioneCodice* cerca_rifiuto(std::int32_t codice) {
  for (const auto& d : rifiuti) {
    if (d.numero == codice) return &d;
  }
  return nullptr;
}

const char* significato_codice(std::int32_t codice) {
  if (codice == codice::nessuno) return "nessun errore";
  const auto* d = cerca_rifiuto(codice);
  return d ? d->significato : nullptr;
}

std::string descrivi_rifiuto(const DatiScenario& dati) {
  const char* significato = significato_codice(dati.codice_errore);
  std::string testo =
      fmt::format("codice {} ({})", dati.codice_errore, significato ? significato : "codice sconosciuto");
  if (dati.origine_errore.con_posizione) testo += fmt::format(" a {} m", dati.posizione_errore);
  return testo;
}

}  // namespace scenario::model
