#include "textio/cp1252.h"

#include <gtest/gtest.h>

namespace scenario::textio {
namespace {

TEST(Cp1252, AccentedLettersOfTheDocumentsAreOneByteEach) {
  EXPECT_EQ(to_cp1252("°àèìòù"), "\xB0\xE0\xE8\xEC\xF2\xF9");
  EXPECT_EQ(to_cp1252("€Š"), "\x80\x8A");
}

TEST(Cp1252, RefusesWhatTheCodePageCannotHold) {
  EXPECT_FALSE(try_to_cp1252("\u0100"));
  EXPECT_FALSE(try_to_cp1252("\xC3"));  // cut UTF-8
  EXPECT_THROW(to_cp1252("\u4E2D"), std::invalid_argument);
}

TEST(Cp1252, EveryByteConvertsToUtf8AndBack) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  EXPECT_EQ(to_cp1252(from_cp1252(every)), every);
}

TEST(Cp1252, AUtf8TextTakenAsTheCodePageIsToldFromAPlainOne) {
  const std::pair<std::string, bool> casi[] = {
      {"Citt\xC3\xA0", true},     // "Città" saved as UTF-8
      {"\xE2\x82\xAC 5", true},   // the euro sign in UTF-8
      {"Citt\xE0", false},        // "Città" in the code page
      {"VELA PONENTALE", false},  // nothing above 0x7F
      {"\xC3", false},            // cut
      {"\xC3\xA0\xE0", false},    // then a lone code page letter
      {"", false},
  };
  for (const auto& [testo, atteso] : casi) EXPECT_EQ(sembra_utf8(testo), atteso) << testo;
}

TEST(Cp1252, LowerCaseCoversAccentedCapitals) {
  EXPECT_EQ(lower_cp1252('A'), 'a');
  EXPECT_EQ(lower_cp1252(0xC0), 0xE0);  // À
  EXPECT_EQ(lower_cp1252(0xDE), 0xFE);  // Þ
  EXPECT_EQ(lower_cp1252(0xD7), 0xD7);  // × has no small form
  EXPECT_EQ(lower_cp1252(0x8A), 0x9A);  // Š
  EXPECT_EQ(lower_cp1252(0x9F), 0xFF);  // Ÿ
  EXPECT_EQ(lower_cp1252('_'), '_');
  EXPECT_EQ(lower_cp1252(0xDF), 0xDF);  // ß
}

}  // namespace
}  // namespace scenario::textio
