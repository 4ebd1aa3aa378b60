#include "route/profilo.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace scenario::route {
namespace {

class Pendenze : public ::testing::Test {
 protected:
  void SetUp() override { dati_.celle_percorso.dimensiona(940); }
  std::uint8_t p(int i) { return dati_.celle_percorso[i].valore_pendenza; }
  model::DatiScenario dati_;
  StatoLinea stato_;
};

TEST_F(Pendenze, LineAtTheStartOnlySetsTheGradient) {
  passo_pendenza(dati_, stato_, 25, 4);  // cell 0: nothing written
  EXPECT_EQ(stato_.indice_pendenza, 0);
  passo_pendenza(dati_, stato_, 75, -5);  // cell 2: cells 0 and 1 take 4
  EXPECT_EQ(p(0), 104);
  EXPECT_EQ(p(1), 104);
  riempimento_finale_pendenza(dati_, stato_);
  EXPECT_EQ(p(2), 95);
  EXPECT_EQ(p(937), 95);
  EXPECT_EQ(p(938), 0);
}

TEST_F(Pendenze, SecondLineAtTheSamePositionStartsOneCellLate) {
  passo_pendenza(dati_, stato_, 1000, 7);
  passo_pendenza(dati_, stato_, 1000, 9);
  passo_pendenza(dati_, stato_, 2000, 160);
  EXPECT_EQ(p(19), 100);
  EXPECT_EQ(p(20), 107);
  EXPECT_EQ(p(21), 109);
  riempimento_finale_pendenza(dati_, stato_);
  EXPECT_EQ(p(40), 4);  // 260 keeps its low eight bits
}

TEST_F(Pendenze, FillStopsAtTheLastCellAndEndFillWritesOneCell) {
  passo_pendenza(dati_, stato_, 46900, 3);
  EXPECT_EQ(stato_.indice_pendenza, 938);
  passo_pendenza(dati_, stato_, 47000, 1);  // cell 940: the fill reaches N and stops
  EXPECT_EQ(stato_.indice_pendenza, 940);
  EXPECT_EQ(p(939), 103);
  riempimento_finale_pendenza(dati_, stato_);  // writes cell N itself, once
  EXPECT_EQ(p(940), 101);
  EXPECT_EQ(stato_.indice_pendenza, 941);
}

class Piano : public ::testing::Test {
 protected:
  void SetUp() override {
    dati_.profilo_linea.dimensiona(47000);
    dati_.profilo_linea.imposta_primi_punti();
  }
  double x(int m) { return dati_.profilo_linea.punto(m).riga0; }
  double y(int m) { return dati_.profilo_linea.punto(m).riga1; }
  model::DatiScenario dati_;
  StatoLinea stato_;
};

TEST_F(Piano, FirstCurveBendsRightFromItsStart) {
  ASSERT_TRUE(passo_curva(dati_, stato_, 500, 300, curvatura_classe(2)));
  EXPECT_EQ(x(500), 0.0);
  EXPECT_EQ(y(500), 500.0);
  EXPECT_EQ(x(501), 0.0002);
  EXPECT_EQ(y(501), 501.0);
  // Row 0 then row 1, each in the order P(m-1) + (d + k * other).
  const double dx = x(501) - x(500), dy = y(501) - y(500);
  EXPECT_EQ(x(502), x(501) + (dx + 0.0002 * dy));
  EXPECT_EQ(y(502), y(501) + (dy - 0.0002 * dx));
  EXPECT_NEAR(y(502), 501.99999996, 1e-9);
  const double gradi = std::atan2(x(800) - x(799), y(800) - y(799)) * 180 / M_PI;
  EXPECT_NEAR(gradi, 3.44, 0.005);
}

TEST_F(Piano, OverlappingCurveOnlyBendsTheMetresNotYetComputed) {
  ASSERT_TRUE(passo_curva(dati_, stato_, 500, 300, curvatura_classe(2)));
  const double prima = x(800);
  ASSERT_TRUE(passo_curva(dati_, stato_, 100, 200, -curvatura_classe(6)));
  EXPECT_EQ(stato_.contatore_metri, 801);
  EXPECT_EQ(x(800), prima);
}

// The points made again from the recorded stretches are the very bits of
// computing each metre in turn from the two before it, across curves that
// overlap, curves that continue one another with the same k, and stretches
// longer than the replay's block.
TEST_F(Piano, PointsMadeAgainAreTheBitsOfAMetreByMetreComputation) {
  const struct {
    std::int64_t s, n;
    double k;
  } curve[] = {{500, 300, curvatura_classe(2)},    {700, 400, -curvatura_classe(6)},
               {1200, 3000, curvatura_classe(1)},  {4200, 10, curvatura_classe(1)},
               {5000, 6200, -curvatura_classe(3)}, {30000, 1, curvatura_classe(5)}};
  std::vector<model::ProfiloLinea::Punto> attesi = {{0, 0}, {0, 1}};
  const auto avanza = [&](std::int64_t fino, double k, bool in_curva) {
    while (static_cast<std::int64_t>(attesi.size()) <= std::min<std::int64_t>(fino, 46998)) {
      const auto p1 = attesi.back(), p0 = attesi[attesi.size() - 2];
      const double dx = p1.riga0 - p0.riga0, dy = p1.riga1 - p0.riga1;
      attesi.push_back(in_curva
                           ? model::ProfiloLinea::Punto{p1.riga0 + (dx + k * dy), p1.riga1 + (dy - k * dx)}
                           : model::ProfiloLinea::Punto{p1.riga0 + dx, p1.riga1 + dy});
    }
  };
  for (const auto& c : curve) {
    ASSERT_TRUE(passo_curva(dati_, stato_, c.s, c.n, c.k));
    avanza(c.s, 0, false);
    avanza(c.s + c.n, c.k, true);
  }
  riempimento_finale_piano(dati_, stato_);
  avanza(46998, 0, false);

  ASSERT_EQ(dati_.profilo_linea.metri_pieni(), static_cast<std::int32_t>(attesi.size()));
  std::size_t metro = 2;
  std::size_t diversi = 0;
  dati_.profilo_linea.ripercorri([&](const double* riga0, const double* riga1, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, ++metro) {
      const auto& a = attesi[metro];
      if (std::bit_cast<std::uint64_t>(riga0[i]) == std::bit_cast<std::uint64_t>(a.riga0) &&
          std::bit_cast<std::uint64_t>(riga1[i]) == std::bit_cast<std::uint64_t>(a.riga1)) {
        continue;
      }
      if (diversi++ == 0) {
        ADD_FAILURE() << "metro " << metro << ": atteso (" << a.riga0 << ", " << a.riga1 << "), ottenuto ("
                      << riga0[i] << ", " << riga1[i] << ")";
      }
    }
  });
  EXPECT_EQ(metro, attesi.size());
  EXPECT_EQ(diversi, 0u);
  EXPECT_EQ(dati_.profilo_linea.punto(4205), attesi[4205]);
}

