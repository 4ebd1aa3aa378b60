#include "testing/confronta_file.h"

#include <fmt/format.h>

#include "model/file_compilati.h"

namespace scenario::testing {
namespace {

// The first member in which two cells or two records differ, or "".
template <typename T, typename Membri>
std::string primo_membro_diverso(const char* cosa, std::size_t numero, const T& a, const T& b,
                                 Membri membri) {
  std::string differenza;
  membri([&](const char* nome, auto puntatore) {
    if (differenza.empty() && a.*puntatore != b.*puntatore) {
      differenza = fmt::format("{} {}: {} atteso {}, ottenuto {}", cosa, numero, nome, +(a.*puntatore),
                               +(b.*puntatore));
    }
  });
  return differenza;
}

std::string dimensioni(std::string_view attesi, std::string_view ottenuti) {
  return fmt::format("{} byte attesi, {} ottenuti", attesi.size(), ottenuti.size());
}

}  // namespace

std::string differenza_celle(std::string_view attesi, std::string_view ottenuti) {
  if (attesi == ottenuti) return "";
  const auto x = model::decodifica_celle(attesi);
  const auto y = model::decodifica_celle(ottenuti);
  if (!x.valore || !y.valore) return dimensioni(attesi, ottenuti) + " " + x.errore + y.errore;
  for (std::size_t numero = 0; numero < std::min(x.valore->size(), y.valore->size()); ++numero) {
    const auto differenza = primo_membro_diverso("cella", numero, (*x.valore)[numero], (*y.valore)[numero],
                                                 [](auto f) { model::membri_cella(f); });
    if (!differenza.empty()) return differenza;
  }
  return fmt::format("{} celle attese, {} ottenute", x.valore->size(), y.valore->size());
}

std::string differenza_stazioni(std::string_view attesi, std::string_view ottenuti) {
  if (attesi == ottenuti) return "";
  const auto x = model::decodifica_stazioni(attesi);
  const auto y = model::decodifica_stazioni(ottenuti);
  if (!x.valore || !y.valore) return dimensioni(attesi, ottenuti) + " " + x.errore + y.errore;
  for (std::size_t numero = 0; numero < x.valore->size(); ++numero) {
    const auto& a = (*x.valore)[numero];
    const auto& b = (*y.valore)[numero];
    if (a.nome_stazione != b.nome_stazione) {
      return fmt::format("record {}: nome_stazione atteso «{}», ottenuto «{}»", numero, a.nome_stazione,
                         b.nome_stazione);
    }
    const auto differenza =
        primo_membro_diverso("record", numero, a, b, [](auto f) { model::membri_numerici_record(f); });
    if (!differenza.empty()) return differenza;
  }
  return dimensioni(attesi, ottenuti);
}

std::string differenza_piano(std::string_view attesi, std::string_view ottenuti) {
  if (attesi == ottenuti) return "";
  const auto x = model::decodifica_piano(attesi);
  const auto y = model::decodifica_piano(ottenuti);
  if (!x.valore || !y.valore) return dimensioni(attesi, ottenuti) + " " + x.errore + y.errore;
  for (int riga = 0; riga < 2; ++riga) {
    const auto& a = x.valore->righe[riga];
    const auto& b = y.valore->righe[riga];
    for (std::size_t metro = 0; metro < std::min(a.size(), b.size()); ++metro) {
      if (a[metro] != b[metro]) {
        return fmt::format(
            "riga {}, metro {}: atteso tipo {} valore {:.17g}, ottenuto tipo {} valore {:.17g}", riga, metro,
            a[metro].tag, a[metro].valore, b[metro].tag, b[metro].valore);
      }
    }
    if (a.size() != b.size()) {
      return fmt::format("riga {}: {} metri attesi, {} ottenuti", riga, a.size(), b.size());
    }
  }
  return dimensioni(attesi, ottenuti);
}

}  // namespace scenario::testing
