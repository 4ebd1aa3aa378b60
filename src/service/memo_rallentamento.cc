#include "service/memo_rallentamento.h"

#include "model/aritmetica.h"

namespace scenario::service {

void memo_rallentamento(model::DatiScenario& dati, std::int32_t x, std::int32_t v, std::int32_t l,
                        std::int32_t f_tt, std::int32_t f_ta, std::int32_t d_v) {
  auto& celle = dati.celle_percorso;
  const bool con_avviso = x > 1500;
  const std::int64_t iw = model::arrotonda(std::int64_t{x} - 1200 + 50, 50);
  const std::int64_t is = model::cella_oggetto(x);
  const std::int64_t ie = model::cella_oggetto(std::int64_t{x} + l);
  if (con_avviso) {
    if (!celle[iw].libera()) {
      dati.codice_errore = 17;
      return;
    }
  } else {
    f_ta = 0;
  }
  if (!celle[is].libera()) {
    dati.codice_errore = 18;
    return;
  }
  if (!celle.contiene(ie) || !celle[ie].libera()) {
    dati.codice_errore = 19;
    return;
  }
  const std::int16_t velocita = model::bassi_16(v);
  const std::int16_t scarto = model::bassi_16(d_v);
  celle[ie].tipo_cella = model::cella_fine_rallentamento;
  if (d_v != 0) celle[ie].valore_2 = scarto;
  celle[is].tipo_cella = model::cella_inizio_rallentamento;
  if (d_v != 0) celle[is].valore_2 = scarto;
  if (con_avviso) {
    celle[iw].tipo_cella = model::cella_avviso_rallentamento;
    if (d_v != 0) celle[iw].valore_2 = scarto;
    celle[iw].valore_1 = velocita;
  }
  celle[is].valore_1 = velocita;
  celle[ie].valore_1 = velocita;
  celle[is].valore_3 = model::bassi_16(f_tt);
  celle[ie].valore_3 = model::bassi_16(f_tt);

  const std::int64_t h = model::arrotonda(std::int64_t{x} - 1200, 50);
  if (f_ta == 0) return;
  for (std::int64_t k = 0; k <= 3; ++k) {
    if (!celle[h - k].libera()) {
      dati.codice_errore = 20;
      return;
    }
  }
  for (std::int64_t k = 0; k <= 3; ++k) {
    auto& c = celle[h - k];
    c.tipo_cella = model::cella_preavviso_rallentamento;
    c.valore_1 = static_cast<std::int16_t>(k + 1);
    if (d_v != 0) c.valore_2 = static_cast<std::int16_t>(k + 1);
  }
}

}  // namespace scenario::service
