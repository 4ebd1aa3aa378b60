// Test support for the viewer: its page's data block read back, the object
// of a cell in it, texts changed in one place.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace scenario::tool {

// The data block of a page, parsed back.
inline nlohmann::ordered_json dati_della_pagina(const std::string& pagina) {
  const std::string inizio = "<script type=\"application/json\" id=\"dati\">";
  const auto a = pagina.find(inizio);
  const auto b = pagina.find("</script>", a);
  EXPECT_NE(a, std::string::npos);
  return nlohmann::ordered_json::parse(pagina.substr(a + inizio.size(), b - a - inizio.size()));
}

// A line the page names, by its number in "sorgenti", with its members by
// name: the page holds each as an array.
inline nlohmann::ordered_json sorgente_nei_dati(const nlohmann::ordered_json& dati, std::size_t indice) {
  const auto& s = dati["sorgenti"][indice];
  nlohmann::ordered_json o{{"testo", s[0]}, {"riga", s[1]}, {"linea", s[2]}};
  if (s.size() > 3) o["tipo"] = s[3], o["valori"] = s[4];
  return o;
}

inline const nlohmann::ordered_json& oggetto_nella_cella(const nlohmann::ordered_json& dati,
                                                         std::size_t cella) {
  for (const auto& o : dati["oggetti"]) {
    if (o["cella"] == cella) return o;
  }
  static const nlohmann::ordered_json nessuno;
  ADD_FAILURE() << "no object in cell " << cella;
  return nessuno;
}

}  // namespace scenario::tool
