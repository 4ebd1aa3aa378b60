#include "tool/mostra.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <set>

#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "testing/schema_json.h"
#include "tool/esegui_prova.h"

#include <nlohmann/json.hpp>

namespace scenario::tool {
namespace {

using testing::CartellaTemporanea;
using testing::Esito;
using testing::scenario;

using json = nlohmann::ordered_json;

// The generator's three files for the built-in texts.
const std::map<std::string, std::string>& file_predefiniti() {
  static const auto file = testing::compila(testing::testo_linea_predefinito().c_str(),
                                            testing::testo_servizio_predefinito().c_str())
                               .file_scritti;
  return file;
}

// `mostra --json` of `bytes`, held to the schema in docs/, then `codifica`
// of that JSON: the bytes it writes.
std::string ricodifica(const CartellaTemporanea& cartella, const std::string& nome,
                       const std::string& bytes) {
  cartella.scrivi(nome, bytes);
  const auto esito = scenario({"mostra", "--json", cartella / nome});
  EXPECT_EQ(esito.stato, 0) << esito.err;
  EXPECT_EQ(testing::errori_schema(esito.out), "");
  cartella.scrivi(nome + ".json", esito.out);
  const auto codificato =
      scenario({"codifica", cartella / (nome + ".json"), "--uscita", cartella / (nome + ".di_nuovo")});
  EXPECT_EQ(codificato.stato, 0) << codificato.err;
  EXPECT_EQ(codificato.out, "scritto: " + cartella / (nome + ".di_nuovo") + "\n");
  return cartella.leggi(nome + ".di_nuovo");
}

TEST(Mostra, JsonOfTheGeneratorsFilesEncodesBackToTheSameBytes) {
  CartellaTemporanea cartella;
  ASSERT_EQ(file_predefiniti().size(), 3u);
  for (const auto& [nome, bytes] : file_predefiniti()) {
    SCOPED_TRACE(nome);
    EXPECT_TRUE(ricodifica(cartella, nome, bytes) == bytes);
  }
}

// A short route with every kind of cell, a stopping point, a sign text and
// both profiles: its files too are valid against the schema and come back.
TEST(Mostra, JsonOfASmallScenarioOfEveryKindIsValidAndEncodesBack) {
  const std::string linea = testing::righe(
      {"[generale]", "lunghezza percorso, 0", "progressiva chilometrica uno, 0, 50, 1", "sfondo due, 7",
       "ripetizione segnali 4 codici, 100, 2000", "[pendenze]", "pendenza, 0, -5", "curvas6, 0, 3000",
       "curvad2, 4000, 500", "cartello_indicatore, 5000, Sant'Anna", "montagna, 0, 3000, 14",
       "indicatori_vmax, 2500, 100, 90, 80, 2, 60, 50, 40, 1"});
  const std::string servizio = testing::righe(
      {"[generale]", "numero vetture, 7", "percentuale massa frenata, 120", "sabbia, 3", "orologio, 8 15 30",
       "velocita, 0, 50", "aderenza, 0, 9", "segnale, 1000, 2, 4, 1, 1, 0, 0, 0,0,0, 150",
       "abbattimento, 100, 0", "abbattimento, 200, 70", "rallentamento, 4000, 60, 600, 1, 1, 0",
       "stazione, 1050, 5, 100, 0, 0, 0, 0,0,0, 0,0,0, 30, 10, 0, 0, Colle", "[fine]"});
  const auto r = testing::compila(linea.c_str(), servizio.c_str());
  ASSERT_EQ(r.dati.codice_errore, 0);
  ASSERT_EQ(r.file_scritti.size(), 3u);
  std::set<int> tipi;
  for (const auto& cella : r.dati.celle_percorso.celle()) tipi.insert(cella.tipo_cella);
  EXPECT_EQ(tipi, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14}));
  CartellaTemporanea cartella;
  for (const auto& [nome, bytes] : r.file_scritti) {
    SCOPED_TRACE(nome);
    EXPECT_TRUE(ricodifica(cartella, nome, bytes) == bytes);
  }
}

TEST(Mostra, JsonKeepsValuesJsonHasNoNumberForAndEveryTextByte) {
  CartellaTemporanea cartella;
  model::PianoDecodificato piano;
  const double speciali[] = {-0.0,
                             0.1,
                             1e-310,
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(),
                             std::bit_cast<double>(0x7ff0000000000123ull)};
  for (auto& riga : piano.righe) {
    riga.push_back({2, -32768});
    for (const double v : speciali) riga.push_back({5, v});
    riga.push_back({0, 0});
  }
  const std::string bytes_piano = model::codifica_piano(piano);
  EXPECT_TRUE(ricodifica(cartella, "x_linea.dat", bytes_piano) == bytes_piano);

  model::TabellaStazioni stazioni{};
  for (int b = 0; b < 256; ++b) stazioni[1].nome_stazione += static_cast<char>(b);
  stazioni[2].orario = std::numeric_limits<std::int32_t>::min();
  stazioni[3].terna_b3 = -1;
  const std::string bytes_stazioni = model::codifica_stazioni(stazioni);
  EXPECT_TRUE(ricodifica(cartella, "x.sim", bytes_stazioni) == bytes_stazioni);
}

