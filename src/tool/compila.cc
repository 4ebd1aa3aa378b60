// `scenario compila` and `scenario controlla`: the author's two texts through
// the generator's own compile, with everything the compile did that the
// author may not have meant. `controlla` writes nothing; `compila` writes the
// compiled files as the generator would. The author's files are read once
// (from a pipe as well) and never touched again.
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "cli/usage_errors.h"
#include "cli/version.h"
#include "diagnostics/controllo.h"
#include "diagnostics/diagnostica.h"
#include "model/codici_errore.h"
#include "model/file_compilati.h"
#include "platform/visible_text.h"
#include "textio/da_utf8.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

enum class Formato { testo, json, sarif };

struct OpzioniCompila {
  std::string linea;
  std::string servizio;
  std::string uscita;
  bool senza_piano = false;
  Nomi nomi;
  bool scrivi = true;               // false for controlla
  std::vector<std::string> avvisi;  // the values of -W
  bool nessun_avviso = false;       // -w
  std::string diagnostica = "testo";
  std::string codifica = "cp1252";
  std::string colore = "auto";
};

// The stable names of the warnings, for the suggestions.
std::vector<std::string> nomi_avvisi() {
  std::vector<std::string> nomi;
  for (const auto& a : model::descrizioni_avvisi()) nomi.emplace_back(a.nome);
  return nomi;
}

// "-Wcampo-ignoto", and the name it most likely means.
std::string sconosciuto(const std::string& opzione, const std::string& nome, const std::string& prima) {
  std::string testo = fmt::format("avviso sconosciuto: {}", opzione);
  if (const auto vicino = cli::nearest(nome, nomi_avvisi()))
    testo += fmt::format(": forse -W{}{}?", prima, *vicino);
  return testo;
}

// -Werror, -Werror=NAME, -Wno-error=NAME, -Wno-NAME and -WNAME, as a choice
// of warnings. An unknown name is a usage error, except after -Wno- (as a
// compiler does: turning off what does not exist harms nothing), which
// `notizie` tells.
std::string scelta_avvisi(const OpzioniCompila& o, SceltaAvvisi& scelta, std::vector<std::string>& notizie) {
  scelta.nessuno = o.nessun_avviso;
  for (const auto& valore : o.avvisi) {
    if (valore == "error") {
      scelta.come_errori = true;
      continue;
    }
    for (const std::string prima : {"error=", "no-error="}) {
      if (valore.rfind(prima, 0) != 0) continue;
      const std::string nome = valore.substr(prima.size());
      const auto* avviso = model::cerca_avviso(nome);
      if (!avviso) return sconosciuto("-W" + valore, nome, prima);
      (prima == "error=" ? scelta.errori : scelta.non_errori).insert(avviso->codice);
      (prima == "error=" ? scelta.non_errori : scelta.errori).erase(avviso->codice);
      if (prima == "error=") scelta.spenti.erase(avviso->codice);
      break;
    }
    if (valore.rfind("error=", 0) == 0 || valore.rfind("no-error=", 0) == 0) continue;
    const bool spento = valore.rfind("no-", 0) == 0;
    const std::string nome = spento ? valore.substr(3) : valore;
    const auto* avviso = model::cerca_avviso(nome);
    if (!avviso && spento) {
      notizie.push_back(sconosciuto("-W" + valore, nome, "no-") + ": lo ignoro");
      continue;
    }
    if (!avviso) return sconosciuto("-W" + valore, nome, "");
    if (spento) {
      scelta.spenti.insert(avviso->codice);
    } else {
      scelta.spenti.erase(avviso->codice);
    }
  }
  return "";
}

// The plan's file made while the compile makes the plan, as the first step
// of the set the compiled files are replaced as: from its first points the
// plan's stretches are handed, a few at a time, to a thread that makes
// their points and writes them (model::PianoInCorso), so that the route
// text's and the service text's compile run while its 20 MB go to the
// file system. It assumes what a route text read to its end gives, points
// up to E - 2; a plan that comes out otherwise (a route text that stops
// early, a plan sized anew) is given up, and its file made at the end as
// before.
class PianoInFlusso final : public compile::OsservatorePiano {
 public:
  PianoInFlusso(platform::FileSystem& fs, std::string percorso) : fs_(fs), percorso_(std::move(percorso)) {}
  PianoInFlusso(const PianoInFlusso&) = delete;
  PianoInFlusso& operator=(const PianoInFlusso&) = delete;
  ~PianoInFlusso() override { ferma(); }

