// The description texts as files, for the generator: read whole through the
// platform's file system (a text larger than it reads is a failure of the
// file) and deleted once compiled.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/testi_descrizione.h"
#include "platform/file_system.h"

namespace scenario::compile {

class TestiSuFile : public model::TestiDescrizione {
 public:
  TestiSuFile(platform::FileSystem& fs, std::string percorso_linea, std::string percorso_servizio)
      : fs_(fs), percorsi_{std::move(percorso_linea), std::move(percorso_servizio)} {}

  bool esiste(model::Testo testo) override;
  // A file that is not there is nullopt; any other failure a platform::FileError.
  std::optional<std::string_view> leggi(model::Testo testo) override;
  void elimina(model::Testo testo) override;

 private:
  static int indice(model::Testo testo) { return testo == model::Testo::linea ? 0 : 1; }

  platform::FileSystem& fs_;
  std::string percorsi_[2];
  std::string contenuti_[2];
};

}  // namespace scenario::compile
