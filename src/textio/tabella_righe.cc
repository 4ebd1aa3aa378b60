#include "textio/tabella_righe.h"

#include <stdexcept>

#include "textio/cp1252.h"

namespace scenario::textio {

TabellaRighe tabella_da_righe(std::initializer_list<std::string_view> righe) {
  if (righe.size() >= std::tuple_size_v<TabellaRighe>) {
    throw std::invalid_argument("a line table holds at most 1000 lines");
  }
  TabellaRighe tabella;
  std::size_t indice = 0;
  for (const auto riga : righe) tabella[indice++] = riga;
  tabella[indice] = marcatore_fine;
  return tabella;
}

std::string testo_tabella_righe(const TabellaRighe& tabella) {
  std::string bytes;
  for (const auto& riga : tabella) {
    if (riga == marcatore_fine) break;
    bytes += to_cp1252(riga);
    bytes += "\r\n";
  }
  return bytes;
}

platform::FileToWrite file_tabella_righe(const std::string& percorso, const TabellaRighe& tabella) {
  return {percorso, [bytes = testo_tabella_righe(tabella)](platform::ByteSink& out) { out.append(bytes); }};
}

void scrivi_tabella_righe(platform::FileSystem& fs, const std::string& percorso, const TabellaRighe& tabella,
                          platform::Flush flush) {
  platform::replace_files(fs, {file_tabella_righe(percorso, tabella)}, flush);
}

}  // namespace scenario::textio
