#include "service/memo_rallentamento.h"

#include <gtest/gtest.h>

namespace scenario::service {
namespace {

class Rallentamenti : public ::testing::Test {
 protected:
  void SetUp() override { dati_.celle_percorso.dimensiona(940); }
  const model::Cella& c(int i) { return dati_.celle_percorso[i]; }
  model::DatiScenario dati_;
};

TEST_F(Rallentamenti, BoardsAndPreWarningRun) {
  memo_rallentamento(dati_, {20700, 60, 600, 1, 1, 0, {}});
  EXPECT_EQ(c(391).tipo_cella, model::cella_avviso_rallentamento);
  EXPECT_EQ(c(415).tipo_cella, model::cella_inizio_rallentamento);
  EXPECT_EQ(c(427).tipo_cella, model::cella_fine_rallentamento);
  for (int i : {391, 415, 427}) EXPECT_EQ(c(i).valore_1, 60);
  EXPECT_EQ(c(415).valore_3, 1);
  EXPECT_EQ(c(427).valore_3, 1);
  EXPECT_EQ(c(391).valore_3, 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(c(390 - k).tipo_cella, model::cella_preavviso_rallentamento);
    EXPECT_EQ(c(390 - k).valore_1, k + 1);
    EXPECT_EQ(c(390 - k).valore_2, 0);
  }
}

TEST_F(Rallentamenti, SpeedDifferenceIsStoredOnEveryCell) {
  memo_rallentamento(dati_, {1550, 30, 100, 0, 1, 7, {}});
  EXPECT_EQ(c(8).tipo_cella, model::cella_avviso_rallentamento);
  for (int i : {8, 32, 34}) EXPECT_EQ(c(i).valore_2, 7);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(c(7 - k).valore_2, k + 1);
}

TEST_F(Rallentamenti, NoWarningUpTo1500mAndAShortSlowdownEndsAsAStartBoard) {
  memo_rallentamento(dati_, {1500, 30, 20, 0, 1, 0, {}});
  EXPECT_EQ(c(31).tipo_cella, model::cella_inizio_rallentamento);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(c(i).tipo_cella, model::cella_vuota) << i;
}

TEST_F(Rallentamenti, TakenCellsGiveTheirCodes) {
  struct Caso {
    int occupata;
    std::int32_t codice;
    bool boards_written;
  } casi[] = {{391, 17, false}, {415, 18, false}, {427, 19, false}, {388, 20, true}};
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.codice);
    model::DatiScenario dati;
    dati.celle_percorso.dimensiona(940);
    dati.celle_percorso[caso.occupata].tipo_cella = model::cella_segnale;
    memo_rallentamento(dati, {20700, 60, 600, 1, 1, 0, {}});
    EXPECT_EQ(dati.codice_errore, caso.codice);
    EXPECT_EQ(dati.celle_percorso[415].tipo_cella == model::cella_inizio_rallentamento, caso.boards_written);
    EXPECT_EQ(dati.celle_percorso[390].tipo_cella, model::cella_vuota);
  }
}

TEST_F(Rallentamenti, HalfwayQuotientsPutTheRunOnTheWarningBoard) {
  memo_rallentamento(dati_, {2475, 30, 500, 0, 1, 0, {}});
  EXPECT_EQ(dati_.codice_errore, 20);
  EXPECT_EQ(c(26).tipo_cella, model::cella_avviso_rallentamento);
}

}  // namespace
}  // namespace scenario::service
