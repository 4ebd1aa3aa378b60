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

std::string in_minuscolo(std::string_view campo) {
  std::string minuscolo(campo);
  for (char& c : minuscolo) c = textio::minuscola(c);
  return minuscolo;
}

bool riconosce(const TipoRiga& tipo, std::string_view campo, std::string_view minuscolo) {
  for (const char* pezzo : tipo.pezzi) {
    if (!pezzo) continue;
    const std::string_view p = pezzo;
    if (tipo.maiuscole) {
      if (!contiene(campo, p)) return false;
    } else if (std::all_of(p.begin(), p.end(), [](char c) { return textio::minuscola(c) == c; })) {
      if (!contiene(minuscolo, p)) return false;  // the pieces of the tables are small letters
    } else if (!contiene_senza_maiuscole(campo, p)) {
      return false;
    }
  }
  return true;
}

}  // namespace scenario::model
