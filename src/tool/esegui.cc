#include "tool/esegui.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>

#include "model/nomi_predefiniti.h"
#include "model/tabelle.h"
#include "platform/standard_output.h"
#include "platform/standard_streams.h"
#include "textio/cp1252.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

// Every text beside its English, for the English manual page
// (cli/english.h).
using cli::testo;

const Sottocomando sottocomandi[] = {
    {"compila",
     testo("Compila un testo della linea e un testo del servizio nei tre file compilati",
           "Compiles a route text and a service text into the three compiled files"),
     registra_compila,
     {{platform::exit_ok, testo("compilazione accettata", "compile accepted")},
      {platform::exit_refused,
       testo("rifiuto, o un avviso con -Werror: i file sono scritti come li scriverebbe il generatore, o "
             "nessuno se il percorso non ha avuto una lunghezza",
             "a refusal, or a warning with -Werror: the files are written as the generator would write "
             "them, or none if the route never got a length")},
      {platform::exit_error_box,
       testo("controllo finale fallito (\" Errore n. 1250\" o \" Errore n. 1251\"), nessun file scritto",
             "a final check failed (\" Errore n. 1250\" or \" Errore n. 1251\"), no file written")},
      {platform::exit_file_failure, testo("errore del file system", "a file system error")},
      {platform::exit_usage, testo("uso errato", "wrong usage")}}},
    {"controlla",
     testo("Controlla i due testi come li compilerebbe 'compila', senza scrivere nulla: avvisi e rifiuti",
           "Checks the two texts as 'compila' would compile them, writing nothing: warnings and refusals"),
     registra_controlla,
     {{platform::exit_ok, testo("nessun rifiuto", "no refusal")},
      {platform::exit_refused,
       testo("rifiuto, o un avviso con -Werror", "a refusal, or a warning with -Werror")},
      {platform::exit_error_box, testo("controllo finale fallito", "a final check failed")},
      {platform::exit_file_failure, testo("errore del file system", "a file system error")},
      {platform::exit_usage, testo("uso errato", "wrong usage")}}},
    {"mostra",
     testo("Decodifica un file compilato (celle, stazioni o piano) in testo o JSON",
           "Decodes a compiled file (cells, stations or plan) into text or JSON"),
     registra_mostra,
     {{platform::exit_ok, testo("decodificato", "decoded")},
      {platform::exit_refused, testo("dimensione o contenuto che non corrisponde al formato",
                                     "a size or content that does not fit the format")},
      {platform::exit_file_failure, testo("file illeggibile", "an unreadable file")},
      {platform::exit_usage, testo("uso errato, anche un nome che non dice il tipo",
                                   "wrong usage, a name that does not tell the kind among it")}}},
    {"codifica",
     testo("Scrive un file compilato dal JSON di 'mostra --json'",
           "Writes a compiled file from the JSON of 'mostra --json'"),
     registra_codifica,
     {{platform::exit_ok, testo("scritto", "written")},
      {platform::exit_refused, testo("JSON non valido o incoerente, con il suo percorso: nulla è scritto",
                                     "invalid or inconsistent JSON, with its path: nothing is written")},
      {platform::exit_file_failure, testo("errore del file system", "a file system error")},
      {platform::exit_usage, testo("uso errato", "wrong usage")}}},
    {"verifica",
     testo("Verifica un set di file compilati come lo vuole il simulatore",
           "Verifies a set of compiled files as the simulator wants it"),
     registra_verifica,
     {{platform::exit_ok, testo("nessun problema", "no problem")},
      {platform::exit_refused, testo("almeno un problema, uno per riga", "at least one problem, one a line")},
      {platform::exit_file_failure, testo("file illeggibile", "an unreadable file")},
      {platform::exit_usage, testo("uso errato", "wrong usage")}}},
    {"disegna",
     testo("Disegna in SVG il piano e i profili dello scenario compilato in una cartella",
           "Draws in SVG the plan and the profiles of the scenario compiled in a folder"),
     registra_disegna,
     {{platform::exit_ok, testo("disegnato", "drawn")},
      {platform::exit_refused, testo("file compilato non valido", "an invalid compiled file")},
      {platform::exit_file_failure, testo("file mancante o illeggibile", "a missing or unreadable file")},
      {platform::exit_usage, testo("uso errato", "wrong usage")}}},
    {"vedi",
     testo("Scrive una pagina HTML interattiva dello scenario compilato: piano, profili, curve e oggetti",
           "Writes an interactive HTML page of the compiled scenario: plan, profiles, curves and objects"),
     registra_vedi,
     {{platform::exit_ok, testo("pagina scritta, o anteprima finita con Ctrl-C",
                                "page written, or the live preview ended with Ctrl-C")},
      {platform::exit_refused, testo("file compilato non valido, o un testo più grande di quanto si compila",
                                     "an invalid compiled file, or a text larger than a compile takes")},
      {platform::exit_file_failure,
       testo("file mancante o illeggibile, pagina non scrivibile, o la porta dell'anteprima non si può avere",
             "a missing or unreadable file, a page that cannot be written, or a port the live preview cannot "
             "have")},
      {platform::exit_usage, testo("uso errato", "wrong usage")}}},
    {"testi",
     testo("Scrive in una cartella i due testi dello scenario predefinito, da cui partire",
           "Writes the built-in scenario's two texts into a folder, to start from"),
     registra_testi,
     {{platform::exit_ok, testo("testi scritti", "texts written")},
      {platform::exit_refused,
       testo("un testo esiste già e manca --sovrascrivi: nulla è scritto",
             "a text exists already and --sovrascrivi is missing: nothing is written")},
      {platform::exit_file_failure, testo("errore del file system", "a file system error")},
      {platform::exit_usage, testo("uso errato", "wrong usage")}}},
    {"spiega",
     testo("Spiega un codice di rifiuto, un controllo finale, un avviso o una riga dei testi",
           "Explains a refusal code, a final check, a warning or a line of the texts"),
     registra_spiega,
     {{platform::exit_ok, testo("spiegato", "explained")},
      {platform::exit_refused,
       testo("nessun codice, avviso o riga con quel nome", "no code, warning or line of that name")},
      {platform::exit_usage, testo("uso errato", "wrong usage")}}},
    {"lsp",
     testo("Server del Language Server Protocol per gli editor",
           "Language Server Protocol server for editors"),
     registra_lsp,
     {{platform::exit_ok, testo("exit dopo shutdown, o l'ingresso finito dopo shutdown",
                                "exit after shutdown, or the input ended after shutdown")},
      {platform::exit_refused, testo("exit senza shutdown, o l'ingresso finito prima di shutdown",
                                     "exit without shutdown, or the input ended before shutdown")},
      {platform::exit_file_failure,
       testo("l'uscita standard non si può più scrivere (l'editor non legge più)",
             "standard output can no longer be written (the editor reads no more)")},
      {platform::exit_usage, testo("uso errato", "wrong usage")}}},
    {"help",
     testo("Mostra l'aiuto dello strumento o di un sottocomando, come SOTTOCOMANDO --help",
           "Shows the help of the tool or of a command, as COMMAND --help does"),
     registra_help,
     {{platform::exit_ok, testo("aiuto mostrato", "help shown")},
      {platform::exit_usage, testo("uso errato, anche un sottocomando che non c'è",
                                   "wrong usage, a command that does not exist among it")}}},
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

// An encoder's chunks straight onto a stream.
class SuStream : public platform::ByteSink {
 public:
  explicit SuStream(std::ostream& stream) : stream_(stream) {}
  void append(std::string_view bytes) override {
    stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::ostream& stream_;
};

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
    if (uscita_su_stream(fs, uscita.percorso)) continue;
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
      // The standard input is no file an output could be.
      if (ingresso.percorso == "-") continue;
      const bool stesso_nome = forma == forma_normale(ingresso.percorso);
      const bool stesso_file = sostituito && (sostituito == fs.identity(ingresso.percorso, true) ||
                                              sostituito == fs.identity(ingresso.percorso, false));
      if (stesso_nome || stesso_file) {
        throw UsoErrato(nominato(uscita) + " da scrivere è " + nominato(ingresso) + " da leggere");
      }
    }
  }
}

