#include "tool/esegui.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>

#include "model/nomi_predefiniti.h"
#include "model/tabelle.h"
#include "platform/standard_output.h"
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
    {"codifica",
     "Scrive un file compilato dal JSON di 'mostra --json'",
     registra_codifica,
     {{platform::exit_ok, "scritto"},
      {platform::exit_refused, "JSON non valido o incoerente, con il suo percorso: nulla è scritto"},
      {platform::exit_file_failure, "errore del file system"},
      {platform::exit_usage, "uso errato"}}},
    {"verifica",
     "Verifica un set di file compilati come lo vuole il simulatore",
     registra_verifica,
     {{platform::exit_ok, "nessun problema"},
      {platform::exit_refused, "almeno un problema, uno per riga"},
      {platform::exit_file_failure, "file illeggibile"},
      {platform::exit_usage, "uso errato"}}},
    {"disegna",
     "Disegna in SVG il piano e i profili dello scenario compilato in una cartella",
     registra_disegna,
     {{platform::exit_ok, "disegnato"},
      {platform::exit_refused, "file compilato non valido"},
      {platform::exit_file_failure, "file mancante o illeggibile"},
      {platform::exit_usage, "uso errato"}}},
    {"vedi",
     "Scrive una pagina HTML interattiva dello scenario compilato: piano, profili, curve e oggetti",
     registra_vedi,
     {{platform::exit_ok, "pagina scritta, o anteprima finita con Ctrl-C"},
      {platform::exit_refused, "file compilato non valido, o un testo più grande di quanto si compila"},
      {platform::exit_file_failure,
       "file mancante o illeggibile, pagina non scrivibile, o la porta dell'anteprima non si può avere"},
      {platform::exit_usage, "uso errato"}}},
    {"testi",
     "Scrive in una cartella i due testi dello scenario predefinito, da cui partire",
     registra_testi,
     {{platform::exit_ok, "testi scritti"},
      {platform::exit_refused, "un testo esiste già e manca --sovrascrivi: nulla è scritto"},
      {platform::exit_file_failure, "errore del file system"},
      {platform::exit_usage, "uso errato"}}},
    {"spiega",
     "Spiega un codice di rifiuto, un controllo finale, un avviso o una riga dei testi",
     registra_spiega,
     {{platform::exit_ok, "spiegato"},
      {platform::exit_refused, "nessun codice, avviso o riga con quel nome"},
      {platform::exit_usage, "uso errato"}}},
    {"lsp",
     "Server del Language Server Protocol per gli editor",
     registra_lsp,
     {{platform::exit_ok, "exit dopo shutdown, o l'ingresso finito dopo shutdown"},
      {platform::exit_refused, "exit senza shutdown, o l'ingresso finito prima di shutdown"},
      {platform::exit_file_failure, "l'uscita standard non si può più scrivere (l'editor non legge più)"},
      {platform::exit_usage, "uso errato"}}},
};

// Why a stream could not be written, in the system's words when it is a
// standard stream.
std::string motivo_scrittura(const std::ostream& stream) {
  if (const auto* standard = dynamic_cast<const platform::StandardOutput*>(stream.rdbuf())) {
    if (standard->failed()) return standard->failure();
  }
  return "errore di scrittura";
}

// What the subcommand said must have arrived, or the status says it did not.
int verifica_uscita_standard(int stato, std::ostream& out, std::ostream& err, const std::string& prefisso) {
  out.flush();
  if (!out) {
    err << prefisso << ": non riesco a scrivere sull'uscita standard: " << motivo_scrittura(out) << "\n";
    stato = platform::exit_file_failure;
  }
  err.flush();
  if (!err) stato = platform::exit_file_failure;
  return stato;
}

