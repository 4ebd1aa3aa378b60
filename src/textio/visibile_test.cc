#include "textio/visibile.h"

#include <sstream>

#include <gtest/gtest.h>

namespace scenario::textio {
namespace {

// What a terminal would act on, and what it is shown as instead: C0, DEL and
// C1 (the UTF-8 of U+0080 to U+009F); everything else stays as it is.
TEST(Visibile, EveryControlCharacterIsAnEscapeAndEveryOtherCharacterStays) {
  const struct {
    std::string testo;
    std::string atteso;  // by visibile()
    std::string nel_flusso;
  } casi[] = {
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
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.testo);
    EXPECT_EQ(visibile(caso.testo), caso.atteso);
    // Through the stream, also one byte at a time: a control split between
    // two writes is caught all the same.
    for (const bool a_byte : {false, true}) {
      std::ostringstream fuori;
      {
        FlussoVisibile filtro(fuori.rdbuf());
        std::ostream out(&filtro);
        if (a_byte) {
          for (const char c : caso.testo) out << c;
        } else {
          out << caso.testo;
        }
      }
      EXPECT_EQ(fuori.str(), caso.nel_flusso) << (a_byte ? "a byte alla volta" : "in una volta");
    }
  }
}

}  // namespace
}  // namespace scenario::textio
