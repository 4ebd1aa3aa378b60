#include "model/aritmetica.h"

#include <gtest/gtest.h>

namespace scenario::model {
namespace {

TEST(Arrotonda, HalvesGoToTheEvenNeighbour) {
  const struct {
    std::int64_t numeratore, atteso;
  } casi[] = {{7025, 140}, {7075, 142}, {47000, 940}, {47025, 940}, {47075, 942}, {125, 2}, {175, 4},
              {25, 0},     {75, 2},     {-25, 0},     {-75, -2},    {-26, -1},    {-1, 0},  {74, 1}};
  for (const auto& c : casi) EXPECT_EQ(arrotonda(c.numeratore, 50), c.atteso) << c.numeratore;
}

TEST(Arrotonda, CellRulesOfPointObjectsAndFills) {
  EXPECT_EQ(cella_oggetto(6000), 121);
  EXPECT_EQ(cella_di(6000), 120);
  EXPECT_EQ(cella_oggetto(325), 8);
  EXPECT_EQ(cella_oggetto(10750), 216);
  EXPECT_EQ(cella_oggetto(75), 2);
  EXPECT_EQ(cella_oggetto(125), 4);
}

TEST(Conversioni, FailOutsideTheirWidth) {
  EXPECT_EQ(a_16(-32768, "x"), -32768);
  EXPECT_THROW(a_16(32768, "x"), ErroreEsecuzione);
  EXPECT_EQ(a_byte(255, "x"), 255);
  EXPECT_THROW(a_byte(-1, "x"), ErroreEsecuzione);
  EXPECT_THROW(a_32(std::int64_t{INT32_MAX} + 1, "x"), ErroreEsecuzione);
  EXPECT_EQ(bassi_8(260), 4);
  EXPECT_EQ(bassi_16(70000), 4464);
}

}  // namespace
}  // namespace scenario::model