  void azzerato() override {
    if (filo_.joinable()) lascia();
  }
  void primi_punti(std::int32_t ultimo_metro) override {
    if (filo_.joinable()) return lascia();  // a second start: given up
    set_ = std::make_unique<platform::FileSet>(fs_);
    try {
      filo_ = std::thread([this, ultimo_metro] { scrivi(ultimo_metro); });
    } catch (const std::system_error&) {
      set_.reset();  // no thread to be had: the file is made at the end
    }
  }
  void tratto(std::int32_t ultimo, double k, bool in_curva) override {
    if (!filo_.joinable()) return;
    da_dare_.push_back({ultimo, k, in_curva});
    if (da_dare_.size() == tratti_per_volta) dai();
  }
  void completo() override {
    if (!filo_.joinable()) return;
    dai();
    std::lock_guard lock(mutex_);
    completo_ = true;
    cambiato_.notify_all();
  }

  const std::string& percorso() const { return percorso_; }
  // The set with the plan's file in it, once made; nullptr when the plan was
  // given up (or never started). A file system's failure is thrown here.
  platform::FileSet* set() {
    ferma();
    if (guasto_) std::rethrow_exception(guasto_);
    return fatto_ ? set_.get() : nullptr;
  }

 private:
  struct Tratto {
    std::int32_t ultimo;
    double k;
    bool in_curva;
  };
  struct Lasciato {};
  static constexpr std::size_t tratti_per_volta = 32;

  // On the thread: the plan's file, as one step of the set.
  void scrivi(std::int32_t ultimo_metro) {
    const auto piano = [&](platform::ByteSink& out) {
      auto in_corso = model::PianoInCorso::apri(ultimo_metro, ultimo_metro - 1, out);
      if (!in_corso) throw Lasciato{};
      std::vector<Tratto> presi;
      for (bool fine = false; !fine;) {
        {
          std::unique_lock lock(mutex_);
          cambiato_.wait(lock, [&] { return !coda_.empty() || completo_ || lasciato_; });
          if (lasciato_) throw Lasciato{};
          presi.swap(coda_);
          fine = completo_;
        }
        for (const auto& t : presi) in_corso->tratto(t.ultimo, t.k, t.in_curva);
        presi.clear();
      }
      if (!in_corso->concludi()) throw Lasciato{};
    };
    try {
      set_->add({{percorso_, piano}});
      fatto_ = true;
    } catch (const Lasciato&) {
    } catch (...) {
      guasto_ = std::current_exception();
    }
  }
  void dai() {
    if (da_dare_.empty()) return;
    std::lock_guard lock(mutex_);
    coda_.insert(coda_.end(), da_dare_.begin(), da_dare_.end());
    da_dare_.clear();
    cambiato_.notify_all();
  }
  void lascia() {
    std::lock_guard lock(mutex_);
    lasciato_ = true;
    cambiato_.notify_all();
  }
  // The thread ended: given up unless the plan was told whole.
  void ferma() {
    if (!filo_.joinable()) return;
    if (!completo_) lascia();
    filo_.join();
  }

  platform::FileSystem& fs_;
  std::string percorso_;
  std::unique_ptr<platform::FileSet> set_;
  std::vector<Tratto> da_dare_;  // on the compile's thread, not yet handed over
  std::mutex mutex_;
  std::condition_variable cambiato_;
  std::vector<Tratto> coda_;
  bool completo_ = false;
  bool lasciato_ = false;
  bool fatto_ = false;
  std::exception_ptr guasto_;
  std::thread filo_;
};

class Compilatore {
 public:
  Compilatore(const OpzioniCompila& opzioni, Contesto& contesto, const char* comando)
      : opzioni_(opzioni), contesto_(contesto), fs_(contesto.piattaforma.file_system()), comando_(comando) {}

