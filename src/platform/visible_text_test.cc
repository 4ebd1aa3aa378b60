#include "platform/visible_text.h"

#include <sstream>

#include <gtest/gtest.h>

namespace scenario::platform {
namespace {

// What a terminal would act on, and what it is shown as instead: C0, DEL and
// C1 (the UTF-8 of U+0080 to U+009F); everything else stays as it is.
TEST(VisibleText, EveryControlCharacterIsAnEscapeAndEveryOtherCharacterStays) {
  const struct {
    std::string text;
    std::string value;   // by visible()
    std::string stream;  // through a VisibleStream
  } cases[] = {
      {"\x1b[2Jcancellato", "<U+001B>[2Jcancellato", "<U+001B>[2Jcancellato"},
      {"campanello\a e indietro\b\r", "campanello<U+0007> e indietro<U+0008><U+000D>",
       "campanello<U+0007> e indietro<U+0008><U+000D>"},
      {"nome\nfalso.txt:1:1: errore", "nome<U+000A>falso.txt:1:1: errore", "nome\nfalso.txt:1:1: errore"},
      {"a\tb\x7f", "a<U+0009>b<U+007F>", "a\tb<U+007F>"},
      {std::string("\0", 1), "<U+0000>", "<U+0000>"},
      {"C1: \xc2\x81 \xc2\x9b \xc2\x9f", "C1: <U+0081> <U+009B> <U+009F>", "C1: <U+0081> <U+009B> <U+009F>"},
      {"Città è \xc2\xa0 \xc2\xab€\xc2\xbb", "Città è \xc2\xa0 \xc2\xab€\xc2\xbb",
       "Città è \xc2\xa0 \xc2\xab€\xc2\xbb"},
      {"fine \xc2", "fine \xc2", "fine \xc2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(visible(c.text), c.value);
    // Through the stream, also one byte at a time: a control split between
    // two writes is caught all the same.
    for (const bool bytewise : {false, true}) {
      std::ostringstream target;
      {
        VisibleStream filter(target.rdbuf());
        std::ostream out(&filter);
        if (bytewise) {
          for (const char byte : c.text) out << byte;
        } else {
          out << c.text;
        }
      }
      EXPECT_EQ(target.str(), c.stream) << (bytewise ? "a byte at a time" : "at once");
    }
  }
}

}  // namespace
}  // namespace scenario::platform
