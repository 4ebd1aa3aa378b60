#include "route/progressive_ordina.h"

#include <array>

#include <gtest/gtest.h>

#include "model/aritmetica.h"

namespace scenario::route {
namespace {

using Terne = std::array<std::array<std::int32_t, 3>, 3>;  // records 81, 82, 83

struct CasoOrdine {
  Terne ingresso;  // tre, due, uno as read
  Terne atteso;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const CasoOrdine& caso, std::ostream* os) {
  for (const auto& t : caso.ingresso) *os << "(" << t[0] << ", " << t[1] << ", " << t[2] << ") ";
}

class ProgressiveOrdina : public ::testing::TestWithParam<CasoOrdine> {};

TEST_P(ProgressiveOrdina, OrdersAndAdjusts) {
  model::DatiScenario dati;
  for (int i = 0; i < 3; ++i) {
    auto& r = dati.tabella_stazioni[81 + i];
    r.inizio_stazione = GetParam().ingresso[i][0];
    r.fine_stazione = GetParam().ingresso[i][1];
    r.posizione_stazione = GetParam().ingresso[i][2];
  }
  progressive_ordina(dati);
  for (int i = 0; i < 3; ++i) {
    const auto& r = dati.tabella_stazioni[81 + i];
    EXPECT_EQ((std::array{r.inizio_stazione, r.fine_stazione, r.posizione_stazione}), GetParam().atteso[i])
        << "record " << 81 + i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Righe, ProgressiveOrdina,
    ::testing::Values(
        CasoOrdine{{{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
        CasoOrdine{{{{1000, 5, 1}, {5000, 6, 0}, {500, 7, 1}}},
                   {{{5000, 6, 0}, {1000, 105, 1}, {500, 107, 1}}}},
        CasoOrdine{{{{1000, 5, 0}, {500, 6, 0}, {500, 7, 0}}}, {{{1000, 5, 0}, {500, 7, 0}, {500, 6, 0}}}},
        CasoOrdine{{{{3000, 1, 0}, {2000, 2, 0}, {1000, 3, 0}}},
                   {{{3000, 1, 0}, {2000, 2, 0}, {1000, 3, 0}}}},
        CasoOrdine{{{{1000, 1, 0}, {3000, 2, 0}, {2000, 3, 0}}},
                   {{{3000, 2, 0}, {2000, 3, 0}, {1000, 1, 0}}}},
        CasoOrdine{{{{1000, 1, 0}, {3000, 2, 0}, {1000, 3, 0}}},
                   {{{3000, 2, 0}, {1000, 3, 0}, {1000, 1, 0}}}},
        CasoOrdine{{{{2000, 1, 0}, {1000, 2, 0}, {3000, 3, 0}}},
                   {{{3000, 3, 0}, {2000, 1, 0}, {1000, 2, 0}}}},
        CasoOrdine{{{{1000, 1, 0}, {1000, 2, 0}, {3000, 3, 0}}},
                   {{{3000, 3, 0}, {1000, 2, 0}, {1000, 1, 0}}}},
        // Two entries share the largest first value: all cleared.
        CasoOrdine{{{{3000, 1, 0}, {3000, 2, 0}, {1000, 3, 0}}}, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}},
        // No positions: the entry with a progressive value goes to record 81.
        CasoOrdine{{{{0, 0, 0}, {0, 0, 0}, {0, 700, 1}}}, {{{0, 800, 1}, {0, 0, 0}, {0, 0, 0}}}},
        CasoOrdine{{{{0, 0, 0}, {0, 300, 0}, {0, 700, 0}}}, {{{0, 700, 0}, {0, 300, 0}, {0, 0, 0}}}},
        CasoOrdine{{{{0, 0, 0}, {0, 300, 2}, {0, 0, 0}}}, {{{0, 300, 2}, {0, 0, 0}, {0, 0, 0}}}},
        CasoOrdine{{{{0, 9, 0}, {0, -5, 0}, {0, 0, 0}}}, {{{0, 9, 0}, {0, -5, 0}, {0, 0, 0}}}},
        CasoOrdine{{{{0, -1, 1}, {0, 0, 1}, {0, 0, 0}}}, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}}));

TEST(ProgressiveOrdinaLimiti, SumOrAdjustmentPast32BitsIsARunTimeFailure) {
  model::DatiScenario dati;
  dati.tabella_stazioni[81].inizio_stazione = INT32_MAX;
  dati.tabella_stazioni[82].inizio_stazione = 1;
  EXPECT_THROW(progressive_ordina(dati), model::ErroreEsecuzione);
  model::DatiScenario piu_cento;
  piu_cento.tabella_stazioni[83] = {};
  piu_cento.tabella_stazioni[83].inizio_stazione = 50;
  piu_cento.tabella_stazioni[83].fine_stazione = INT32_MAX - 50;
  piu_cento.tabella_stazioni[83].posizione_stazione = 1;
  EXPECT_THROW(progressive_ordina(piu_cento), model::ErroreEsecuzione);
}

}  // namespace
}  // namespace scenario::route
