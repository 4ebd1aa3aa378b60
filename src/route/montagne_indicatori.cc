#include "route/montagne_indicatori.h"

#include <algorithm>

#include "model/aritmetica.h"
#include "model/codici_errore.h"
#include "model/osservatore.h"

namespace scenario::route {
namespace {

// Value `numero` of a board, packed as the table of cell kinds says.
std::int16_t valore_indicatore(int numero, std::int32_t alto, std::int32_t basso, const char* cosa) {
  return model::a_16(model::impacchetta_valore(model::cella_indicatore_velocita, numero, alto, basso), cosa);
}

}  // namespace

void memo_montagna(model::DatiScenario& dati, StatoLinea& stato, RigaMontagna& riga) {
  const std::int32_t inizio = riga.inizio;
  const std::int32_t fine = riga.fine;
  std::int32_t& tipo = riga.tipo;
  stato.montagna_marcata = false;
  if (tipo > 10) {
    tipo -= 10;
    stato.montagna_marcata = true;
  }
  if (stato.numero_montagne + 1 >= posti_montagne) {
    dati.codice_errore = model::codice::indicatore_occupata;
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
      if (dati.osservatore) dati.osservatore->celle(i, i, model::membro::tipo_cella, &riga.sorgente);
    }
  }
  if (dati.osservatore && prima <= ultima) {
    dati.osservatore->celle(prima, ultima, model::membro::tipo_montagna, &riga.sorgente);
  }
}

void memo_indicatori_v_max(model::DatiScenario& dati, const RigaIndicatore& riga) {
  const std::int64_t indice = model::cella_oggetto(riga.posizione);
  auto& c = dati.celle_percorso[indice];
  if (!c.libera()) {
    dati.codice_errore = model::codice::indicatore_occupata;
    return;
  }
  c.tipo_cella = model::cella_indicatore_velocita;
  constexpr const char* velocita = "velocita' dell'indicatore";
  c.valore_1 = valore_indicatore(1, riga.vas, riga.vad, velocita);
  c.valore_2 = valore_indicatore(2, riga.vbs, riga.vbd, velocita);
  c.valore_3 = valore_indicatore(3, riga.vcs, riga.vcd, velocita);
  c.valore_4 = valore_indicatore(4, riga.strisces, riga.strisced, "strisce dell'indicatore");
  if (dati.osservatore) {
    using namespace model::membro;
    dati.osservatore->celle(indice, indice, tipo_cella | valore_1 | valore_2 | valore_3 | valore_4,
                            &riga.sorgente);
  }
}

}  // namespace scenario::route