  int esegui() {
    std::vector<std::string> notizie;
    if (const std::string errore = scelta_avvisi(opzioni_, scelta_, notizie); !errore.empty()) {
      throw UsoErrato(errore);
    }
    for (const auto& n : notizie) contesto_.err << "scenario " << comando_ << ": avviso: " << n << "\n";
    formato_ = opzioni_.diagnostica == "json"    ? Formato::json
               : opzioni_.diagnostica == "sarif" ? Formato::sarif
                                                 : Formato::testo;
    if (opzioni_.linea == "-" && opzioni_.servizio == "-") throw UsoErrato(testi_da_un_solo_ingresso);
    // The colours go out as they are, past the filter that shows controls as
    // escapes: in_testo has made every text of the diagnostics visible.
    colore_ = usa_colore(opzioni_.colore, contesto_.piattaforma, contesto_.esatto);
    verifica_correzioni_ = formato_ != Formato::testo;
    nomi_ = opzioni_.nomi;
    nomi_dai_testi(contesto_.piattaforma, nomi_, opzioni_.linea, opzioni_.servizio);
    if (opzioni_.scrivi) {
      verifica_uscite(
          fs_, {{opzioni_.linea, "il testo della linea"}, {opzioni_.servizio, "il testo del servizio"}},
          uscite());
    }
    if (!leggi_testo_autore(opzioni_.linea, linea_) || !leggi_testo_autore(opzioni_.servizio, servizio_)) {
      return platform::exit_refused;
    }
    const int stato = compila();
    if (formato_ == Formato::testo && controllo_) {
      contesto_.out << "codice_errore: " << controllo_->dati.codice_errore << "\n"
                    << "posizione_errore: " << controllo_->dati.posizione_errore << "\n";
    }
    // Told once what was compiled and written.
    if (controllo_->guasto) throw *controllo_->guasto;
    return stato;
  }

 private:
  std::string percorso_uscita(const std::string& nome) const {
    return percorso_in(contesto_.piattaforma, opzioni_.uscita, nome);
  }

  std::vector<FileDelComando> uscite() const {
    const auto& n = nomi_;
    std::vector<FileDelComando> file;
    if (!opzioni_.senza_piano) file.push_back({percorso_uscita(model::nome_file_piano(n.nome)), "il piano"});
    file.push_back({percorso_uscita(model::nome_file_stazioni(n.nome, n.treno)), "il file delle stazioni"});
    file.push_back({percorso_uscita(model::nome_file_celle(n.nome, n.treno)), "il file delle celle"});
    return file;
  }

  // The text at `percorso`, or no contenuto in `testo` when there is no file
  // there; false after telling that the text is too large to compile.
  bool leggi_testo_autore(const std::string& percorso, TestoAutore& testo) {
    testo.percorso = percorso;
    try {
      testo.contenuto = leggi_ingresso(fs_, percorso, platform::largest_text);
    } catch (const platform::FileError& errore) {
      if (!errore.not_found()) throw;
      testo.contenuto.reset();
      return true;
    }
    if (testo.contenuto && opzioni_.codifica == "utf-8") {
      textio::TestoConvertito convertito = textio::in_cp1252(*testo.contenuto);
      testo.contenuto = std::move(convertito.byte);
      (&testo == &linea_ ? sostituiti_linea_ : sostituiti_servizio_) = std::move(convertito.sostituiti);
    }
    if (testo.contenuto) return true;
    contesto_.err << "scenario " << comando_ << ": " << platform::visible(percorso) << ": il testo supera "
                  << (platform::largest_text >> 20) << " MiB (" << platform::largest_text
                  << " byte): non lo compilo\n";
    return false;
  }

  int compila() {
    // A character the code page cannot hold leaves the texts that cannot
    // be compiled as they stand: nothing is written.
    const bool convertiti = sostituiti_linea_.empty() && sostituiti_servizio_.empty();
    const auto scrivi_file = [&](const std::vector<model::FileCompilato>& file) {
      if (opzioni_.scrivi && convertiti) scrivi(file);
    };
    // Only into a folder that is there: a compile that writes nothing
    // creates none.
    if (opzioni_.scrivi && !opzioni_.senza_piano && cartella_uscita() == platform::FileKind::folder) {
      flusso_ = std::make_unique<PianoInFlusso>(fs_, percorso_uscita(model::nome_file_piano(nomi_.nome)));
    }
    OpzioniControllo o;
    o.j = opzioni_.senza_piano ? 0 : 1;
    o.nome = nomi_.nome;
    o.treno = nomi_.treno;
    o.sostituiti_linea = sostituiti_linea_;
    o.sostituiti_servizio = sostituiti_servizio_;
    // The remedies are only in JSON and SARIF: only there are they checked.
    o.verifica_correzioni = verifica_correzioni_;
    controllo_ = controlla_testi(linea_, servizio_, o, scrivi_file, flusso_.get());
    // A compile that wrote no file drops the plan made for it.
    flusso_.reset();
    const int stato = stato_della_compilazione();
    stampa_diagnostiche(controllo_->raccolta, stato);
    if (formato_ == Formato::testo) {
      for (const auto& percorso : scritti_)
        contesto_.out << "scritto: " << platform::visible(percorso) << "\n";
    }
    if (controllo_->guasto) return stato;
    const bool in_testo = opzioni_.scrivi && formato_ == Formato::testo;
    if (!convertiti && in_testo) {
      contesto_.out << "nessun file scritto: un carattere dei testi non sta nella code page 1252\n";
    }
    if (controllo_->esito == model::EsitoMemorizza::celle_assenti && in_testo && convertiti) {
      contesto_.out << "nessun file scritto: il percorso non ha avuto una lunghezza\n";
    }
    if (controllo_->esito == model::EsitoMemorizza::errore_finale) {
      if (in_testo) contesto_.out << "nessun file scritto: un controllo finale non è superato\n";
      contesto_.err << " Errore n. " << *controllo_->controllo_finale << "\n";
    }
    return stato;
  }

