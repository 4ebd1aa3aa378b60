// The two names of the built-in scenario: the generator's, and the tool's
// defaults for --nome and --treno.
#pragma once

#include <string_view>

namespace scenario::model {

inline constexpr std::string_view nome_scenario_predefinito = "Vela_Colle Ombra";
inline constexpr std::string_view numero_treno_predefinito = "40318";

}  // namespace scenario::model
