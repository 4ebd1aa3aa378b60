#include "tool/disegna.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "tool/esegui_prova.h"

namespace scenario::tool {
namespace {

using testing::CartellaTemporanea;
using testing::Esito;
using testing::scenario;

class Disegna : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto r = testing::compila(testing::testo_linea_predefinito().c_str(),
                                    testing::testo_servizio_predefinito().c_str());
    for (const auto& [nome, bytes] : r.file_scritti) cartella_.scrivi("compilati/" + nome, bytes);
  }
  std::string compilati() const { return cartella_ / "compilati"; }
  std::string svg() const { return cartella_ / "linea.svg"; }

  CartellaTemporanea cartella_;
};

// The label of every marker of one kind, in page order: drawn, or told on
// hover when it found no room.
std::vector<std::string> etichette(const std::string& svg, const std::string& classe) {
  const std::regex marcatore("<g class=\"marcatore " + classe +
                             "\"[^>]*>([^<]|<[^/t]|</[^g])*<t(?:ext[^>]*|itle)>([^<]+)</t");
  std::vector<std::string> testi;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), marcatore); it != std::sregex_iterator();
       ++it) {
    testi.push_back((*it)[2]);
  }
  return testi;
}

std::size_t conta(const std::string& testo, const std::string& pezzo) {
  std::size_t n = 0;
  for (auto at = testo.find(pezzo); at != std::string::npos; at = testo.find(pezzo, at + 1)) ++n;
  return n;
}

TEST_F(Disegna, BuiltInScenarioGivesWellFormedSvgWithALabelledMarkerPerStationAndSignal) {
  const auto esito = scenario({"disegna", compilati(), "--uscita", svg()});
  ASSERT_EQ(esito.stato, 0) << esito.err;
  EXPECT_EQ(std::system(("xmllint --noout '" + svg() + "'").c_str()), 0);
  const std::string pagina = cartella_.leggi("linea.svg");
  EXPECT_EQ(etichette(pagina, "stazione"),
            (std::vector<std::string>{"VELA PONENTALE", "Vela Gallesana", "Borgo Tavella", "Tarsio",
                                      "DUE FONTANE", "POGGIOALBANO", "Valle Scura", "COLLE OMBRA"}));
  EXPECT_EQ(conta(pagina, "class=\"marcatore stazione\""), 8u);
  const auto segnali = etichette(pagina, "segnale");
  EXPECT_EQ(conta(pagina, "class=\"marcatore segnale\""), 12u);
  ASSERT_EQ(segnali.size(), 12u);
  EXPECT_EQ(segnali.front(), "km 6,000");
  EXPECT_EQ(segnali.back(), "km 35,750");
  EXPECT_EQ(etichette(pagina, "rallentamento"), (std::vector<std::string>{"60 km/h", "30 km/h"}));
  EXPECT_EQ(etichette(pagina, "cartello").size(), 3u);
  EXPECT_EQ(etichette(pagina, "indicatore").front(), "65/70/75");
  EXPECT_EQ(pagina.find("Piano della linea assente"), std::string::npos);
}

TEST_F(Disegna, NoTwoTextsOfTheBuiltInPageOverlap) {
  ScenarioCompilato s;
  s.nome_scenario = "Vela_Colle Ombra";
  s.numero_treno = "40318";
  const auto file = [&](const char* nome) { return cartella_.leggi("compilati/" + std::string(nome)); };
  s.celle = *model::decodifica_celle(file("Vela_Colle Ombra_40318.dat")).valore;
  s.stazioni = *model::decodifica_stazioni(file("Vela_Colle Ombra_40318.sim")).valore;
  const std::string piano = file("Vela_Colle Ombra_linea.dat");
  s.piano = piano_della_vista(*model::vista_piano(piano).valore);
  const auto pagina = disegna_pagina(s);
  ASSERT_GT(pagina.scritte.size(), 60u);
  for (std::size_t i = 0; i < pagina.scritte.size(); ++i) {
    for (std::size_t k = i + 1; k < pagina.scritte.size(); ++k) {
      const auto& a = pagina.scritte[i];
      const auto& b = pagina.scritte[k];
      EXPECT_FALSE(a.sinistra < b.destra && b.sinistra < a.destra && a.alto < b.basso && b.alto < a.basso)
          << "\"" << a.testo << "\" and \"" << b.testo << "\"";
    }
  }
}