// What scripts read: each record's kind, each cell's first metre and its
// values in km/h, per mille and metres, the objects undone, the general
// block nested.
TEST(Mostra, JsonSaysWhatTheValuesMean) {
  CartellaTemporanea cartella;
  for (const auto& [nome, bytes] : file_predefiniti()) cartella.scrivi(nome, bytes);
  const auto celle = json::parse(scenario({"mostra", "--json", cartella / "Vela_Colle Ombra_40318.dat"}).out);
  const auto& segnale = celle.at("celle").at(121);
  EXPECT_EQ(segnale.at("primo_metro"), 6050);
  EXPECT_EQ(segnale.at("nome_tipo"), "cella_segnale");
  EXPECT_EQ(segnale.at("limite_velocita_kmh"), 70);
  EXPECT_EQ(segnale.at("pendenza_per_mille"), 7);
  EXPECT_EQ(segnale.at("oggetto"),
            json::parse(R"({"posizione_scritta": 6000, "sx": 2, "s1": 4, "s2": 1, "s3": 1,
      "rapp": 0, "dx": 0, "d1": 0, "d2": 0, "d3": 0, "tempo": 0})"));
  EXPECT_EQ(
      celle.at("celle").at(97).at("oggetto"),
      json::parse(R"({"posizione_scritta": 4800, "vas_kmh": 65, "vbs_kmh": 70, "vcs_kmh": 75, "strisces": 0,
      "vad_kmh": 0, "vbd_kmh": 0, "vcd_kmh": 0, "strisced": 0})"));
  EXPECT_EQ(celle.at("celle").at(391).at("oggetto").at("inizio_rallentamento"), 20700);
  EXPECT_EQ(celle.at("celle").at(95).at("oggetto"), json::parse(R"({"record": 1, "fine_stazione": 4800})"));
  EXPECT_FALSE(celle.at("celle").at(119).contains("oggetto"));
  EXPECT_EQ(celle.at("celle").at(1).at("timbro_celle"), celle.at("celle").at(1).at("valore_1"));
  EXPECT_EQ(celle.at("celle").at(0).at("nome_tipo"), "nessuno");

  const auto stazioni =
      json::parse(scenario({"mostra", "--json", cartella / "Vela_Colle Ombra_40318.sim"}).out);
  const auto& record = stazioni.at("record");
  EXPECT_EQ(record.at(0).at("tipo"), "libero");
  EXPECT_EQ(record.at(1).at("tipo"), "stazione");
  EXPECT_EQ(record.at(1).at("ora"), json::parse(R"({"ore": 9, "minuti": 55, "secondi": 0})"));
  EXPECT_EQ(record.at(1).at("cella_fermata"), 95);
  EXPECT_FALSE(record.at(2).contains("cella_fermata"));  // kind 27 stops nowhere
  EXPECT_EQ(record.at(80).at("tipo"), "cartello");
  EXPECT_EQ(record.at(80).at("nome_stazione"), "(VELA SMISTAMENTO)");
  EXPECT_EQ(record.at(86).at("tipo"), "generale");
  const auto& blocco = stazioni.at("blocco_generale");
  EXPECT_EQ(blocco.at("orologio"), json::parse(R"({"ore": 9, "minuti": 54, "secondi": 30})"));
  EXPECT_EQ(blocco.at("lunghezza_percorso"), 40000);
  EXPECT_EQ(blocco.at("progressiva_uno"), json::parse(R"({"primo": 0, "secondo": 0, "terzo": 0})"));
  EXPECT_EQ(blocco.at("numero_treno"), "40318");

  const auto piano = json::parse(scenario({"mostra", "--json", cartella / "Vela_Colle Ombra_linea.dat"}).out);
  EXPECT_EQ(piano.at("metri"), 47001);
  EXPECT_EQ(piano.at("righe").at(1).at(1), 1);
  EXPECT_TRUE(piano.at("righe").at(0).at(47000).is_null());
}

