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
};

int scrivi_testi(const OpzioniTesti& o, Contesto& contesto) {
  auto& piattaforma = contesto.piattaforma;
  auto& fs = piattaforma.file_system();
  const std::string linea = piattaforma.join(o.cartella, model::nome_file_linea_txt(o.nomi.nome));
  const std::string servizio =
      piattaforma.join(o.cartella, model::nome_file_servizio_txt(o.nomi.nome, o.nomi.treno));
  fs.make_folder(o.cartella);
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
  comando.add_option("CARTELLA", opzioni->cartella, "La cartella dei due testi (creata se manca)")
      ->required()
      ->check(verifica_percorso);
  registra_nomi(comando, opzioni->nomi, "Il nome dello scenario nei nomi dei file",
                "Il numero del treno nel nome del testo del servizio");
  return [opzioni](Contesto& contesto) { return scrivi_testi(*opzioni, contesto); };
}

}  // namespace scenario::tool
