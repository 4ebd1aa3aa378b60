#include "model/distanzia_segnali.h"

#include <vector>

#include <gtest/gtest.h>

namespace scenario::model {
namespace {

class Passo : public ::testing::Test {
 protected:
  void SetUp() override { dati_.celle_percorso.dimensiona(940); }
  Cella& c(int i) { return dati_.celle_percorso[i]; }
  void metti(int i, std::uint8_t tipo, std::int16_t valore_1 = 0) {
    c(i).tipo_cella = tipo;
    c(i).valore_1 = valore_1;
  }
  std::vector<int> punti() {
    std::vector<int> trovati;
    for (int i = 0; i <= 940; ++i) {
      if (c(i).tipo_cella == cella_abbattimento) trovati.push_back(i);
    }
    return trovati;
  }
  DatiScenario dati_;
};

TEST_F(Passo, BuiltInFirstSlowdown) {
  metti(391, cella_avviso_rallentamento, 60);
  metti(415, cella_inizio_rallentamento, 60);
  metti(427, cella_fine_rallentamento, 60);
  distanzia_segnali(dati_);
  EXPECT_EQ(punti(), (std::vector<int>{397, 404, 410, 423}));
  EXPECT_EQ(c(410).valore_1, 180);
  EXPECT_EQ(dati_.codice_errore, 0);
}

TEST_F(Passo, SignalAfterTheEndBoardGetsAPointAheadOfIt) {
  metti(617, cella_inizio_rallentamento, 30);
  metti(622, cella_fine_rallentamento, 30);
  metti(623, cella_segnale);
  distanzia_segnali(dati_);
  EXPECT_EQ(punti(), (std::vector<int>{599, 606, 612, 621}));
}

TEST_F(Passo, WarningBoardLooksBackAtMostTo3) {
  metti(10, cella_avviso_rallentamento);
  metti(3, cella_segnale);
  metti(2, cella_segnale);
  distanzia_segnali(dati_);
  EXPECT_EQ(punti(), (std::vector<int>{1}));
}

TEST_F(Passo, NeighbouringSignalsPreferAFreeCellToLoweringAPoint) {
  metti(60, cella_avviso_rallentamento);
  metti(50, cella_segnale);
  metti(49, cella_segnale);
  distanzia_segnali(dati_);
  EXPECT_EQ(punti(), (std::vector<int>{47, 48}));
}

TEST_F(Passo, ExistingPointKeepsTheSmallerValue) {
  metti(60, cella_avviso_rallentamento);
  metti(50, cella_segnale);
  metti(49, cella_abbattimento, 120);
  metti(48, cella_fermata);
  metti(40, cella_segnale);
  metti(39, cella_abbattimento, 200);
  metti(38, cella_segnale);
  metti(37, cella_segnale);
  metti(36, cella_segnale);
  distanzia_segnali(dati_);
  EXPECT_EQ(c(49).valore_1, 120);
  EXPECT_EQ(c(39).valore_1, 180);
}

TEST_F(Passo, ApproachWindowsDependOnTheStartBoardCell) {
  const struct {
    int cella;
    std::vector<int> attesi;
  } casi[] = {{7, {}}, {8, {3}}, {14, {3, 9}}, {21, {3, 10, 16}}};
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.cella);
    SetUp();
    metti(caso.cella, cella_inizio_rallentamento, 120);
    metti(caso.cella + 1, cella_fine_rallentamento, 120);
    distanzia_segnali(dati_);
    EXPECT_EQ(punti(), caso.attesi);
  }
}

TEST_F(Passo, FastSlowdownHasNoPointsInsideButStillOneBeforeTheNextSignal) {
  metti(100, cella_inizio_rallentamento, 110);
  metti(130, cella_fine_rallentamento, 110);
  metti(140, cella_segnale);
  distanzia_segnali(dati_);
  EXPECT_EQ(punti(), (std::vector<int>{82, 89, 95, 139}));
}

TEST_F(Passo, PointsInsideMoveAroundTakenCellsAndKeepTheir8CellSpacing) {
  metti(100, cella_inizio_rallentamento, 60);
  metti(108, cella_segnale);
  metti(130, cella_fine_rallentamento, 60);
  distanzia_segnali(dati_);
  EXPECT_EQ(punti(), (std::vector<int>{82, 89, 95, 107, 115, 123}));
}

TEST_F(Passo, RefusalsAreRecordedAndThePassGoesOn) {
  for (int i = 3; i <= 10; ++i) metti(i, cella_segnale);
  metti(12, cella_avviso_rallentamento);
  metti(100, cella_inizio_rallentamento, 120);
  for (int i = 80; i <= 95; ++i) {
    if (c(i).tipo_cella == cella_vuota) metti(i, cella_fermata);
  }
  metti(101, cella_fine_rallentamento, 120);
  distanzia_segnali(dati_);
  EXPECT_EQ(dati_.codice_errore, 12);
  EXPECT_EQ(dati_.posizione_errore, 5000);
  EXPECT_EQ(dati_.origine_errore.cella, 100);
}

TEST_F(Passo, WalkWithoutEndBoardStopsAtTheLastCell) {
  // The eighth cell is N itself; its neighbour after it does not exist.
  metti(932, cella_inizio_rallentamento, 30);
  metti(939, cella_fermata);
  metti(940, cella_fermata);
  distanzia_segnali(dati_);
  EXPECT_EQ(dati_.codice_errore, 13);
  EXPECT_EQ(dati_.posizione_errore, 940 * 50);
}

}  // namespace
}  // namespace scenario::model
