#include "anteprima/osserva_testi.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/cartella_temporanea.h"

namespace scenario::anteprima {
namespace {

using namespace std::chrono_literals;
using Evento = OsservaTesti::Evento;

void scrivi(const std::string& percorso, const std::string& testo) { std::ofstream(percorso) << testo; }

// A save as editors make it (a new file renamed over the text, or the text
// written in place) is one save however many events it makes; another file
// of the folder is none; Ctrl-C ends the wait.
TEST(OsservaTesti, OneSaveOfATextIsOneSaveAndOtherFilesAreNone) {
  testing::CartellaTemporanea cartella;
  const std::string linea = cartella / "linea.txt", servizio = cartella / "servizio.txt";
  scrivi(linea, "a");
  scrivi(servizio, "b");
  OsservaTesti osserva({linea, servizio});

  scrivi(cartella / "altro.txt", "c");
  ::raise(SIGINT);
  EXPECT_EQ(osserva.aspetta(25ms), Evento::interrotto) << "another file is no save";

  scrivi(linea + ".nuovo", "a2");
  std::filesystem::rename(linea + ".nuovo", linea);
  scrivi(servizio, "b2");
  EXPECT_EQ(osserva.aspetta(25ms), Evento::salvato);
  ::raise(SIGINT);
  EXPECT_EQ(osserva.aspetta(25ms), Evento::interrotto) << "the events of one save made one";
}

}  // namespace
}  // namespace scenario::anteprima
