#include "documents/scheda_treno.h"

namespace scenario::documents {
namespace {

// The timetable is printed with room for hand-written additions.
constexpr std::string_view riga_vuota =
    " |     |     |          |                        |                |         |           |";

}  // namespace

textio::TabellaRighe tabella_scheda_treno() {
  // The card is the document as issued for train 40318: its numbers and
  // times are not derived from the service text or the compiled tables.
  // Trailing blanks (entries 12 and 29) belong to the issued text.
  return textio::tabella_da_righe({
      "",
      "",
      "",
      "                                         SCHEDA TRENO",
      "  ___________________ ________________                        ______________________",
      " |  Fascicolo Linee  |     Treno      |    scheda n° 1/1     | Sigla di composizione|",
      " |       114         |     40318      |                      |         VS140B       |",
      " |___________________|________________|    da: Vela Ponentale|          120%        |",
      "                     | Termine scheda |    a:  Colle Ombra   |______________________|",
      "  ___________________|__COLLE_OMBRA___|                       ______________________",
      " |  CLASSIFICAZIONE  | Massa Bloccata |                      |             |        |",
      " |       Reg         |  2Ale + 2Le    |                      | Ale 506/426 |  RSC4  |",
      " |___________________|________________|                      |_____________|________|        ",
      "",
      "  _______________________________________________________________________________________",
      " |_Binari DX_| Progr Km    Località              |     Orario     | Bin. DX | SRS   SRS |",
      " | Vel.| Vel.|                                   |                | V. Max. | SX     DX |",
      " |_lim.|_Mar.|___________________________________|________________|_________|___________|",
      " |  70 |     |    4.500 |VELA PONENTALE          |9.53       9.54 |    /    |           |",
      " |     |     |    6.150 |Doppio Bivio Gallesano  |      9.59      |         |           |",
      " | 105 |     |    7.200 |Vela Gallesana          |10.02     10.02+|         |           |",
      " |     |     |    7.650 |P810                    |     10.03      |    /    |           |",
      " |     |     |    9.400 |Segn. Prot. V. Smist.   |     10.05      |         |           |",
      " |     |     |    9.800 |Dev. I. V. Smist.       |     10.05+     |         |           |",
      " |     |     |   10.250 |Borgo Tavella           |10.06     10.07 |    /    |           |",
      " |     |     |   10.850 |VELA SMISTAMENTO        |     10.07+     |         |           |",
      " |     |     |   12.800 |Tarsio                  |10.09+    10.10 |         |           |",
      " | 100 |     |   16.200 |DUE FONTANE             |10.13     10.14 |    /    |           |",
      " |     |     |   24.400 |Segn. Prot. Poggioalbano|     10.20      |         |           |",
      " | 110 |     |   25.000 |Cippo km. 24.929        |     10.20+     |         |           | ",
      " |     |     |   25.550 |POGGIOALBANO-CASTINA    |10.21     10.22 |    /    |           |",
      " |     |     |   31.000 |Valle Scura             |10.26     10.26+|         |           |",
      " |     |     |   37.150 |COLLE OMBRA             |          10.33 |         |           |",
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
      " |_____|_____|__________|________________________|________________|_________|___________|",
  });
}

std::string nome_file_scheda_treno(std::string_view nome_scenario, std::string_view numero_treno) {
  return std::string(nome_scenario) + "_" + std::string(numero_treno) + "_scheda_treno.txt";
}

platform::FileToWrite file_scheda_treno(const std::string& percorso) {
  return textio::file_tabella_righe(percorso, tabella_scheda_treno());
}

}  // namespace scenario::documents
