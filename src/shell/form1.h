// The generator's one window and the whole life of the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/dati_scenario.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace scenario::shell {

// The window as it is designed: its title, its label and the label's font.
platform::WindowSpec finestra_form1();

// The error box's text for the error number `a`: " Errore n. 1250".
std::string testo_errore(std::string_view a);

// What the generator says, once, when another run holds its folder.
std::string testo_attesa(const std::string& cartella);

class Form1 {
 public:
  explicit Form1(platform::Platform& piattaforma) : piattaforma_(piattaforma) {}

  // Runs the whole job with the program's folder locked and ends the process
  // through the platform: status 0 after a clean compile, 1 after a refusal,
  // 2 from the error box, 3 when a file operation fails (the folder's lock
  // not given within 60 s among them).
  [[noreturn]] void Form_Load();

  const model::DatiScenario& dati() const { return dati_; }

 private:
  int esegui();
  std::string percorso(std::string_view nome);
  void dati_linea();
  void dati_treno();
  void dati_note();
  void dati_rallentamenti();
  void dati_scheda();
  void memorizza_percorso(const std::int32_t& j);
  [[noreturn]] void errore(std::string_view a);
  // Renames the documents written so far, after a failure.
  void salva_documenti() noexcept;

  platform::Platform& piattaforma_;
  model::DatiScenario dati_;
  std::string cartella_;
  // The documents and the compiled files, replaced as one set.
  std::optional<platform::FileSet> file_;
};

}  // namespace scenario::shell
