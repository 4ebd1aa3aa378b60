#include "model/aritmetica.h"

#include <fmt/format.h>

namespace scenario::model {
namespace {

[[noreturn]] void fuori_limiti(std::int64_t valore, const char* cosa, const char* larghezza) {
  throw ErroreEsecuzione(fmt::format("{} = {} non sta in {}", cosa, valore, larghezza));
}

}  // namespace

std::int32_t a_32(std::int64_t valore, const char* cosa) {
  if (valore < INT32_MIN || valore > INT32_MAX) fuori_limiti(valore, cosa, "32 bit");
  return static_cast<std::int32_t>(valore);
}

std::int16_t a_16(std::int64_t valore, const char* cosa) {
  if (valore < INT16_MIN || valore > INT16_MAX) fuori_limiti(valore, cosa, "16 bit");
  return static_cast<std::int16_t>(valore);
}

std::uint8_t a_byte(std::int64_t valore, const char* cosa) {
  if (valore < 0 || valore > 255) fuori_limiti(valore, cosa, "un byte");
  return static_cast<std::uint8_t>(valore);
}

}  // namespace scenario::model
