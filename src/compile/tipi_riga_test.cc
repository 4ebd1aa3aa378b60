// The registries of line kinds are the compilers' dispatch tables: what a
// kind must bring with it (a description, an explanation, an outline symbol,
// a keyword its own test recognises) and where else it must be known (the
// fuzz dictionaries) are held here, so a kind added to a compiler with a
// place forgotten fails.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "model/tipo_riga.h"
#include "route/righe_linea.h"
#include "service/righe_servizio.h"

namespace scenario {
namespace {

std::vector<const model::TipoRiga*> tutti_i_tipi() {
  std::vector<const model::TipoRiga*> tipi;
  for (const auto elenco : {route::tipi_riga_linea(), service::tipi_riga_servizio()})
    tipi.insert(tipi.end(), elenco.begin(), elenco.end());
  return tipi;
}

TEST(TipiRiga, EveryKindBringsWhatTheToolsDescribeItWith) {
  std::set<std::string> nomi;
  for (const auto* t : tutti_i_tipi()) {
    SCOPED_TRACE(t->nome);
    EXPECT_TRUE(nomi.insert(t->nome).second) << "two kinds named alike";
    EXPECT_NE(t->simbolo, model::Simbolo::nessuno);
    ASSERT_NE(t->descrizione, nullptr);
    ASSERT_NE(t->spiegazione, nullptr);
    EXPECT_FALSE(t->campi.empty());
    EXPECT_TRUE(model::riconosce(*t, t->scritta)) << t->scritta;
  }
}

std::string sorgente(const std::string& percorso) {
  std::ifstream in(std::string(SCENARIO_SOURCE_DIR) + "/" + percorso);
  EXPECT_TRUE(in) << percorso;
  std::ostringstream testo;
  testo << in.rdbuf();
  return testo.str();
}

// A kind declared beside the others but left out of its compiler's dispatch
// table would be known to nothing: each one declared is in the registry.
TEST(TipiRiga, EveryKindDeclaredIsInItsCompilersTable) {
  const std::regex dichiarato(R"(extern const model::TipoRiga (\w+);)");
  const struct {
    const char* intestazione;
    std::span<const model::TipoRiga* const> registro;
  } casi[] = {{"src/route/righe_linea.h", route::tipi_riga_linea()},
              {"src/service/righe_servizio.h", service::tipi_riga_servizio()}};
  for (const auto& c : casi) {
    const std::string testo = sorgente(c.intestazione);
    const auto dichiarati =
        std::distance(std::sregex_iterator(testo.begin(), testo.end(), dichiarato), std::sregex_iterator());
    const std::set<const model::TipoRiga*> distinti(c.registro.begin(), c.registro.end());
    EXPECT_EQ(distinti.size(), c.registro.size()) << c.intestazione << ": a kind twice in the table";
    EXPECT_EQ(static_cast<std::size_t>(dichiarati), c.registro.size()) << c.intestazione;
  }
}

// The values of a libFuzzer dictionary, "\xNN" escapes undone.
std::set<std::string> voci_dizionario(const std::string& nome) {
  std::ifstream in(std::string(SCENARIO_SOURCE_DIR) + "/fuzz/" + nome);
  EXPECT_TRUE(in) << nome;
  std::set<std::string> voci;
  static const std::regex voce(R"re(^\w+="(.*)"$)re");
  for (std::string riga; std::getline(in, riga);) {
    std::smatch m;
    if (!std::regex_match(riga, m, voce)) continue;
    const std::string scritto = m[1];
    std::string valore;
    for (std::size_t i = 0; i < scritto.size(); ++i) {
      if (scritto[i] == '\\' && i + 3 < scritto.size() && scritto[i + 1] == 'x') {
        valore += static_cast<char>(std::stoi(scritto.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else if (scritto[i] == '\\' && i + 1 < scritto.size()) {
        valore += scritto[++i];
      } else {
        valore += scritto[i];
      }
    }
    voci.insert(valore);
  }
  return voci;
}

// The dictionaries of the targets that read description texts hold every
// kind's keyword as the built-in texts write it and every section header.
TEST(TipiRiga, TheFuzzDictionariesHoldEveryKeywordAndSectionHeader) {
  for (const char* dizionario : {"fuzz_compila.dict", "fuzz_lettore_campi.dict"}) {
    SCOPED_TRACE(dizionario);
    const auto voci = voci_dizionario(dizionario);
    for (const auto* t : tutti_i_tipi()) EXPECT_TRUE(voci.count(t->scritta)) << t->scritta;
    for (const auto sezioni : {route::sezioni_linea(), service::sezioni_servizio()}) {
      for (const char* s : sezioni) EXPECT_TRUE(voci.count(s)) << s;
    }
    for (const char* separatore : {",", "\r\n", "-"}) EXPECT_TRUE(voci.count(separatore)) << separatore;
  }
}

}  // namespace
}  // namespace scenario
