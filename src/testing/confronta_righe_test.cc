#include "testing/confronta_righe.h"

#include <gtest/gtest.h>

namespace scenario::testing {
namespace {

TEST(PrimaDifferenza, EqualTextsGiveNothing) {
  EXPECT_EQ(prima_differenza("uno\r\ndue\r\n", "uno\r\ndue\r\n"), "");
  EXPECT_EQ(prima_differenza("", ""), "");
}

TEST(PrimaDifferenza, NamesLineAndColumnFromOne) {
  EXPECT_EQ(prima_differenza("uno\r\ndue\r\ntre\r\n", "uno\r\ndie\r\ntre\r\n"),
            "riga 2, colonna 2: atteso «due\\r\\n» ottenuto «die\\r\\n»");
}

TEST(PrimaDifferenza, ShowsAMissingCarriageReturn) {
  EXPECT_EQ(prima_differenza("uno\r\n", "uno\n"), "riga 1, colonna 4: atteso «uno\\r\\n» ottenuto «uno\\n»");
}

TEST(PrimaDifferenza, AShorterTextEndsWithAnEmptyLine) {
  EXPECT_EQ(prima_differenza("a\r\nb\r\n", "a\r\n"), "riga 2, colonna 1: atteso «b\\r\\n» ottenuto «»");
}

TEST(PrimaDifferenza, ShowsCodePageLettersReadably) {
  EXPECT_EQ(prima_differenza("citt\xE0 ", "citta "), "riga 1, colonna 5: atteso «città » ottenuto «citta »");
}

}  // namespace
}  // namespace scenario::testing
