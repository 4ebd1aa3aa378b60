// Where the compile finds the two description texts. It asks whether a text
// is there, reads it whole once and deletes it when it is done with it; it
// never names a file. The generator's texts are files in its folder
// (compile/testi_su_file.h); the tool's, the language server's, the tests'
// and the fuzzers' are held in memory (TestiInMemoria).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/sorgente.h"

namespace scenario::model {

class TestiDescrizione {
 public:
  virtual ~TestiDescrizione() = default;

  virtual bool esiste(Testo testo) = 0;
  // The text's bytes, valid until it is deleted; nullopt when it is not
  // there. Any other failure is the source's own exception, which the
  // compile lets through to its caller.
  virtual std::optional<std::string_view> leggi(Testo testo) = 0;
  virtual void elimina(Testo testo) = 0;
};

// Two texts in memory (an absent one is nullopt); deleting one forgets it.
class TestiInMemoria : public TestiDescrizione {
 public:
  TestiInMemoria() = default;
  TestiInMemoria(std::optional<std::string> linea, std::optional<std::string> servizio)
      : linea(std::move(linea)), servizio(std::move(servizio)) {}

  bool esiste(Testo testo) override { return di(testo).has_value(); }
  std::optional<std::string_view> leggi(Testo testo) override {
    const auto& t = di(testo);
    return t ? std::optional<std::string_view>(*t) : std::nullopt;
  }
  void elimina(Testo testo) override { di(testo).reset(); }

  std::optional<std::string> linea;
  std::optional<std::string> servizio;

 private:
  std::optional<std::string>& di(Testo testo) { return testo == Testo::linea ? linea : servizio; }
};

}  // namespace scenario::model
