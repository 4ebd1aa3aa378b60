#include "model/limiti_file.h"

#include <string_view>

#include <fmt/format.h>

namespace scenario::model {
namespace {

bool finisce_con(const std::string& testo, std::string_view fine) {
  return testo.size() >= fine.size() && testo.compare(testo.size() - fine.size(), fine.size(), fine) == 0;
}

}  // namespace

std::optional<TipoFile> tipo_dal_nome(const std::string& percorso) {
  if (finisce_con(percorso, ".sim")) return TipoFile::stazioni;
  if (finisce_con(percorso, "_linea.dat")) return TipoFile::piano;
  if (finisce_con(percorso, ".dat")) return TipoFile::celle;
  return std::nullopt;
}

std::size_t byte_massimi(TipoFile tipo) {
  switch (tipo) {
    case TipoFile::celle: return byte_massimi_celle;
    case TipoFile::stazioni: return byte_massimi_stazioni;
    case TipoFile::piano: return byte_massimi_piano;
  }
  return 0;
}

std::string troppo_grande(TipoFile tipo) {
  const auto massimo = byte_massimi(tipo);
  switch (tipo) {
    case TipoFile::celle:
      return fmt::format(
          "più di {0} byte: un file di celle ne ha al più {0} ({1} celle, quelle del percorso "
          "più lungo)",
          massimo, ultima_cella_massima + 1);
    case TipoFile::stazioni:
      return fmt::format(
          "più di {0} byte: un file delle stazioni ne ha al più {0} (87 record con testi di "
          "65535 byte)",
          massimo);
    case TipoFile::piano:
      return fmt::format(
          "più di {0} byte: un piano ne ha al più {0} (due righe di {1} metri, al più {2} byte "
          "per metro)",
          massimo, ultimo_metro_massimo + 1, byte_massimo_elemento_piano);
  }
  return {};
}

}  // namespace scenario::model
