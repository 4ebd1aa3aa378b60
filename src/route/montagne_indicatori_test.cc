#include "route/montagne_indicatori.h"

#include <gtest/gtest.h>

#include "model/aritmetica.h"

namespace scenario::route {
namespace {

class Montagne : public ::testing::Test {
 protected:
  void SetUp() override { dati_.celle_percorso.dimensiona(940); }
  void montagna(std::int32_t inizio, std::int32_t fine, std::int32_t tipo) {
    RigaMontagna riga{inizio, fine, tipo, {}};
    memo_montagna(dati_, stato_, riga);
  }
  const model::Cella& c(int i) { return dati_.celle_percorso[i]; }
  model::DatiScenario dati_;
  StatoLinea stato_;
};

TEST_F(Montagne, MarkedStretchSetsTypeOnEveryCellAndMarkersEvery200m) {
  dati_.celle_percorso[27].tipo_cella = model::cella_segnale;
  montagna(1000, 2000, 14);
  for (int i = 20; i <= 39; ++i) EXPECT_EQ(c(i).tipo_montagna, 4) << i;
  EXPECT_EQ(c(19).tipo_montagna, 0);
  EXPECT_EQ(c(40).tipo_montagna, 0);
  for (int i : {23, 31, 35, 39}) EXPECT_EQ(c(i).tipo_cella, model::cella_marca_montagna) << i;
  EXPECT_EQ(c(27).tipo_cella, model::cella_segnale);
  EXPECT_EQ(c(24).tipo_cella, model::cella_vuota);
}

TEST_F(Montagne, StretchCloseToThePreviousOneTakesType3) {
  montagna(1000, 2000, 5);
  montagna(2150, 3000, 6);  // 150 m after
  EXPECT_EQ(c(43).tipo_montagna, 3);
  montagna(3200, 4000, 6);  // 200 m after
  EXPECT_EQ(c(64).tipo_montagna, 6);
  montagna(3500, 3600, 7);  // overlapping
  EXPECT_EQ(c(70).tipo_montagna, 3);
}

TEST_F(Montagne, EmptyStretchStillCountsAndEndIsClampedToTheLastCell) {
  montagna(1000, 1000, 5);  // cells 20 to 19: nothing written
  EXPECT_EQ(c(20).tipo_montagna, 0);
  montagna(1100, 1000000, 5);
  EXPECT_EQ(c(22).tipo_montagna, 3);
  EXPECT_EQ(c(940).tipo_montagna, 3);
}

TEST_F(Montagne, The81stStretchHasNoPlace) {
  for (int i = 0; i < 80; ++i) montagna(i * 400, i * 400 + 100, 1);
  EXPECT_EQ(dati_.codice_errore, 0);
  montagna(32000, 32100, 1);
  EXPECT_EQ(dati_.codice_errore, 21);
}

TEST_F(Montagne, DistanceBeyond32BitsIsARunTimeFailure) {
  montagna(0, INT32_MAX, 1);
  EXPECT_THROW(montagna(-2, 100, 1), model::ErroreEsecuzione);
}

TEST(Indicatori, PacksSpeedsAndRefusesATakenCell) {
  model::DatiScenario dati;
  dati.celle_percorso.dimensiona(940);
  dati.celle_percorso[301].tipo_cella = model::cella_marca_montagna;
  memo_indicatori_v_max(dati, {15000, 95, 100, 105, 1, 40, 0, 5, 2, {}});
  const auto& c = dati.celle_percorso[301];
  EXPECT_EQ(c.tipo_cella, model::cella_indicatore_velocita);
  EXPECT_EQ(c.valore_1, 1908);
  EXPECT_EQ(c.valore_2, 2000);
  EXPECT_EQ(c.valore_3, 2101);
  EXPECT_EQ(c.valore_4, 12);
  memo_indicatori_v_max(dati, {15000, 1, 1, 1, 1, 1, 1, 1, 1, {}});
  EXPECT_EQ(dati.codice_errore, 21);
  EXPECT_EQ(dati.celle_percorso[301].valore_1, 1908);
}

}  // namespace
}  // namespace scenario::route
