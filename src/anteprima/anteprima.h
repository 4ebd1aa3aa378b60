// The live preview of `scenario vedi --segui`: the author's two texts
// compiled in memory (nothing is written) into the viewer's page, served by
// ServerAnteprima, compiled again at every save OsservaTesti sees, until
// Ctrl-C.
#pragma once

#include <ostream>
#include <string>

#include "platform/platform.h"

namespace scenario::anteprima {

struct OpzioniAnteprima {
  std::string linea;
  std::string servizio;
  std::string nome;
  std::string treno;
  int porta = 0;  // 0: a free one
};

// Says the page's address on `out`, each compile as it is made; returns 0
// after Ctrl-C, 3 when the port cannot be had or the texts cannot be read
// at first, 1 when a text is larger than a compile takes.
int segui(const OpzioniAnteprima& o, std::ostream& out, std::ostream& err, platform::Platform& piattaforma);

}  // namespace scenario::anteprima
