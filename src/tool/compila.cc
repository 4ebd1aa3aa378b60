// `scenario compila` and `scenario controlla`: the author's two texts through
// the generator's own compile, with everything the compile did that the
// author may not have meant. `controlla` writes nothing; `compila` writes the
// compiled files as the generator would. The author's files are read once
// (from a pipe as well) and never touched again.
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "model/codici_errore.h"
#include "model/file_compilati.h"
#include "tool/controllo.h"
#include "tool/diagnostica.h"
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
};

// -Werror, -Wno-NAME and -WNAME, as a choice of warnings; "" when every
// value is known, else what is wrong.
std::string scelta_avvisi(const OpzioniCompila& o, SceltaAvvisi& scelta) {
  scelta.nessuno = o.nessun_avviso;
  for (const auto& valore : o.avvisi) {
    if (valore == "error") {
      scelta.come_errori = true;
      continue;
    }
    const bool spento = valore.rfind("no-", 0) == 0;
    const std::string nome = spento ? valore.substr(3) : valore;
    const auto* avviso = model::cerca_avviso(nome);
    if (!avviso) return fmt::format("avviso sconosciuto: -W{}", valore);
    if (spento) {
      scelta.spenti.insert(avviso->codice);
    } else {
      scelta.spenti.erase(avviso->codice);
    }
  }
  return "";
}

// The plan's file made on a thread of its own, from a copy of the plan,
// while the service text is compiled (compile::PianoPronto), as the first
// step of the set the compiled files are replaced as: the largest route's
// 20 MB are handed to the system while the rest of the compile runs.
class PianoInAnticipo {
 public:
  PianoInAnticipo(platform::FileSystem& fs, std::string percorso, const model::ProfiloLinea& piano)
      : set_(fs),
        piano_{std::move(percorso),
               [copia = piano](platform::ByteSink& out) { model::codifica_piano(copia, out); }},
        thread_([this] {
          try {
            set_.add({piano_});
          } catch (...) {
            guasto_ = std::current_exception();
          }
        }) {}
  PianoInAnticipo(const PianoInAnticipo&) = delete;
  PianoInAnticipo& operator=(const PianoInAnticipo&) = delete;
  // A set never finished leaves nothing behind.
  ~PianoInAnticipo() {
    if (thread_.joinable()) thread_.join();
  }

  const std::string& percorso() const { return piano_.path; }
  // The set with the plan in it, once made; its failure is thrown here.
  platform::FileSet& set() {
    thread_.join();
    if (guasto_) std::rethrow_exception(guasto_);
    return set_;
  }

 private:
  platform::FileSet set_;
  platform::FileToWrite piano_;
  std::exception_ptr guasto_;
  std::thread thread_;  // last: it starts once the rest is there
};

class Compilatore {
 public:
  Compilatore(const OpzioniCompila& opzioni, Contesto& contesto, const char* comando)
      : opzioni_(opzioni), contesto_(contesto), fs_(contesto.piattaforma.file_system()), comando_(comando) {}

  int esegui() {
    if (const std::string errore = scelta_avvisi(opzioni_, scelta_); !errore.empty()) throw UsoErrato(errore);
    formato_ = opzioni_.diagnostica == "json"    ? Formato::json
               : opzioni_.diagnostica == "sarif" ? Formato::sarif
                                                 : Formato::testo;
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

  // The text at `percorso`, or no contenuto in `testo` when there is no file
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
    contesto_.err << "scenario " << comando_ << ": " << percorso << ": il testo supera "
                  << (platform::largest_text >> 20) << " MiB (" << platform::largest_text
                  << " byte): non lo compilo\n";
    return false;
  }

