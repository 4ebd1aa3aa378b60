#include "textio/lettore_campi.h"

#include <gtest/gtest.h>

namespace scenario::textio {
namespace {

TEST(LettoreCampi, ReadsTextThenNumberAndMovesToTheNextLine) {
  LettoreCampi r("lunghezza percorso,    40000\r\nprogressiva chilometrica uno,    0\r\n");
  EXPECT_EQ(r.leggi_testo(), "lunghezza percorso");
  EXPECT_EQ(r.leggi_32(), 40000);
  EXPECT_EQ(r.leggi_testo(), "progressiva chilometrica uno");
  EXPECT_EQ(r.leggi_32(), 0);
  EXPECT_TRUE(r.fine_file());
  EXPECT_THROW(r.leggi_testo(), ErroreLettura);
}

TEST(LettoreCampi, NumbersSeparatedByBlanksAndTrailingBlankBeforeLineEnd) {
  LettoreCampi r("orologio,    9               54            30 \r\nx");
  EXPECT_EQ(r.leggi_testo(), "orologio");
  EXPECT_EQ(r.leggi_16(), 9);
  EXPECT_EQ(r.leggi_16(), 54);
  EXPECT_EQ(r.leggi_16(), 30);
  EXPECT_EQ(r.leggi_testo(), "x");
}

TEST(LettoreCampi, BlanksBeforeACommaBelongToTheFieldBeforeIt) {
  LettoreCampi r("ripetizione segnali 4 codici,    0    ,0\r\n");
  EXPECT_EQ(r.leggi_testo(), "ripetizione segnali 4 codici");
  EXPECT_EQ(r.leggi_32(), 0);
  EXPECT_EQ(r.leggi_32(), 0);
  EXPECT_TRUE(r.fine_file());
}

TEST(LettoreCampi, EmptyNumberFieldsReadAsZeroOneCommaEach) {
  LettoreCampi r("indicatori_vmax,  4800,  65,  70,  75,  0,  ,  ,  ,  0\r\n");
  EXPECT_EQ(r.leggi_testo(), "indicatori_vmax");
  const int attesi[] = {4800, 65, 70, 75, 0, 0, 0, 0, 0};
  for (int atteso : attesi) EXPECT_EQ(r.leggi_32(), atteso);
  EXPECT_TRUE(r.fine_file());
}

TEST(LettoreCampi, TextKeepsInnerAndTrailingBlanksButNotLeadingOnes) {
  LettoreCampi r("cartello_indicatore,  25000,   (CIPPO KM)( 24.929 )  \r\n\t a b ,c");
  EXPECT_EQ(r.leggi_testo(), "cartello_indicatore");
  EXPECT_EQ(r.leggi_32(), 25000);
  EXPECT_EQ(r.leggi_testo(), "(CIPPO KM)( 24.929 )  ");
  EXPECT_EQ(r.leggi_testo(), "a b ");
  EXPECT_EQ(r.leggi_testo(), "c");
  EXPECT_TRUE(r.fine_file());
}

TEST(LettoreCampi, LoneLineFeedEndsALineAndEmptyLinesAreEmptyFields) {
  LettoreCampi r("a\n\r\nb,5\nc");
  EXPECT_EQ(r.leggi_testo(), "a");
  EXPECT_EQ(r.leggi_testo(), "");
  EXPECT_EQ(r.leggi_testo(), "b");
  EXPECT_EQ(r.leggi_32(), 5);
  EXPECT_EQ(r.leggi_testo(), "c");
}

TEST(LettoreCampi, OnlyBlanksLeftGiveEmptyOrZeroWithoutFailing) {
  LettoreCampi testo("   ");
  EXPECT_EQ(testo.leggi_testo(), "");
  EXPECT_TRUE(testo.fine_file());
  LettoreCampi numero("  ");
  EXPECT_EQ(numero.leggi_32(), 0);
  EXPECT_TRUE(numero.fine_file());
  EXPECT_THROW(numero.leggi_32(), ErroreLettura);
}

struct CasoNumero {
  const char* testo;
  Larghezza larghezza;
  bool fallisce;
  std::int32_t valore;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const CasoNumero& caso, std::ostream* os) { *os << '"' << caso.testo << '"'; }

class LeggiNumero : public ::testing::TestWithParam<CasoNumero> {};

TEST_P(LeggiNumero, ConvertsOrFails) {
  const auto& caso = GetParam();
  LettoreCampi r(caso.testo);
  if (caso.fallisce) {
    EXPECT_THROW(r.leggi_numero(caso.larghezza), ErroreLettura);
  } else {
    EXPECT_EQ(r.leggi_numero(caso.larghezza), caso.valore);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forme, LeggiNumero,
    ::testing::Values(
        CasoNumero{"-5,", Larghezza::intero32, false, -5}, CasoNumero{"007", Larghezza::intero32, false, 7},
        CasoNumero{"abc,", Larghezza::intero32, false, 0}, CasoNumero{"-", Larghezza::intero32, false, 0},
        CasoNumero{"+", Larghezza::intero32, false, 0}, CasoNumero{"12ab", Larghezza::intero32, true, 0},
        CasoNumero{"+5", Larghezza::intero32, true, 0}, CasoNumero{"1.5", Larghezza::intero32, true, 0},
        CasoNumero{"--5", Larghezza::intero32, true, 0},
        CasoNumero{"2147483647", Larghezza::intero32, false, 2147483647},
        CasoNumero{"-2147483648", Larghezza::intero32, false, INT32_MIN},
        CasoNumero{"2147483648", Larghezza::intero32, true, 0},
        CasoNumero{"99999999999999999999999", Larghezza::intero32, true, 0},
        CasoNumero{"32767", Larghezza::intero16, false, 32767},
        CasoNumero{"40000", Larghezza::intero16, true, 0},
        CasoNumero{"-32768", Larghezza::intero16, false, -32768},
        CasoNumero{"255", Larghezza::byte8, false, 255}, CasoNumero{"256", Larghezza::byte8, true, 0},
        CasoNumero{"-1", Larghezza::byte8, true, 0}, CasoNumero{"-0", Larghezza::byte8, false, 0}));

}  // namespace
}  // namespace scenario::textio