TEST(Mostra, PlainTextNamesKindsMeaningsAndRuns) {
  CartellaTemporanea cartella;
  for (const auto& [nome, bytes] : file_predefiniti()) cartella.scrivi(nome, bytes);
  const auto celle = scenario({"mostra", cartella / "Vela_Colle Ombra_40318.dat"});
  ASSERT_EQ(celle.stato, 0) << celle.err;
  EXPECT_NE(celle.out.find(
                "  cella   121 (   6050 m, scritto a 6000 m): cella_segnale (tipo_cella 1), valore_1 40, "
                "valore_2 10, valore_3 10, valore_4 6, tempo_segnale 0, ripetizione 0\n"),
            std::string::npos)
      << celle.out;
  // No cell without an object is listed as one: repeat codes and cell 1's
  // stamp and code are told apart.
  EXPECT_NE(celle.out.find("\nCella 1: timbro_celle "), std::string::npos);
  EXPECT_EQ(celle.out.find("tipo_cella 0)"), std::string::npos);
  EXPECT_NE(
      celle.out.find("Ripetizioni in celle senza oggetto:\n  cella    91 (   4550 m): ripetizione 84\n"),
      std::string::npos);
  EXPECT_NE(celle.out.find(
                "  cella   391 (  19550 m, rallentamento scritto a 20700 m): cella_avviso_rallentamento"),
            std::string::npos);
  EXPECT_NE(celle.out.find("  cella    95 (   4750 m, zona della stazione fino a 4800 m): cella_fermata"),
            std::string::npos);
  EXPECT_NE(celle.out.find("  cella   410 (  20500 m, scritto a 20500 m): cella_abbattimento"),
            std::string::npos);
  EXPECT_EQ(celle.out.find("Valori in celle senza oggetto"), std::string::npos);
  EXPECT_NE(celle.out.find("limite_velocita:\n  celle 0-89      (       0-4450 m): 6 (30 km/h)\n"
                           "  celle 90-142    (    4500-7100 m): 14 (70 km/h)\n"),
            std::string::npos)
      << celle.out;

  const auto stazioni = scenario({"mostra", cartella / "Vela_Colle Ombra_40318.sim"});
  ASSERT_EQ(stazioni.stato, 0);
  for (const char* atteso :
       {"  record  1: \"VELA PONENTALE\": tipo_stazione 4, inizio_stazione 4250,",
        "  record 80: \"(VELA SMISTAMENTO)\"\n", "    lunghezza_percorso          40000\n",
        "    orologio                    ore 9, minuti 54, secondi 30\n",
        "    nome_scenario               \"Vela_Colle Ombra\"\n", "Record vuoti: 0, 9-77\n"}) {
    EXPECT_NE(stazioni.out.find(atteso), std::string::npos) << atteso;
  }

  const auto piano = scenario({"mostra", cartella / "Vela_Colle Ombra_linea.dat"});
  ASSERT_EQ(piano.stato, 0);
  EXPECT_NE(piano.out.find("  metri 0-1          : intero (tag 2), da 0 a 0\n"), std::string::npos)
      << piano.out;
  EXPECT_NE(piano.out.find("  metri 46999-47000  : vuoto (tag 0)\n"), std::string::npos);
}

TEST(Mostra, TheTypeComesFromTheNameOrFromTipo) {
  EXPECT_EQ(model::tipo_dal_nome("a/b_40318.sim"), model::TipoFile::stazioni);
  EXPECT_EQ(model::tipo_dal_nome("a/b_linea.dat"), model::TipoFile::piano);
  EXPECT_EQ(model::tipo_dal_nome("a/b_40318.dat"), model::TipoFile::celle);
  EXPECT_EQ(model::tipo_dal_nome("a/b.txt"), std::nullopt);
  CartellaTemporanea cartella;
  cartella.scrivi("celle.bin", file_predefiniti().at("Vela_Colle Ombra_40318.dat"));
  const auto esito = scenario({"mostra", "--tipo", "celle", cartella / "celle.bin"});
  EXPECT_EQ(esito.stato, 0) << esito.err;
  EXPECT_EQ(esito.out.rfind("File di celle: 941 celle", 0), 0u);
}

TEST(Mostra, FilesThatDoNotFitTheLayoutAreRefusedWithWhatWasExpected) {
  CartellaTemporanea cartella;
  const struct {
    const char* nome;
    std::string bytes;
    const char* messaggio;
  } casi[] = {
      {"corto.dat", std::string(14, '\0'), "14 byte: un file di celle ha un multiplo positivo di 15 byte"},
      {"corto.sim", std::string(40, '\0'), "il record 1 finisce a metà"},
      {"strano_linea.dat", std::string("\x07\x00", 2), "tipo di elemento 7 sconosciuto"},
  };
  for (const auto& c : casi) {
    cartella.scrivi(c.nome, c.bytes);
    const auto esito = scenario({"mostra", cartella / c.nome});
    EXPECT_EQ(esito.stato, 1) << c.nome;
    EXPECT_NE(esito.err.find(cartella / c.nome), std::string::npos) << esito.err;
    EXPECT_NE(esito.err.find(c.messaggio), std::string::npos) << esito.err;
    EXPECT_EQ(esito.out, "");
  }
  const auto mancante = scenario({"mostra", cartella / "mancante.dat"});
  EXPECT_EQ(mancante.stato, 3);
  EXPECT_NE(mancante.err.find(cartella / "mancante.dat"), std::string::npos);
}

}  // namespace
}  // namespace scenario::tool
