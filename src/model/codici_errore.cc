#include "model/codici_errore.h"

#include <fmt/format.h>

namespace scenario::model {

const char* significato_codice(std::int32_t codice) {
  switch (codice) {
    case 0: return "nessun errore";
    case 1: return "lunghezza del percorso fuori dai limiti";
    case 2: return "progressiva chilometrica non multipla di 50";
    case 3: return "inizio della ripetizione segnali non multiplo di 50";
    case 4: return "fine della ripetizione segnali non multipla di 50";
    case 5: return "ripetizione segnali senza numero di codici (4 o 9)";
    case 6: return "cella del cartello occupata";
    case 7: return "cella del punto di abbattimento occupata";
    case 8: return "posizione della stazione non multipla di 50";
    case 9: return "lunghezza della stazione non multipla di 100";
    case 10: return "record di tabella_stazioni esauriti";
    case 11: return "nessuna cella libera per l'abbattimento davanti al segnale";
    case 12: return "nessuna cella libera per l'abbattimento davanti all'inizio rallentamento";
    case 13: return "nessuna cella libera per l'abbattimento nel rallentamento o dopo";
    case 15: return "posizione oltre la fine del percorso";
    case 16: return "cella del segnale occupata";
    case 17: return "cella dell'avviso di rallentamento occupata";
    case 18: return "cella d'inizio rallentamento occupata";
    case 19: return "cella di fine rallentamento occupata o fuori dal percorso";
    case 20: return "cella di preavviso del rallentamento occupata";
    case 21: return "cella dell'indicatore di velocità occupata o troppe montagne";
    case 22: return "stazione troppo vicina alla precedente";
    case 24: return "punto di fermata della stazione fuori dal percorso";
    case 25: return "errore di lettura o di esecuzione";
    case 101: return "testo della linea mancante";
    case 102: return "sezione [generale] mancante nel testo della linea";
    case 103: return "curva senza classe o piano oltre 1000000 m";
    default: return nullptr;
  }
}

std::string descrivi_rifiuto(const DatiScenario& dati) {
  const char* significato = significato_codice(dati.codice_errore);
  std::string testo =
      fmt::format("codice {} ({})", dati.codice_errore, significato ? significato : "codice sconosciuto");
  if (dati.origine_errore.con_posizione) testo += fmt::format(" a {} m", dati.posizione_errore);
  return testo;
}

}  // namespace scenario::model
