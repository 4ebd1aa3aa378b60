#include "testing/cartella_temporanea.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace scenario::testing {

CartellaTemporanea::CartellaTemporanea() {
  std::string modello = (std::filesystem::temp_directory_path() / "scenario_tool_XXXXXX").string();
  if (::mkdtemp(modello.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  percorso_ = modello;
}

CartellaTemporanea::~CartellaTemporanea() {
  std::error_code ignorato;
  std::filesystem::remove_all(percorso_, ignorato);
}

void CartellaTemporanea::scrivi(const std::string& nome, const std::string& bytes) const {
  std::filesystem::create_directories((percorso_ / nome).parent_path());
  std::ofstream file(percorso_ / nome, std::ios::binary);
  file << bytes;
}

std::string CartellaTemporanea::leggi(const std::string& nome) const {
  std::ifstream file(percorso_ / nome, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace scenario::testing
