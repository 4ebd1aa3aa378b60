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

model::DatiScenario rifiuto(std::int32_t codice, model::Testo testo, std::size_t offset, bool con_posizione,
                            std::int32_t cella = -1) {
  model::DatiScenario dati;
  dati.codice_errore = codice;
  dati.posizione_errore = 4200;
  dati.origine_errore = {testo, offset, cella, con_posizione};
  return dati;
}

TEST(Diagnostica, TabsBeforeTheFieldStayInTheCaretLineAndTheLineIsShownInUtf8) {
  const TestoAutore linea{"l.txt", std::string("[generale]\r\n\tcartello_indicatore, 10750, (Citt\xe0)\r\n")};
  const TestoAutore servizio{"s.txt", std::string()};
  EXPECT_EQ(diagnostica(rifiuto(6, model::Testo::linea, 13, true), linea, servizio),
            "l.txt:2:2: codice 6: cella del cartello occupata (a 4200 m)\n"
            "   2 | \tcartello_indicatore, 10750, (Città)\n"
            "     | \t^\n");
}

TEST(Diagnostica, RefusalsWithoutALineNameTheirText) {
  const TestoAutore linea{"l.txt", std::string("[generale]\r\n")};
  const TestoAutore servizio{"s.txt", std::string("[generale]\r\n")};
  const TestoAutore assente{"nessuno.txt", std::nullopt};
  EXPECT_EQ(diagnostica(rifiuto(13, model::Testo::nessuno, 0, true, 84), linea, servizio),
            "s.txt: codice 13: nessuna cella libera per l'abbattimento nel rallentamento o dopo (cella 84, a "
            "4200 m)\n");
  EXPECT_EQ(diagnostica(rifiuto(25, model::Testo::nessuno, 0, false), linea, assente),
            "nessuno.txt: codice 25: errore di lettura o di esecuzione (il file non esiste)\n");
  EXPECT_EQ(diagnostica(rifiuto(25, model::Testo::nessuno, 0, false), linea, servizio),
            "l.txt: codice 25: errore di lettura o di esecuzione\n");
  EXPECT_EQ(diagnostica(rifiuto(99, model::Testo::nessuno, 0, false), linea, servizio),
            "l.txt: codice 99: codice sconosciuto\n");
}

}  // namespace
}  // namespace scenario::tool
