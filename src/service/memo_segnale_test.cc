#include "service/memo_segnale.h"

#include <gtest/gtest.h>

#include "model/aritmetica.h"

namespace scenario::service {
namespace {

class Segnali : public ::testing::Test {
 protected:
  void SetUp() override { dati_.celle_percorso.dimensiona(940); }
  const model::Cella& c(int i) { return dati_.celle_percorso[i]; }
  model::DatiScenario dati_;
};

TEST_F(Segnali, PacksDigitPairsAndRepeatCodes) {
  memo_segnale(dati_, {15200, 2, 3, 1, 1, 0, 2, 2, 1, 1, 230, {}});
  EXPECT_EQ(c(305).tipo_cella, model::cella_segnale);
  EXPECT_EQ(c(305).valore_4, 8);
  EXPECT_EQ(c(305).valore_1, 32);
  EXPECT_EQ(c(305).valore_2, 11);
  EXPECT_EQ(c(305).valore_3, 11);
  EXPECT_EQ(c(305).tempo_segnale, 230);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(c(305 - 2 * k).ripetizione, 80 + k);
  EXPECT_EQ(c(304).ripetizione, 0);
}

TEST_F(Segnali, TimeIsRaisedTo101AndKeptOnlyForGroupCode2) {
  memo_segnale(dati_, {6000, 2, 4, 1, 1, 0, 0, 0, 0, 0, 50, {}});
  EXPECT_EQ(c(121).tempo_segnale, 101);
  memo_segnale(dati_, {7000, 1, 4, 1, 1, 0, 0, 0, 0, 0, 50, {}});
  EXPECT_EQ(c(141).tempo_segnale, 0);
  memo_segnale(dati_, {8000, 2, 4, 1, 1, 0, 0, 0, 0, 0, 300, {}});
  EXPECT_EQ(c(161).tempo_segnale, 300 & 0xFF);
}

TEST_F(Segnali, ReplacesAMarkerButRefusesAnyOtherObjectWritingNothing) {
  dati_.celle_percorso[121].tipo_cella = model::cella_marca_montagna;
  memo_segnale(dati_, {6000, 2, 4, 1, 1, 0, 0, 0, 0, 0, 0, {}});
  EXPECT_EQ(c(121).tipo_cella, model::cella_segnale);
  dati_.celle_percorso[141].tipo_cella = model::cella_fermata;
  memo_segnale(dati_, {7000, 2, 4, 1, 1, 0, 0, 0, 0, 0, 0, {}});
  EXPECT_EQ(dati_.codice_errore, 16);
  EXPECT_EQ(c(141).valore_1, 0);
  EXPECT_EQ(c(139).ripetizione, 0);
}

TEST_F(Segnali, RepeatCodeBeyondAByteIsARunTimeFailure) {
  EXPECT_THROW(memo_segnale(dati_, {6000, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}}), model::ErroreEsecuzione);
  EXPECT_EQ(c(121).tipo_cella, model::cella_segnale) << "the cell was written before";
}

}  // namespace
}  // namespace scenario::service
