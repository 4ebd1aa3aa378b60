#include "platform/console_output.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace scenario::platform {
namespace {

// What the standard streams of a program are, and where its words go.
TEST(RouteOf, OnlyAConsoleTakesWideCharactersEverythingOpenElseTakesBytes) {
  const struct {
    const char* what;
    StreamType type;
    bool console_mode;
    StreamRoute route;
  } cases[] = {
      {"a console", StreamType::character, true, StreamRoute::console},
      {"NUL, a device that is no console", StreamType::character, false, StreamRoute::bytes},
      {"a pipe", StreamType::pipe, false, StreamRoute::bytes},
      {"a file", StreamType::disk, false, StreamRoute::bytes},
      {"a program started from Explorer", StreamType::closed, false, StreamRoute::none},
  };
  for (const auto& c : cases) EXPECT_EQ(route_of(c.type, c.console_mode), c.route) << c.what;
}

std::u16string decode_whole(std::string_view bytes) {
  Utf16Decoder decoder;
  std::u16string text = decoder.decode(bytes);
  return text + decoder.finish();
}

TEST(Utf16Decoder, ItalianAndEveryLengthOfCharacterComeThrough) {
  EXPECT_EQ(decode_whole("Città è più"), u"Città è più");
  EXPECT_EQ(decode_whole("\x41\xC3\xA8\xE2\x82\xAC\xF0\x9F\x9A\x86"), u"Aè€\U0001F686");
}

TEST(Utf16Decoder, BytesThatAreNoUtf8BecomeOneReplacementPerBrokenCharacter) {
  const struct {
    const char* what;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"a code page 1252 letter", "Citt\xE0", u"Citt\uFFFD"},
      {"a lone continuation byte", "a\x80z", u"a\uFFFDz"},
      {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"an overlong three-byte form", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"a surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a character broken by an ASCII letter", "\xE2\x82z", u"\uFFFDz"},
      {"a character broken by another's start", "\xE2\x82\xC3\xA8", u"\uFFFDè"},
      {"a character cut by the end", "ab\xF0\x9F\x9A", u"ab\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_whole(c.bytes), c.text) << c.what;
}

// A program's buffer ends wherever it is full: every way of cutting a text
// into two pieces gives the same characters.
TEST(Utf16Decoder, ACharacterCutBetweenTwoPiecesWaitsForItsEnd) {
  const std::string text = "è€\U0001F686 Città\xE2\x82z";
  const std::u16string whole = decode_whole(text);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    Utf16Decoder decoder;
    std::u16string pieces = decoder.decode(text.substr(0, cut));
    pieces += decoder.decode(text.substr(cut));
    pieces += decoder.finish();
    EXPECT_EQ(pieces, whole) << "cut at byte " << cut;
  }
}

struct FakeConsole {
  std::vector<std::u16string> writes;
  std::size_t takes_at_most = 1000;
  int fails_at = -1;  // the number of the write that fails

  ConsoleStream::WriteWide writer() {
    return [this](std::u16string_view text, std::string& failure) -> std::size_t {
      if (static_cast<int>(writes.size()) == fails_at) {
        failure = "The handle is invalid";
        return 0;
      }
      const std::size_t taken = std::min(text.size(), takes_at_most);
      writes.emplace_back(text.substr(0, taken));
      return taken;
    };
  }
  std::u16string shown() const {
    std::u16string all;
    for (const auto& w : writes) all += w;
    return all;
  }
};

TEST(ConsoleStream, ChunksNeverSplitASurrogatePairAndShortWritesAreCarriedOn) {
  FakeConsole console;
  console.takes_at_most = 3;
  ConsoleStream stream(console.writer(), 4);
  std::string failure;
  ASSERT_TRUE(stream.write("abc\U0001F686def\xC3", failure));
  ASSERT_TRUE(stream.write("\xA8", failure));
  ASSERT_TRUE(stream.finish(failure));
  EXPECT_EQ(console.shown(), u"abc\U0001F686defè");
  for (const auto& w : console.writes) {
    EXPECT_LE(w.size(), 3u);
    EXPECT_FALSE(w.front() >= 0xDC00 && w.front() <= 0xDFFF) << "a write starts inside a pair";
  }
}

TEST(ConsoleStream, AConsoleThatRefusesStopsTheStreamWithItsReason) {
  FakeConsole console;
  console.fails_at = 1;
  ConsoleStream stream(console.writer(), 2);
  std::string failure;
  EXPECT_FALSE(stream.write("abcdef", failure));
  EXPECT_EQ(failure, "The handle is invalid");
  EXPECT_EQ(console.shown(), u"ab");
}

TEST(ConsoleStream, ACutCharacterLeftAtTheEndIsShownAsAReplacement) {
  FakeConsole console;
  ConsoleStream stream(console.writer());
  std::string failure;
  ASSERT_TRUE(stream.write("Citt\xC3", failure));
  EXPECT_EQ(console.shown(), u"Citt");
  ASSERT_TRUE(stream.finish(failure));
  EXPECT_EQ(console.shown(), u"Citt\uFFFD");
}

}  // namespace
}  // namespace scenario::platform
