// `scenario compila`: the author's two texts through the generator's own
// compile. The compile deletes the texts it reads, so it works on a view of
// the author's bytes that only pretends to delete them; the author's files
// are read once and never touched again.
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "compile/compila_scenario.h"
#include "model/compilazione.h"
#include "model/file_compilati.h"
#include "model/memorizza_percorso.h"
#include "tool/diagnostica.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

struct OpzioniCompila {
  std::string linea;
  std::string servizio;
  std::string uscita;
  bool senza_piano = false;
  Nomi nomi;
};

// Where the compile finds the texts; it never sees the author's paths.
constexpr const char* copia_linea = "/lavoro/linea.txt";
constexpr const char* copia_servizio = "/lavoro/servizio.txt";

// The two texts as the compile sees them: each read from the author's bytes
// (the compile's copy is the only other one), deleted only in the compile's
// eyes, so that the diagnostics still have them afterwards.
class TestiDaCompilare : public platform::FileSystem {
 public:
  TestiDaCompilare(const TestoAutore& linea, const TestoAutore& servizio) {
    testi_[0] = {copia_linea, &linea.contenuto};
    testi_[1] = {copia_servizio, &servizio.contenuto};
  }

  std::pair<std::string, std::string> split_path(const std::string& percorso) const override {
    return {"/lavoro", percorso.substr(percorso.find_last_of('/') + 1)};
  }
  std::optional<std::string> read_at_most(const std::string& percorso, std::size_t limite) override {
    const auto& testo = trova("read", percorso);
    const std::string& bytes = **testo.contenuto;
    if (bytes.size() > limite) return std::nullopt;
    return bytes;
  }
  void remove_file(const std::string& percorso) override { trova("delete", percorso).eliminato = true; }
  bool file_exists(const std::string& percorso) override { return cerca(percorso) != nullptr; }
  platform::FileKind kind(const std::string& percorso) override {
    return cerca(percorso) ? platform::FileKind::regular : platform::FileKind::missing;
  }
  std::optional<platform::FileIdentity> identity(const std::string&, bool) override { return std::nullopt; }
  void make_folder(const std::string& percorso) override { throw non_qui("create folder", percorso); }

 protected:
  std::unique_ptr<platform::Folder> open_locked_folder(const std::string& percorso,
                                                       const platform::LockWaiting&) override {
    throw non_qui("lock", percorso);
  }

 private:
  struct Testo {
    std::string percorso;
    const std::optional<std::string>* contenuto = nullptr;
    bool eliminato = false;
  };

  Testo* cerca(const std::string& percorso) {
    for (auto& t : testi_) {
      if (t.percorso == percorso && *t.contenuto && !t.eliminato) return &t;
    }
    return nullptr;
  }
  Testo& trova(const char* operazione, const std::string& percorso) {
    if (auto* t = cerca(percorso)) return *t;
    throw platform::FileError(operazione, percorso, "No such file or directory").mark_not_found();
  }
  static platform::FileError non_qui(const char* operazione, const std::string& percorso) {
    return platform::FileError(operazione, percorso, "the compile writes no file among its texts");
  }

  Testo testi_[2];
};

class Compilatore {
 public:
  Compilatore(const OpzioniCompila& opzioni, Contesto& contesto)
      : opzioni_(opzioni), contesto_(contesto), fs_(contesto.piattaforma.file_system()) {}

  int esegui() {
    verifica_uscite(fs_,
                    {{opzioni_.linea, "il testo della linea"}, {opzioni_.servizio, "il testo del servizio"}},
                    uscite());
    if (!leggi_testo_autore(opzioni_.linea, linea_) || !leggi_testo_autore(opzioni_.servizio, servizio_)) {
      return platform::exit_refused;
    }
    const int stato = compila();
    contesto_.out << "codice_errore: " << dati_.codice_errore << "\n"
                  << "posizione_errore: " << dati_.posizione_errore << "\n";
    if (guasto_) std::rethrow_exception(guasto_);
    return stato;
  }

 private:
  std::string percorso_uscita(const std::string& nome) const {
    return contesto_.piattaforma.join(opzioni_.uscita, nome);
  }

  std::vector<FileDelComando> uscite() const {
    const auto& n = opzioni_.nomi;
    std::vector<FileDelComando> file;
    if (!opzioni_.senza_piano) file.push_back({percorso_uscita(model::nome_file_piano(n.nome)), "il piano"});
    file.push_back({percorso_uscita(model::nome_file_stazioni(n.nome, n.treno)), "il file delle stazioni"});
    file.push_back({percorso_uscita(model::nome_file_celle(n.nome, n.treno)), "il file delle celle"});
    return file;
  }