TEST_F(Piano, WithoutCurvesThePlanIsStraightUpToEMinus2) {
  riempimento_finale_piano(dati_, stato_);
  EXPECT_EQ(dati_.profilo_linea.metri_pieni(), 46999);
  for (int m : {2, 1000, 46998}) {
    EXPECT_EQ(x(m), 0.0);
    EXPECT_EQ(y(m), m);
  }
  EXPECT_EQ(dati_.profilo_linea.tipo(0, 46999), model::ProfiloLinea::Tipo::vuoto);
  EXPECT_EQ(dati_.profilo_linea.tipo(1, 1), model::ProfiloLinea::Tipo::intero16);
  EXPECT_EQ(dati_.profilo_linea.tipo(1, 2), model::ProfiloLinea::Tipo::reale64);
}

TEST(ParolaCurva, ClassIsTheFirstDigitOneToSixTestedInOrderAndAnSOfEitherCaseIsLeft) {
  const struct {
    const char* campo;
    int classe;
    bool sinistra;
  } casi[] = {
      {"curvad2", 2, false}, {"curvas3", 3, true},   {"CURVA S 4", 4, true}, {"curva 6 d 1", 1, false},
      {"curvad7", 0, false}, {"curva Sx5", 5, true}, {"curva", 0, false},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(classe_curva(c.campo), c.classe) << c.campo;
    EXPECT_EQ(curva_a_sinistra(c.campo), c.sinistra) << c.campo;
  }
}

}  // namespace
}  // namespace scenario::route
