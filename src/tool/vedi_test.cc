// `scenario vedi` as a command: the page it writes from a folder and texts,
// and its exit statuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "testing/sostituisci.h"
#include "tool/esegui_prova.h"
#include "viewer/vedi_prova.h"

namespace scenario::tool {
namespace {

using testing::sostituisci;

using testing::CartellaTemporanea;
using testing::scenario;

using json = nlohmann::ordered_json;

class Vedi : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto r = testing::compila(testing::testo_linea_predefinito().c_str(),
                                    testing::testo_servizio_predefinito().c_str());
    for (const auto& [nome, bytes] : r.file_scritti) cartella_.scrivi("compilati/" + nome, bytes);
    cartella_.scrivi("linea.txt", testing::testo_linea_predefinito());
    cartella_.scrivi("servizio.txt", testing::testo_servizio_predefinito());
  }
  std::string compilati() const { return cartella_ / "compilati"; }
  std::string pagina() const { return cartella_ / "linea.html"; }
  json dati() const { return dati_della_pagina(cartella_.leggi("linea.html")); }

  CartellaTemporanea cartella_;
};

TEST_F(Vedi, WritesOnePageWithTheTextsDiagnosticsAndSources) {
  const auto esito = scenario({"vedi", compilati(), "--uscita", pagina(), "--linea", cartella_ / "linea.txt",
                               "--servizio", cartella_ / "servizio.txt"});
  ASSERT_EQ(esito.stato, 0) << esito.err;
  EXPECT_EQ(esito.out, "scritto: " + pagina() + "\n");
  EXPECT_EQ(esito.err, "");
  const json d = dati();
  EXPECT_TRUE(d["scenario"]["con_testi"]);
  EXPECT_EQ(d["testi"], json({cartella_ / "linea.txt", cartella_ / "servizio.txt"}));
  EXPECT_EQ(d["note"], json::array());
  EXPECT_EQ(sorgente_nei_dati(d, oggetto_nella_cella(d, 305)["sorgente"].get<std::size_t>())["riga"], 37);
}

TEST_F(Vedi, TextsThatGiveOtherFilesAreToldOnTheErrorStreamAndOnThePage) {
  cartella_.scrivi("servizio.txt", sostituisci(testing::testo_servizio_predefinito(), "segnale,   23200",
                                               "segnale,   23300"));
  const auto esito = scenario({"vedi", compilati(), "--uscita", pagina(), "--linea", cartella_ / "linea.txt",
                               "--servizio", cartella_ / "servizio.txt"});
  ASSERT_EQ(esito.stato, 0) << esito.err;
  EXPECT_NE(esito.err.find("scenario vedi: avviso: i testi non si compilano nei file di " + compilati()),
            std::string::npos)
      << esito.err;
  ASSERT_EQ(dati()["note"].size(), 1u);
  EXPECT_NE(dati()["note"][0].get<std::string>().find("ricompilare"), std::string::npos);
}

TEST_F(Vedi, WithoutAPlanThePageSaysSoAndDrawsNoCurve) {
  std::filesystem::remove(cartella_.percorso() / "compilati" / "Vela_Colle Ombra_linea.dat");
  ASSERT_EQ(scenario({"vedi", compilati(), "--uscita", pagina()}).stato, 0);
  const json d = dati();
  EXPECT_EQ(d["piano"], nullptr);
  EXPECT_EQ(d["curve"]["origine"], nullptr);
  EXPECT_EQ(d["note"][0], "Piano della linea assente: " + compilati() +
                              "/Vela_Colle Ombra_linea.dat non c'è (compilato con --senza-piano?).");
  EXPECT_FALSE(d["scenario"]["con_testi"]);
}

TEST_F(Vedi, ExitStatusesTellWhatWentWrong) {
  const struct {
    std::vector<std::string> args;
    int stato;
    std::string nel_messaggio;
  } casi[] = {
      {{"--treno", "1"}, 3, "/Vela_Colle Ombra_1.dat"},
      {{"--linea", cartella_ / "linea.txt"}, 64, "--servizio"},
      {{"--linea", cartella_ / "manca.txt", "--servizio", cartella_ / "servizio.txt"}, 3, "manca.txt"},
  };
  for (const auto& c : casi) {
    std::vector<std::string> args{"vedi", compilati(), "--uscita", pagina()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto esito = scenario(args);
    EXPECT_EQ(esito.stato, c.stato) << c.nel_messaggio << "\n" << esito.err;
    EXPECT_NE(esito.err.find(c.nel_messaggio), std::string::npos) << esito.err;
    EXPECT_FALSE(std::filesystem::exists(pagina())) << c.nel_messaggio;
  }
  // The live preview takes texts, not a folder nor a page to write.
  const struct {
    std::vector<std::string> args;
    int stato;
    std::string nel_messaggio;
  } senza_cartella[] = {
      {{"--uscita", pagina()}, 64, "manca CARTELLA"},
      {{compilati()}, 64, "manca --uscita"},
      {{"--segui"}, 64, "--segui vuole --linea e --servizio"},
      {{compilati(), "--segui", "--linea", cartella_ / "linea.txt", "--servizio", cartella_ / "servizio.txt"},
       64,
       "--segui"},
      {{compilati(), "--uscita", pagina(), "--porta", "8080"}, 64, "--porta"},
      {{"--segui", "--linea", cartella_ / "manca.txt", "--servizio", cartella_ / "servizio.txt"},
       3,
       "manca.txt"},
  };
  for (const auto& c : senza_cartella) {
    std::vector<std::string> args{"vedi"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto esito = scenario(args);
    EXPECT_EQ(esito.stato, c.stato) << c.nel_messaggio << "\n" << esito.err;
    EXPECT_NE(esito.err.find(c.nel_messaggio), std::string::npos) << esito.err;
  }

  cartella_.scrivi("compilati/Vela_Colle Ombra_40318.dat", "corto");
  const auto rovinato = scenario({"vedi", compilati(), "--uscita", pagina()});
  EXPECT_EQ(rovinato.stato, 1);
  EXPECT_NE(rovinato.err.find("5 byte"), std::string::npos) << rovinato.err;

  const auto aiuto = scenario({"vedi", "--help"});
  EXPECT_EQ(aiuto.stato, 0);
  EXPECT_NE(aiuto.out.find("Stato d'uscita:\n  0   pagina scritta, o anteprima finita con Ctrl-C\n  1   file "
                           "compilato non valido"),
            std::string::npos)
      << aiuto.out;
}

}  // namespace
}  // namespace scenario::tool
