// The three compiled files the simulator loads: names, encoders and decoders.
// Every file is a flat run of little-endian values with no header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/tabelle.h"

namespace scenario::model {

// File names; both names are UTF-8 and used exactly as they are.
std::string nome_file_linea_txt(std::string_view nome_scenario);
std::string nome_file_servizio_txt(std::string_view nome_scenario, std::string_view numero_treno);
std::string nome_file_piano(std::string_view nome_scenario);
std::string nome_file_stazioni(std::string_view nome_scenario, std::string_view numero_treno);
std::string nome_file_celle(std::string_view nome_scenario, std::string_view numero_treno);

inline constexpr std::size_t byte_per_cella = 15;
inline constexpr std::size_t byte_record_senza_testo = 34;

std::string codifica_piano(const ProfiloLinea& profilo);
// The same bytes, releasing each row of the plan once it is encoded, which
// lowers the peak memory of writing the plan by a row; the plan is left
// unsized.
std::string codifica_piano(ProfiloLinea&& profilo);
std::string codifica_stazioni(const TabellaStazioni& stazioni);
std::string codifica_celle(const TabellaCelle& celle);

// One element of a decoded route plan: its tag and, for tags 2 and 5, its
// value. A file may hold any tag sequence, so decoding keeps them all.
struct ElementoPiano {
  std::uint16_t tag = 0;
  double valore = 0;  // an integer element's value, or the double
  bool operator==(const ElementoPiano&) const = default;
};
struct PianoDecodificato {
  std::vector<ElementoPiano> righe[2];
};

// The result of decoding: the value, or a message that says what was found
// and what was expected.
template <typename T>
struct Decodifica {
  std::optional<T> valore;
  std::string errore;
};

Decodifica<std::vector<Cella>> decodifica_celle(std::string_view bytes);
Decodifica<TabellaStazioni> decodifica_stazioni(std::string_view bytes);
Decodifica<PianoDecodificato> decodifica_piano(std::string_view bytes);

std::string codifica_piano(const PianoDecodificato& piano);
std::string codifica_celle(const std::vector<Cella>& celle);

}  // namespace scenario::model
