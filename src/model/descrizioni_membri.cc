#include "model/descrizioni_membri.h"

#include "model/tabelle.h"

namespace scenario::model {

std::span<const DescrizioneMembro> descrizioni_membri_cella() {
  static constexpr DescrizioneMembro membri[] = {
      {"tipo_cella", "", "il tipo dell'oggetto della cella, 0 nessuno"},
      {"valore_1", "", "primo valore dell'oggetto, secondo il tipo"},
      {"valore_2", "", "secondo valore dell'oggetto, secondo il tipo"},
      {"valore_3", "", "terzo valore dell'oggetto, secondo il tipo"},
      {"valore_4", "", "quarto valore dell'oggetto, secondo il tipo"},
      {"tempo_segnale", "", "tempo di un segnale con sx 2: 0 o da 101 a 255"},
      {"ripetizione", "",
       "annuncio di un segnale avanti (codice_coppia × 10 + 1-4) o di una fermata avanti (81-84); 0 nessuno"},
      {"tipo_montagna", "", "tipo di paesaggio della cella"},
      {"limite_velocita", "5 km/h", "limite di velocità in vigore, in passi di 5 km/h"},
      {"valore_pendenza", "‰ + 100", "pendenza in vigore più 100 (100 in piano)"},
      {"coeff_aderenza", "", "coefficiente di aderenza in vigore"},
  };
  return membri;
}

std::span<const DescrizioneMembro> descrizioni_membri_record() {
  static constexpr DescrizioneMembro membri[] = {
      {"tipo_stazione", "", "tipo di stazione"},
      {"inizio_stazione", "m", "inizio della zona della stazione"},
      {"fine_stazione", "m", "fine della zona; il punto di fermata è la cella fine / 50 - 1"},
      {"posizione_stazione", "m", "posizione della stazione"},
      {"opzione_a", "", "valore 4 della riga della stazione"},
      {"nome_stazione", "", "nome della stazione"},
      {"terna_a1", "", "valore 7 della riga della stazione"},
      {"terna_a2", "", "valore 8 della riga della stazione"},
      {"terna_b1", "", "valore 10 della riga della stazione"},
      {"terna_b2", "", "valore 11 della riga della stazione"},
      {"terna_b3", "", "valore 12 della riga della stazione"},
      {"terna_a3", "", "valore 9 della riga della stazione"},
      {"sosta", "s", "tempo di sosta"},
      {"opzione_c", "", "valore 6 della riga della stazione"},
      {"opzione_b", "", "valore 5 della riga della stazione"},
      {"orario", "s", "orario, in secondi dopo la mezzanotte"},
  };
  return membri;
}

const char* significato_valore(std::uint8_t tipo, int numero) {
  const auto* t = tipo_cella(tipo);
  if (!t || numero < 1 || numero > 4) return nullptr;
  return t->valori[static_cast<std::size_t>(numero - 1)].significato;
}

}  // namespace scenario::model
