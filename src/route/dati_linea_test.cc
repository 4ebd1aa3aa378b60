#include "route/dati_linea.h"

#include <gtest/gtest.h>

#include "platform/posix_file_system.h"
#include "testing/confronta_righe.h"

namespace scenario::route {
namespace {

TEST(DatiLinea, WritesTheRouteTextByteForByte) {
  const auto atteso = platform::PosixFileSystem{}.read_file(TESTDATA_DIR "/linea.txt");
  EXPECT_EQ(testing::prima_differenza(atteso, textio::testo_tabella_righe(tabella_linea())), "");
}

TEST(DatiLinea, EndMarkerFollowsTheSixtyThreeLines) {
  const auto tabella = tabella_linea();
  EXPECT_EQ(tabella[62], "[fine]");
  EXPECT_EQ(tabella[63], textio::marcatore_fine);
}

}  // namespace
}  // namespace scenario::route
