#include "tool/diagnostica.h"

#include <gtest/gtest.h>

namespace scenario::tool {
namespace {

TEST(PosizioneDi, CountsLinesByLineFeedAndColumnsFromTheLineStart) {
  const std::string testo = "ab\r\ncd\n\nxyz";
  const struct {
    std::size_t offset, riga, colonna;
  } casi[] = {{0, 1, 1}, {1, 1, 2}, {4, 2, 1}, {5, 2, 2}, {7, 3, 1}, {8, 4, 1}, {10, 4, 3}, {99, 4, 4}};
  for (const auto& c : casi) {
    SCOPED_TRACE(c.offset);
    const Posizione p = posizione_di(testo, c.offset);
    EXPECT_EQ(p.riga, c.riga);
    EXPECT_EQ(p.colonna, c.colonna);
  }
  EXPECT_EQ(riga_di(testo, 5), "cd");
  EXPECT_EQ(riga_di(testo, 1), "ab");
  EXPECT_EQ(riga_di(testo, 7), "");
  EXPECT_EQ(riga_di(testo, 10), "xyz");
}

}  // namespace
}  // namespace scenario::tool
