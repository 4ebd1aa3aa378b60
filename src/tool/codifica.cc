// `scenario codifica`: the JSON of `mostra --json` back to a compiled file,
// through the encoders the compile writes with. JSON that is not a file, or
// whose values disagree, is refused with its JSON path and nothing is
// written.
#include <memory>

#include <fmt/format.h>

#include "json/leggi_json.h"
#include "platform/visible_text.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

// The JSON is read whole, up to this. `mostra --json` writes at most about
// 60 MB (the longest route's plan); the rest leaves room for a script's
// own layout.
constexpr std::size_t byte_massimi_json = std::size_t{128} << 20;

struct OpzioniCodifica {
  std::string json;
  std::string uscita;
};

int codifica(const OpzioniCodifica& o, Contesto& contesto) {
  auto& fs = contesto.piattaforma.file_system();
  verifica_uscite(fs, {{o.json, "il JSON"}}, {{o.uscita, "il file compilato"}});
  const auto testo = fs.read_at_most(o.json, byte_massimi_json);
  if (!testo) {
    contesto.err << "scenario codifica: " << platform::visible(o.json)
                 << ": più di 128 MiB: il JSON di un file compilato ne ha meno\n";
    return platform::exit_refused;
  }
  std::optional<FileDaJson> file;
  try {
    file = leggi_json(*testo);
  } catch (const ErroreJson& errore) {
    contesto.err << "scenario codifica: " << platform::visible(o.json) << ": " << errore.what() << "\n";
    return platform::exit_refused;
  }
  platform::replace_files(fs, {{o.uscita, [&](platform::ByteSink& out) { codifica_file(*file, out); }}});
  contesto.out << "scritto: " << platform::visible(o.uscita) << "\n";
  return platform::exit_ok;
}

}  // namespace

Azione registra_codifica(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniCodifica>();
  comando.add_option("JSON", opzioni->json, "Il JSON di 'mostra --json', forse cambiato")->required();
  comando.add_option("--uscita", opzioni->uscita, "Il file compilato da scrivere")
      ->required()
      ->check(verifica_percorso);
  comando.footer(
      "Il tipo del file viene dal JSON (\"tipo\"). I valori grezzi sono il file; ciò che 'mostra' scrive\n"
      "accanto (primi metri, km/h, oggetti, tipi dei record, blocco generale) deve accordarsi con essi.\n"
      "Un JSON non valido o incoerente è rifiutato con il suo percorso JSON ($.celle[121].valore_1) e\n"
      "nulla è scritto. Il JSON si legge intero, fino a 128 MiB.");
  return [opzioni](Contesto& contesto) { return codifica(*opzioni, contesto); };
}

}  // namespace scenario::tool
