// The limits of the description texts: the largest route, the most signs,
// scenery stretches and stations compile without a refusal, one more of
// each gives its refusal, and a huge text of garbage ends in bounded time.
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/compila_testi.h"

namespace scenario {
namespace {

using Righe = std::vector<std::string>;

std::string testo(const Righe& righe) {
  std::string t;
  for (const auto& r : righe) t += r + "\r\n";
  return t;
}

Righe linea(std::int32_t lunghezza, const Righe& oggetti = {}) {
  Righe r{"[generale]", "lunghezza percorso, " + std::to_string(lunghezza), "[oggetti]"};
  r.insert(r.end(), oggetti.begin(), oggetti.end());
  r.push_back("[fine]");
  return r;
}

Righe servizio(const Righe& righe = {}) {
  Righe r{"[generale]"};
  r.insert(r.end(), righe.begin(), righe.end());
  r.push_back("[fine]");
  return r;
}

// Signs 100 m apart from 1000 m on, each in a cell of its own.
std::int32_t posizione_cartello(int i) { return 1000 + 100 * i; }
Righe cartelli(int quanti) {
  Righe r;
  for (int i = 0; i < quanti; ++i) {
    r.push_back("cartello_indicatore, " + std::to_string(posizione_cartello(i)) + ", (KM " +
                std::to_string(i) + ")");
  }
  return r;
}

std::int32_t inizio_montagna(int i) { return 1000 * (i + 1); }
Righe montagne(int quanti) {
  Righe r;
  for (int i = 0; i < quanti; ++i) {
    r.push_back("montagna, " + std::to_string(inizio_montagna(i)) + ", " +
                std::to_string(inizio_montagna(i) + 500) + ", 1");
  }
  return r;
}

// Non-stopping stations 1000 m apart, each 100 m long.
Righe stazioni(int quanti) {
  Righe r;
  for (int i = 0; i < quanti; ++i) {
    r.push_back("stazione, " + std::to_string(1000 * (i + 1)) +
                ", 27, 100, 0,0,0, 0,0,0, 0,0,0, 0, 8,0,0, S" + std::to_string(i));
  }
  return r;
}

struct Limite {
  const char* caso;
  Righe linea;
  Righe servizio;
  std::int32_t codice;     // 0: no refusal
  std::int32_t posizione;  // posizione_errore, when the refusal sets one
  // The last record the texts fill and its text, to see they all got in.
  int ultimo_record = 0;
  const char* testo_ultimo = "";
  std::int32_t ultima_cella = 0;  // 0: not checked
};

// 80 sign records (80 down to 1) and 80 scenery places; stations take the
// records below the lowest sign record, so with no sign 78 stations fit.
const Limite limiti[] = {
    // The cells reach 7000 m past the route's end.
    {"longest route", linea(1'000'000), servizio(), 0, 0, 0, "", 1'007'000 / 50},
    {"one metre longer", linea(1'000'001), servizio(), 1, 0},
    {"80 signs", linea(100'000, cartelli(80)), servizio(), 0, 0, 1, "(KM 79)"},
    {"81 signs", linea(100'000, cartelli(81)), servizio(), 10, posizione_cartello(80)},
    {"80 scenery stretches", linea(100'000, montagne(80)), servizio(), 0, 0},
    {"81 scenery stretches", linea(100'000, montagne(81)), servizio(), 21, inizio_montagna(80)},
    {"78 stations", linea(100'000), servizio(stazioni(78)), 0, 0, 78, "S77"},
    {"79 stations", linea(100'000), servizio(stazioni(79)), 10, 0},
};

// Names the case; gtest would otherwise print the raw bytes, padding too.
void PrintTo(const Limite& l, std::ostream* out) { *out << l.caso; }

class Limiti : public ::testing::TestWithParam<Limite> {};

TEST_P(Limiti, CompileGivesTheExpectedCode) {
  const Limite& l = GetParam();
  for (const std::int32_t j : {1, 0}) {
    SCOPED_TRACE("j = " + std::to_string(j));
    const auto r = testing::compila(testo(l.linea), testo(l.servizio), j);
    EXPECT_EQ(r.dati.codice_errore, l.codice);
    EXPECT_EQ(r.dati.posizione_errore, l.posizione);
    if (l.ultimo_record != 0) {
      EXPECT_EQ(r.dati.tabella_stazioni[l.ultimo_record].nome_stazione, l.testo_ultimo);
    }
    if (l.ultima_cella != 0) {
      EXPECT_EQ(r.dati.celle_percorso.ultima_cella(), l.ultima_cella);
    }
    if (l.codice == 0 || l.codice == 10) {
      // The route was sized, so the compiled files are written.
      EXPECT_EQ(r.esito, model::EsitoMemorizza::file_scritti);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Testi, Limiti, ::testing::ValuesIn(limiti), [](const auto& info) {
  std::string nome;
  for (const char c : std::string(info.param.caso))
    nome += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return nome;
});

// A text far larger than any author writes, made of one garbage line over
// and over (commas, blanks, digits, a lone CR, minus signs, a section name
// that is not quite "[generale]"): the reader walks it once and the compile
// ends. 10 MB keeps the sanitizer build quick; scripts/long-check runs the
// same tests on 100 MB through SCENARIO_TESTO_ENORME_MB.
std::size_t dimensione_testo_enorme() {
  const char* mb = std::getenv("SCENARIO_TESTO_ENORME_MB");
  return std::size_t{mb ? std::strtoul(mb, nullptr, 10) : 10} * 1'000'000;
}

std::string spazzatura(std::size_t dimensione) {
  const std::string riga = "zq,  12 -x\r3,,\t ,9999999999999,-, [generale ]x\r\n";
  std::string t;
  t.reserve(dimensione + riga.size());
  while (t.size() < dimensione) t += riga;
  return t;
}

TEST(TestoEnorme, GarbageRouteTextIsRefused) {
  const auto r = testing::compila(spazzatura(dimensione_testo_enorme()), testo(servizio()), 1);
  EXPECT_EQ(r.dati.codice_errore, 102);
  EXPECT_EQ(r.esito, model::EsitoMemorizza::celle_assenti);
}

TEST(TestoEnorme, GarbageServiceTextIsReadToItsEnd) {
  // No field holds a service keyword, so nothing is placed and nothing refused.
  const auto r = testing::compila(testo(linea(1000)), spazzatura(dimensione_testo_enorme()), 0);
  EXPECT_EQ(r.dati.codice_errore, 0);
  EXPECT_EQ(r.esito, model::EsitoMemorizza::file_scritti);
  EXPECT_TRUE(!r.testi.linea && !r.testi.servizio);  // both texts deleted
}

}  // namespace
}  // namespace scenario
