#include "model/descrizioni_membri.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tabelle.h"

namespace scenario::model {
namespace {

template <typename Membri>
std::vector<std::string> nomi_descritti(Membri membri) {
  std::vector<std::string> nomi;
  for (const auto& m : membri) nomi.emplace_back(m.nome);
  return nomi;
}

TEST(DescrizioniMembri, DescribeEveryMemberOfACellAndOfARecordInFileOrder) {
  std::vector<std::string> cella, record;
  membri_cella([&](const char* nome, auto) { cella.emplace_back(nome); });
  membri_record([&](const char* nome, auto) { record.emplace_back(nome); });
  EXPECT_EQ(nomi_descritti(descrizioni_membri_cella()), cella);
  EXPECT_EQ(nomi_descritti(descrizioni_membri_record()), record);
}

TEST(DescrizioniMembri, AValueMeansSomethingExactlyWhereItsKindWritesIt) {
  const struct {
    std::uint8_t tipo;
    std::vector<bool> usati;  // valore_1 to valore_4
  } casi[] = {
      {cella_vuota, {false, false, false, false}},
      {cella_segnale, {true, true, true, true}},
      {cella_fine_rallentamento, {true, true, true, false}},
      {cella_inizio_rallentamento, {true, true, true, false}},
      {cella_avviso_rallentamento, {true, true, false, false}},
      {cella_preavviso_rallentamento, {true, true, false, false}},
      {cella_indicatore_velocita, {true, true, true, true}},
      {cella_fermata, {true, false, false, false}},
      {cella_marca_montagna, {false, false, false, false}},
      {cella_abbattimento, {true, false, false, false}},
      {cella_abbattimento_nullo, {false, false, false, false}},
      {cella_cartello, {true, false, false, false}},
      {7, {false, false, false, false}},
  };
  for (const auto& c : casi) {
    for (int n = 1; n <= 4; ++n) {
      EXPECT_EQ(significato_valore(c.tipo, n) != nullptr, c.usati[static_cast<std::size_t>(n - 1)])
          << "tipo " << int{c.tipo} << ", valore_" << n;
    }
    EXPECT_EQ(significato_valore(c.tipo, 0), nullptr);
    EXPECT_EQ(significato_valore(c.tipo, 5), nullptr);
  }
}

}  // namespace
}  // namespace scenario::model