  int compila() {
    const auto scrivi_file = [&](const std::vector<model::FileCompilato>& file) {
      if (opzioni_.scrivi) scrivi(file);
    };
    const auto piano_pronto = [&](const std::string& nome, const model::ProfiloLinea& piano) {
      // Only into a folder that is there: a compile that writes nothing
      // creates none.
      if (!opzioni_.scrivi || cartella_uscita() != platform::FileKind::folder) return;
      anticipo_ = std::make_unique<PianoInAnticipo>(fs_, percorso_uscita(nome), piano);
    };
    const OpzioniControllo o{opzioni_.senza_piano ? 0 : 1, opzioni_.nomi.nome, opzioni_.nomi.treno};
    controllo_ = controlla_testi(linea_, servizio_, o, scrivi_file, piano_pronto);
    // A compile that wrote no file drops the plan made for it.
    anticipo_.reset();
    const auto& dati = controllo_->dati;
    stampa_diagnostiche(controllo_->raccolta);
    if (formato_ == Formato::testo) {
      for (const auto& percorso : scritti_) contesto_.out << "scritto: " << percorso << "\n";
    }
    if (controllo_->guasto) return platform::exit_file_failure;
    const bool in_testo = opzioni_.scrivi && formato_ == Formato::testo;
    if (controllo_->esito == model::EsitoMemorizza::celle_assenti && in_testo) {
      contesto_.out << "nessun file scritto: il percorso non ha avuto una lunghezza\n";
    }
    if (controllo_->esito == model::EsitoMemorizza::errore_finale) {
      if (in_testo) contesto_.out << "nessun file scritto: un controllo finale non è superato\n";
      contesto_.err << " Errore n. " << *controllo_->controllo_finale << "\n";
      return platform::exit_error_box;
    }
    if (dati.codice_errore != 0 || ha_errori(controllo_->raccolta, scelta_)) return platform::exit_refused;
    return platform::exit_ok;
  }

  void stampa_diagnostiche(const Raccolta& raccolta) {
    switch (formato_) {
      case Formato::testo: contesto_.out << in_testo(raccolta, scelta_); break;
      case Formato::json:
        for (const auto& riga : in_json(raccolta, scelta_))
          contesto_.out << riga.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        break;
      case Formato::sarif:
        contesto_.out
            << in_sarif(raccolta, scelta_).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
            << "\n";
        break;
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
    const auto anticipo = std::move(anticipo_);
    if (anticipo && !da_scrivere.empty() && da_scrivere.front().path == anticipo->percorso()) {
      // The plan, first of the set, is made: the others join its step.
      platform::FileSet& set = anticipo->set();
      set.add_to_last_step({da_scrivere.begin() + 1, da_scrivere.end()});
      set.commit();
    } else {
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
  TestoAutore linea_;
  TestoAutore servizio_;
  std::unique_ptr<Controllo> controllo_;
  std::unique_ptr<PianoInAnticipo> anticipo_;
  std::vector<std::string> scritti_;
};

// The options both commands share.
void opzioni_comuni(CLI::App& comando, OpzioniCompila& opzioni) {
  comando.add_option("--linea", opzioni.linea, "Il testo della linea dell'autore")
      ->required()
      ->type_name("FILE");
  comando.add_option("--servizio", opzioni.servizio, "Il testo del servizio dell'autore")
      ->required()
      ->type_name("FILE");
  comando.add_flag("--senza-piano", opzioni.senza_piano,
                   "Non costruisce né scrive il piano della linea (j = 0)");
  registra_nomi(comando, opzioni.nomi, "Il nome dello scenario, nei record e nei nomi dei file",
                "Il numero del treno, nei record e nei nomi dei file");
  comando
      .add_option("-W", opzioni.avvisi,
                  "-Wno-NOME spegne un avviso, -WNOME lo riaccende, -Werror fa degli avvisi errori")
      ->allow_extra_args(false)
      ->type_name("NOME");
  comando.add_flag("-w", opzioni.nessun_avviso, "Nessun avviso");
  comando
      .add_option("--diagnostica", opzioni.diagnostica,
                  "Come scrive avvisi e rifiuti: testo, json (un oggetto per riga) o sarif (SARIF 2.1.0)")
      ->capture_default_str()
      ->check(CLI::IsMember({"testo", "json", "sarif"}));
}

}  // namespace

Azione registra_compila(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniCompila>();
  opzioni_comuni(comando, *opzioni);
  comando.add_option("--uscita", opzioni->uscita, "La cartella dei file compilati (creata se manca)")
      ->required()
      ->type_name("CARTELLA")
      ->check(verifica_percorso);
  comando.footer(
      "Stampa avvisi e rifiuti, poi le righe 'scritto: FILE'; in testo le ultime due righe dell'uscita sono "
      "sempre 'codice_errore: N' e 'posizione_errore: M'.");
  return [opzioni](Contesto& contesto) { return Compilatore(*opzioni, contesto, "compila").esegui(); };
}

Azione registra_controlla(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniCompila>();
  opzioni->scrivi = false;
  opzioni_comuni(comando, *opzioni);
  comando.footer(
      "La stessa compilazione di 'compila', senza scrivere nulla: stampa ogni avviso e il rifiuto; in testo "
      "le "
      "ultime due righe sono 'codice_errore: N' e 'posizione_errore: M'.");
  return [opzioni](Contesto& contesto) { return Compilatore(*opzioni, contesto, "controlla").esegui(); };
}

}  // namespace scenario::tool
