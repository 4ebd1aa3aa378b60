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
  const std::int64_t codice_coppia = model::codice_coppia(riga.sx, riga.dx);
  // Packed as the table of cell kinds says.
  const auto valore = [](int numero, std::int64_t alto, std::int64_t basso, const char* cosa) {
    return model::a_16(model::impacchetta_valore(model::cella_segnale, numero, alto, basso), cosa);
  };
  c.tipo_cella = model::cella_segnale;
  c.valore_4 = valore(4, riga.rapp, codice_coppia, "valore_4 del segnale");
  c.valore_1 = valore(1, riga.s1, riga.d1, "valore_1 del segnale");
  c.valore_2 = valore(2, riga.s2, riga.d2, "valore_2 del segnale");
  c.valore_3 = valore(3, riga.s3, riga.d3, "valore_3 del segnale");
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
