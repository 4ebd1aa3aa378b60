// One check of an author's two texts: the generator's own compile, run on
// the texts as given, with the diagnostics' collector listening. `compila`,
// `controlla`, the viewer and the language server all check texts this way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "compile/compila_scenario.h"
#include "diagnostics/diagnostica.h"
#include "model/dati_scenario.h"
#include "model/nomi_predefiniti.h"
#include "platform/file_system.h"
#include "textio/da_utf8.h"

namespace scenario::tool {

struct OpzioniControllo {
  std::int32_t j = 1;  // the plan flag
  std::string nome{model::nome_scenario_predefinito};
  std::string treno{model::numero_treno_predefinito};
  bool registra_campi = false;  // keep every field read (Raccolta)
  // The characters a conversion from UTF-8 could not keep, by text: each is
  // an error at its place.
  std::vector<textio::Sostituito> sostituiti_linea;
  std::vector<textio::Sostituito> sostituiti_servizio;
  // Check every remedy with a compile of the texts it gives, and offer only
  // those that hold (correzioni.h).
  bool verifica_correzioni = false;
  std::size_t correzioni_massime = 100;  // at most this many checked (each is a compile)
};

struct Controllo {
  Controllo(const TestoAutore& linea, const TestoAutore& servizio, bool registra_campi)
      : raccolta(linea, servizio, registra_campi) {}

  model::DatiScenario dati;
  Raccolta raccolta;
  model::EsitoMemorizza esito = model::EsitoMemorizza::file_scritti;
  std::optional<std::string> controllo_finale;  // "1250" or "1251" when a final check failed
  std::optional<platform::FileError> guasto;    // when writing the compiled files failed
};

// Compiles the two texts (a text without contenuto is absent); the compiled
// files go to `scrivi_file`, or nowhere when it is empty; `piano` is told of
// the plan while it is made (compile::OsservatorePiano).
// The texts must outlive the result. A file-system failure of `scrivi_file`
// ends up in `guasto`; the diagnostics are complete all the same.
std::unique_ptr<Controllo> controlla_testi(const TestoAutore& linea, const TestoAutore& servizio,
                                           const OpzioniControllo& opzioni,
                                           const compile::ScriviFile& scrivi_file = {},
                                           compile::OsservatorePiano* piano = nullptr);

}  // namespace scenario::tool
