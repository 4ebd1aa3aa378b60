#include <gtest/gtest.h>

#include "model/spiegazioni.h"
#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "tool/esegui_prova.h"

namespace scenario::tool {
namespace {

using testing::righe;

std::string sostituisci(std::string testo, const std::string& cosa, const std::string& con) {
  const auto at = testo.find(cosa);
  return at == std::string::npos ? testo : testo.replace(at, cosa.size(), con);
}

const std::string linea_predefinita = testing::testo_linea_predefinito();
const std::string servizio_predefinito = testing::testo_servizio_predefinito();

std::string stazione(const char* p, const char* nome) {
  return std::string("stazone, ") + p + ", 27, 300, 0, 0, 0, 0,0,0, 0,0,0, 30, 10, 0, 0, " + nome;
}

// A pair of texts with mistakes, what correggi must say and leave.
struct CasoCorreggi {
  const char* nome;
  std::string linea, servizio;
  std::vector<std::string> opzioni;
  int stato;
  std::vector<std::string> detti;  // in stdout, in this order
  std::string linea_dopo, servizio_dopo;
};

void PrintTo(const CasoCorreggi& c, std::ostream* os) { *os << c.nome; }

const std::string linea_storta = sostituisci(linea_predefinita, "curvad2,  500", "curva destra 2,  500");
const std::string servizio_storto =
    sostituisci(sostituisci(servizio_predefinito, "sabbia,    150", "sabbia    150"), "[codici]", "# codici");
const std::string servizio_vicine =
    righe({"[generale]", "numero vetture, 5", "velocita, 0, 100", "aderenza, 0, 90", stazione("1500", "ALFA"),
           stazione("1800", "BETA")});

const CasoCorreggi casi[] = {
    {"ogni correzione applicata",
     linea_storta,
     servizio_storto,
     {},
     0,
     {"--- LINEA\n+++ LINEA\n@@ -8,7 +8,7 @@\n", "-curva destra 2,  500,  300\n+curvad2,  500,  300\n",
      "--- SERVIZIO\n+++ SERVIZIO\n@@ -1,7 +1,7 @@\n", "-sabbia    150\n+sabbia, 150\n",
      "@@ -41,5 +41,5 @@\n", "-# codici\n+- codici\n", "scritto: LINEA\nscritto: SERVIZIO\n",
      "codice_errore: 0\nposizione_errore: 0\n"},
     linea_predefinita,
     sostituisci(sostituisci(servizio_predefinito, "sabbia,    150", "sabbia, 150"), "[codici]", "- codici")},
    {"anteprima",
     linea_storta,
     servizio_storto,
     {"--anteprima"},
     0,
     {"-curva destra 2,  500,  300\n+curvad2,  500,  300\n", "codice_errore: 0\n"},
     linea_storta,
     servizio_storto},
    {"correzioni che insieme non reggono",
     linea_predefinita,
     servizio_vicine,
     {},
     1,
     {"codice_errore: 0\n"},
     linea_predefinita,
     servizio_vicine},
    {"testi in UTF-8",
     linea_predefinita,
     sostituisci(servizio_storto, ", Tarsio", ", T\xc3\xa0rsio"),
     {"--codifica", "utf-8"},
     0,
     {"-sabbia    150\n+sabbia, 150\n", "scritto: SERVIZIO\n"},
     linea_predefinita,
     sostituisci(sostituisci(sostituisci(servizio_predefinito, "sabbia,    150", "sabbia, 150"), "[codici]",
                             "- codici"),
                 ", Tarsio", ", T\xc3\xa0rsio")},
};

class Correggi : public ::testing::TestWithParam<CasoCorreggi> {};

TEST_P(Correggi, AppliesTheRemediesThatHoldAndLeavesTheRest) {
  const auto& c = GetParam();
  testing::CartellaTemporanea cartella;
  cartella.scrivi("l.txt", c.linea);
  cartella.scrivi("s.txt", c.servizio);
  std::vector<std::string> args = {"correggi", "--linea", cartella / "l.txt", "--servizio",
                                   cartella / "s.txt"};
  args.insert(args.end(), c.opzioni.begin(), c.opzioni.end());
  const auto esito = testing::scenario(args);
  std::string out = esito.out;
  for (const auto& [percorso, nome] :
       {std::pair{cartella / "l.txt", "LINEA"}, std::pair{cartella / "s.txt", "SERVIZIO"}}) {
    for (auto at = out.find(percorso); at != std::string::npos; at = out.find(percorso))
      out.replace(at, percorso.size(), nome);
  }
  EXPECT_EQ(esito.stato, c.stato) << out << esito.err;
  std::size_t da = 0;
  for (const auto& detto : c.detti) {
    const auto at = out.find(detto, da);
    ASSERT_NE(at, std::string::npos) << "not said after byte " << da << ": " << detto << "\n" << out;
    da = at + detto.size();
  }
  EXPECT_EQ(cartella.leggi("l.txt"), c.linea_dopo);
  EXPECT_EQ(cartella.leggi("s.txt"), c.servizio_dopo);
}

INSTANTIATE_TEST_SUITE_P(Tabella, Correggi, ::testing::ValuesIn(casi), [](const auto& info) {
  std::string nome;
  for (const char ch : std::string(info.param.nome))
    nome += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return nome;
});

}  // namespace
}  // namespace scenario::tool
