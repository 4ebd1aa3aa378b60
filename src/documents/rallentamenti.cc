#include "documents/rallentamenti.h"

namespace scenario::documents {
namespace {

// Free rows left for slowdowns added by hand.
constexpr std::string_view riga_vuota =
    " |   |                            |            |          |         |            |";

}  // namespace

textio::TabellaRighe tabella_rallentamenti() {
  // The order is reproduced as issued, misprint in note D included; its rows
  // are not derived from the slowdown lines of the service text, and the
  // notes keep the form's order A, B, D, C.
  return textio::tabella_da_righe({
      "",
      "                               Modulo M. 3",
      "                           ORDINE DI RALLENTAMENTO",
      " ________________________________________________________________________________",
      "  Linea  Vela - Sorpia LL",
      "",
      "  Si ordina al macchinista del treno 40318 di effettuare i seguenti rallentamenti",
      "  _______________________________________________________________________________",
      " |   |                            |Inizio dopo |          |         |            |",
      " | N.|      FRA LE STAZIONI       | il cippo   | Velocita'|Lunghezza|Prescrizioni|",
      " |   |   (o nelle Stazioni di)    |chilometrico|          |   metri | specifiche |",
      " |___|____________________________|____________|__________|_________|____________|",
      " | 1 |  DUE FONTANE-POGGIOALBANO  |     20     |   60     |   600   |    A       |",
      " | 2 |        VALLE SCURA         |     30     |   30     |   300   |    A       |",
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      riga_vuota,
      " |___|____________________________|____________|__________|_________|____________|",
      "",
      "              Prescrizioni specifiche",
      " A - Da rispettare con tutto il treno (per i treni viaggiatori)",
      " B - Interessa anche la stazione di.......",
      " D - Rallentamneto N. ... e N. ...  sono contigui",
      " C - Da rispettare dalle ore ....  alle ore ..... di tutti",
      "     i giorni esclusi i seguenti:.........",
  });
}

std::string nome_file_rallentamenti(std::string_view nome_scenario, std::string_view numero_treno) {
  return std::string(nome_scenario) + "_" + std::string(numero_treno) + "_rallentamenti.txt";
}

platform::FileToWrite file_rallentamenti(const std::string& percorso) {
  return textio::file_tabella_righe(percorso, tabella_rallentamenti());
}

}  // namespace scenario::documents