  int stato_della_compilazione() const {
    if (controllo_->guasto) return platform::exit_file_failure;
    if (controllo_->esito == model::EsitoMemorizza::errore_finale) return platform::exit_error_box;
    if (controllo_->dati.codice_errore != 0 || ha_errori(controllo_->raccolta, scelta_)) {
      return platform::exit_refused;
    }
    return platform::exit_ok;
  }

  void stampa_diagnostiche(const Raccolta& raccolta, int stato) {
    const auto riga = [](const nlohmann::ordered_json& j, int rientro) {
      return j.dump(rientro, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    switch (formato_) {
      case Formato::testo:
        if (colore_) {
          contesto_.out.flush();
          contesto_.esatto << in_testo(raccolta, scelta_, true);
        } else {
          contesto_.out << in_testo(raccolta, scelta_, false);
        }
        break;
      case Formato::json:
        for (const auto& j : in_json(raccolta, scelta_)) contesto_.esatto << riga(j, -1) << "\n";
        // The last line says what was written: every file, or none.
        if (opzioni_.scrivi) contesto_.esatto << riga({{"written", scritti_}}, -1) << "\n";
        break;
      case Formato::sarif: {
        const Esecuzione esecuzione{std::string(cli::project_version()), std::string(cli::commit()),
                                    std::string(cli::information_uri()), contesto_.riga_di_comando, stato};
        contesto_.esatto << riga(in_sarif(raccolta, scelta_, esecuzione), 2) << "\n";
        break;
      }
    }
  }

  platform::FileKind cartella_uscita() {
    try {
      return fs_.kind(opzioni_.uscita);
    } catch (const platform::FileError&) {
      return platform::FileKind::missing;  // told, if it matters, when the files are written
    }
  }

  void scrivi(const std::vector<model::FileCompilato>& file) {
    std::vector<platform::FileToWrite> da_scrivere;
    for (const auto& f : file) da_scrivere.push_back({percorso_uscita(f.nome), f.codifica});
    platform::FileSet* set = nullptr;
    if (flusso_ && !da_scrivere.empty() && da_scrivere.front().path == flusso_->percorso())
      set = flusso_->set();
    if (set) {
      // The plan, first of the set, is made: the others join its step.
      set->add_to_last_step({da_scrivere.begin() + 1, da_scrivere.end()});
      set->commit();
    } else {
      flusso_.reset();  // and the folder it held
      fs_.make_folder(opzioni_.uscita);
      platform::replace_files(fs_, da_scrivere);
    }
    for (const auto& f : da_scrivere) scritti_.push_back(f.path);
  }

  const OpzioniCompila& opzioni_;
  Contesto& contesto_;
  platform::FileSystem& fs_;
  const char* comando_;
  SceltaAvvisi scelta_;
  Formato formato_ = Formato::testo;
  bool colore_ = false;
  bool verifica_correzioni_ = false;
  Nomi nomi_;
  std::vector<textio::Sostituito> sostituiti_linea_;
  std::vector<textio::Sostituito> sostituiti_servizio_;
  TestoAutore linea_;
  TestoAutore servizio_;
  std::unique_ptr<Controllo> controllo_;
  std::unique_ptr<PianoInFlusso> flusso_;
  std::vector<std::string> scritti_;
};

// The options both commands share.
void opzioni_comuni(CLI::App& comando, OpzioniCompila& opzioni) {
  comando
      .add_option("--linea", opzioni.linea,
                  cli::testo("Il testo della linea dell'autore ('-': l'ingresso standard)",
                             "The author's route text ('-': standard input)"))
      ->required()
      ->type_name("FILE");
  comando
      .add_option("--servizio", opzioni.servizio,
                  cli::testo("Il testo del servizio dell'autore ('-': l'ingresso standard)",
                             "The author's service text ('-': standard input)"))
      ->required()
      ->type_name("FILE");
  comando.add_flag("--senza-piano", opzioni.senza_piano,
                   cli::testo("Non costruisce né scrive il piano della linea (j = 0)",
                              "Neither builds nor writes the route plan (j = 0)"));
  registra_nomi(
      comando, opzioni.nomi,
      cli::testo("Il nome dello scenario, nei record e nei nomi dei file; senza, dai nomi dei testi "
                 "se ne hanno la forma",
                 "The scenario's name, in the records and the file names; without it, from the "
                 "texts' names when they have its form"),
      cli::testo("Il numero del treno, nei record e nei nomi dei file; senza, dal nome del testo del "
                 "servizio se ne ha la forma",
                 "The train number, in the records and the file names; without it, from the service "
                 "text's name when it has its form"));
  const CLI::Option* avvisi =
      comando
          .add_option(
              "-W", opzioni.avvisi,
              cli::testo("-Wno-NOME spegne un avviso, -WNOME lo riaccende, -Werror fa degli avvisi errori, "
                         "-Werror=NOME ne fa errore uno, -Wno-error=NOME lo lascia avviso",
                         "-Wno-NAME turns a warning off, -WNAME turns it back on, -Werror makes warnings "
                         "errors, -Werror=NAME makes one an error, -Wno-error=NAME leaves it a warning"))
          ->allow_extra_args(false)
          ->type_name("NOME");
  std::vector<cli::Suggestion> valori{{"error", "fa di ogni avviso un errore"}};
  for (const auto& a : model::descrizioni_avvisi()) valori.push_back({a.nome, a.descrizione});
  for (const auto& a : model::descrizioni_avvisi())
    valori.push_back({fmt::format("no-{}", a.nome), "spegne l'avviso"});
  for (const auto& a : model::descrizioni_avvisi())
    valori.push_back({fmt::format("error={}", a.nome), "fa di questo avviso un errore"});
  cli::suggest(comando, avvisi, std::move(valori));
  comando.add_flag("-w", opzioni.nessun_avviso, cli::testo("Nessun avviso", "No warning"));
  comando
      .add_option(
          "--diagnostica", opzioni.diagnostica,
          cli::testo("Come scrive avvisi e rifiuti: testo, json (un oggetto per riga) o sarif (SARIF 2.1.0)",
                     "How warnings and refusals are written: testo (text), json (one object a line) or sarif "
                     "(SARIF 2.1.0)"))
      ->capture_default_str()
      ->transform(CLI::IsMember({"testo", "json", "sarif"}, CLI::ignore_case));
  registra_codifica_testi(comando, opzioni.codifica);
  registra_colore(comando, opzioni.colore);
}

}  // namespace

Azione registra_compila(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniCompila>();
  opzioni_comuni(comando, *opzioni);
  comando
      .add_option("-o,--uscita", opzioni->uscita,
                  cli::testo("La cartella dei file compilati (creata se manca)",
                             "The folder of the compiled files (made if missing)"))
      ->required()
      ->type_name("CARTELLA")
      ->check(verifica_percorso);
  comando.footer(cli::testo(
      "Stampa avvisi e rifiuti, poi le righe 'scritto: FILE'; in testo le ultime due righe dell'uscita sono "
      "sempre 'codice_errore: N' e 'posizione_errore: M'.",
      "Prints warnings and refusals, then the lines 'scritto: FILE' (written); in text the last two lines of "
      "the output are always 'codice_errore: N' and 'posizione_errore: M'."));
  return [opzioni](Contesto& contesto) { return Compilatore(*opzioni, contesto, "compila").esegui(); };
}

Azione registra_controlla(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniCompila>();
  opzioni->scrivi = false;
  opzioni_comuni(comando, *opzioni);
  comando.footer(cli::testo(
      "La stessa compilazione di 'compila', senza scrivere nulla: stampa ogni avviso e il rifiuto; in testo "
      "le "
      "ultime due righe sono 'codice_errore: N' e 'posizione_errore: M'.",
      "The same compile as 'compila', writing nothing: prints every warning and the refusal; in text the "
      "last two lines are 'codice_errore: N' and 'posizione_errore: M'."));
  return [opzioni](Contesto& contesto) { return Compilatore(*opzioni, contesto, "controlla").esegui(); };
}

}  // namespace scenario::tool
