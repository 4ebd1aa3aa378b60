// The field reader on arbitrary bytes, read as an arbitrary sequence of text
// and number fields of every width.
//
// Input: byte 0 gives how many of the following bytes choose the reads (its
// low 6 bits); the rest is the text. The choices are used in turn, over and
// over, until the text ends or a read fails.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "textio/lettore_campi.h"

namespace {

using scenario::textio::Larghezza;
using scenario::textio::LettoreCampi;

void richiedi(bool condizione) {
  if (!condizione) std::abort();
}

bool nei_limiti(std::int32_t valore, Larghezza larghezza) {
  switch (larghezza) {
    case Larghezza::byte8: return valore >= 0 && valore <= 255;
    case Larghezza::intero16: return valore >= -32768 && valore <= 32767;
    case Larghezza::intero32: return true;
  }
  return false;
}

// One read chosen by `scelta`; checks what the field may hold.
void leggi(LettoreCampi& lettore, std::uint8_t scelta) {
  switch (scelta % 4) {
    case 0: {
      const std::string campo = lettore.leggi_testo();
      // A text field stops at the first comma or line end.
      richiedi(campo.find(',') == std::string::npos);
      richiedi(campo.find('\n') == std::string::npos);
      break;
    }
    case 1: richiedi(nei_limiti(lettore.leggi_numero(Larghezza::byte8), Larghezza::byte8)); break;
    case 2: richiedi(nei_limiti(lettore.leggi_numero(Larghezza::intero16), Larghezza::intero16)); break;
    default: lettore.leggi_numero(Larghezza::intero32); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t scelte = std::min<std::size_t>(data[0] & 0x3F, size - 1);
  const std::uint8_t* scelta = data + 1;
  const std::string_view testo(reinterpret_cast<const char*>(data + 1 + scelte), size - 1 - scelte);

  LettoreCampi lettore(testo);
  std::size_t prossima = 0;
  try {
    while (!lettore.fine_file()) {
      const std::size_t prima = lettore.posizione();
      leggi(lettore, scelte == 0 ? 0 : scelta[prossima++ % scelte]);
      // Every read that succeeds moves on, so a compile loop always ends.
      richiedi(lettore.posizione() > prima);
      richiedi(lettore.posizione() <= testo.size());
      richiedi(lettore.inizio_campo() >= prima && lettore.inizio_campo() <= lettore.posizione());
    }
    // Reading at the end of the text is a read failure, never a value.
    leggi(lettore, scelte == 0 ? 0 : scelta[prossima % scelte]);
    std::abort();
  } catch (const scenario::textio::ErroreLettura& errore) {
    richiedi(errore.posizione() <= testo.size());
  }
  return 0;
}
