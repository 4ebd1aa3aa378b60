#include "tool/cartella_compilata.h"

#include <filesystem>
#include <optional>

#include "model/file_compilati.h"
#include "model/limiti_file.h"
#include "platform/visible_text.h"

namespace scenario::tool {
namespace {

// Reads one compiled file, no more than its kind allows, and decodes it;
// nullopt after telling why it cannot.
template <typename T>
std::optional<T> carica(Contesto& contesto, const char* comando, const std::string& percorso,
                        model::TipoFile tipo, model::Decodifica<T> (*decodifica)(std::string_view),
                        std::optional<std::string>& bytes) {
  bytes = contesto.piattaforma.file_system().read_regular_at_most(percorso, model::byte_massimi(tipo));
  if (!bytes) {
    contesto.err << "scenario " << comando << ": " << platform::visible(percorso) << ": "
                 << model::troppo_grande(tipo) << "\n";
    return std::nullopt;
  }
  auto d = decodifica(*bytes);
  if (!d.valore)
    contesto.err << "scenario " << comando << ": " << platform::visible(percorso) << ": " << d.errore << "\n";
  return std::move(d.valore);
}

}  // namespace

std::vector<std::string> file_della_cartella(const std::string& cartella, std::size_t massimi) {
  const auto percorso = [](const std::string& utf8) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
  };
  std::vector<std::string> nomi;
  std::error_code errore;
  std::filesystem::directory_iterator it(percorso(cartella.empty() ? "." : cartella), errore);
  for (; !errore && it != std::filesystem::directory_iterator() && nomi.size() < massimi;
       it.increment(errore)) {
    std::error_code tipo;
    if (!it->is_regular_file(tipo)) continue;
    const std::u8string nome = it->path().filename().u8string();
    nomi.emplace_back(reinterpret_cast<const char*>(nome.data()), nome.size());
  }
  return nomi;
}

ScenarioCompilato nomina_file(platform::Platform& piattaforma, const std::string& cartella,
                              const Nomi& nomi) {
  ScenarioCompilato s;
  s.nome_scenario = nomi.nome;
  s.numero_treno = nomi.treno;
  s.file_celle = percorso_in(piattaforma, cartella, model::nome_file_celle(nomi.nome, nomi.treno));
  s.file_stazioni = percorso_in(piattaforma, cartella, model::nome_file_stazioni(nomi.nome, nomi.treno));
  s.file_piano = percorso_in(piattaforma, cartella, model::nome_file_piano(nomi.nome));
  return s;
}

std::vector<FileDelComando> file_letti(const ScenarioCompilato& s) {
  return {{s.file_celle, "il file delle celle"},
          {s.file_stazioni, "il file delle stazioni"},
          {s.file_piano, "il piano"}};
}

int leggi_scenario_compilato(Contesto& contesto, const char* comando, ScenarioCompilato& s) {
  std::optional<std::string> bytes;
  auto celle =
      carica(contesto, comando, s.file_celle, model::TipoFile::celle, model::decodifica_celle, bytes);
  if (!celle) return platform::exit_refused;
  s.celle = std::move(*celle);
  const auto stazioni = carica(contesto, comando, s.file_stazioni, model::TipoFile::stazioni,
                               model::decodifica_stazioni, bytes);
  if (!stazioni) return platform::exit_refused;
  s.stazioni = *stazioni;
  // Only a missing plan is absent; anything else at its name is read a
  // piece at a time as the picture walks it, or refused.
  auto& fs = contesto.piattaforma.file_system();
  std::optional<std::unique_ptr<platform::InputFile>> file;
  try {
    file = fs.open_input(s.file_piano, model::byte_massimi(model::TipoFile::piano));
  } catch (const platform::FileError& errore) {
    if (!errore.not_found()) throw;
    return platform::exit_ok;
  }
  if (!file) {
    contesto.err << "scenario " << comando << ": " << platform::visible(s.file_piano) << ": "
                 << model::troppo_grande(model::TipoFile::piano) << "\n";
    return platform::exit_refused;
  }
  auto piano = model::PianoAPezzi::apri(std::move(*file));
  if (!piano.valore) {
    contesto.err << "scenario " << comando << ": " << platform::visible(s.file_piano) << ": " << piano.errore
                 << "\n";
    return platform::exit_refused;
  }
  s.piano = piano_a_pezzi(std::move(*piano.valore));
  return platform::exit_ok;
}

}  // namespace scenario::tool
