#include "route/montagne_indicatori.h"

#include <algorithm>

#include "model/aritmetica.h"

namespace scenario::route {
namespace {

constexpr std::int32_t codice_cella_occupata = 21;

// Left speed in the hundreds, right speed in steps of 5 km/h in the units.
std::int16_t velocita_impacchettata(std::int32_t sinistra, std::int32_t destra) {
  return model::a_16(model::arrotonda(std::int64_t{sinistra} * 100 + destra, 5), "velocita' dell'indicatore");
}

}  // namespace

void memo_montagna(model::DatiScenario& dati, StatoLinea& stato, std::int32_t& inizio, std::int32_t& fine,
                   std::int32_t& tipo) {
  stato.montagna_marcata = false;
  if (tipo > 10) {
    tipo -= 10;
    stato.montagna_marcata = true;
  }
  if (stato.numero_montagne + 1 >= posti_montagne) {
    dati.codice_errore = codice_cella_occupata;
    return;
  }
  const std::int32_t numero = ++stato.numero_montagne;
  stato.inizi_montagne[numero] = inizio;
  stato.fini_montagne[numero] = fine;
  if (numero > 1 && model::a_32(std::int64_t{inizio} - stato.fini_montagne[numero - 1],
                                "distanza fra le montagne") <= 150) {
    tipo = 3;
  }
  auto& celle = dati.celle_percorso;
  const std::int64_t ultima =
      std::min<std::int64_t>(model::arrotonda(std::int64_t{fine} - 50, 50), celle.ultima_cella());
  const std::int64_t prima = model::cella_di(inizio);
  for (std::int64_t i = prima, k = 1; i <= ultima; ++i, ++k) {
    auto& c = celle[i];
    c.tipo_montagna = model::bassi_8(tipo);
    if (stato.montagna_marcata && k % 4 == 0 && c.tipo_cella == model::cella_vuota) {
      c.tipo_cella = model::cella_marca_montagna;
    }
  }
}

void memo_indicatori_v_max(model::DatiScenario& dati, std::int32_t posizione, const std::int32_t& vas,
                           const std::int32_t& vbs, const std::int32_t& vcs, const std::int32_t& strisces,
                           const std::int32_t& vad, const std::int32_t& vbd, const std::int32_t& vcd,
                           const std::int32_t& strisced) {
  auto& c = dati.celle_percorso[model::cella_oggetto(posizione)];
  if (!c.libera()) {
    dati.codice_errore = codice_cella_occupata;
    return;
  }
  c.tipo_cella = model::cella_indicatore_velocita;
  c.valore_1 = velocita_impacchettata(vas, vad);
  c.valore_2 = velocita_impacchettata(vbs, vbd);
  c.valore_3 = velocita_impacchettata(vcs, vcd);
  c.valore_4 = model::a_16(std::int64_t{strisces} * 10 + strisced, "strisce dell'indicatore");
}

}  // namespace scenario::route
