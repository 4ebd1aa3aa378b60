// `scenario testi`: the built-in scenario's two texts, written where an
// author can copy and change them (the generator deletes its own after the
// compile).
#include <memory>

#include "model/file_compilati.h"
#include "route/dati_linea.h"
#include "service/dati_treno.h"
#include "textio/tabella_righe.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

struct OpzioniTesti {
  std::string cartella;
  Nomi nomi;
  bool sovrascrivi = false;
};

int scrivi_testi(const OpzioniTesti& o, Contesto& contesto) {
  auto& piattaforma = contesto.piattaforma;
  auto& fs = piattaforma.file_system();
  const std::string nome_linea = model::nome_file_linea_txt(o.nomi.nome);
  const std::string nome_servizio = model::nome_file_servizio_txt(o.nomi.nome, o.nomi.treno);
  const std::string linea = percorso_in(piattaforma, o.cartella, nome_linea);
  const std::string servizio = percorso_in(piattaforma, o.cartella, nome_servizio);
  fs.make_folder(o.cartella);
  // The folder stays locked from the look at its names to the renames, so
  // no other run of the programs puts a text there in between.
  const auto cartella = fs.lock_folder(o.cartella);
  if (!o.sovrascrivi) {
    bool esistono = false;
    for (const auto& [nome, percorso] : {std::pair{nome_linea, linea}, std::pair{nome_servizio, servizio}}) {
      if (cartella->kind(nome) == platform::FileKind::missing) continue;
      contesto.err << "scenario testi: " << percorso << " esiste già: --sovrascrivi lo sostituisce\n";
      esistono = true;
    }
    if (esistono) return platform::exit_refused;
  }
  // Both texts as one set: an author never finds one without the other.
  platform::replace_files(
      fs, {{linea,
            [](platform::ByteSink& out) { out.append(textio::testo_tabella_righe(route::tabella_linea())); }},
           {servizio, [](platform::ByteSink& out) {
              out.append(textio::testo_tabella_righe(service::tabella_treno()));
            }}});
  contesto.out << "scritto: " << linea << "\n"
               << "scritto: " << servizio << "\n";
  return platform::exit_ok;
}

}  // namespace

Azione registra_testi(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniTesti>();
  comando
      .add_option("CARTELLA", opzioni->cartella,
                  cli::testo("La cartella dei due testi (creata se manca)",
                             "The folder of the two texts (made if missing)"))
      ->required()
      ->check(verifica_percorso);
  registra_nomi(
      comando, opzioni->nomi,
      cli::testo("Il nome dello scenario nei nomi dei file", "The scenario's name in the file names"),
      cli::testo("Il numero del treno nel nome del testo del servizio",
                 "The train number in the name of the service text"));
  comando.add_flag("--sovrascrivi", opzioni->sovrascrivi,
                   cli::testo("Sostituisce i testi che ci sono già", "Replaces the texts already there"));
  comando.footer(
      cli::testo("Senza --sovrascrivi un testo che esiste già non viene toccato e nulla viene scritto.",
                 "Without --sovrascrivi a text that exists already is not touched and nothing is written."));
  return [opzioni](Contesto& contesto) { return scrivi_testi(*opzioni, contesto); };
}

}  // namespace scenario::tool
