#include "service/memo_segnale.h"

#include "model/aritmetica.h"

namespace scenario::service {

void memo_segnale(model::DatiScenario& dati, std::int32_t posizione, std::int32_t sx, std::int32_t s1,
                  std::int32_t s2, std::int32_t s3, std::int32_t rapp, std::int32_t dx, std::int32_t d1,
                  std::int32_t d2, std::int32_t d3, std::int32_t tempo) {
  auto& celle = dati.celle_percorso;
  const std::int64_t i = model::cella_oggetto(posizione);
  auto& c = celle[i];
  if (!c.libera()) {
    dati.codice_errore = 16;
    return;
  }
  const std::int64_t codice_coppia = std::int64_t{3} * sx + dx;
  c.tipo_cella = model::cella_segnale;
  c.valore_4 = model::a_16(std::int64_t{rapp} * 10 + codice_coppia, "valore_4 del segnale");
  c.valore_1 = model::a_16(std::int64_t{s1} * 10 + d1, "valore_1 del segnale");
  c.valore_2 = model::a_16(std::int64_t{s2} * 10 + d2, "valore_2 del segnale");
  c.valore_3 = model::a_16(std::int64_t{s3} * 10 + d3, "valore_3 del segnale");
  if (tempo >= 1 && tempo <= 100) tempo = 101;
  c.tempo_segnale = sx == 2 ? model::bassi_8(tempo) : 0;
  for (std::int64_t k = 1; k <= 4; ++k) {
    const std::int64_t ripetuta = i - 2 * k;
    if (ripetuta < 0) break;
    celle[ripetuta].ripetizione = model::a_byte(codice_coppia * 10 + k, "ripetizione del segnale");
  }
}

}  // namespace scenario::service
