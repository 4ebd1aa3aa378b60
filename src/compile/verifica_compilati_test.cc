/*
 * Checks verifica_set against sets of compiled files held in memory. The built-in texts are
 * compiled once; each damage case copies that set, changes a few bytes or swaps in a file from
 * another compile, and looks for one expected line among the problems, printed by in_righe. The
 * byte helpers encode the layout of the three files, so they must change together with the
 * formats. Undamaged sets must give no line at all.
 */
#include "model/verifica_compilati.h"

#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>

#include "impostazioni.h"
#include "model/file_compilati.h"
#include "testing/compila_testi.h"
#include "testing/sostituisci.h"

namespace scenario::model {
namespace {

using testing::sostituisci;

// Owns the bytes of the three files, so a copy can be damaged freely. An empty optional stands for
// a file that is absent, which is not the same as one with no bytes.
struct Set {
  std::optional<std::string> piano, stazioni, celle;
};

// Looks the files up by the names the compile gives them. A name not in the map becomes nullopt,
// which is how a compile without the plan flag yields a set without a plan.
Set set_di(const std::map<std::string, std::string>& file, const std::string& nome = "Vela_Colle Ombra",
           const std::string& treno = "40318") {
  Set s;
  const auto prendi = [&](const std::string& n) -> std::optional<std::string> {
    const auto i = file.find(n);
    return i == file.end() ? std::nullopt : std::optional(i->second);
  };
  s.piano = prendi(nome_file_piano(nome));
  s.stazioni = prendi(nome_file_stazioni(nome, treno));
  s.celle = prendi(nome_file_celle(nome, treno));
  return s;
}

// Compiled on the first call and shared by the tests after that, so a test that damages the set
// must work on a copy.
const Set& predefinito() {
  static const Set s = set_di(testing::compila(testing::testo_linea_predefinito().c_str(),
                                               testing::testo_servizio_predefinito().c_str())
                                  .file_scritti);
  return s;
}

// The built-in texts with one change, compiled.
Set altra_compilazione(const std::string& cerca_linea, const std::string& metti_linea,
                       const std::string& nome, const std::string& cerca_servizio = "",
                       const std::string& metti_servizio = "") {
  std::string linea = testing::testo_linea_predefinito();
  std::string servizio = testing::testo_servizio_predefinito();
  // An empty search string means that text stays as it is, so a caller can change the route, the
  // service, both or only the name.
  if (!cerca_linea.empty()) linea = sostituisci(linea, cerca_linea, metti_linea);
  if (!cerca_servizio.empty()) servizio = sostituisci(servizio, cerca_servizio, metti_servizio);
  const auto r = testing::compila(linea.c_str(), servizio.c_str(), 1, nome, "40318");
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one to
  // return.
  EXPECT_EQ(r.dati.codice_errore, 0);
  return set_di(r.file_scritti, nome);
}

// The expected scenario and train are fixed here, whatever the set was compiled as. That is what
// exposes files taken from a compile named "Altra Linea".
std::vector<ProblemaSet> verifica(const Set& s, bool con_piano = true) {
  SetCompilato set;
  if (s.piano) set.piano = *s.piano;
  if (s.stazioni) set.stazioni = *s.stazioni;
  if (s.celle) set.celle = *s.celle;
  set.nome_scenario = "Vela_Colle Ombra";
  set.numero_treno = "40318";
  set.con_piano = con_piano;
  return verifica_set(set);
}

// Gives one line per problem as file, place and message, leaving out the place and its colon when
// dove is empty. Each line ends in a newline, so an expected text that ends in one also pins the
// end of the message, while one without it matches only the beginning. No problems give an empty
// string.
std::string in_righe(const std::vector<ProblemaSet>& problemi) {
  std::string r;
  for (const auto& p : problemi) {
    const char* file = p.file == FileDelSet::piano      ? "piano"
                       : p.file == FileDelSet::stazioni ? "stazioni"
                                                        : "celle";
    r += fmt::format("{}: {}{}{}\n", file, p.dove, p.dove.empty() ? "" : ": ", p.messaggio);
  }
  return r;
}

// Bytes of cell `i`, member at `offset` in the cell.
std::size_t byte_cella(std::size_t i, std::size_t offset) { return i * byte_per_cella + offset; }

// Where record `numero` starts in a station file.
std::size_t inizio_record(const std::string& bytes, int numero) {
  // Records vary in length, so the start of one is found only by walking over those before it.
  // Each is a fixed part plus a text whose length is stored in bytes 14 and 15, low byte first.
  // The casts to unsigned char keep a length byte of 0x80 or more from turning negative. The walk
  // needs undamaged lengths: call it before changing one.
  std::size_t p = 0;
  for (int r = 0; r < numero; ++r) {
    const std::size_t n =
        static_cast<unsigned char>(bytes[p + 14]) | static_cast<unsigned char>(bytes[p + 15]) << 8;
    p += byte_record_senza_testo + n;
  }
  return p;
}

// Where metre `metro` of row `riga` starts in the built-in plan: metres 0
// and 1 take 4 bytes, the computed ones 10, the two empty ones 2.
std::size_t byte_metro(int riga, std::size_t metro) {
  // With 47001 metres a row takes 469982 bytes. Metre 20000 is therefore at 8 + 10 * 19998 =
  // 199988 in row 0 and at 469982 + 199988 = 669970 in row 1, the two places a message about that
  // metre names.
  const std::size_t per_riga = 4 + 4 + 10 * (47000 - 3) + 2 + 2;
  const std::size_t dentro = metro < 2 ? 4 * metro : 8 + 10 * (metro - 2);
  return riga * per_riga + dentro;
}

// The optional must hold a file. Flipping the same bit twice restores the byte.
void inverti_bit(std::optional<std::string>& bytes, std::size_t byte, int bit) {
  // An offset outside the file fails the test and leaves the bytes alone, but ASSERT returns only
  // from this helper, so the caller carries on.
  ASSERT_LT(byte, bytes->size());
  (*bytes)[byte] = static_cast<char>((*bytes)[byte] ^ (1 << bit));
}

// Writes the low byte first: 1234 becomes 0xD2, 0x04. The caller must make sure that the file is
// present and that byte + 1 is still inside it.
void metti_16(std::optional<std::string>& bytes, std::size_t byte, std::int16_t v) {
  (*bytes)[byte] = static_cast<char>(v & 0xFF);
  (*bytes)[byte + 1] = static_cast<char>((v >> 8) & 0xFF);
}

TEST(VerificaSet, SetsTheCompileWroteAreSound) {
  EXPECT_EQ(in_righe(verifica(predefinito())), "");
  const auto senza_piano = testing::compila(testing::testo_linea_predefinito().c_str(),
                                            testing::testo_servizio_predefinito().c_str(), 0);
  // The false matters: with con_piano left at true, a set without its plan is reported as lacking
  // a file.
  EXPECT_EQ(in_righe(verifica(set_di(senza_piano.file_scritti), false)), "");
  // A short route whose slowdown is one cell long, a stopping point over a
  // signal, a sign in the run-out and abbattimento points of every kind.
  const std::string linea =
      testing::righe({"[generale]", "lunghezza percorso, 0", "[pendenze]", "pendenza, 0, 5",
                      "curvas6, 0, 7000", "cartello_indicatore, 5000, ", "montagna, 0, 3000, 14"});
  // The signal at 1000 m goes to cell 1000 / 50 + 1 = 21, and the station at 1050 m, 100 m long,
  // stops at 1100 / 50 - 1 = 21, so both want the same cell.
  const std::string servizio =
      testing::righe({"[generale]", "velocita, 0, 50", "segnale, 1000, 2, 4, 1, 1, 0, 0, 0,0,0, 150",
                      "abbattimento, 100, 0", "abbattimento, 200, 70", "rallentamento, 3000, 40, 10, 1, 0, 5",
                      "stazione, 1050, 5, 100, 0, 0, 0, 0,0,0, 0,0,0, 30, 10, 0, 0, X", "[fine]"});
  const auto r = testing::compila(linea.c_str(), servizio.c_str(), 1, "Vela_Colle Ombra", "40318");
  // Needed before the check, because a refused compile can still write files and the verdict would
  // then be about the wrong tables.
  ASSERT_EQ(r.dati.codice_errore, 0);
  EXPECT_EQ(in_righe(verifica(set_di(r.file_scritti))), "");
}

// A damaged set and the line about it that must be among the problems.
struct Danno {
  // Also the source of the test's name, so two cases must still differ once their punctuation has
  // become underscores.
  const char* nome;
  std::function<void(Set&)> danneggia;
  // Matched as a substring of the in_righe output. It may stop before values that change with the
  // build, such as the stamps.
  const char* atteso;
  bool con_piano = true;
};

void PrintTo(const Danno& d, std::ostream* os) { *os << d.nome; }

// The damages are lambdas, so the changes and the extra compiles happen only when a case runs, not
// when the list is built. Offsets into a plan point skip its 2-byte tag: +2 is the lowest mantissa
// byte of the double and +2 + 7 the one with the sign and upper exponent bits. In record 85, 16 +
// 16 skips the 16 bytes up to the text and then the 16 letters of "Vela_Colle Ombra"; a name of
// another length would move the fields behind it.
const std::vector<Danno>& danni() {
  // Sizes in the messages follow from the built-in route: 941 cells * 15 = 14115 bytes, less 7
  // gives 14108; the plan's 939964 less 5 gives 939959. Flipped bits can be traced the same way:
  // tag 5 with bit 1 becomes 7, sign record 80 with bit 0 becomes 81, zone end 10400 with bit 6
  // becomes 10464. In a repetition code the tens are the pair and the units count steps of two
  // cells: 41 in cell 119 looks for pair 4 in cell 121, and 4 in cell 3 for pair 0 in cell 11.
  static const std::vector<Danno> d = {
      {"celle tagliate di una cella", [](Set& s) { s.celle->resize(s.celle->size() - 15); },
       "celle: 940 celle (0-939); il percorso di 40000 m del record 84 ne ha 941 (0-940)\n"},
      {"celle tagliate a metà cella", [](Set& s) { s.celle->resize(s.celle->size() - 7); },
       "celle: 14108 byte: un file di celle ha un multiplo positivo di 15 byte (15 per cella)\n"},
      {"piano tagliato a 3000 m", [](Set& s) { s.piano->resize(byte_metro(0, 3000)); },
       "piano: due righe di 1500 metri; il percorso di 40000 m del record 84 ne ha 47001 (0-47000)\n"},
      {"piano tagliato a metà elemento", [](Set& s) { s.piano->resize(s.piano->size() - 5); },
       "piano: 939959 byte: l'ultimo elemento del piano è troncato\n"},
      {"stazioni tagliate", [](Set& s) { s.stazioni->resize(3000); },
       "stazioni: 3000 byte: il record 83 dichiara un testo di 0 byte che non sta nel file"},
      {"un bit dell'esponente di un punto del piano",
       [](Set& s) { inverti_bit(s.piano, byte_metro(1, 20000) + 2 + 7, 4); },
       "piano: metro 20000 (byte 199988 e 669970): il punto "},
      {"il bit più basso di un punto del piano",
       [](Set& s) { inverti_bit(s.piano, byte_metro(0, 25000) + 2, 0); }, "piano: metro 25000 (byte "},
      {"lo zero di un punto del piano con il segno cambiato",
       [](Set& s) { inverti_bit(s.piano, byte_metro(0, 2) + 2 + 7, 7); }, "piano: metro 2 (byte "},
      {"un bit di un tag del piano", [](Set& s) { inverti_bit(s.piano, byte_metro(0, 30000), 1); },
       "piano: byte 299988: tipo di elemento 7 sconosciuto (attesi 0, 2 o 5)\n"},
      {"il timbro delle stazioni",
       [](Set& s) { metti_16(s.stazioni, inizio_record(*s.stazioni, 85) + 16 + 16, 1234); },
       "stazioni: record 85: timbro_stazioni (terna_a1) 1234, il timbro di questa build è "},
      {"il timbro delle celle", [](Set& s) { metti_16(s.celle, byte_cella(1, 1), 1234); },
       "celle: cella 1 (50 m): timbro_celle (valore_1) 1234, il timbro di questa build è "},
      {"un bit del codice delle stazioni",
       [](Set& s) { inverti_bit(s.stazioni, inizio_record(*s.stazioni, 85) + 16 + 16 + 14, 3); },
       "stazioni: record 85: codice_gara_st (orario) "},
      {"un codice di ripetizione senza segnale davanti",
       [](Set& s) { inverti_bit(s.celle, byte_cella(3, 10), 2); },
       "celle: cella 3 (150 m): ripetizione 4: la cella 11 non ha un segnale di coppia 0\n"},
      {"un codice di ripetizione di un'altra coppia",
       [](Set& s) {
         // Cell 119 repeats the signal of cell 121 (pair 6) with 61.
         (*s.celle)[byte_cella(119, 10)] = 41;
       },
       "celle: cella 119 (5950 m): ripetizione 41: la cella 121 non ha un segnale di coppia 4\n"},
      {"un bit del codice delle celle", [](Set& s) { inverti_bit(s.celle, byte_cella(1, 3), 0); },
       "celle: cella 1 (50 m): codice_gara_og (valore_2) "},
      {"stazioni di un'altra compilazione con un altro nome",
       [](Set& s) { s.stazioni = altra_compilazione("", "", "Altra Linea").stazioni; },
       "stazioni: record 85: nome_scenario \"Altra Linea\", atteso \"Vela_Colle Ombra\"\n"},
      {"celle di un'altra compilazione con un altro nome",
       [](Set& s) { s.celle = altra_compilazione("", "", "Altra Linea").celle; },
       "celle: cella 1 (50 m): codice_gara_og (valore_2) "},
      {"celle di un'altra compilazione con una stazione spostata",
       [](Set& s) {
         // Moving the station by 500 m takes its stop 10 cells further on, so the original station
         // file points at a cell 328 that this cell file leaves empty.
         s.celle =
             altra_compilazione("", "", "Vela_Colle Ombra", "stazione,   16250", "stazione,   16750").celle;
       },
       "stazioni: record 5: il punto di fermata della stazione va nella cella 328, che ha tipo_cella 0 e "
       "valore_1 0\n"},
      {"celle di un percorso più corto",
       [](Set& s) {
         // 39000 + 7000 m makes 46000 / 50 + 1 = 921 cells, a well-formed file that only disagrees
         // with the length in record 84.
         s.celle = altra_compilazione("lunghezza percorso,    40000", "lunghezza percorso,    39000",
                                      "Vela_Colle Ombra")
                       .celle;
       },
       "celle: 921 celle (0-920); il percorso di 40000 m del record 84 ne ha 941 (0-940)\n"},
      {"il piano al posto delle celle", [](Set& s) { s.celle = s.piano; },
       "celle: 939964 byte: un file di celle ha un multiplo positivo di 15 byte (15 per cella)\n"},
      {"un bit del record di un cartello", [](Set& s) { inverti_bit(s.celle, byte_cella(216, 1), 0); },
       "celle: cella 216 (10800 m): cartello che punta al record 81, che non è un record di cartello"},
      {"un cartello che perde il suo testo", [](Set& s) { inverti_bit(s.celle, byte_cella(216, 1), 2); },
       "stazioni: record 80: testo \"(VELA SMISTAMENTO)\" a cui nessuna cella di cartello punta\n"},
      {"un bit della fine di una stazione",
       [](Set& s) { inverti_bit(s.stazioni, inizio_record(*s.stazioni, 3) + 5, 6); },
       "stazioni: record 3: zona da 10100 a 10464 m per una stazione di tipo 27 a 10250 m"},
      {"un bit del tipo di una cella vuota", [](Set& s) { inverti_bit(s.celle, byte_cella(700, 0), 3); },
       "celle: cella 700 (35000 m): tipo_cella 8 sconosciuto\n"},
      {"un bit di un valore di una cella vuota", [](Set& s) { inverti_bit(s.celle, byte_cella(700, 5), 1); },
       "celle: cella 700 (35000 m): valore_3 2 non è 0 in una cella di tipo 0 (nessuno)\n"},
      {"un bit di una cifra di un segnale", [](Set& s) { inverti_bit(s.celle, byte_cella(121, 1), 7); },
       "celle: cella 121 (6050 m): segnale con valore_1 168, valore_2 10, valore_3 10, valore_4 6"},
      {"un bit del tempo di un segnale", [](Set& s) { inverti_bit(s.celle, byte_cella(121, 9), 0); },
       "celle: cella 121 (6050 m): tempo_segnale 1: 0, o da 101 a 255 con il gruppo sinistro di codice 2\n"},
      {"un bit di un punto di fermata", [](Set& s) { inverti_bit(s.celle, byte_cella(95, 1), 1); },
       "stazioni: record 1: il punto di fermata della stazione va nella cella 95, che ha tipo_cella 10 e "
       "valore_1 "
       "3\n"},
      {"un bit del limite in coda", [](Set& s) { inverti_bit(s.celle, byte_cella(940, 12), 0); },
       "celle: cella 940 (47000 m): limite_velocita 1 e coeff_aderenza 0"},
      {"un bit della lunghezza di un testo",
       [](Set& s) { inverti_bit(s.stazioni, inizio_record(*s.stazioni, 1) + 14, 5); },
       "stazioni: 3127 byte: "},
      {"il file di celle manca", [](Set& s) { s.celle.reset(); }, "celle: il file manca\n"},
      {"il piano manca", [](Set& s) { s.piano.reset(); }, "piano: il file manca\n"},
  };
  return d;
}

class SetDanneggiato : public ::testing::TestWithParam<Danno> {};

TEST_P(SetDanneggiato, IsCaughtWithTheFileAndThePlace) {
  // A copy, since predefinito() hands out the set that the other cases start from.
  Set s = predefinito();
  GetParam().danneggia(s);
  const std::string righe = in_righe(verifica(s, GetParam().con_piano));
  // Looks for the expected line instead of comparing the whole output, because one damage may
  // break several rules and raise further lines.
  EXPECT_NE(righe.find(GetParam().atteso), std::string::npos) << righe;
}

INSTANTIATE_TEST_SUITE_P(Tutti, SetDanneggiato, ::testing::ValuesIn(danni()), [](const auto& info) {
  std::string nome;
  // GoogleTest accepts only letters, digits and underscores in these names. The loop goes byte by
  // byte, so an accented letter stored as several bytes gives several underscores; the cast is
  // needed because isalnum is undefined for negative values.
  for (const char c : std::string(info.param.nome))
    nome += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return nome;
});

TEST(VerificaSet, AProblemAlongAWholeFileIsToldTenTimesThenCounted) {
  Set s = predefinito();
  // The top bit of the mantissa of every other point of row 1 over 80
  // metres: each breaks the steps around it.
  for (std::size_t m = 100; m < 180; m += 2) inverti_bit(s.piano, byte_metro(1, m) + 2 + 6, 3);
  // 40 points were changed, at metres 100, 102 and so on to 178, far more than the ten problems
  // that are spelled out.
  const auto problemi = verifica(s);
  std::size_t passi = 0;
  // Adds 1 for each message that contains the phrase; the closing line with the count of the
  // others must not contain it, or the total would be 11.
  for (const auto& p : problemi) passi += p.messaggio.find("non segue il passo prima") != std::string::npos;
  EXPECT_EQ(passi, 10u) << in_righe(problemi);
  // back() on an empty vector is undefined, so the test has to stop here if nothing was reported.
  ASSERT_FALSE(problemi.empty());
  EXPECT_EQ(problemi.back().file, FileDelSet::piano);
  EXPECT_NE(problemi.back().messaggio.find(" altri problemi come quello sopra"), std::string::npos)
      << in_righe(problemi);
}

}  // namespace
}  // namespace scenario::model
