#include "model/blocco_generale.h"

namespace scenario::model {

const std::vector<MembroGenerale>& membri_generali() {
  static const std::vector<MembroGenerale> membri = {
      {"progressiva_tre", "primo", 81, "inizio_stazione"},
      {"progressiva_tre", "secondo", 81, "fine_stazione"},
      {"progressiva_tre", "terzo", 81, "posizione_stazione"},
      {"progressiva_due", "primo", 82, "inizio_stazione"},
      {"progressiva_due", "secondo", 82, "fine_stazione"},
      {"progressiva_due", "terzo", 82, "posizione_stazione"},
      {"progressiva_uno", "primo", 83, "inizio_stazione"},
      {"progressiva_uno", "secondo", 83, "fine_stazione"},
      {"progressiva_uno", "terzo", 83, "posizione_stazione"},
      {nullptr, "percentuale_massa_frenata", 84, "inizio_stazione"},
      {nullptr, "lunghezza_percorso", 84, "fine_stazione"},
      {nullptr, "numero_vetture", 84, "posizione_stazione"},
      {nullptr, "sfondo_uno", 85, "inizio_stazione"},
      {nullptr, "sfondo_tre", 85, "fine_stazione"},
      {nullptr, "sfondo_due", 85, "posizione_stazione"},
      {nullptr, "nome_scenario", 85, "nome_stazione"},
      {nullptr, "timbro_stazioni", 85, "terna_a1"},
      {nullptr, "codice_gara_st", 85, "orario"},
      {"ripetizione", "inizio", 86, "inizio_stazione"},
      {"ripetizione", "fine", 86, "fine_stazione"},
      {"ripetizione", "codici", 86, "posizione_stazione"},
      {nullptr, "numero_treno", 86, "nome_stazione"},
      {nullptr, "sabbia_treno", 86, "terna_a1"},
      {"orologio", "ore", 86, "terna_b1"},
      {"orologio", "minuti", 86, "terna_b2"},
      {"orologio", "secondi", 86, "terna_b3"},
  };
  return membri;
}

}  // namespace scenario::model