  // The text at `percorso`, or nullopt in `testo` when there is no file
  // there; false after telling that the text is too large to compile.
  bool leggi_testo_autore(const std::string& percorso, TestoAutore& testo) {
    testo.percorso = percorso;
    try {
      testo.contenuto = fs_.read_at_most(percorso, platform::largest_text);
    } catch (const platform::FileError& errore) {
      if (!errore.not_found()) throw;
      testo.contenuto.reset();
      return true;
    }
    if (testo.contenuto) return true;
    contesto_.err << "scenario compila: " << percorso << ": il testo supera "
                  << (platform::largest_text >> 20) << " MiB (" << platform::largest_text
                  << " byte): non lo compilo\n";
    return false;
  }

  int compila() {
    TestiDaCompilare copie(linea_, servizio_);
    const model::TestiDescrizione testi{&copie, copia_linea, copia_servizio};
    dati_.nome_scenario = opzioni_.nomi.nome;
    dati_.numero_treno = opzioni_.nomi.treno;

    std::optional<std::string> errore_finale;
    const auto errore = [&](std::string_view numero) { errore_finale = std::string(numero); };
    const auto scrivi_file = [&](const std::vector<model::FileCompilato>& file) { scrivi(file); };
    const std::int32_t j = opzioni_.senza_piano ? 0 : 1;
    auto esito = model::EsitoMemorizza::file_scritti;
    try {
      esito = compile::compila_scenario(dati_, testi, j, scrivi_file, errore);
    } catch (const platform::FileError&) {
      // Told once what was compiled and written.
      guasto_ = std::current_exception();
    }

    if (dati_.codice_errore != 0) contesto_.out << diagnostica(dati_, linea_, servizio_);
    for (const auto& percorso : scritti_) contesto_.out << "scritto: " << percorso << "\n";
    if (guasto_) return platform::exit_file_failure;
    if (esito == model::EsitoMemorizza::celle_assenti) {
      contesto_.out << "nessun file scritto: il percorso non ha avuto una lunghezza\n";
    }
    if (esito == model::EsitoMemorizza::errore_finale) {
      contesto_.out << "nessun file scritto: un controllo finale non è superato\n";
      contesto_.err << " Errore n. " << *errore_finale << "\n";
      return platform::exit_error_box;
    }
    return dati_.codice_errore == 0 ? platform::exit_ok : platform::exit_refused;
  }

  void scrivi(const std::vector<model::FileCompilato>& file) {
    fs_.make_folder(opzioni_.uscita);
    std::vector<platform::FileToWrite> da_scrivere;
    for (const auto& f : file) da_scrivere.push_back({percorso_uscita(f.nome), f.codifica});
    platform::replace_files(fs_, da_scrivere);
    for (const auto& f : da_scrivere) scritti_.push_back(f.path);
  }

  const OpzioniCompila& opzioni_;
  Contesto& contesto_;
  platform::FileSystem& fs_;
  TestoAutore linea_;
  TestoAutore servizio_;
  model::DatiScenario dati_;
  std::vector<std::string> scritti_;
  std::exception_ptr guasto_;
};

}  // namespace

Azione registra_compila(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniCompila>();
  comando.add_option("--linea", opzioni->linea, "Il testo della linea dell'autore")->required();
  comando.add_option("--servizio", opzioni->servizio, "Il testo del servizio dell'autore")->required();
  comando.add_option("--uscita", opzioni->uscita, "La cartella dei file compilati (creata se manca)")
      ->required()
      ->check(verifica_percorso);
  comando.add_flag("--senza-piano", opzioni->senza_piano,
                   "Non costruisce né scrive il piano della linea (j = 0)");
  registra_nomi(comando, opzioni->nomi, "Il nome dello scenario, nei record e nei nomi dei file",
                "Il numero del treno, nei record e nei nomi dei file");
  comando.footer(
      "Le ultime due righe dell'uscita sono sempre 'codice_errore: N' e 'posizione_errore: M'.\n"
      "Stato d'uscita: 0 compilazione accettata, 1 rifiuto, 2 controllo finale fallito\n"
      "(\" Errore n. 1250\" / \" Errore n. 1251\"), 3 errore del file system, 64 uso errato.");
  return [opzioni](Contesto& contesto) { return Compilatore(*opzioni, contesto).esegui(); };
}

}  // namespace scenario::tool
