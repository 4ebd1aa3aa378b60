#include "service/dati_treno.h"

#include <gtest/gtest.h>

#include "platform/posix_file_system.h"
#include "testing/confronta_righe.h"

namespace scenario::service {
namespace {

TEST(DatiTreno, WritesTheServiceTextByteForByte) {
  const auto atteso = platform::PosixFileSystem{}.read_file(TESTDATA_DIR "/servizio.txt");
  EXPECT_EQ(testing::prima_differenza(atteso, textio::testo_tabella_righe(tabella_treno())), "");
}

TEST(DatiTreno, EndMarkerFollowsTheFortyFiveLines) {
  const auto tabella = tabella_treno();
  EXPECT_EQ(tabella[44], "[fine]");
  EXPECT_EQ(tabella[45], textio::marcatore_fine);
}

TEST(DatiTreno, ClockLineKeepsItsTrailingBlank) { EXPECT_EQ(tabella_treno()[4].back(), ' '); }

}  // namespace
}  // namespace scenario::service
