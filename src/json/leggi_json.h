// The JSON of `scenario mostra --json` read back into the tables, for
// `scenario codifica`: the raw values are the file, and everything written
// beside them (first metres, km/h, the objects, each record's kind, the
// general block) must agree with them. The text is parsed as a stream of
// events: a cell or a record is held as a small tree only while it is
// checked, and the plan's elements go straight into the rows.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_compilati.h"
#include "model/limiti_file.h"
#include "model/tabelle.h"
#include "platform/file_system.h"

namespace scenario::tool {

// A JSON text that is not one of the files: where, as a JSON path
// ("$.celle[121].valore_1"), and what.
class ErroreJson : public std::runtime_error {
 public:
  ErroreJson(std::string percorso, const std::string& messaggio)
      : std::runtime_error(percorso + ": " + messaggio), percorso_(std::move(percorso)) {}
  const std::string& percorso() const { return percorso_; }

 private:
  std::string percorso_;
};

struct FileDaJson {
  model::TipoFile tipo = model::TipoFile::celle;
  std::vector<model::Cella> celle;
  model::TabellaStazioni stazioni{};
  model::PianoDecodificato piano;
};

// Throws ErroreJson at the first fault.
FileDaJson leggi_json(std::string_view testo);

// The file's bytes through the encoders the compile writes with.
void codifica_file(const FileDaJson& file, platform::ByteSink& out);

}  // namespace scenario::tool
