#include "model/memorizza_percorso.h"

#include "impostazioni.h"
#include "model/codici_errore.h"
#include "model/codici_gara.h"
#include "model/distanzia_segnali.h"
#include "model/file_compilati.h"
#include "model/osservatore.h"

namespace scenario::model {

EsitoMemorizza memorizza_percorso(DatiScenario& dati, const std::int32_t& j,
                                  const ServiziMemorizza& servizi) {
  dati.j = j;
  dati.codice_errore = 0;
  azzera_stazioni(dati.tabella_stazioni);
  servizi.memorizza_dati(dati);
  // A compile that stopped before the route length leaves no cells to
  // check, stamp or write; the files of an earlier run stay as they are.
  if (!dati.celle_percorso.dimensionata()) return EsitoMemorizza::celle_assenti;
  distanzia_segnali(dati);

  auto& generale = dati.tabella_stazioni[record_sfondi];
  auto& cella_1 = dati.celle_percorso[1];
  if (generale.terna_a1 != 0 || cella_1.valore_1 != 0) {
    servizi.errore(dati, std::to_string(codice::primo_controllo));
    return EsitoMemorizza::errore_finale;
  }
  generale.terna_a1 = impostazioni::timbro_stazioni;
  cella_1.valore_1 = impostazioni::timbro_celle;
  if (dati.osservatore) dati.osservatore->celle(1, 1, membro::valore_1, nullptr);
  if (generale.orario != 0 || cella_1.valore_2 != 0) {
    servizi.errore(dati, std::to_string(codice::secondo_controllo));
    return EsitoMemorizza::errore_finale;
  }
  generale.orario = codice_gara_st(dati);
  cella_1.valore_2 = codice_gara_og(dati);
  if (dati.osservatore) dati.osservatore->celle(1, 1, membro::valore_2, nullptr);

  std::vector<FileCompilato> file;
  if (j != 0) {
    file.push_back({nome_file_piano(dati.nome_scenario),
                    [&](platform::ByteSink& out) { codifica_piano(dati.profilo_linea, out); }});
  }
  file.push_back({nome_file_stazioni(dati.nome_scenario, dati.numero_treno),
                  [&](platform::ByteSink& out) { codifica_stazioni(dati.tabella_stazioni, out); }});
  file.push_back({nome_file_celle(dati.nome_scenario, dati.numero_treno),
                  [&](platform::ByteSink& out) { codifica_celle(dati.celle_percorso.celle(), out); }});
  servizi.scrivi_file(file);
  return EsitoMemorizza::file_scritti;
}

}  // namespace scenario::model
