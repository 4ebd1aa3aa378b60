// Test support: a real folder under the system's temporary folder, removed
// with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace scenario::testing {

class CartellaTemporanea {
 public:
  CartellaTemporanea();
  ~CartellaTemporanea();
  CartellaTemporanea(const CartellaTemporanea&) = delete;
  CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;

  const std::filesystem::path& percorso() const { return percorso_; }
  std::string operator/(const std::string& nome) const { return (percorso_ / nome).string(); }

  // Writes a file, making the folders on its way.
  void scrivi(const std::string& nome, const std::string& bytes) const;
  std::string leggi(const std::string& nome) const;

 private:
  std::filesystem::path percorso_;
};

}  // namespace scenario::testing
