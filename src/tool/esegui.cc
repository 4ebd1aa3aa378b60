/*
 * Turns the words of a `scenario` command line into an exit status. A table of subcommands becomes
 * a tree of parsers; parsing it leaves one action, which runs with the streams and the platform
 * gathered in a Contesto. Text for people passes through filters over the caller's streams, while
 * exact bytes go to those streams themselves, so the filters must be flushed before bytes are
 * written and before the final check. The helpers in between settle names, refuse outputs that
 * would fall on inputs, and route reads and writes to files or streams.
 */
#include "tool/esegui.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>

#include <fmt/format.h>

#include "model/nomi_predefiniti.h"
#include "model/tabelle.h"
#include "platform/standard_output.h"
#include "platform/standard_streams.h"
#include "platform/visible_text.h"
#include "textio/cp1252.h"
#include "tool/cartella_compilata.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

// Every text beside its English, for the English manual page
// (cli/english.h).
using cli::testo;

// Each row holds a name, its help, the function that registers the options and returns the action,
// and the exit statuses. The statuses must stand in ascending order, since con_uscita_persa
// inserts before the first larger code. A row need not name exit_file_failure: `spiega` and `help`
// leave it out and still get it for lost output, while the others have their own meaning extended.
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
    {"correggi",
     testo("Applica ai due testi le correzioni che le diagnostiche offrono, e mostra che cosa cambia",
           "Applies to the two texts the remedies the diagnostics offer, and shows what changes"),
     registra_correggi,
     {{platform::exit_ok, testo("nessun rifiuto dopo le correzioni (o nessuna correzione da fare)",
                                "no refusal after the remedies (or no remedy to apply)")},
      {platform::exit_refused,
       testo("resta un rifiuto, o un testo le cui correzioni insieme non reggono, lasciato com'era",
             "a refusal remains, or a text whose remedies do not hold together, left as it was")},
      {platform::exit_error_box,
       testo("controllo finale fallito dopo le correzioni", "a final check failed after the remedies")},
      {platform::exit_file_failure, testo("errore del file system: i testi restano come erano",
                                          "a file system error: the texts stay as they were")},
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
    {"decompila",
     testo("Ridà i due testi di un set compilato: testi che si compilano negli stessi byte",
           "Gives back the two texts of a compiled set: texts that compile to the same bytes"),
     registra_decompila,
     {{platform::exit_ok,
       testo("testi scritti, verificati compilandoli", "texts written, checked by compiling them")},
      {platform::exit_refused,
       testo("una cella, un record, un metro del piano o un byte che nessun testo dà: nulla è scritto",
             "a cell, a record, a plan metre or a byte that no text gives: nothing is written")},
      {platform::exit_file_failure,
       testo("file illeggibile o errore del file system", "an unreadable file or a file system error")},
      {platform::exit_usage, testo("uso errato", "wrong usage")}}},
    {"confronta",
     testo("Dice in che cosa differiscono due set compilati, o quel che compilano due coppie di testi",
           "Tells what two compiled sets differ in, or what two pairs of texts compile to"),
     registra_confronta,
     {{platform::exit_ok, testo("gli stessi byte", "the same bytes")},
      {platform::exit_refused,
       testo("differiscono: una riga per differenza", "they differ: one line a difference")},
      {platform::exit_file_failure, testo("file mancante o illeggibile", "a missing or unreadable file")},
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
      {platform::exit_file_failure, testo("l'editor non legge più", "the editor reads no more")},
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
  // The flush comes before the test because buffered text can fail as late as this. A stream's
  // error state stays set, so a write that failed earlier in the command is found here too.
  out.flush();
  if (!out) {
    err << prefisso << ": non riesco a scrivere sull'uscita standard: " << motivo_scrittura(out) << "\n";
    // This overrides what the command returned: a refusal, 1, whose text was lost ends as 3, as a
    // success would.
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
  // This works on the letters of the path and asks the disk nothing, so files not yet made can be
  // compared. Links are not followed, which is why verifica_uscite compares identities as well.
  std::string forma = assoluto.lexically_normal().generic_string();
#ifdef _WIN32
  // Windows' own file systems do not tell letter cases apart in names.
  std::transform(forma.begin(), forma.end(), forma.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
#endif
  return forma;
}

// One rule for every command: what it writes that does not arrive (a pipe
// whose reader has gone, a full disk) ends it with status 3, never a signal.
std::vector<cli::ExitStatus> con_uscita_persa(std::vector<cli::ExitStatus> stati) {
  const std::string persa = testo("uscita che non arriva (pipe chiusa, disco pieno)",
                                  "output that does not arrive (a closed pipe, a full disk)");
  for (auto& stato : stati) {
    if (stato.code == platform::exit_file_failure) {
      // The joined sentence is a new text, so testo gets it with its own English, put together
      // from the English of the two halves. Without that pair the English manual page could not be
      // made.
      stato.meaning = testo(stato.meaning + ", o " + persa,
                            cli::english_of(stato.meaning) + ", or " + cli::english_of(persa));
      return stati;
    }
  }
  // Inserting before the first larger code keeps the list ascending: {0, 64} becomes {0, 3, 64}.
  // With no larger code the status goes last.
  const auto prima_di = std::find_if(stati.begin(), stati.end(), [](const cli::ExitStatus& s) {
    return s.code > platform::exit_file_failure;
  });
  stati.insert(prima_di, {platform::exit_file_failure, persa});
  return stati;
}

std::string nominato(const FileDelComando& f) { return f.ruolo + " '" + f.percorso + "'"; }

// An encoder's chunks straight onto a stream.
class SuStream : public platform::ByteSink {
 public:
  explicit SuStream(std::ostream& stream) : stream_(stream) {}
  void append(std::string_view bytes) override {
    // A failure is not reported here: it stays in the stream's state, where
    // verifica_uscita_standard finds it at the end.
    stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::ostream& stream_;
};

}  // namespace

// In the form CLI11 expects of a check: an empty answer accepts the value, other text is the
// reason for refusing it. An empty folder must be stopped because percorso_in would turn "" and
// "X.dat" into "/X.dat", a path at the root.
std::string verifica_percorso(const std::string& valore) {
  return valore.empty() ? "non può essere vuoto" : "";
}

// The options are bound to `nomi` by reference, so it must live until parsing is over. The flags
// record that a name was typed, even one equal to the default; nomi_dai_testi and
// nomi_dalla_cartella leave a typed name as it is.
void registra_nomi(CLI::App& comando, Nomi& nomi, const std::string& aiuto_nome,
                   const std::string& aiuto_treno) {
  // The defaults must be in place before capture_default_str, which copies the variable's value
  // into the help at that moment.
  nomi.nome = model::nome_scenario_predefinito;
  nomi.treno = model::numero_treno_predefinito;
  comando.add_option("--nome", nomi.nome, aiuto_nome)
      ->capture_default_str()
      ->check(verifica_nome)
      ->each([&nomi](const std::string&) { nomi.nome_dato = true; });
  comando.add_option("--treno", nomi.treno, aiuto_treno)
      ->capture_default_str()
      ->check(verifica_nome)
      ->each([&nomi](const std::string&) { nomi.treno_dato = true; });
}

// Takes the names not typed on the command line from the file names of the two texts, without
// their folders. It must run after parsing, when nome_dato and treno_dato are settled. Where no
// text supplies a name, `nomi` keeps what it held.
void nomi_dai_testi(platform::Platform& piattaforma, Nomi& nomi, const std::string& linea,
                    const std::string& servizio) {
  auto& fs = piattaforma.file_system();
  const std::string file_linea = fs.split_path(linea).second;
  const std::string file_servizio = fs.split_path(servizio).second;
  auto l = model::nomi_del_testo(file_linea);
  auto s = model::nomi_del_testo(file_servizio);
  // A name the command line would refuse says nothing.
  if (l.genere != model::GenereTesto::linea || !verifica_nome(l.scenario).empty()) l = {};
  if (s.genere != model::GenereTesto::servizio || !verifica_nome(s.scenario).empty() ||
      !verifica_nome(s.treno).empty()) {
    s = {};
  }
  const bool da_linea = l.genere == model::GenereTesto::linea;
  const bool da_servizio = s.genere == model::GenereTesto::servizio;
  // Two texts that disagree, say 'A' from the route and 'B' from the service, stop the command
  // instead of one winning silently. Typing --nome settles it; --treno alone does not.
  if (!nomi.nome_dato && da_linea && da_servizio && l.scenario != s.scenario) {
    throw UsoErrato(fmt::format(
        "i nomi dei testi non vanno insieme: '{}' è della linea dello scenario '{}', '{}' del servizio dello "
        "scenario '{}' (--nome sceglie)",
        file_linea, l.scenario, file_servizio, s.scenario));
  }
  // If both texts speak they agree by now, so the order of preference changes nothing; the
  // service's name serves when the route's file name says nothing.
  if (!nomi.nome_dato && (da_linea || da_servizio)) nomi.nome = da_linea ? l.scenario : s.scenario;
  if (!nomi.treno_dato && da_servizio) nomi.treno = s.treno;
}

// `codifica` must already hold its default, which the help captures here. The transform also
// rewrites the value in the list's spelling, so "UTF-8" is stored as "utf-8" and can be compared
// exactly later.
void registra_codifica_testi(CLI::App& comando, std::string& codifica) {
  comando
      .add_option(
          "--codifica", codifica,
          testo("Come sono salvati i testi: cp1252 (la code page del simulatore) o utf-8 (convertiti "
                "nella code page prima della compilazione)",
                "How the texts are saved: cp1252 (the simulator's code page) or utf-8 (converted into "
                "the code page before the compile)"))
      ->capture_default_str()
      ->transform(CLI::IsMember({"cp1252", "utf-8"}, CLI::ignore_case));
}

// The value is stored in the list's spelling: "SEMPRE" becomes "sempre". usa_colore relies on
// this, since its comparisons tell letter cases apart and it treats a word it does not recognise
// as auto.
void registra_colore(CLI::App& comando, std::string& colore) {
  comando
      .add_option(
          "--colore", colore,
          testo("Diagnostiche a colori: auto (su un terminale che non sia TERM=dumb, se NO_COLOR non è "
                "impostata), sempre o mai",
                "Diagnostics in colour: auto (on a terminal that is not TERM=dumb, when NO_COLOR is not "
                "set), sempre (always) or mai (never)"))
      ->capture_default_str()
      ->transform(CLI::IsMember({"auto", "sempre", "mai"}, CLI::ignore_case));
}

// An explicit choice wins over the environment. For auto, each condition can only say no, and
// colour needs them all to pass. The last test looks at the buffer of the stream passed in, so the
// answer holds for that stream and not for one it forwards to.
bool usa_colore(const std::string& colore, const platform::Platform& piattaforma, const std::ostream& out) {
  if (colore == "sempre") return true;
  if (colore == "mai") return false;
  // Set but empty counts as not set, unlike INSIDE_EMACS below, whose presence is enough whatever
  // its value.
  const auto no_color = piattaforma.environment("NO_COLOR");
  if (no_color && !no_color->empty()) return false;
  // A terminal that says it has no colours, or Emacs's compilation buffer,
  // which reads the diagnostics as they come.
  const auto term = piattaforma.environment("TERM");
  if (!term || term->empty() || *term == "dumb" || *term == "emacs") return false;
  if (piattaforma.environment("INSIDE_EMACS")) return false;
  // What goes to a stream of the caller's own (a test's) is never a terminal.
  return dynamic_cast<const platform::StandardOutput*>(out.rdbuf()) &&
         piattaforma.standard_output_is_terminal();
}

// With both names typed the folder is not read and the answer is true, whether or not that set is
// there. False means that no set fits the names typed, and `nomi` is left unchanged. Several
// fitting sets are a usage error, since choosing one would be a guess.
bool nomi_dalla_cartella(Nomi& nomi, const std::string& cartella) {
  if (nomi.nome_dato && nomi.treno_dato) return true;
  // The sets the names given so far still allow.
  std::vector<std::pair<std::string, std::string>> possibili;
  for (const auto& s : model::set_compilati(file_della_cartella(cartella, 10000))) {
    // A name not typed fits any set. With sets A_1, A_2 and B_1, --treno 2 leaves A_2 and the
    // scenario becomes A, while --nome A leaves two sets and the command stops below.
    if ((!nomi.nome_dato || nomi.nome == s.first) && (!nomi.treno_dato || nomi.treno == s.second)) {
      possibili.push_back(s);
    }
  }
  if (possibili.size() > 1) {
    std::string elenco;
    for (const auto& [nome, treno] : possibili) elenco += (elenco.empty() ? "" : ", ") + nome + "_" + treno;
    throw UsoErrato(fmt::format("la cartella '{}' ha più set compilati ({}): --nome e --treno dicono quale",
                                cartella, elenco));
  }
  if (possibili.empty()) return false;
  nomi.nome = possibili.front().first;
  nomi.treno = possibili.front().second;
  return true;
}

// Must be called before the first write: it throws UsoErrato when two outputs are one file or an
// output would replace an input. Paths are compared by spelling, which also works for files not
// yet made, and by identity, which finds one file under two names.
void verifica_uscite(platform::FileSystem& fs, const std::vector<FileDelComando>& ingressi,
                     const std::vector<FileDelComando>& uscite) {
  for (std::size_t i = 0; i < uscite.size(); ++i) {
    const auto& uscita = uscite[i];
    // An output on a stream replaces no file, so two outputs may share "-".
    if (uscita_su_stream(fs, uscita.percorso)) continue;
    const auto forma = forma_normale(uscita.percorso);
    // What a written file replaces is the name itself, never where a link
    // at it points.
    const auto sostituito = fs.identity(uscita.percorso, false);
    // Looking back at earlier outputs compares each pair once. The guard on `sostituito` matters:
    // without it, two files that have no identity would compare equal and be taken for one.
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
      // An input is tried both as the file it leads to and as the name itself. If l.txt is a link
      // to a.txt, writing a.txt would destroy the content to be read, and writing l.txt would
      // replace the link. The reverse is allowed: an output that is a link to an input loses the
      // link and leaves the input alone.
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
    // With '\' as separator, "mio/compilati" has '/' alone and gets '/'; "C:\mio/compilati" has
    // both and "compilati" has neither, so each gets '\'. Where the separator is '/', solo_barre
    // is false and the same '/' comes out.
    const bool solo_barre = separatore != '/' && cartella.find('/') != std::string::npos &&
                            cartella.find(separatore) == std::string::npos;
    return cartella + (solo_barre ? '/' : separatore) + std::string(nome);
  }
  return cartella + std::string(nome);
}

// An empty optional from either read is handed on as it is, so the caller must test the result
// before using it.
std::optional<std::string> leggi_ingresso(platform::FileSystem& fs, const std::string& percorso,
                                          std::size_t limite) {
  return percorso == "-" ? fs.read_standard_input(limite) : fs.read_at_most(percorso, limite);
}

// Must agree with the choice scrivi_uscita makes, since verifica_uscite skips what this accepts.
// The optional is tested for presence, not value, so descriptor 0 would count as a stream too.
bool uscita_su_stream(platform::FileSystem& fs, const std::string& percorso) {
  return percorso == "-" || fs.stream_named(percorso);
}

// Lets `scrivi` produce one output and puts it where `percorso` leads. True means a file was
// replaced; false means the bytes went to a stream, so the caller has no file to name as written.
bool scrivi_uscita(Contesto& contesto, const std::string& percorso,
                   const std::function<void(platform::ByteSink&)>& scrivi) {
  auto& fs = contesto.piattaforma.file_system();
  const auto descrittore = percorso == "-" ? std::optional(1) : fs.stream_named(percorso);
  if (!descrittore) {
    platform::replace_files(fs, {{percorso, scrivi}});
    return true;
  }
  if (*descrittore == 1 || *descrittore == 2) {
    // The program's own streams, exact and in order with what else it says
    // on them.
    contesto.out.flush();
    // Text still held by the filter over either stream would otherwise come out after the bytes
    // written below.
    contesto.err.flush();
    auto& stream = *descrittore == 1     ? contesto.esatto
                   : contesto.esatto_err ? *contesto.esatto_err
                                         : contesto.err;
    // A caller's own stream has no mode to switch. For a standard one, the buffered text must go
    // out first, under the mode it was written for, before the descriptor is set to pass bytes as
    // they are.
    if (dynamic_cast<platform::StandardOutput*>(stream.rdbuf())) {
      stream.flush();
      platform::standard_stream_as_bytes(*descrittore);
    }
    SuStream sink(stream);
    scrivi(sink);
    return false;
  }
  // For another descriptor the whole output is collected first: it must fit in memory, but if
  // `scrivi` throws, nothing has been sent.
  platform::StringSink bytes;
  scrivi(bytes);
  fs.write_stream(*descrittore, percorso, bytes.bytes());
  return false;
}

// The callbacks hold `azione` by reference, so it must outlive any parse of the tree. Building the
// tree registers every row's options but runs no action, which lets the tests walk it freely.
std::unique_ptr<cli::Command> riga_di_comando(Azione& azione) {
  auto app = std::make_unique<cli::Command>(
      "scenario",
      testo(
          "Lo strumento degli autori: compila e controlla i propri testi, spiega codici e avvisi, verifica, "
          "legge e riscrive i file compilati, ne ridà i testi e li confronta, mostra la linea e serve gli "
          "editor.",
          "The authors' tool: compiles and checks one's own texts, explains codes and warnings, verifies, "
          "reads and rewrites compiled files, gives back their texts and compares them, shows the route and "
          "serves editors."),
      con_uscita_persa({{platform::exit_ok, testo("aiuto o versione mostrati", "help or version shown")},
                        {platform::exit_usage, testo("uso errato", "wrong usage")}}));
  // Exactly one subcommand is required, so an empty command line is a usage error, and `azione` is
  // set whenever parsing lets the command go on.
  app->require_subcommand(1);
  for (const auto& s : sottocomandi) {
    cli::Command* comando = app->add_command(s.nome, s.aiuto, con_uscita_persa(s.stati));
    Azione da_eseguire = s.registra(*comando);
    comando->callback([&azione, da_eseguire] { azione = da_eseguire; });
  }
  return app;
}

namespace {

// The prefix travels with the status because the last check of the streams, in esegui, comes after
// the tree that knows the subcommand's name is gone.
struct Esecuzione {
  int stato;
  std::string prefisso;  // "scenario mostra"
};

// The command line and the command, speaking through `out` and `err`; what
// must stay exact goes to `esatto`.
Esecuzione esegui_comando(std::vector<std::string> args, std::ostream& out, std::ostream& err,
                          std::ostream& esatto, std::ostream& esatto_err, platform::Platform& piattaforma) {
  Azione azione;
  const auto app = riga_di_comando(azione);
  std::vector<std::string> riga_intera = {"scenario"};
  riga_intera.insert(riga_intera.end(), args.begin(), args.end());
  // A status here means that parsing already finished the job, with help, the version or a usage
  // error, so no action runs. `riga_intera` had to be copied before this line moves the arguments
  // away.
  if (const auto stato = cli::parse(*app, std::move(args), out, err)) return {*stato, "scenario"};
  const auto scelti = app->get_subcommands();
  const CLI::App& comando = scelti.empty() ? static_cast<const CLI::App&>(*app) : *scelti.front();
  const std::string prefisso = "scenario" + (scelti.empty() ? std::string() : " " + comando.get_name());

  // The notice speaks through this call's streams, so it goes with it.
  struct AttesaDelComando {
    platform::FileSystem& fs;
    // The handler set below refers to `err` and `prefisso`, while the file system outlives this
    // call. The destructor removes it on a return and when an exception passes through; declared
    // after `prefisso`, it runs before that string goes.
    ~AttesaDelComando() { fs.set_lock_waiting({}); }
  } attesa{piattaforma.file_system()};
  attesa.fs.set_lock_waiting({std::chrono::seconds(60), [&](const std::string& cartella) {
                                err << prefisso << ": la cartella '" << platform::visible(cartella)
                                    << "' è in uso da un'altra esecuzione: attendo" << std::endl;
                              }});
  Contesto contesto{out, err, piattaforma, esatto, std::move(riga_intera), &esatto_err};
  int stato;
  try {
    // Three kinds of exception become statuses below; others pass on to the caller.
    stato = azione(contesto);
  } catch (const UsoErrato& uso) {
    // A usage mistake found while the command runs ends like one found in parsing, with the hint
    // for this subcommand.
    stato = cli::usage_error(comando, uso.what(), err);
  } catch (const platform::FileError& errore) {
    err << prefisso << ": " << platform::visible(platform::describe(errore)) << "\n";
    stato = platform::exit_file_failure;
  } catch (const std::bad_alloc&) {
    // What the command held is freed by now; no file was replaced.
    err << prefisso << ": memoria esaurita: il comando si ferma senza scrivere nulla\n";
    stato = platform::exit_file_failure;
  }
  return {stato, prefisso};
}

}  // namespace

int esegui(std::vector<std::string> args, std::ostream& out, std::ostream& err,
           platform::Platform& piattaforma) {
  // Text for people goes through the filters; a command writes what must
  // stay exact to `out` itself (Contesto::esatto).
  platform::VisibleStream filtro_out(out.rdbuf()), filtro_err(err.rdbuf());
  std::ostream testo_out(&filtro_out), testo_err(&filtro_err);
  // A new ostream starts without unitbuf. Copying the flag makes the filtered error stream send
  // out each piece at once when the caller's does.
  testo_err.setf(err.flags() & std::ios::unitbuf);
  const auto esecuzione = esegui_comando(std::move(args), testo_out, testo_err, out, err, piattaforma);
  // What the filters still hold must reach the caller's streams before the check below, or a loss
  // at that point would go unnoticed.
  testo_out.flush();
  testo_err.flush();
  return verifica_uscita_standard(esecuzione.stato, out, err, esecuzione.prefisso);
}

}  // namespace scenario::tool
