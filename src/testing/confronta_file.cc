#include "testing/confronta_file.h"

#include <fmt/format.h>

#include "model/file_compilati.h"

namespace scenario::testing {
namespace {

#define CONFRONTA(membro)                                                                  \
  if (a.membro != b.membro) {                                                              \
    return fmt::format("{} {}: {} atteso {}, ottenuto {}", cosa, numero, #membro, a.membro, \
                       b.membro);                                                          \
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
  const char* cosa = "cella";
  for (std::size_t numero = 0; numero < std::min(x.valore->size(), y.valore->size()); ++numero) {
    const auto& a = (*x.valore)[numero];
    const auto& b = (*y.valore)[numero];
    CONFRONTA(tipo_cella) CONFRONTA(valore_1) CONFRONTA(valore_2) CONFRONTA(valore_3)
    CONFRONTA(valore_4) CONFRONTA(tempo_segnale) CONFRONTA(ripetizione) CONFRONTA(tipo_montagna)
    CONFRONTA(limite_velocita) CONFRONTA(valore_pendenza) CONFRONTA(coeff_aderenza)
  }
  return fmt::format("{} celle attese, {} ottenute", x.valore->size(), y.valore->size());
}

std::string differenza_stazioni(std::string_view attesi, std::string_view ottenuti) {
  if (attesi == ottenuti) return "";
  const auto x = model::decodifica_stazioni(attesi);
  const auto y = model::decodifica_stazioni(ottenuti);
  if (!x.valore || !y.valore) return dimensioni(attesi, ottenuti) + " " + x.errore + y.errore;
  const char* cosa = "record";
  for (std::size_t numero = 0; numero < x.valore->size(); ++numero) {
    const auto& a = (*x.valore)[numero];
    const auto& b = (*y.valore)[numero];
    CONFRONTA(tipo_stazione) CONFRONTA(inizio_stazione) CONFRONTA(fine_stazione)
    CONFRONTA(posizione_stazione) CONFRONTA(opzione_a) CONFRONTA(nome_stazione) CONFRONTA(terna_a1)
    CONFRONTA(terna_a2) CONFRONTA(terna_b1) CONFRONTA(terna_b2) CONFRONTA(terna_b3)
    CONFRONTA(terna_a3) CONFRONTA(sosta) CONFRONTA(opzione_c) CONFRONTA(opzione_b) CONFRONTA(orario)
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
        return fmt::format("riga {}, metro {}: atteso tipo {} valore {:.17g}, ottenuto tipo {} valore {:.17g}",
                           riga, metro, a[metro].tag, a[metro].valore, b[metro].tag, b[metro].valore);
      }
    }
    if (a.size() != b.size()) {
      return fmt::format("riga {}: {} metri attesi, {} ottenuti", riga, a.size(), b.size());
    }
  }
  return dimensioni(attesi, ottenuti);
}

}  // namespace scenario::testing
