// `scenario compila`: the author's two texts through the generator's own
// compile. The compile deletes the texts it reads, so it works on copies held
// in memory; the author's files are read once and never touched again.
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "model/compilazione.h"
#include "model/memorizza_percorso.h"
#include "platform/memory_file_system.h"
#include "route/compila_linea.h"
#include "service/compila_servizio.h"
#include "tool/diagnostica.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

struct OpzioniCompila {
  std::string linea;
  std::string servizio;
  std::string uscita;
  bool senza_piano = false;
  std::string nome = "Vela_Colle Ombra";
  std::string treno = "40318";
};

// Where the working copies live; the compile never sees the author's paths.
constexpr const char* copia_linea = "/lavoro/linea.txt";
constexpr const char* copia_servizio = "/lavoro/servizio.txt";

TestoAutore leggi_testo_autore(platform::FileSystem& fs, const std::string& percorso) {
  try {
    return {percorso, fs.read_file(percorso)};
  } catch (const platform::FileError& errore) {
    if (!errore.not_found()) throw;
    return {percorso, std::nullopt};
  }
}

class Compilatore {
 public:
  Compilatore(const OpzioniCompila& opzioni, Contesto& contesto)
      : opzioni_(opzioni), contesto_(contesto), fs_(contesto.piattaforma.file_system()) {}

  int esegui() {
    try {
      linea_ = leggi_testo_autore(fs_, opzioni_.linea);
      servizio_ = leggi_testo_autore(fs_, opzioni_.servizio);
    } catch (const platform::FileError& errore) {
      contesto_.err << "scenario compila: " << platform::describe(errore) << "\n";
      return platform::exit_file_failure;
    }
    const int stato = compila();
    contesto_.out << "codice_errore: " << dati_.codice_errore << "\n"
                  << "posizione_errore: " << dati_.posizione_errore << "\n";
    return stato;
  }

 private:
  int compila() {
    platform::MemoryFileSystem copie;
    if (linea_.contenuto) copie.files()[copia_linea] = *linea_.contenuto;
    if (servizio_.contenuto) copie.files()[copia_servizio] = *servizio_.contenuto;
    const model::TestiDescrizione testi{&copie, copia_linea, copia_servizio};
    dati_.nome_scenario = opzioni_.nome;
    dati_.numero_treno = opzioni_.treno;

    std::optional<std::string> errore_finale;
    model::ServiziMemorizza servizi;
    servizi.memorizza_dati = [&](model::DatiScenario& dati) {
      route::memorizza_dati(dati, testi, service::compila_servizio);
    };
    servizi.errore = [&](model::DatiScenario&, std::string_view numero) {
      errore_finale = std::string(numero);
    };
    servizi.scrivi_file = [&](const std::string& nome, std::string_view bytes) { scrivi(nome, bytes); };
    const std::int32_t j = opzioni_.senza_piano ? 0 : 1;
    auto esito = model::EsitoMemorizza::file_scritti;
    std::optional<platform::FileError> guasto;
    try {
      esito = model::memorizza_percorso(dati_, j, servizi);
    } catch (const platform::FileError& errore) {
      guasto = errore;
    }

    if (dati_.codice_errore != 0) contesto_.out << diagnostica(dati_, linea_, servizio_);
    for (const auto& percorso : scritti_) contesto_.out << "scritto: " << percorso << "\n";
    if (guasto) {
      contesto_.err << "scenario compila: " << platform::describe(*guasto) << "\n";
      return platform::exit_file_failure;
    }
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

  void scrivi(const std::string& nome, std::string_view bytes) {
    if (!cartella_pronta_) {
      fs_.make_folder(opzioni_.uscita);
      cartella_pronta_ = true;
    }
    const std::string percorso = contesto_.piattaforma.join(opzioni_.uscita, nome);
    platform::replace_file(fs_, percorso, bytes);
    scritti_.push_back(percorso);
  }

  const OpzioniCompila& opzioni_;
  Contesto& contesto_;
  platform::FileSystem& fs_;
  TestoAutore linea_;
  TestoAutore servizio_;
  model::DatiScenario dati_;
  bool cartella_pronta_ = false;
  std::vector<std::string> scritti_;
};

}  // namespace

Azione registra_compila(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniCompila>();
  comando.add_option("--linea", opzioni->linea, "Il testo della linea dell'autore")
      ->required()
      ->type_name("FILE");
  comando.add_option("--servizio", opzioni->servizio, "Il testo del servizio dell'autore")
      ->required()
      ->type_name("FILE");
  comando.add_option("--uscita", opzioni->uscita, "La cartella dei file compilati (creata se manca)")
      ->required()
      ->type_name("CARTELLA");
  comando.add_flag("--senza-piano", opzioni->senza_piano,
                   "Non costruisce né scrive il piano della linea (j = 0)");
  comando.add_option("--nome", opzioni->nome, "Il nome dello scenario, nei record e nei nomi dei file")
      ->capture_default_str()
      ->check(verifica_nome);
  comando.add_option("--treno", opzioni->treno, "Il numero del treno, nei record e nei nomi dei file")
      ->capture_default_str()
      ->check(verifica_nome);
  comando.footer("Le ultime due righe dell'uscita sono sempre 'codice_errore: N' e 'posizione_errore: M'.");
  return [opzioni](Contesto& contesto) { return Compilatore(*opzioni, contesto).esegui(); };
}

}  // namespace scenario::tool
