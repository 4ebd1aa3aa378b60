#include "tool/esegui.h"

#include <memory>

#include "model/tabelle.h"
#include "textio/cp1252.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

const Sottocomando sottocomandi[] = {
    {"compila",
     "Compila un testo della linea e un testo del servizio nei tre file compilati",
     registra_compila,
     {{platform::exit_ok, "compilazione accettata"},
      {platform::exit_refused,
       "rifiuto, o un avviso con -Werror: i file sono scritti come li scriverebbe il generatore, o nessuno "
       "se "
       "il percorso non ha avuto una lunghezza"},
      {platform::exit_error_box,
       "controllo finale fallito (\" Errore n. 1250\" o \" Errore n. 1251\"), nessun file scritto"},
      {platform::exit_file_failure, "errore del file system"},
      {platform::exit_usage, "uso errato"}}},
    {"controlla",
     "Controlla i due testi come li compilerebbe 'compila', senza scrivere nulla: avvisi e rifiuti",
     registra_controlla,
     {{platform::exit_ok, "nessun rifiuto"},
      {platform::exit_refused, "rifiuto, o un avviso con -Werror"},
      {platform::exit_error_box, "controllo finale fallito"},
      {platform::exit_file_failure, "errore del file system"},
      {platform::exit_usage, "uso errato"}}},
    {"mostra",
     "Decodifica un file compilato (celle, stazioni o piano) in testo o JSON",
     registra_mostra,
     {{platform::exit_ok, "decodificato"},
      {platform::exit_refused, "dimensione o contenuto che non corrisponde al formato"},
      {platform::exit_file_failure, "file illeggibile"},
      {platform::exit_usage, "uso errato, anche un nome che non dice il tipo"}}},
    {"disegna",
     "Disegna in SVG il piano e i profili dello scenario compilato in una cartella",
     registra_disegna,
     {{platform::exit_ok, "disegnato"},
      {platform::exit_refused, "file compilato non valido"},
      {platform::exit_file_failure, "file mancante o illeggibile"},
      {platform::exit_usage, "uso errato"}}},
    {"testi",
     "Scrive in una cartella i due testi dello scenario predefinito, da cui partire",
     registra_testi,
     {{platform::exit_ok, "testi scritti"},
      {platform::exit_file_failure, "errore del file system"},
      {platform::exit_usage, "uso errato"}}},
};

}  // namespace

std::string verifica_nome(const std::string& valore) {
  const auto bytes = textio::try_to_cp1252(valore);
  if (!bytes) return "contiene caratteri che la code page 1252 non ha";
  if (bytes->size() > model::lunghezza_massima_testo) return "supera 65535 caratteri";
  // Either separator would move the files out of the output folder.
  if (valore.find_first_of("/\\") != std::string::npos) {
    return "non può contenere '/' o '\\': entra nei nomi dei file";
  }
  return "";
}

std::unique_ptr<cli::Command> riga_di_comando(Azione& azione) {
  auto app = std::make_unique<cli::Command>(
      "scenario",
      "Lo strumento degli autori: compila i propri testi, legge i file compilati, disegna la linea.",
      std::vector<cli::ExitStatus>{{platform::exit_ok, "aiuto o versione mostrati"},
                                   {platform::exit_usage, "uso errato"}});
  app->require_subcommand(1);
  for (const auto& s : sottocomandi) {
    cli::Command* comando = app->add_command(s.nome, s.aiuto, s.stati);
    Azione da_eseguire = s.registra(*comando);
    comando->callback([&azione, da_eseguire] { azione = da_eseguire; });
  }
  return app;
}

int esegui(std::vector<std::string> args, std::ostream& out, std::ostream& err,
           platform::Platform& piattaforma) {
  Azione azione;
  const auto app = riga_di_comando(azione);
  if (const auto stato = cli::parse(*app, std::move(args), out, err)) return *stato;
  Contesto contesto{out, err, piattaforma};
  return azione(contesto);
}

}  // namespace scenario::tool
