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
  std::string nome = "Vela_Colle Ombra";
  std::string treno = "40318";
};

int scrivi_testi(const OpzioniTesti& o, Contesto& contesto) {
  auto& piattaforma = contesto.piattaforma;
  auto& fs = piattaforma.file_system();
  const std::string linea = piattaforma.join(o.cartella, model::nome_file_linea_txt(o.nome));
  const std::string servizio = piattaforma.join(o.cartella, model::nome_file_servizio_txt(o.nome, o.treno));
  try {
    fs.make_folder(o.cartella);
    textio::scrivi_tabella_righe(fs, linea, route::tabella_linea());
    textio::scrivi_tabella_righe(fs, servizio, service::tabella_treno());
  } catch (const platform::FileError& errore) {
    contesto.err << "scenario testi: " << platform::describe(errore) << "\n";
    return platform::exit_file_failure;
  }
  contesto.out << "scritto: " << linea << "\n"
               << "scritto: " << servizio << "\n";
  return platform::exit_ok;
}

}  // namespace

Azione registra_testi(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniTesti>();
  comando.add_option("CARTELLA", opzioni->cartella, "La cartella dei due testi (creata se manca)")
      ->required();
  comando.add_option("--nome", opzioni->nome, "Il nome dello scenario nei nomi dei file")
      ->capture_default_str()
      ->check(verifica_nome);
  comando.add_option("--treno", opzioni->treno, "Il numero del treno nel nome del testo del servizio")
      ->capture_default_str()
      ->check(verifica_nome);
  return [opzioni](Contesto& contesto) { return scrivi_testi(*opzioni, contesto); };
}

}  // namespace scenario::tool
