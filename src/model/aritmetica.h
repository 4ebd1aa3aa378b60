// Whole-number arithmetic of the compile: exact quotients rounded half to
// even, and the checked conversions whose failure ends a compile.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace scenario::model {

// A value that does not fit where the compile computes or stores it, or an
// index outside a table: the compile leaves through its failure exit.
class ErroreEsecuzione : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// numeratore / denominatore (denominatore > 0) rounded to the nearest whole
// number, a half going to the even neighbour.
constexpr std::int64_t arrotonda(std::int64_t numeratore, std::int64_t denominatore) {
  std::int64_t quoziente = numeratore / denominatore;
  std::int64_t resto = numeratore % denominatore;
  if (resto < 0) {
    resto += denominatore;
    quoziente -= 1;
  }
  if (2 * resto > denominatore || (2 * resto == denominatore && quoziente % 2 != 0)) {
    quoziente += 1;
  }
  return quoziente;
}

// The cell of a position: p / 50 rounded.
constexpr std::int64_t cella_di(std::int64_t posizione) { return arrotonda(posizione, 50); }
// The cell of a point object: p / 50 + 1 rounded (6000 m gives 121, 325 m gives 8).
constexpr std::int64_t cella_oggetto(std::int64_t posizione) { return arrotonda(posizione + 50, 50); }

constexpr bool multiplo(std::int64_t valore, std::int64_t di) { return valore % di == 0; }

// The value as a 32-bit, 16-bit or unsigned 8-bit member; throws
// ErroreEsecuzione when it does not fit.
std::int32_t a_32(std::int64_t valore, const char* cosa);
std::int16_t a_16(std::int64_t valore, const char* cosa);
std::uint8_t a_byte(std::int64_t valore, const char* cosa);

// The low 16 or 8 bits, for the members that keep only those.
constexpr std::int16_t bassi_16(std::int64_t valore) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(valore & 0xFFFF));
}
constexpr std::uint8_t bassi_8(std::int64_t valore) { return static_cast<std::uint8_t>(valore & 0xFF); }

}  // namespace scenario::model
