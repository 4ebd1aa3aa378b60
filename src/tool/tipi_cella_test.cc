// The table of cell kinds (model/tipi_cella.def) is the only place that
// says what a kind is: what `mostra` prints, its JSON, the page's data and
// what `spiega` tells all come from its row, so a phrase changed there
// changes them all at once. Each check below compares an output with the
// row, never with a copy of its words.
#include <gtest/gtest.h>

#include <set>

#include <fmt/format.h>

#include "json/formato_json.h"
#include "model/file_compilati.h"
#include "model/tipi_cella.h"
#include "testing/cartella_temporanea.h"
#include "tool/esegui_prova.h"
#include "viewer/vedi_dati.h"

namespace scenario::tool {
namespace {

using json = nlohmann::ordered_json;

// One cell of every kind, each with values, in cells 10, 12, 14 ...
std::vector<model::Cella> una_cella_per_tipo() {
  std::vector<model::Cella> celle(60);
  std::size_t i = 10;
  for (const auto& t : model::tipi_cella()) {
    auto& c = celle[i];
    c.tipo_cella = t.numero;
    c.valore_1 = 32;
    c.valore_2 = t.valori[1].forma == model::Forma::non_usato ? 0 : 11;
    c.tempo_segnale = t.usa_tempo ? 230 : 0;
    i += 2;
  }
  return celle;
}

std::size_t cella_del_tipo(std::uint8_t numero) {
  std::size_t i = 10;
  for (const auto& t : model::tipi_cella()) {
    if (t.numero == numero) return i;
    i += 2;
  }
  return 0;
}

TEST(TipiCella, MostraTheJsonThePageAndSpiegaSayWhatTheTableSays) {
  const auto celle = una_cella_per_tipo();
  testing::CartellaTemporanea cartella;
  cartella.scrivi("x_1.dat", model::codifica_celle(celle));
  const auto testo = testing::scenario({"mostra", cartella / "x_1.dat"});
  ASSERT_EQ(testo.stato, 0) << testo.err;

  ScenarioCompilato s;
  s.celle = celle;
  const json pagina = dati_pagina(s, nullptr, {});

  for (const auto& t : model::tipi_cella()) {
    SCOPED_TRACE(t.identificatore);
    const std::size_t i = cella_del_tipo(t.numero);
    // mostra: the kind's name on the cell's line (an empty cell has no line).
    if (t.numero != model::cella_vuota) {
      EXPECT_NE(testo.out.find(fmt::format("cella {:>5} ({:>7} m", i, i * 50)), std::string::npos);
      EXPECT_NE(testo.out.find(fmt::format("): {} (tipo_cella {})", t.nome, t.numero)), std::string::npos);
    }
    // The JSON: the name, and the object's values under the row's keys.
    const json j = cella_in_json(i, celle[i]);
    EXPECT_EQ(j["nome_tipo"], t.nome);
    if (t.numero != model::cella_vuota) {
      std::vector<std::string> chiavi;
      if (t.scritta) chiavi.push_back("posizione_scritta");
      for (const auto& campo : t.campi) {
        if (campo.chiave) chiavi.push_back(campo.chiave);
      }
      std::vector<std::string> trovate;
      for (const auto& [chiave, valore] : j["oggetto"].items()) trovate.push_back(chiave);
      EXPECT_EQ(trovate, chiavi);
    }
    // The page: the row as data, and each object in the lane of its kind.
    const json& dato = pagina["tipi_cella"][std::to_string(t.numero)];
    EXPECT_EQ(dato["nome"], t.nome);
    EXPECT_EQ(dato["oggetto"], t.oggetto);
    EXPECT_EQ(dato["titolo"], t.titolo);
    EXPECT_EQ(dato["corsia"], model::corsie()[static_cast<std::size_t>(t.corsia)].id);
    for (std::size_t v = 0; v < 4; ++v) {
      const char* significato = t.valori[v].significato;
      EXPECT_EQ(dato["valori"][v], significato ? json(significato) : json()) << "valore_" << v + 1;
    }
  }
  EXPECT_EQ(pagina["corsie"].size(), model::corsie().size());

  // spiega: what the example of code 16 finds in the taken cell.
  const auto spiegato = testing::scenario({"spiega", "16"});
  const auto* segnale = model::tipo_cella(model::cella_segnale);
  EXPECT_NE(spiegato.out.find(fmt::format("vi sta già {} ({}, tipo 1)", segnale->oggetto, segnale->nome)),
            std::string::npos)
      << spiegato.out;
}

TEST(TipiCella, PackingAndUnpackingAreInverseOverTheValuesALineCanGive) {
  for (const auto& t : model::tipi_cella()) {
    for (const auto& v : t.valori) {
      if (v.forma == model::Forma::non_usato || v.forma == model::Forma::diretto) continue;
      const std::int64_t passo = v.forma == model::Forma::velocita ? 5 : 1;
      for (std::int64_t alto = 0; alto <= 9 * passo; alto += passo) {
        for (std::int64_t basso = 0; basso <= 9 * passo; basso += passo) {
          const auto valore = model::impacchetta(v.forma, alto, basso);
          EXPECT_EQ(model::parte_alta(v.forma, valore), alto) << t.identificatore << " " << v.significato;
          EXPECT_EQ(model::parte_bassa(v.forma, valore), basso) << t.identificatore << " " << v.significato;
        }
      }
    }
  }
  // The built-in speed board at 4800 m and signal at 15200 m.
  EXPECT_EQ(model::impacchetta(model::Forma::velocita, 65, 0), 1300);
  EXPECT_EQ(model::impacchetta(model::Forma::velocita, 95, 40), 1908);
  EXPECT_EQ(model::impacchetta(model::Forma::cifre, 0, model::codice_coppia(2, 2)), 8);
}

TEST(TipiCella, EveryKindHasItsNumberOnceAndTheEnumFromTheSameRows) {
  std::set<int> numeri;
  for (const auto& t : model::tipi_cella()) {
    EXPECT_TRUE(numeri.insert(t.numero).second) << t.identificatore;
    EXPECT_EQ(model::tipo_cella(t.numero), &t);
  }
  EXPECT_EQ(numeri, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14}));
  EXPECT_EQ(model::tipo_cella(7), nullptr);
  EXPECT_STREQ(model::tipo_cella(model::cella_cartello)->identificatore, "cella_cartello");
}

}  // namespace
}  // namespace scenario::tool
