#include "tool/esegui.h"

#include <algorithm>
#include <memory>

#include "model/tabelle.h"
#include "textio/cp1252.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

constexpr Sottocomando sottocomandi[] = {
    {"compila", "Compila un testo della linea e un testo del servizio nei tre file compilati",
     registra_compila},
    {"controlla",
     "Controlla i due testi come li compilerebbe 'compila', senza scrivere nulla: avvisi e rifiuti",
     registra_controlla},
    {"mostra", "Decodifica un file compilato (celle, stazioni o piano) in testo o JSON", registra_mostra},
    {"disegna", "Disegna in SVG il piano e i profili dello scenario compilato in una cartella",
     registra_disegna},
    {"testi", "Scrive in una cartella i due testi dello scenario predefinito, da cui partire",
     registra_testi},
    {"lsp", "Server del Language Server Protocol per i due testi, su standard input e output", registra_lsp},
};

// The name of the subcommand the words ask for, for the usage hint.
std::string comando_chiesto(const std::vector<std::string>& args) {
  for (const auto& a : args) {
    for (const auto& s : sottocomandi) {
      if (a == s.nome) return std::string(" ") + s.nome;
    }
  }
  return "";
}

}  // namespace

std::string verifica_nome(const std::string& valore) {
  const auto bytes = textio::try_to_cp1252(valore);
  if (!bytes) return "contiene caratteri che la code page 1252 non ha";
  if (bytes->size() > model::lunghezza_massima_testo) return "supera 65535 caratteri";
  // Either separator would move the files out of the output folder.
  if (valore.find_first_of("/\\") != std::string::npos) {
    return "non può contenere '/' o '\\': entra nei nomi dei file";
  }
  return "";
}

int esegui(std::vector<std::string> args, std::ostream& out, std::ostream& err,
           platform::Platform& piattaforma) {
  CLI::App app(
      "Lo strumento degli autori: compila i propri testi, legge i file compilati, "
      "disegna la linea.",
      "scenario");
  app.require_subcommand(1);
  Azione azione;
  for (const auto& s : sottocomandi) {
    CLI::App* comando = app.add_subcommand(s.nome, s.aiuto);
    Azione da_eseguire = s.registra(*comando);
    comando->callback([&azione, da_eseguire] { azione = da_eseguire; });
  }
  const std::string chiesto = comando_chiesto(args);
  std::reverse(args.begin(), args.end());
  try {
    app.parse(std::move(args));
  } catch (const CLI::CallForHelp& aiuto) {
    return app.exit(aiuto, out, err);
  } catch (const CLI::CallForAllHelp& aiuto) {
    return app.exit(aiuto, out, err);
  } catch (const CLI::ParseError& errore) {
    err << "scenario" << chiesto << ": " << errore.what() << "\n"
        << "Per l'uso: scenario" << chiesto << " --help\n";
    return platform::exit_usage;
  }
  Contesto contesto{out, err, piattaforma};
  return azione(contesto);
}

}  // namespace scenario::tool