// One spelling of a path, so "a/./b" and "a/b" compare equal.
std::string forma_normale(const std::string& percorso) {
  std::error_code ignorato;
  auto assoluto = std::filesystem::absolute(std::filesystem::path(percorso), ignorato);
  if (ignorato) assoluto = percorso;
  std::string forma = assoluto.lexically_normal().generic_string();
#ifdef _WIN32
  // Windows' own file systems do not tell letter cases apart in names.
  std::transform(forma.begin(), forma.end(), forma.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
#endif
  return forma;
}

std::string nominato(const FileDelComando& f) { return f.ruolo + " '" + f.percorso + "'"; }

}  // namespace

std::string verifica_percorso(const std::string& valore) {
  return valore.empty() ? "non può essere vuoto" : "";
}

void registra_nomi(CLI::App& comando, Nomi& nomi, const std::string& aiuto_nome,
                   const std::string& aiuto_treno) {
  nomi.nome = model::nome_scenario_predefinito;
  nomi.treno = model::numero_treno_predefinito;
  comando.add_option("--nome", nomi.nome, aiuto_nome)->capture_default_str()->check(verifica_nome);
  comando.add_option("--treno", nomi.treno, aiuto_treno)->capture_default_str()->check(verifica_nome);
}

void verifica_uscite(platform::FileSystem& fs, const std::vector<FileDelComando>& ingressi,
                     const std::vector<FileDelComando>& uscite) {
  for (std::size_t i = 0; i < uscite.size(); ++i) {
    const auto& uscita = uscite[i];
    const auto forma = forma_normale(uscita.percorso);
    // What a written file replaces is the name itself, never where a link
    // at it points.
    const auto sostituito = fs.identity(uscita.percorso, false);
    for (std::size_t k = 0; k < i; ++k) {
      const auto altra = fs.identity(uscite[k].percorso, false);
      if (forma == forma_normale(uscite[k].percorso) || (sostituito && sostituito == altra)) {
        throw UsoErrato(nominato(uscite[k]) + " e " + nominato(uscita) + " sono lo stesso file");
      }
    }
    for (const auto& ingresso : ingressi) {
      const bool stesso_nome = forma == forma_normale(ingresso.percorso);
      const bool stesso_file = sostituito && (sostituito == fs.identity(ingresso.percorso, true) ||
                                              sostituito == fs.identity(ingresso.percorso, false));
      if (stesso_nome || stesso_file) {
        throw UsoErrato(nominato(uscita) + " da scrivere è " + nominato(ingresso) + " da leggere");
      }
    }
  }
}

std::unique_ptr<cli::Command> riga_di_comando(Azione& azione) {
  auto app = std::make_unique<cli::Command>(
      "scenario",
      "Lo strumento degli autori: compila e controlla i propri testi, spiega codici e avvisi, verifica, "
      "legge e riscrive i file compilati, mostra la linea e serve gli editor.",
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
  if (const auto stato = cli::parse(*app, std::move(args), out, err)) {
    return verifica_uscita_standard(*stato, out, err, "scenario");
  }
  const auto scelti = app->get_subcommands();
  const CLI::App& comando = scelti.empty() ? static_cast<const CLI::App&>(*app) : *scelti.front();
  const std::string prefisso = "scenario" + (scelti.empty() ? std::string() : " " + comando.get_name());

  // The notice speaks through this call's streams, so it goes with it.
  struct AttesaDelComando {
    platform::FileSystem& fs;
    ~AttesaDelComando() { fs.set_lock_waiting({}); }
  } attesa{piattaforma.file_system()};
  attesa.fs.set_lock_waiting({std::chrono::seconds(60), [&](const std::string& cartella) {
                                err << prefisso << ": la cartella '" << cartella
                                    << "' è in uso da un'altra esecuzione: attendo" << std::endl;
                              }});
  Contesto contesto{out, err, piattaforma};
  int stato;
  try {
    stato = azione(contesto);
  } catch (const UsoErrato& uso) {
    stato = cli::usage_error(comando, uso.what(), err);
  } catch (const platform::FileError& errore) {
    err << prefisso << ": " << platform::describe(errore) << "\n";
    stato = platform::exit_file_failure;
  }
  return verifica_uscita_standard(stato, out, err, prefisso);
}

}  // namespace scenario::tool