std::string percorso_in(const platform::Platform& piattaforma, const std::string& cartella,
                        std::string_view nome) {
  const char separatore = piattaforma.path_separator();
  const auto separa = [&](char c) { return c == '/' || c == separatore; };
  if (cartella.empty() || !separa(cartella.back())) {
    const bool solo_barre = separatore != '/' && cartella.find('/') != std::string::npos &&
                            cartella.find(separatore) == std::string::npos;
    return cartella + (solo_barre ? '/' : separatore) + std::string(nome);
  }
  return cartella + std::string(nome);
}

std::optional<std::string> leggi_ingresso(platform::FileSystem& fs, const std::string& percorso,
                                          std::size_t limite) {
  return percorso == "-" ? fs.read_standard_input(limite) : fs.read_at_most(percorso, limite);
}

bool uscita_su_stream(platform::FileSystem& fs, const std::string& percorso) {
  return percorso == "-" || fs.stream_named(percorso);
}

bool scrivi_uscita(Contesto& contesto, const std::string& percorso,
                   const std::function<void(platform::ByteSink&)>& scrivi) {
  auto& fs = contesto.piattaforma.file_system();
  const auto descrittore = percorso == "-" ? std::optional(1) : fs.stream_named(percorso);
  if (!descrittore) {
    platform::replace_files(fs, {{percorso, scrivi}});
    return true;
  }
  if (*descrittore == 1 || *descrittore == 2) {
    // The program's own streams, in order with what else it says on them.
    auto& stream = *descrittore == 1 ? contesto.out : contesto.err;
    if (dynamic_cast<platform::StandardOutput*>(stream.rdbuf())) {
      stream.flush();
      platform::standard_stream_as_bytes(*descrittore);
    }
    SuStream sink(stream);
    scrivi(sink);
    return false;
  }
  platform::StringSink bytes;
  scrivi(bytes);
  fs.write_stream(*descrittore, percorso, bytes.bytes());
  return false;
}

std::unique_ptr<cli::Command> riga_di_comando(Azione& azione) {
  auto app = std::make_unique<cli::Command>(
      "scenario",
      testo(
          "Lo strumento degli autori: compila e controlla i propri testi, spiega codici e avvisi, verifica, "
          "legge e riscrive i file compilati, mostra la linea e serve gli editor.",
          "The authors' tool: compiles and checks one's own texts, explains codes and warnings, verifies, "
          "reads and rewrites compiled files, shows the route and serves editors."),
      std::vector<cli::ExitStatus>{
          {platform::exit_ok, testo("aiuto o versione mostrati", "help or version shown")},
          {platform::exit_usage, testo("uso errato", "wrong usage")}});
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
  std::vector<std::string> riga_intera = {"scenario"};
  riga_intera.insert(riga_intera.end(), args.begin(), args.end());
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
  Contesto contesto{out, err, piattaforma, std::move(riga_intera)};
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
