#include "service/memo_rallentamento.h"

#include "model/aritmetica.h"
#include "model/codici_errore.h"
#include "model/osservatore.h"

namespace scenario::service {
namespace {

// The fields a refused board comes from: x for the boards the start places,
// l for the end board.
constexpr std::size_t campo_x = 0;
constexpr std::size_t campo_l = 2;

EsitoRallentamento rifiuta(model::DatiScenario& dati, std::int32_t codice, std::int64_t cella,
                           std::size_t campo) {
  dati.codice_errore = codice;
  return {true, cella, campo};
}

}  // namespace

EsitoRallentamento memo_rallentamento(model::DatiScenario& dati, const RigaRallentamento& riga) {
  namespace codice = model::codice;
  auto& celle = dati.celle_percorso;
  const std::int64_t x = riga.x;
  std::int32_t f_ta = riga.f_ta;
  const bool con_avviso = x > 1500;
  const std::int64_t iw = model::arrotonda(x - 1200 + 50, 50);
  const std::int64_t is = model::cella_oggetto(x);
  const std::int64_t ie = model::cella_oggetto(x + riga.l);
  if (con_avviso) {
    if (!celle[iw].libera()) return rifiuta(dati, codice::avviso_rallentamento_occupata, iw, campo_x);
  } else {
    f_ta = 0;
  }
  if (!celle[is].libera()) return rifiuta(dati, codice::inizio_rallentamento_occupata, is, campo_x);
  if (!celle.contiene(ie) || !celle[ie].libera()) {
    return rifiuta(dati, codice::fine_rallentamento_occupata, celle.contiene(ie) ? ie : -1, campo_l);
  }
  const std::int16_t velocita = model::bassi_16(riga.v);
  const std::int16_t scarto = model::bassi_16(riga.d_v);
  const bool con_scarto = riga.d_v != 0;
  celle[ie].tipo_cella = model::cella_fine_rallentamento;
  if (con_scarto) celle[ie].valore_2 = scarto;
  celle[is].tipo_cella = model::cella_inizio_rallentamento;
  if (con_scarto) celle[is].valore_2 = scarto;
  if (con_avviso) {
    celle[iw].tipo_cella = model::cella_avviso_rallentamento;
    if (con_scarto) celle[iw].valore_2 = scarto;
    celle[iw].valore_1 = velocita;
  }
  celle[is].valore_1 = velocita;
  celle[ie].valore_1 = velocita;
  celle[is].valore_3 = model::bassi_16(riga.f_tt);
  celle[ie].valore_3 = model::bassi_16(riga.f_tt);
  auto* o = dati.osservatore;
  if (o) {
    using namespace model::membro;
    const std::uint16_t scarto_bit = con_scarto ? valore_2 : 0;
    o->celle(ie, ie, tipo_cella | valore_1 | valore_3 | scarto_bit, &riga.sorgente);
    o->celle(is, is, tipo_cella | valore_1 | valore_3 | scarto_bit, &riga.sorgente);
    if (con_avviso) o->celle(iw, iw, tipo_cella | valore_1 | scarto_bit, &riga.sorgente);
  }

  const std::int64_t h = model::arrotonda(x - 1200, 50);
  if (f_ta == 0) return {};
  for (std::int64_t k = 0; k <= 3; ++k) {
    if (!celle[h - k].libera())
      return rifiuta(dati, codice::preavviso_rallentamento_occupata, h - k, campo_x);
  }
  for (std::int64_t k = 0; k <= 3; ++k) {
    auto& c = celle[h - k];
    c.tipo_cella = model::cella_preavviso_rallentamento;
    c.valore_1 = static_cast<std::int16_t>(k + 1);
    if (con_scarto) c.valore_2 = static_cast<std::int16_t>(k + 1);
    if (o) {
      using namespace model::membro;
      o->celle(h - k, h - k, tipo_cella | valore_1 | (con_scarto ? valore_2 : 0), &riga.sorgente);
    }
  }
  return {};
}

}  // namespace scenario::service
