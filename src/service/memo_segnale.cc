#include "service/memo_segnale.h"

#include "model/aritmetica.h"
#include "model/codici_errore.h"
#include "model/osservatore.h"

namespace scenario::service {

bool memo_segnale(model::DatiScenario& dati, const RigaSegnale& riga) {
  auto& celle = dati.celle_percorso;
  const std::int64_t i = model::cella_oggetto(riga.posizione);
  auto& c = celle[i];
  if (!c.libera()) {
    dati.codice_errore = model::codice::segnale_occupata;
    return false;
  }
  const std::int64_t codice_coppia = std::int64_t{3} * riga.sx + riga.dx;
  c.tipo_cella = model::cella_segnale;
  c.valore_4 = model::a_16(std::int64_t{riga.rapp} * 10 + codice_coppia, "valore_4 del segnale");
  c.valore_1 = model::a_16(std::int64_t{riga.s1} * 10 + riga.d1, "valore_1 del segnale");
  c.valore_2 = model::a_16(std::int64_t{riga.s2} * 10 + riga.d2, "valore_2 del segnale");
  c.valore_3 = model::a_16(std::int64_t{riga.s3} * 10 + riga.d3, "valore_3 del segnale");
  std::int32_t tempo = riga.tempo;
  if (tempo >= 1 && tempo <= 100) tempo = 101;
  c.tempo_segnale = riga.sx == 2 ? model::bassi_8(tempo) : 0;
  auto* o = dati.osservatore;
  if (o) {
    using namespace model::membro;
    o->celle(i, i, tipo_cella | valore_1 | valore_2 | valore_3 | valore_4 | tempo_segnale, &riga.sorgente);
  }
  for (std::int64_t k = 1; k <= 4; ++k) {
    const std::int64_t ripetuta = i - 2 * k;
    if (ripetuta < 0) break;
    celle[ripetuta].ripetizione = model::a_byte(codice_coppia * 10 + k, "ripetizione del segnale");
    if (o) o->celle(ripetuta, ripetuta, model::membro::ripetizione, &riga.sorgente);
  }
  return true;
}

}  // namespace scenario::service
