// `scenario codifica`: the JSON of `mostra --json` back to a compiled file,
// through the encoders the compile writes with. JSON that is not a file, or
// whose values disagree, is refused with its JSON path and nothing is
// written.
#include <memory>

#include <fmt/format.h>

#include "json/leggi_json.h"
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
  const auto testo = leggi_ingresso(fs, o.json, byte_massimi_json);
  if (!testo) {
    contesto.err << "scenario codifica: " << o.json
                 << ": più di 128 MiB: il JSON di un file compilato ne ha meno\n";
    return platform::exit_refused;
  }
  std::optional<FileDaJson> file;
  try {
    file = leggi_json(*testo);
  } catch (const ErroreJson& errore) {
    contesto.err << "scenario codifica: " << o.json << ": " << errore.what() << "\n";
    return platform::exit_refused;
  }
  if (scrivi_uscita(contesto, o.uscita, [&](platform::ByteSink& out) { codifica_file(*file, out); })) {
    contesto.out << "scritto: " << o.uscita << "\n";
  }
  return platform::exit_ok;
}

}  // namespace

Azione registra_codifica(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniCodifica>();
  comando
      .add_option("JSON", opzioni->json,
                  cli::testo("Il JSON di 'mostra --json', forse cambiato ('-': l'ingresso standard)",
                             "The JSON of 'mostra --json', changed perhaps ('-': standard input)"))
      ->required()
      ->type_name("FILE");
  comando
      .add_option("-o,--uscita", opzioni->uscita,
                  cli::testo("Il file compilato da scrivere ('-': l'uscita standard)",
                             "The compiled file to write ('-': standard output)"))
      ->required()
      ->type_name("FILE")
      ->check(verifica_percorso);
  comando.footer(cli::testo(
      "Il tipo del file viene dal JSON (\"tipo\"). I valori grezzi sono il file; ciò che 'mostra' scrive "
      "accanto (primi metri, km/h, oggetti, tipi dei record, blocco generale) deve accordarsi con essi. "
      "Un JSON non valido o incoerente è rifiutato con il suo percorso JSON ($.celle[121].valore_1) e "
      "nulla è scritto. Il JSON si legge intero, fino a 128 MiB.",
      "The file's kind comes from the JSON (\"tipo\"). The raw values are the file; what 'mostra' writes "
      "beside them (first metres, km/h, objects, record kinds, general block) must agree with them. An "
      "invalid or inconsistent JSON is refused with its JSON path ($.celle[121].valore_1) and nothing is "
      "written. The JSON is read whole, up to 128 MiB."));
  return [opzioni](Contesto& contesto) { return codifica(*opzioni, contesto); };
}

}  // namespace scenario::tool
