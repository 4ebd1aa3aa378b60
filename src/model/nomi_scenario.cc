#include "model/nomi_scenario.h"

#include <algorithm>
#include <set>

#include "model/file_compilati.h"
#include "model/tabelle.h"
#include "textio/cp1252.h"

namespace scenario::model {

std::string verifica_nome(const std::string& valore) {
  const auto bytes = textio::try_to_cp1252(valore);
  if (!bytes) return "contiene caratteri che la code page 1252 non ha";
  if (bytes->size() > lunghezza_massima_testo) return "supera 65535 caratteri";
  // Either separator would move the files out of the output folder.
  if (valore.find_first_of("/\\") != std::string::npos) {
    return "non può contenere '/' o '\\': entra nei nomi dei file";
  }
  return "";
}

namespace {

bool finisce_con(std::string_view s, std::string_view fine) {
  return s.size() >= fine.size() && s.substr(s.size() - fine.size()) == fine;
}

bool valido(const std::string& nome) { return verifica_nome(nome).empty(); }

}  // namespace

NomiDelTesto nomi_del_testo(const std::string& file) {
  NomiDelTesto n;
  constexpr std::string_view fine_linea = "_linea.txt";
  constexpr std::string_view fine_servizio = "-.txt";
  if (finisce_con(file, fine_linea)) {
    const std::string scenario = file.substr(0, file.size() - fine_linea.size());
    if (nome_file_linea_txt(scenario) == file) {
      n.genere = GenereTesto::linea;
      n.scenario = scenario;
    }
  } else if (finisce_con(file, fine_servizio)) {
    const std::string base = file.substr(0, file.size() - fine_servizio.size());
    const auto trattino = base.rfind('_');
    if (trattino != std::string::npos) {
      const std::string scenario = base.substr(0, trattino);
      const std::string treno = base.substr(trattino + 1);
      if (nome_file_servizio_txt(scenario, treno) == file) {
        n.genere = GenereTesto::servizio;
        n.scenario = scenario;
        n.treno = treno;
      }
    }
  }
  return n;
}

std::vector<std::pair<std::string, std::string>> set_compilati(const std::vector<std::string>& file) {
  const std::set<std::string> nomi(file.begin(), file.end());
  std::vector<std::pair<std::string, std::string>> set;
  for (const auto& f : nomi) {
    if (!finisce_con(f, ".sim")) continue;
    const std::string base = f.substr(0, f.size() - 4);
    const auto trattino = base.rfind('_');
    if (trattino == std::string::npos) continue;
    const std::string scenario = base.substr(0, trattino);
    const std::string treno = base.substr(trattino + 1);
    if (!valido(scenario) || !valido(treno) || !nomi.count(nome_file_celle(scenario, treno))) continue;
    set.emplace_back(scenario, treno);
  }
  return set;
}

}  // namespace scenario::model
