#include "tool/mostra.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "testing/prova_strumento.h"
#include "tool/formato_json.h"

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

// Decodes `bytes` with `mostra --json` and encodes the JSON again.
std::string ricodifica(const CartellaTemporanea& cartella, const std::string& nome,
                       const std::string& bytes) {
  cartella.scrivi(nome, bytes);
  const auto esito = scenario({"mostra", "--json", cartella / nome});
  EXPECT_EQ(esito.stato, 0) << esito.err;
  const auto j = json::parse(esito.out);
  const auto tipo = j.at("tipo").get<std::string>();
  if (tipo == "celle") return model::codifica_celle(celle_da_json(j));
  if (tipo == "stazioni") return model::codifica_stazioni(stazioni_da_json(j));
  return model::codifica_piano(piano_da_json(j));
}

TEST(Mostra, JsonOfTheGeneratorsFilesEncodesBackToTheSameBytes) {
  CartellaTemporanea cartella;
  ASSERT_EQ(file_predefiniti().size(), 3u);
  for (const auto& [nome, bytes] : file_predefiniti()) {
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

TEST(Mostra, PlainTextNamesKindsMeaningsAndRuns) {
  CartellaTemporanea cartella;
  for (const auto& [nome, bytes] : file_predefiniti()) cartella.scrivi(nome, bytes);
  const auto celle = scenario({"mostra", cartella / "Vela_Colle Ombra_40318.dat"});
  ASSERT_EQ(celle.stato, 0) << celle.err;
  EXPECT_NE(
      celle.out.find("  cella   121 (   6050 m): cella_segnale (tipo_cella 1), valore_1 40, valore_2 10, "
                     "valore_3 10, valore_4 6, tempo_segnale 0, ripetizione 0\n"),
      std::string::npos);
  EXPECT_NE(celle.out.find("limite_velocita:\n  celle 0-89      (       0-4450 m): 6 (30 km/h)\n"
                           "  celle 90-142    (    4500-7100 m): 14 (70 km/h)\n"),
            std::string::npos)
      << celle.out;

  const auto stazioni = scenario({"mostra", cartella / "Vela_Colle Ombra_40318.sim"});
  ASSERT_EQ(stazioni.stato, 0);
  for (const char* atteso :
       {"  record  1: \"VELA PONENTALE\": tipo_stazione 4, inizio_stazione 4250,",
        "  record 80: \"(VELA SMISTAMENTO)\"\n", "    lunghezza_percorso          40000\n",
        "    orologio_minuti             54\n", "    nome_scenario               \"Vela_Colle Ombra\"\n",
        "Record vuoti: 0, 9-77\n"}) {
    EXPECT_NE(stazioni.out.find(atteso), std::string::npos) << atteso;
  }

  const auto piano = scenario({"mostra", cartella / "Vela_Colle Ombra_linea.dat"});
  ASSERT_EQ(piano.stato, 0);
  EXPECT_NE(piano.out.find("  metri 0-1          : intero (tag 2), da 0 a 0\n"), std::string::npos)
      << piano.out;
  EXPECT_NE(piano.out.find("  metri 46999-47000  : vuoto (tag 0)\n"), std::string::npos);
}

TEST(Mostra, TheTypeComesFromTheNameOrFromTipo) {
  EXPECT_EQ(tipo_dal_nome("a/b_40318.sim"), TipoFile::stazioni);
  EXPECT_EQ(tipo_dal_nome("a/b_linea.dat"), TipoFile::piano);
  EXPECT_EQ(tipo_dal_nome("a/b_40318.dat"), TipoFile::celle);
  EXPECT_EQ(tipo_dal_nome("a/b.txt"), std::nullopt);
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
