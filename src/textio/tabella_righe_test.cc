#include "textio/tabella_righe.h"

#include <gtest/gtest.h>

#include "platform/memory_file_system.h"

namespace scenario::textio {
namespace {

TEST(TabellaRighe, EndMarkerFirstGivesAnEmptyFile) {
  EXPECT_EQ(testo_tabella_righe(tabella_da_righe({})), "");
}

TEST(TabellaRighe, LinesAreWrittenAsTheyStandWithCrLf) {
  const auto tabella =
      tabella_da_righe({"", "  due  ", "RIFERIMENTO FINE DEL FILE", "riferimento fine del file!", "città °"});
  EXPECT_EQ(testo_tabella_righe(tabella),
            "\r\n  due  \r\nRIFERIMENTO FINE DEL FILE\r\nriferimento fine del file!\r\n"
            "citt\xE0 \xB0\r\n");
}

TEST(TabellaRighe, StopsAtTheLastEntryWithoutAMarker) {
  TabellaRighe tabella;
  tabella.fill("x");
  EXPECT_EQ(testo_tabella_righe(tabella).size(), 1001u * 3);
}

TEST(TabellaRighe, ACharacterOutsideTheCodePageIsAProgrammingError) {
  EXPECT_THROW(testo_tabella_righe(tabella_da_righe({"\u2603"})), std::invalid_argument);
}

TEST(TabellaRighe, WritingReplacesALongerFile) {
  platform::MemoryFileSystem fs;
  fs.files()["/p/a.txt"] = std::string(5000, 'z');
  scrivi_tabella_righe(fs, "/p/a.txt", tabella_da_righe({"uno"}));
  EXPECT_EQ(fs.files().at("/p/a.txt"), "uno\r\n");
}

}  // namespace
}  // namespace scenario::textio
