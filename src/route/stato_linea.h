// Working values of the route half of the compile.
#pragma once

#include <array>
#include <cstdint>

namespace scenario::route {

inline constexpr int posti_montagne = 81;  // places 1 to 80; place 0 is never used

struct StatoLinea {
  // Scenery bookkeeping.
  std::int32_t numero_montagne = 0;
  std::array<std::int32_t, posti_montagne> inizi_montagne{};
  std::array<std::int32_t, posti_montagne> fini_montagne{};
  bool montagna_marcata = false;
  // Route plan and gradient profile.
  std::int64_t contatore_metri = 2;
  std::int32_t indice_pendenza = 0;
  std::int32_t pendenza_corrente = 0;
};

}  // namespace scenario::route
