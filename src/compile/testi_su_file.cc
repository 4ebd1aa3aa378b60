/*
 * Keeps one buffer per text: leggi fills it and returns a view into it, which the next leggi or
 * elimina of the same text makes invalid.
 */
#include "compile/testi_su_file.h"

namespace scenario::compile {

bool TestiSuFile::esiste(model::Testo testo) { return fs_.file_exists(percorsi_[indice(testo)]); }

std::optional<std::string_view> TestiSuFile::leggi(model::Testo testo) {
  auto& contenuto = contenuti_[indice(testo)];
  try {
    contenuto = fs_.read_file(percorsi_[indice(testo)]);
  } catch (const platform::FileError& errore) {
    if (!errore.not_found()) throw;
    return std::nullopt;
  }
  return contenuto;
}

void TestiSuFile::elimina(model::Testo testo) {
  auto& contenuto = contenuti_[indice(testo)];
  contenuto.clear();
  // clear() alone may keep the capacity; this asks for the memory back.
  contenuto.shrink_to_fit();
  fs_.remove_file(percorsi_[indice(testo)]);
}

}  // namespace scenario::compile
