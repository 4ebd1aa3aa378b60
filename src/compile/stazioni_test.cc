/*
 * Compiles station lines against a bare route of 40000 m and reads the resulting tables back. Each
 * accepted station fills the next record of tabella_stazioni from 1 on, and its stopping cell
 * holds that record's number in valore_1. Refused lines are table-driven, each with the code and
 * the position it must leave behind. The last test fills the same table from the other end with
 * signs until the two meet.
 */
#include "service/stazioni.h"

#include <gtest/gtest.h>

#include "testing/compila_testi.h"

namespace scenario::service {
namespace {

using testing::righe;

// The views may point at temporaries made in the call's argument list; they live until the call
// ends, so they must be copied here and not kept.
model::DatiScenario compila_stazioni(std::initializer_list<std::string_view> stazioni) {
  std::string servizio = righe({"[generale]"});
  for (const auto s : stazioni) servizio += std::string(s) + "\r\n";
  return testing::compila_solo(righe({"[generale]", "lunghezza percorso, 40000", "[x]"}), servizio);
}

// The last numbers before the name are the time 10, 2, 30, and lunghezza is in metres like
// posizione.
std::string stazione(int posizione, int tipo, int lunghezza, int opzione_c = 0) {
  return "stazione, " + std::to_string(posizione) + ", " + std::to_string(tipo) + ", " +
         std::to_string(lunghezza) + ", 1, 1, " + std::to_string(opzione_c) +
         ", 1, 2, 3, 4, 5, 6, 30, 10, 2, 30, Nome";
}

TEST(Stazioni, ZonesByKindAndStoppingPoints) {
  const auto d =
      compila_stazioni({stazione(1000, 5, 300), stazione(3000, 7, 300), stazione(6000, 4, 600, 1)});
  ASSERT_EQ(d.codice_errore, 0);
  const auto& st = d.tabella_stazioni;
  // In all three stations the stopping cell is the zone's end / 50 - 1: 1150 gives 22, 3300 gives
  // 65 and 6350 gives 126.
  EXPECT_EQ(std::make_pair(st[1].inizio_stazione, st[1].fine_stazione), std::make_pair(700, 1150));
  EXPECT_EQ(std::make_pair(st[2].inizio_stazione, st[2].fine_stazione), std::make_pair(2700, 3300));
  EXPECT_EQ(std::make_pair(st[3].inizio_stazione, st[3].fine_stazione), std::make_pair(5700, 6350));
  EXPECT_EQ(st[2].opzione_c, 0);
  EXPECT_EQ(st[3].opzione_c, 1);
  EXPECT_EQ(st[3].opzione_b, 1);
  EXPECT_EQ(st[2].opzione_b, 0) << "shorter than 600 m";
  // 10 * 3600 + 2 * 60 + 30 seconds.
  EXPECT_EQ(st[1].orario, 36150);
  const auto& c = d.celle_percorso;
  EXPECT_EQ(c[22].tipo_cella, model::cella_fermata);
  EXPECT_EQ(c[21].ripetizione, 0) << "kinds 5 and 6 have no approach codes";
  EXPECT_EQ(c[65].valore_1, 2);
  // Approach codes are 80 plus the distance in cells to the stopping cell: 65 - 64 gives 81, 65 -
  // 61 gives 84.
  EXPECT_EQ(c[64].ripetizione, 81);
  EXPECT_EQ(c[61].ripetizione, 84);
  EXPECT_EQ(c[126].valore_1, 3);
}

TEST(Stazioni, KindsFrom25OnMarkNoCell) {
  // Cell 22 is where kind 5 at the same place and length stops, in the test above; here the zone
  // is still computed but the cell stays empty.
  const auto d = compila_stazioni({stazione(1000, 25, 300)});
  EXPECT_EQ(d.celle_percorso[22].tipo_cella, model::cella_vuota);
  EXPECT_EQ(d.tabella_stazioni[1].fine_stazione, 1150);
}

// A sentinel no case uses as a real position; 0 or a small negative would not do as clearly, since
// one case expects -50.
constexpr std::int32_t nessuna = INT32_MIN;

struct CasoStazione {
  const char* nome;
  std::vector<std::string> righe;
  std::int32_t codice;
  std::int32_t posizione;  // nessuna: unchanged from the initial 0
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const CasoStazione& caso, std::ostream* os) { *os << caso.nome; }

class RifiutiStazione : public ::testing::TestWithParam<CasoStazione> {};

TEST_P(RifiutiStazione, Code) {
  std::string servizio = righe({"[generale]"});
  for (const auto& r : GetParam().righe) servizio += r + "\r\n";
  const auto d = testing::compila_solo(righe({"[generale]", "lunghezza percorso, 40000", "[x]"}), servizio);
  EXPECT_EQ(d.codice_errore, GetParam().codice);
  EXPECT_EQ(d.posizione_errore, GetParam().posizione == nessuna ? 0 : GetParam().posizione);
}

// The two code 24 cases lie at either end of the cells: 50 + 100 / 2 = 100 m gives cell 1, and
// 1000 + 100000 / 2 = 51000 m gives cell 1019, past the last one, 940. In the code 25 cases 256
// does not fit a byte, and 2147483647 hours overflow 32 bits once turned into seconds.
INSTANTIATE_TEST_SUITE_P(
    Casi, RifiutiStazione,
    ::testing::Values(CasoStazione{"posizione", {stazione(4525, 4, 300)}, 8, 4525},
                      CasoStazione{"lunghezza", {stazione(4500, 4, 450)}, 9, 4500},
                      CasoStazione{"oltre_le_celle", {stazione(46250, 4, 300)}, 15, 46250},
                      CasoStazione{"negativa", {stazione(-50, 4, 300)}, 15, -50},
                      CasoStazione{"fermata_in_cella_1", {stazione(50, 4, 100)}, 24, nessuna},
                      CasoStazione{"fermata_oltre_le_celle", {stazione(1000, 4, 100000)}, 24, nessuna},
                      CasoStazione{
                          "troppo_vicine", {stazione(1000, 4, 300), stazione(1400, 4, 300)}, 22, 1400},
                      CasoStazione{"tipo_fuori_byte", {stazione(1000, 256, 300)}, 25, nessuna},
                      CasoStazione{"orario_fuori_32_bit",
                                   {"stazione, 1000, 4, 300, 0, 0, 0, 0,0,0, 0,0,0, 0, 2147483647, 0, 0, X"},
                                   25,
                                   nessuna}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Stazioni, CounterReachingTheFirstSignRecordStopsWithCode10) {
  std::string linea = righe({"[generale]", "lunghezza percorso, 40000", "[x]"});
  // Signs take records from 80 downwards, so 78 of them fill 80 to 3 and leave 2 as the next free
  // one.
  for (int i = 0; i < 78; ++i) linea += "cartello_indicatore, " + std::to_string(100 + 200 * i) + ", c\r\n";
  std::string servizio = righe({"[generale]"});
  for (int i = 0; i < 2; ++i) servizio += stazione(1000 + 1000 * i, 27, 300) + "\r\n";
  // The first station takes record 1; the counter then reaches 2, equal to indice_cartelli, and
  // the compile stops although record 2 is still empty.
  const auto d = testing::compila_solo(linea, servizio);  // indice_cartelli = 2
  EXPECT_EQ(d.codice_errore, 10);
  EXPECT_EQ(d.tabella_stazioni[1].posizione_stazione, 1000);
  EXPECT_EQ(d.tabella_stazioni[3].nome_stazione, "c");
  EXPECT_EQ(d.tabella_stazioni[2].posizione_stazione, 0) << "the second station is never read";
}

}  // namespace
}  // namespace scenario::service
