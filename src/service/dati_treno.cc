#include "service/dati_treno.h"

namespace scenario::service {

textio::TabellaRighe tabella_treno() {
  // The clock line separates its numbers by blanks alone; its trailing blank
  // is part of the line.
  return textio::tabella_da_righe({
      "[generale]",
      "numero vetture,    5",
      "percentuale massa frenata,    120",
      "sabbia,    150",
      "orologio,    9               54            30 ",
      "[aderenze]",
      "aderenza,   0,    100",
      "aderenza,    4500,    90",
      "aderenza,    7000,    80",
      "aderenza,   11000,    85",
      "aderenza,   18000,    79",
      "aderenza,   24000,    85",
      "[vel_limite]",
      "velocita,   0,    30",
      "velocita,    4500,    70",
      "velocita,    7150,   105",
      "velocita,   16250,   100",
      "velocita,   24950,   110",
      "[stazioni]",
      "stazione,    4500,  4,  500,  1, 0, 1,  4,1,0,  2,1,1,    1,   9,55, 0, VELA PONENTALE",
      "stazione,    7200, 27,  300,  0, 0, 0,  0,0,0,  0,0,0,   30,  10, 2,30, Vela Gallesana",
      "stazione,   10250, 27,  300,  0, 0, 0,  0,0,0,  0,0,0,   60,  10, 7, 0, Borgo Tavella",
      "stazione,   12750, 27,  300,  0, 0, 0,  0,0,0,  0,0,0,   30,  10,10, 0, Tarsio",
      "stazione,   16250, 22,  400,  0, 0, 0,  0,0,0,  4,1,1,   60,  10,14, 0, DUE FONTANE",
      "stazione,   25600, 24,  300,  0, 0, 0,  0,0,0,  4,1,1,   60,  10,22, 0, POGGIOALBANO",
      "stazione,   31000, 27,  300,  0, 0, 0,  0,0,0,  0,0,0,   30,  10,26,30, Valle Scura",
      "stazione,   37150, 24,  300,  0, 0, 0,  0,0,0,  2,1,1,    0,  10,33, 0, COLLE OMBRA",
      "[rallentamenti]",
      "rallentamento,   20700,    60,  600, 1,  1,  0",
      "rallentamento,   30800,    30,  250, 0,  1,  0",
      "[segnali]",
      "segnale,    6000,   2, 4, 1,  1, 0,    0,  0,0,0, 0",
      "segnale,    7600,   2, 4, 0,  0, 0,    1,  3,0,0, 0",
      "segnale,    9400,   2, 4, 1,  0, 0,    2,  2,1,0, 0",
      "segnale,   11050,   2, 4, 1,  0, 0,    2,  2,1,0, 0",
      "segnale,   13950,   1, 3, 1,  0, 0,    1,  3,1,0, 0",
      "segnale,   15200,   2, 3, 1,  1, 0,    2,  2,1,1, 230",
      "segnale,   23200,   2, 5, 1,  0, 0,    0,  0,0,0, 0",
      "segnale,   24400,   2, 3, 1,  0, 0,    0,  0,0,0, 0",
      "segnale,   29750,   1, 4, 0,  0, 0,    0,  0,0,0, 0",
      "segnale,   31100,   2, 4, 0,  0, 0,    0,  0,0,0, 0",
      "segnale,   34350,   2, 3, 4,  0, 0,    0,  0,0,0, 0",
      "segnale,   35750,   2, 2, 3,  0, 0,    0,  0,0,0, 0",
      "[codici]",
      "[fine]",
  });
}

}  // namespace scenario::service
