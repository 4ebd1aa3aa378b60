// The decoders of the three compiled files on arbitrary bytes. Whatever
// decodes must encode back to the very same bytes, so what `scenario mostra`
// shows is exactly what the file holds.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/file_compilati.h"

namespace {

void richiedi(bool condizione) {
  if (!condizione) std::abort();
}

template <typename T>
void controlla_esito(const scenario::model::Decodifica<T>& d) {
  // Either a value or a message saying why not, never both or neither.
  richiedi(d.valore.has_value() == d.errore.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace scenario::model;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const auto celle = decodifica_celle(bytes);
  controlla_esito(celle);
  if (celle.valore) richiedi(codifica_celle(*celle.valore) == bytes);

  const auto stazioni = decodifica_stazioni(bytes);
  controlla_esito(stazioni);
  if (stazioni.valore) richiedi(codifica_stazioni(*stazioni.valore) == bytes);

  const auto piano = decodifica_piano(bytes);
  controlla_esito(piano);
  if (piano.valore) {
    richiedi(piano.valore->righe[0].size() == piano.valore->righe[1].size());
    richiedi(codifica_piano(*piano.valore) == bytes);
  }
  // Read a piece at a time, the plan is refused with the same words or
  // gives the same rows.
  const auto pezzi = PianoAPezzi::apri(scenario::platform::input_from_bytes(std::string(bytes)));
  richiedi(pezzi.valore.has_value() == piano.valore.has_value() && pezzi.errore == piano.errore);
  if (pezzi.valore) {
    for (int r = 0; r < 2; ++r) {
      auto riga = pezzi.valore->riga(r);
      for (const auto& e : piano.valore->righe[r]) {
        richiedi(!riga.finito());
        const auto letto = riga.prossimo();
        // Bit for bit: a NaN read is the same NaN.
        richiedi(letto.tag == e.tag &&
                 std::bit_cast<std::uint64_t>(letto.valore) == std::bit_cast<std::uint64_t>(e.valore));
      }
      richiedi(riga.finito());
    }
  }
  return 0;
}
