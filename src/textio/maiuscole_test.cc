#include "textio/maiuscole.h"

#include <gtest/gtest.h>

namespace scenario::textio {
namespace {

TEST(Maiuscole, OnlyAsciiLettersFoldAndLengthsMustMatch) {
  EXPECT_TRUE(uguali_senza_maiuscole("[Generale]", "[gENERALE]"));
  EXPECT_TRUE(uguali_senza_maiuscole("", ""));
  EXPECT_FALSE(uguali_senza_maiuscole("generale", "generali"));
  EXPECT_FALSE(uguali_senza_maiuscole("generale", "general"));
  // A letter of code page 1252 stands for itself.
  EXPECT_FALSE(uguali_senza_maiuscole("\xC8", "\xE8"));
  EXPECT_EQ(minuscola('@'), '@');
  EXPECT_EQ(minuscola('['), '[');
  EXPECT_EQ(minuscola('Z'), 'z');
}

}  // namespace
}  // namespace scenario::textio
