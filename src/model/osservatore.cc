#include "model/osservatore.h"

#include <algorithm>
#include <vector>

#include "textio/maiuscole.h"

namespace scenario::model {
namespace {

constexpr DescrizioneAvviso avvisi[] = {
#define AVVISO(nome, nome_stabile, descrizione) {CodiceAvviso::nome, nome_stabile, descrizione},
#include "model/avvisi.def"
#undef AVVISO
};

using textio::minuscola;

}  // namespace

std::span<const DescrizioneAvviso> descrizioni_avvisi() { return avvisi; }

const DescrizioneAvviso& descrizione(CodiceAvviso codice) { return avvisi[static_cast<int>(codice)]; }

const DescrizioneAvviso* cerca_avviso(std::string_view nome) {
  for (const auto& a : avvisi) {
    if (nome == a.nome) return &a;
  }
  return nullptr;
}

int distanza(std::string_view a, std::string_view b, int limite) {
  const auto la = static_cast<int>(a.size());
  const auto lb = static_cast<int>(b.size());
  if (std::abs(la - lb) > limite) return limite + 1;
  // Optimal string alignment distance, three rows.
  std::vector<int> prima(lb + 1), riga(lb + 1), ora(lb + 1);
  for (int j = 0; j <= lb; ++j) riga[j] = j;
  for (int i = 1; i <= la; ++i) {
    ora[0] = i;
    int minimo = ora[0];
    for (int j = 1; j <= lb; ++j) {
      const bool uguali = minuscola(a[i - 1]) == minuscola(b[j - 1]);
      ora[j] = std::min({riga[j] + 1, ora[j - 1] + 1, riga[j - 1] + (uguali ? 0 : 1)});
      if (i > 1 && j > 1 && minuscola(a[i - 1]) == minuscola(b[j - 2]) &&
          minuscola(a[i - 2]) == minuscola(b[j - 1])) {
        ora[j] = std::min(ora[j], prima[j - 2] + 1);
      }
      minimo = std::min(minimo, ora[j]);
    }
    if (minimo > limite) return limite + 1;
    std::swap(prima, riga);
    std::swap(riga, ora);
  }
  return std::min(riga[lb], limite + 1);
}

}  // namespace scenario::model
