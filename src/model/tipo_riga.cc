#include "model/tipo_riga.h"

#include <algorithm>

#include "textio/maiuscole.h"

namespace scenario::model {

bool contiene_senza_maiuscole(std::string_view campo, std::string_view pezzo) {
  using textio::minuscola;
  const auto trovato = std::search(campo.begin(), campo.end(), pezzo.begin(), pezzo.end(),
                                   [](char a, char b) { return minuscola(a) == minuscola(b); });
  return pezzo.empty() || trovato != campo.end();
}

bool riconosce(const TipoRiga& tipo, std::string_view campo) {
  for (const char* pezzo : tipo.pezzi) {
    if (!pezzo) continue;
    if (tipo.maiuscole ? !contiene(campo, pezzo) : !contiene_senza_maiuscole(campo, pezzo)) return false;
  }
  return true;
}

}  // namespace scenario::model
