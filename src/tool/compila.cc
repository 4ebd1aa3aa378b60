// `scenario compila` and `scenario controlla`: the author's two texts through
// the generator's own compile, with everything the compile did that the
// author may not have meant. `controlla` writes nothing; `compila` writes the
// compiled files as the generator would. The author's files are read once
// (from a pipe as well) and never touched again.
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "cli/version.h"
#include "diagnostics/controllo.h"
#include "diagnostics/diagnostica.h"
#include "model/codici_errore.h"
#include "model/file_compilati.h"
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

class Compilatore {
 public:
  Compilatore(const OpzioniCompila& opzioni, Contesto& contesto, const char* comando)
      : opzioni_(opzioni), contesto_(contesto), fs_(contesto.piattaforma.file_system()), comando_(comando) {}

  int esegui() {
    if (const std::string errore = scelta_avvisi(opzioni_, scelta_); !errore.empty()) throw UsoErrato(errore);
    formato_ = opzioni_.diagnostica == "json"    ? Formato::json
               : opzioni_.diagnostica == "sarif" ? Formato::sarif
                                                 : Formato::testo;
    if (opzioni_.linea == "-" && opzioni_.servizio == "-") throw UsoErrato(testi_da_un_solo_ingresso);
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
      testo.contenuto = leggi_ingresso(fs_, percorso, platform::largest_text);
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
    const OpzioniControllo o{opzioni_.senza_piano ? 0 : 1, opzioni_.nomi.nome, opzioni_.nomi.treno};
    controllo_ = controlla_testi(linea_, servizio_, o, scrivi_file);
    const int stato = stato_della_compilazione();
    stampa_diagnostiche(controllo_->raccolta, stato);
    if (formato_ == Formato::testo) {
      for (const auto& percorso : scritti_) contesto_.out << "scritto: " << percorso << "\n";
    }
    if (controllo_->guasto) return stato;
    const bool in_testo = opzioni_.scrivi && formato_ == Formato::testo;
    if (controllo_->esito == model::EsitoMemorizza::celle_assenti && in_testo) {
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
      case Formato::testo: contesto_.out << in_testo(raccolta, scelta_); break;
      case Formato::json:
        for (const auto& j : in_json(raccolta, scelta_)) contesto_.out << riga(j, -1) << "\n";
        // The last line says what was written: every file, or none.
        if (opzioni_.scrivi) contesto_.out << riga({{"written", scritti_}}, -1) << "\n";
        break;
      case Formato::sarif: {
        const Esecuzione esecuzione{std::string(cli::project_version()), std::string(cli::commit()),
                                    std::string(cli::information_uri()), contesto_.riga_di_comando, stato};
        contesto_.out << riga(in_sarif(raccolta, scelta_, esecuzione), 2) << "\n";
        break;
      }
    }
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
  const char* comando_;
  SceltaAvvisi scelta_;
  Formato formato_ = Formato::testo;
  TestoAutore linea_;
  TestoAutore servizio_;
  std::unique_ptr<Controllo> controllo_;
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
  registra_nomi(comando, opzioni.nomi,
                cli::testo("Il nome dello scenario, nei record e nei nomi dei file",
                           "The scenario's name, in the records and the file names"),
                cli::testo("Il numero del treno, nei record e nei nomi dei file",
                           "The train number, in the records and the file names"));
  const CLI::Option* avvisi =
      comando
          .add_option(
              "-W", opzioni.avvisi,
              cli::testo(
                  "-Wno-NOME spegne un avviso, -WNOME lo riaccende, -Werror fa degli avvisi errori",
                  "-Wno-NAME turns a warning off, -WNAME turns it back on, -Werror makes warnings errors"))
          ->allow_extra_args(false)
          ->type_name("NOME");
  std::vector<cli::Suggestion> valori{{"error", "fa di ogni avviso un errore"}};
  for (const auto& a : model::descrizioni_avvisi()) valori.push_back({a.nome, a.descrizione});
  for (const auto& a : model::descrizioni_avvisi())
    valori.push_back({fmt::format("no-{}", a.nome), "spegne l'avviso"});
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
