#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "testing/scenario_massimo.h"
#include "testing/schema_json.h"
#include "testing/sostituisci.h"
#include "tool/esegui_prova.h"

namespace scenario::tool {
namespace {

using testing::sostituisci;

using json = nlohmann::ordered_json;
using testing::CartellaTemporanea;
using testing::scenario;

const std::map<std::string, std::string>& file_predefiniti() {
  static const auto file = testing::compila(testing::testo_linea_predefinito().c_str(),
                                            testing::testo_servizio_predefinito().c_str())
                               .file_scritti;
  return file;
}

// The JSON `mostra` writes for one of the built-in files.
const std::string& json_di(const std::string& nome) {
  static std::map<std::string, std::string> fatti;
  auto& j = fatti[nome];
  if (j.empty()) {
    CartellaTemporanea c;
    c.scrivi(nome, file_predefiniti().at(nome));
    j = scenario({"mostra", "--json", c / nome}).out;
  }
  return j;
}

const std::string celle = "Vela_Colle Ombra_40318.dat";
const std::string stazioni = "Vela_Colle Ombra_40318.sim";
const std::string piano = "Vela_Colle Ombra_linea.dat";

// A JSON that is not a file, or whose values disagree, and what `codifica`
// says about it after the file's name.
struct Rifiutato {
  const char* nome;
  const std::string* file;
  std::function<void(json&)> cambia;               // on the parsed JSON
  std::function<void(std::string&)> cambia_testo;  // or on its text
  const char* atteso;
};

void PrintTo(const Rifiutato& r, std::ostream* os) { *os << r.nome; }

const std::vector<Rifiutato>& rifiutati() {
  static const std::vector<Rifiutato> r = {
      {"non è JSON",
       &celle,
       {},
       [](std::string& t) { t = "{"; },
       "$: JSON non valido alla riga 1, colonna 2: il testo finisce a metà"},
      {"virgola doppia",
       &celle,
       {},
       [](std::string& t) { t = sostituisci(t, "\"valore_1\": 40,", "\"valore_1\": 40,,"); },
       "$.celle[121].valore_1: JSON non valido alla riga 2204, colonna 19, dopo «40,,»"},
      {"fuori dai 16 bit",
       &celle,
       [](json& j) { j["celle"][121]["valore_1"] = 40000; },
       {},
       "$.celle[121].valore_1: 40000 non sta in 16 bit (da -32768 a 32767)"},
      {"fuori dal byte",
       &celle,
       [](json& j) { j["celle"][0]["coeff_aderenza"] = 256; },
       {},
       "$.celle[0].coeff_aderenza: 256 non sta in un byte (da 0 a 255)"},
      {"non intero",
       &celle,
       [](json& j) { j["celle"][121]["valore_1"] = 40.5; },
       {},
       "$.celle[121].valore_1: 40.5: atteso un intero"},
      {"membro mancante",
       &celle,
       [](json& j) { j["celle"][121].erase("tempo_segnale"); },
       {},
       "$.celle[121].tempo_segnale: manca"},
      {"chiave sconosciuta",
       &celle,
       [](json& j) { j["celle"][121]["valore_5"] = 0; },
       {},
       "$.celle[121].valore_5: chiave sconosciuta"},
      {"km/h che non vanno coi grezzi",
       &celle,
       [](json& j) { j["celle"][121]["limite_velocita_kmh"] = 75; },
       {},
       "$.celle[121].limite_velocita_kmh: 75, ma i valori grezzi danno 70"},
      {"cifra del segnale che non va coi grezzi",
       &celle,
       [](json& j) { j["celle"][121]["oggetto"]["s1"] = 5; },
       {},
       "$.celle[121].oggetto.s1: 5, ma i valori grezzi danno 4"},
      {"oggetto in una cella vuota",
       &celle,
       [](json& j) { j["celle"][2]["oggetto"] = json::object(); },
       {},
       "$.celle[2].oggetto: chiave sconosciuta"},
      {"celle scambiate",
       &celle,
       [](json& j) { std::swap(j["celle"][120], j["celle"][121]); },
       {},
       "$.celle[120].cella: 121, ma i valori grezzi danno 120"},
      {"chiave ripetuta",
       &celle,
       {},
       [](std::string& t) { t = sostituisci(t, "\"valore_1\": 40,", "\"valore_1\": 40, \"valore_1\": 41,"); },
       "$.celle[121].valore_1: chiave ripetuta"},
      {"troppo annidato",
       &celle,
       [](json& j) {
         j["celle"][121]["oggetto"]["a"] = {{"b", {{"c", 1}}}};
       },
       {},
       "$.celle[121].oggetto.a.b: troppo annidato"},
      {"nessuna cella",
       &celle,
       [](json& j) { j["celle"] = json::array(); },
       {},
       "$.celle: nessuna cella: un file di celle ne ha almeno una"},
      {"tipo di un altro file",
       &celle,
       [](json& j) { j["tipo"] = "piano"; },
       {},
       "$.celle: non fa parte di un file di tipo \"piano\""},
      {"tipo mancante", &celle, [](json& j) { j.erase("tipo"); }, {}, "$.tipo: manca"},
      {"tipo sconosciuto",
       &celle,
       [](json& j) { j["tipo"] = "treno"; },
       {},
       "$.tipo: \"treno\": atteso \"celle\", \"stazioni\" o \"piano\""},
      {"tipo di record sbagliato",
       &stazioni,
       [](json& j) { j["record"][1]["tipo"] = "cartello"; },
       {},
       "$.record[1].tipo: \"cartello\", ma i valori grezzi danno \"stazione\""},
      {"testo fuori dalla code page",
       &stazioni,
       [](json& j) { j["record"][1]["nome_stazione"] = "Ω"; },
       {},
       "$.record[1].nome_stazione: un carattere che la code page 1252 non ha"},
      {"ora che non va coi secondi",
       &stazioni,
       [](json& j) { j["record"][1]["ora"]["minuti"] = 56; },
       {},
       "$.record[1].ora.minuti: 56, ma i valori grezzi danno 55"},
      {"blocco generale che non va coi record",
       &stazioni,
       [](json& j) { j["blocco_generale"]["orologio"]["minuti"] = 55; },
       {},
       "$.blocco_generale.orologio.minuti: 55, ma i valori grezzi danno 54"},
      {"un record in meno",
       &stazioni,
       [](json& j) { j["record"].erase(86); },
       {},
       "$.record: 86 record, un file delle stazioni ne ha 87"},
      {"elemento del piano sconosciuto",
       &piano,
       [](json& j) { j["righe"][0][5] = "abc"; },
       {},
       "$.righe[0][5]: \"abc\": atteso null, un intero, un numero o \"0x\" e 16 cifre esadecimali"},
      {"intero del piano fuori dai 16 bit",
       &piano,
       [](json& j) { j["righe"][1][0] = 40000; },
       {},
       "$.righe[1][0]: 40000 non sta in un intero del piano (16 bit, da -32768 a 32767)"},
      {"metri che non vanno con le righe",
       &piano,
       [](json& j) { j["metri"] = 47000; },
       {},
       "$.metri: 47000, ma le righe hanno 47001 metri"},
      {"righe di lunghezze diverse",
       &piano,
       [](json& j) { j["righe"][1].erase(0); },
       {},
       "$.righe[1]: 47000 metri, la riga 0 ne ha 47001"},
      {"una terza riga",
       &piano,
       [](json& j) { j["righe"].push_back(json::array({nullptr})); },
       {},
       "$.righe[2]: una terza riga: il piano ne ha 2"},
      {"un testo lungo dove va il tipo",
       &stazioni,
       [](json& j) {
         // The cut at 57 bytes falls inside the 28th "è".
         std::string lungo = "x";
         for (int i = 0; i < 40; ++i) lungo += "è";
         j["record"][1]["tipo"] = lungo;
       },
       {},
       "$.record[1].tipo: \"xèèèèèèèèèèèèèèèèèèèèèèèèèèè..., ma"},
      {"un oggetto nel piano",
       &piano,
       [](json& j) { j["righe"][0][3] = json::object(); },
       {},
       "$.righe[0][3]: un oggetto dove va un elemento del piano"},
  };
  return r;
}

// What the tool says is UTF-8, also where it cuts a long value short.
bool utf8_valido(const std::string& t) {
  for (std::size_t i = 0; i < t.size();) {
    const auto c = static_cast<unsigned char>(t[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > t.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

class JsonRifiutato : public ::testing::TestWithParam<Rifiutato> {};

TEST_P(JsonRifiutato, IsRefusedWithItsPathAndNothingIsWritten) {
  const auto& caso = GetParam();
  std::string testo = json_di(*caso.file);
  if (caso.cambia) {
    json j = json::parse(testo);
    caso.cambia(j);
    testo = j.dump(1);
  }
  if (caso.cambia_testo) caso.cambia_testo(testo);
  CartellaTemporanea c;
  c.scrivi("file.json", testo);
  c.scrivi("uscita.bin", "un file di prima");
  const auto esito = scenario({"codifica", c / "file.json", "--uscita", c / "uscita.bin"});
  EXPECT_EQ(esito.stato, 1);
  EXPECT_EQ(esito.out, "");
  const std::string prefisso = "scenario codifica: " + c / "file.json" + ": " + caso.atteso;
  EXPECT_EQ(esito.err.substr(0, prefisso.size()), prefisso) << esito.err;
  EXPECT_EQ(std::count(esito.err.begin(), esito.err.end(), '\n'), 1) << esito.err;
  EXPECT_TRUE(utf8_valido(esito.err)) << esito.err;
  EXPECT_EQ(c.leggi("uscita.bin"), "un file di prima");
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(c.percorso()), std::filesystem::directory_iterator()),
      2);
}

INSTANTIATE_TEST_SUITE_P(Tutti, JsonRifiutato, ::testing::ValuesIn(rifiutati()), [](const auto& info) {
  std::string nome;
  for (const char ch : std::string(info.param.nome))
    nome += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return nome;
});

TEST(Codifica, AScriptsChangeThatKeepsTheValuesTogetherIsEncoded) {
  // A signal moved by a script: both cells changed, raw and derived values.
  json j = json::parse(json_di(celle));
  auto& da = j["celle"][121];
  auto& a = j["celle"][122];
  for (const char* m : {"tipo_cella", "valore_1", "valore_2", "valore_3", "valore_4", "tempo_segnale"}) {
    a[m] = da[m];
    da[m] = 0;
  }
  a["nome_tipo"] = da["nome_tipo"];
  da["nome_tipo"] = "nessuno";
  a["oggetto"] = da["oggetto"];
  a["oggetto"]["posizione_scritta"] = 6050;
  da.erase("oggetto");
  CartellaTemporanea c;
  c.scrivi("celle.json", j.dump(1));
  const auto esito = scenario({"codifica", c / "celle.json", "--uscita", c / "celle.dat"});
  ASSERT_EQ(esito.stato, 0) << esito.err;
  const std::string bytes = c.leggi("celle.dat");
  std::string atteso = file_predefiniti().at(celle);
  std::copy_n(atteso.begin() + 121 * 15, 10, atteso.begin() + 122 * 15);
  std::fill_n(atteso.begin() + 121 * 15, 10, '\0');
  EXPECT_TRUE(bytes == atteso);
}

TEST(Codifica, AJsonLargerThanAnyFileIsRefusedUnread) {
  CartellaTemporanea c;
  c.scrivi("grande.json", "");
  std::filesystem::resize_file(c / "grande.json", (std::size_t{128} << 20) + 1);
  const auto esito = scenario({"codifica", c / "grande.json", "--uscita", c / "x.dat"});
  EXPECT_EQ(esito.stato, 1);
  EXPECT_EQ(esito.err, "scenario codifica: " + c / "grande.json" +
                           ": più di 128 MiB: il JSON di un file compilato ne ha meno\n");
  EXPECT_FALSE(std::filesystem::exists(c / "x.dat"));
}

// The longest route's three files through `mostra --json` and `codifica`:
// the same bytes. (The schema is held on the built-in files and a small
// scenario of every kind of cell in mostra_test.cc: the validator in Python
// took 11 s over this scenario's 46 MB of JSON.)
TEST(Codifica, TheLargestScenarioComesBackByteForByte) {
  CartellaTemporanea c;
  testing::scrivi_scenario_massimo(c / "testi");
  ASSERT_EQ(scenario({"compila", "--linea", c / "testi/linea.txt", "--servizio", c / "testi/servizio.txt",
                      "--uscita", c / "compilati"})
                .stato,
            0);
  for (const std::string& nome : {piano, stazioni, celle}) {
    SCOPED_TRACE(nome);
    const auto mostrato = scenario({"mostra", "--json", c / ("compilati/" + nome)});
    ASSERT_EQ(mostrato.stato, 0) << mostrato.err;
    c.scrivi(nome + ".json", mostrato.out);
    const auto esito = scenario({"codifica", c / (nome + ".json"), "--uscita", c / (nome + ".di_nuovo")});
    ASSERT_EQ(esito.stato, 0) << esito.err;
    EXPECT_TRUE(c.leggi(nome + ".di_nuovo") == c.leggi("compilati/" + nome));
  }
}

}  // namespace
}  // namespace scenario::tool
