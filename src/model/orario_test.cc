#include "model/orario.h"

#include <gtest/gtest.h>

namespace scenario::model {
namespace {

// A route of 200 cells at 100 km/h, 60 km/h from 5000 m to 6000 m, and
// stations placed and timed by each case.
struct Stazione {
  std::int32_t posizione;
  std::uint8_t sosta;
  std::int32_t orario;
};

std::vector<TrattoOrario> tratti(const std::vector<Stazione>& righe) {
  std::vector<Cella> celle(200);
  for (std::size_t i = 0; i < celle.size(); ++i) celle[i].limite_velocita = i >= 100 && i < 120 ? 12 : 20;
  TabellaStazioni stazioni{};
  std::vector<int> record;
  for (std::size_t i = 0; i < righe.size(); ++i) {
    auto& r = stazioni[i + 1];
    r.posizione_stazione = righe[i].posizione;
    r.sosta = righe[i].sosta;
    r.orario = righe[i].orario;
    record.push_back(static_cast<int>(i + 1));
  }
  return tratti_orario(stazioni, record, celle);
}

TEST(Orario, EachStretchAsksItsAverageSpeedAgainstTheFastestTheLimitsAllow) {
  // 4 km in 180 s: 80 km/h asked; 1 km at 100, 1 km at 60, 2 km at 100
  // take 36 + 60 + 72 = 168 s, so 85.7 km/h is allowed.
  const auto t = tratti({{3000, 30, 36000}, {7000, 60, 36240}, {9000, 0, 36290}});
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].da.partenza, 36000);
  EXPECT_EQ(t[0].a.arrivo, 36180);
  EXPECT_EQ(t[0].metri, 4000);
  EXPECT_EQ(t[0].secondi, 180);
  EXPECT_DOUBLE_EQ(t[0].velocita_chiesta, 80);
  EXPECT_NEAR(t[0].velocita_consentita, 4000 / 168.0 * 3.6, 1e-9);
  EXPECT_FALSE(t[0].troppo_veloce);
  EXPECT_FALSE(t[0].indietro);
  // 2 km in 50 s is 144 km/h on a 100 km/h line.
  EXPECT_DOUBLE_EQ(t[1].velocita_chiesta, 144);
  EXPECT_TRUE(t[1].troppo_veloce);
  EXPECT_FALSE(t[1].indietro);
}

TEST(Orario, TimesThatGoBackOrStandStillOverADistanceAreMarked) {
  const auto t = tratti({{3000, 0, 36000}, {5000, 0, 35900}, {6000, 0, 35900}, {6000, 0, 35900}});
  ASSERT_EQ(t.size(), 3u);
  EXPECT_TRUE(t[0].indietro && t[0].troppo_veloce);
  EXPECT_EQ(t[0].velocita_chiesta, 0);
  EXPECT_TRUE(t[1].indietro && t[1].troppo_veloce);
  // Two stations at one place and one time ask nothing impossible.
  EXPECT_FALSE(t[2].indietro || t[2].troppo_veloce);
}

TEST(Orario, AStretchOverACellWithoutALimitIsFasterThanTheLineAllows) {
  std::vector<Cella> celle(10);
  for (auto& c : celle) c.limite_velocita = 20;
  celle[5].limite_velocita = 0;
  TabellaStazioni stazioni{};
  stazioni[1].posizione_stazione = 100;
  stazioni[2].posizione_stazione = 400;
  stazioni[2].orario = 3600;
  const auto t = tratti_orario(stazioni, {1, 2}, celle);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].velocita_consentita, 0);
  EXPECT_TRUE(t[0].troppo_veloce);
}

}  // namespace
}  // namespace scenario::model