// A record's text as long as its length field allows, named by every cell
// as a sign: each label is cut, so the page stays the size of a real one.
TEST_F(Disegna, LongTextsOfTheFileAreCutOnThePage) {
  ScenarioCompilato s;
  s.celle.assign(2000, model::Cella{});
  for (std::size_t i = 2; i < s.celle.size(); ++i) {
    s.celle[i].tipo_cella = model::cella_cartello;
    s.celle[i].valore_1 = 80;
  }
  s.stazioni[80].nome_stazione = std::string(65535, 'A');
  const auto pagina = disegna_pagina(s);
  const auto cartelli = etichette(pagina.svg, "cartello");
  ASSERT_EQ(cartelli.size(), 1998u);
  EXPECT_EQ(cartelli.front(), std::string(120, 'A') + "…");
  EXPECT_LT(pagina.svg.size(), std::size_t{2000} * 1000);
}

TEST(Corsie, LabelsThatWouldTouchGoToTheNextFreeLane) {
  std::vector<double> sinistre;
  EXPECT_EQ(corsie({0, 50, 60, 200, 1000}, {100, 100, 20, 10, 100}, 1050, sinistre),
            (std::vector<int>{0, 1, 2, 0, 0}));
  EXPECT_EQ(sinistre, (std::vector<double>{0, 50, 60, 200, 950}));
  // With two lanes the third label finds no room and is told on hover.
  EXPECT_EQ(corsie({0, 50, 60, 200, 1000}, {100, 100, 20, 10, 100}, 1050, sinistre, 2),
            (std::vector<int>{0, 1, -1, 0, 0}));
}

// On the largest scenario too no two texts meet; what finds no room is
// counted on the page, and the curve band has its legend.
TEST_F(Disegna, TheLargestScenarioKeepsItsLabelsApartAndSaysHowManyAreHidden) {
  ScenarioCompilato s;
  s.celle.assign(20000, model::Cella{});
  for (std::size_t i = 2; i < s.celle.size(); i += 3) s.celle[i].tipo_cella = model::cella_segnale;
  const auto pagina = disegna_pagina(s);
  for (std::size_t i = 0; i < pagina.scritte.size(); ++i) {
    for (std::size_t k = i + 1; k < pagina.scritte.size(); ++k) {
      const auto& a = pagina.scritte[i];
      const auto& b = pagina.scritte[k];
      ASSERT_FALSE(a.sinistra < b.destra && b.sinistra < a.destra && a.alto < b.basso && b.alto < a.basso)
          << "\"" << a.testo << "\" and \"" << b.testo << "\"";
    }
  }
  EXPECT_EQ(etichette(pagina.svg, "segnale").size(), 6666u);
  EXPECT_NE(pagina.svg.find("etichette nascoste per non sovrapporsi"), std::string::npos);
  EXPECT_NE(pagina.svg.find("s = a sinistra, classe 1 → 6"), std::string::npos);
  EXPECT_NE(pagina.svg.find("class=\"fine-dati\""), std::string::npos);
}

TEST_F(Disegna, APageWithoutPlanSaysSoAndMissingFilesAreNamed) {
  std::filesystem::remove(cartella_.percorso() / "compilati" / "Vela_Colle Ombra_linea.dat");
  ASSERT_EQ(scenario({"disegna", compilati(), "--uscita", svg()}).stato, 0);
  EXPECT_NE(
      cartella_.leggi("linea.svg")
          .find("Piano della linea assente: " + compilati() + "/Vela_Colle Ombra_linea.dat non c&apos;è"),
      std::string::npos);

  const auto altro_treno = scenario({"disegna", compilati(), "--uscita", svg(), "--treno", "1"});
  EXPECT_EQ(altro_treno.stato, 3);
  EXPECT_NE(altro_treno.err.find(compilati() + "/Vela_Colle Ombra_1.dat"), std::string::npos)
      << altro_treno.err;

  cartella_.scrivi("compilati/Vela_Colle Ombra_40318.dat", "corto");
  const auto rovinato = scenario({"disegna", compilati(), "--uscita", svg()});
  EXPECT_EQ(rovinato.stato, 1);
  EXPECT_NE(rovinato.err.find("5 byte"), std::string::npos) << rovinato.err;
}

}  // namespace
}  // namespace scenario::tool
