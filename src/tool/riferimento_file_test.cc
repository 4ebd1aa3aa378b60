// docs/compiled-files.md held to the code: the layouts against the member
// lists the encoders are driven by, the cell kinds, the general block and
// the JSON keys against the tables mostra writes with, the built-in files'
// sizes and bytes against the compile.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "impostazioni.h"
#include "json/formato_json.h"
#include "model/codici_gara.h"
#include "model/file_compilati.h"
#include "model/tabelle.h"
#include "testing/compila_testi.h"
#include "testing/documento.h"

namespace scenario::tool {
namespace {

using testing::Parte;
using testing::senza_apici;

// The document is parsed at the first call and kept in a function-local static, so the tests share
// one parse and references into it stay good until the program ends.
const testing::Documento& documento() {
  static const auto d = testing::leggi_documento("compiled-files.md");
  return d;
}

// The compile of the built-in texts runs once, at the first call; the map goes from file name to
// the bytes of that file. The c_str pointers live until the end of the full expression, which is
// long enough for the compile to have used them.
const std::map<std::string, std::string>& file_predefiniti() {
  static const auto file = testing::compila(testing::testo_linea_predefinito().c_str(),
                                            testing::testo_servizio_predefinito().c_str())
                               .file_scritti;
  return file;
}

// The first table of a section whose header is `intestazione`.
std::optional<Parte> tabella(const std::string& sezione, const std::vector<std::string>& intestazione) {
  // The match is returned as a copy, header included: in what the callers get, celle[0] is the
  // header and the data rows start at index 1.
  for (const auto& p : documento().sezione(sezione)) {
    // The kind is tested first, so celle[0] is read only on a table. The header must match cell
    // for cell, backticks included.
    if (p.tipo == Parte::Tipo::tabella && p.celle[0] == intestazione) return p;
  }
  // ADD_FAILURE records the failure but does not leave the test, so each caller must stop with
  // ASSERT_TRUE before it dereferences the result.
  ADD_FAILURE() << "no table " << fmt::format("{}", fmt::join(intestazione, " | ")) << " under " << sezione;
  return std::nullopt;
}

// The encoding word follows from the member's C++ type alone. A type without a word here gives
// "?", so a new member type shows up as a row that differs until it gets its own line.
template <typename T>
const char* codifica_di() {
  if constexpr (std::is_same_v<T, std::uint8_t>) return "u8";
  if constexpr (std::is_same_v<T, std::int16_t>) return "i16";
  if constexpr (std::is_same_v<T, std::int32_t>) return "i32";
  return "?";
}

// Offsets are summed from the member sizes, not taken from the struct, so padding in memory plays
// no part: after a one-byte member at 0 and a two-byte one at 1, the next is expected at 3.
TEST(RiferimentoFile, TheCellLayoutIsTheEncodersOwn) {
  const auto t = tabella("The cell file", {"offset", "size", "member", "encoding"});
  ASSERT_TRUE(t);
  std::size_t riga = 1, offset = 0;
  model::membri_cella([&](const char* nome, auto membro) {
    using T = std::remove_reference_t<decltype(model::Cella{}.*membro)>;
    // Inside the lambda an ASSERT leaves only this call, not the test. It must still come before
    // the indexing, which would otherwise run past the last row.
    ASSERT_LT(riga, t->celle.size()) << nome;
    const auto& r = t->celle[riga++];
    EXPECT_EQ(r, (std::vector<std::string>{std::to_string(offset), std::to_string(sizeof(T)),
                                           fmt::format("`{}`", nome), codifica_di<T>()}));
    offset += sizeof(T);
  });
  // riga has to end one past the last row: a larger table documents members the encoder does not
  // have.
  EXPECT_EQ(riga, t->celle.size());
  EXPECT_EQ(offset, model::byte_per_cella);
}

// The record holds a text of variable length, so offset counts only the fixed bytes, and the rows
// after the text are expected with "+ n" added.
TEST(RiferimentoFile, TheRecordLayoutIsTheEncodersOwn) {
  const auto t = tabella("The station file", {"offset", "size", "member", "encoding"});
  ASSERT_TRUE(t);
  std::size_t riga = 1, offset = 0;
  bool dopo_il_testo = false;
  // Reads offset and the flag at the moment of the call. It can express one text length, n, and no
  // second one.
  const auto dove = [&] { return dopo_il_testo ? fmt::format("{} + n", offset) : std::to_string(offset); };
  model::membri_record([&](const char* nome, auto membro) {
    using T = std::remove_reference_t<decltype(model::RecordStazione{}.*membro)>;
    // A text takes two rows, its length and its characters, so both indexes are checked at once:
    // with 5 entries and riga at 4 a plain member fits, while a text does not.
    ASSERT_LT(riga + (std::is_same_v<T, std::string> ? 1 : 0), t->celle.size()) << nome;
    if constexpr (std::is_same_v<T, std::string>) {
      EXPECT_EQ(t->celle[riga++],
                (std::vector<std::string>{dove(), "2", fmt::format("n, the length of `{}`", nome), "u16"}));
      offset += 2;
      EXPECT_EQ(t->celle[riga++],
                (std::vector<std::string>{dove(), "n", fmt::format("`{}`", nome), "code page 1252"}));
      // Set only after both rows, because the text itself still starts at a fixed place. With the
      // length at 10, the text is at 12 and the next member at "12 + n".
      dopo_il_testo = true;
    } else {
      EXPECT_EQ(t->celle[riga++], (std::vector<std::string>{dove(), std::to_string(sizeof(T)),
                                                            fmt::format("`{}`", nome), codifica_di<T>()}));
      offset += sizeof(T);
    }
  });
  EXPECT_EQ(riga, t->celle.size());
  EXPECT_EQ(offset, model::byte_record_senza_testo);
}

TEST(RiferimentoFile, ThePlanTagsAreTheEncodersOwn) {
  const auto t = tabella("The route plan file", {"tag", "kind", "bytes after the tag"});
  ASSERT_TRUE(t);
  using Tipo = model::ProfiloLinea::Tipo;
  const std::vector<std::vector<std::string>> attese = {
      {std::to_string(static_cast<int>(Tipo::vuoto)), "empty", "0"},
      {std::to_string(static_cast<int>(Tipo::intero16)), "16-bit signed integer",
       std::to_string(sizeof(std::int16_t))},
      {std::to_string(static_cast<int>(Tipo::reale64)), "double", std::to_string(sizeof(double))}};
  // The parentheses matter: they build a vector of the rows after the header, where braces would
  // make a vector of two iterators. Row order counts in the comparison.
  EXPECT_EQ(std::vector(t->celle.begin() + 1, t->celle.end()), attese);
}

TEST(RiferimentoFile, EveryCellKindIsNamedAsTheToolNamesIt) {
  const auto t = tabella("The cell file", {"`tipo_cella`", "name", "placed by", "values"});
  ASSERT_TRUE(t);
  std::set<int> documentati;
  for (std::size_t i = 1; i < t->celle.size(); ++i) {
    // Kept as an int: a documented 257 would be looked up as kind 1 after the cast below, but
    // would still make the sets differ at the end.
    const int tipo = std::stoi(t->celle[i][0]);
    documentati.insert(tipo);
    const char* nome = model::nome_tipo_cella(static_cast<std::uint8_t>(tipo));
    ASSERT_TRUE(nome) << tipo;
    EXPECT_EQ(senza_apici(t->celle[i][1]), nome);
  }
  std::set<int> tipi;
  // The counter is an int so that it can reach 256 and end the loop; a one-byte counter would wrap
  // to 0.
  for (int tipo = 0; tipo < 256; ++tipo) {
    if (model::nome_tipo_cella(static_cast<std::uint8_t>(tipo))) tipi.insert(tipo);
  }
  EXPECT_EQ(documentati, tipi);
}

TEST(RiferimentoFile, TheGeneralBlockIsTheOneMostraWrites) {
  const auto t = tabella("The station file", {"record", "member", "JSON name", "meaning"});
  ASSERT_TRUE(t);
  const auto& membri = membri_generali();
  // The rows are paired with the members by position, so the counts must agree before any row is
  // indexed.
  ASSERT_EQ(t->celle.size() - 1, membri.size());
  for (std::size_t i = 0; i < membri.size(); ++i) {
    const auto& m = membri[i];
    const auto& r = t->celle[i + 1];
    SCOPED_TRACE(fmt::format("docs/compiled-files.md:{}", t->riga + i + 2));
    EXPECT_EQ(r[0], std::to_string(m.record));
    EXPECT_EQ(senza_apici(r[1]), m.membro);
    // A member without a group has a null gruppo and is documented under its plain name, otherwise
    // as group, dot, name.
    EXPECT_EQ(senza_apici(r[2]), m.gruppo ? fmt::format("{}.{}", m.gruppo, m.nome) : std::string(m.nome));
  }
}

// The bytes a block of the document shows, against the built-in files.
TEST(RiferimentoFile, TheBytesShownAreTheBuiltInFilesBytes) {
  const std::map<std::string, std::string> nomi = {{"piano", "Vela_Colle Ombra_linea.dat"},
                                                   {"stazioni", "Vela_Colle Ombra_40318.sim"},
                                                   {"celle", "Vela_Colle Ombra_40318.dat"}};
  // Counted so that the test cannot pass by finding no blocks to compare.
  std::size_t blocchi = 0;
  for (const auto& p : documento().parti) {
    // rfind from position 0 can match only at the start, which makes it a prefix test.
    if (p.tipo != Parte::Tipo::blocco || p.linguaggio.rfind("hex ", 0) != 0) continue;
    ++blocchi;
    // "hex piano" gives "piano" once its first four characters are dropped. An unknown word makes
    // at() throw, which fails the test.
    const std::string& bytes = file_predefiniti().at(nomi.at(p.linguaggio.substr(4)));
    std::istringstream righe(p.testo);
    std::size_t n = 0;
    for (std::string riga; std::getline(righe, riga); ++n) {
      SCOPED_TRACE(fmt::format("docs/compiled-files.md:{}: {}", p.riga + n + 1, riga));
      std::smatch m;
      // A line is a decimal offset, a colon and hex pairs, each after one space. "16: 0a ff" gives
      // 16 and " 0a ff", so 0a is held against byte 16 and ff against byte 17.
      ASSERT_TRUE(std::regex_match(riga, m, std::regex(R"((\d+):((?: [0-9a-f]{2})+))")));
      std::size_t offset = std::stoul(m[1]);
      std::istringstream esadecimali(m[2]);
      for (std::string b; esadecimali >> b; ++offset) {
        ASSERT_LT(offset, bytes.size());
        // Without the cast, a byte of 0x80 or more could be negative where char is signed and
        // would not equal the parsed number.
        EXPECT_EQ(static_cast<unsigned char>(bytes[offset]), std::stoul(b, nullptr, 16)) << "byte " << offset;
      }
    }
  }
  EXPECT_EQ(blocchi, 3u);
}

TEST(RiferimentoFile, TheSizesAreTheBuiltInFilesSizes) {
  const auto t = tabella("The compiled files", {"file", "bytes"});
  ASSERT_TRUE(t);
  ASSERT_EQ(t->celle.size() - 1, file_predefiniti().size());
  for (std::size_t i = 1; i < t->celle.size(); ++i) {
    const std::string nome = senza_apici(t->celle[i][0]);
    std::string cifre = t->celle[i][1];
    // Thousands separators go first, since stoul stops at a comma and would read "1,234" as 1.
    std::erase(cifre, ',');
    EXPECT_EQ(std::stoul(cifre), file_predefiniti().at(nome).size()) << nome;
  }
}

TEST(RiferimentoFile, TheWorkedCodesAreTheCodesOfTheDefaultSettings) {
  const auto t = tabella("Stamps and codes", {"setting or value", "default"});
  ASSERT_TRUE(t);
  std::map<std::string, std::string> v;
  for (std::size_t i = 1; i < t->celle.size(); ++i)
    v[senza_apici(t->celle[i][0])] = senza_apici(t->celle[i][1]);
  // The documented codes hold only for the documented settings, so a build with others skips the
  // test instead of failing it.
  if (std::to_string(impostazioni::timbro_stazioni) != v.at("timbro_stazioni") ||
      std::to_string(impostazioni::timbro_celle) != v.at("timbro_celle") ||
      impostazioni::testo_riempimento != v.at("testo_riempimento")) {
    GTEST_SKIP() << "built with other settings than the documented defaults";
  }
  // Number and name take 5 + 16 = 21 characters, so the first 25 include 4 of the filler. The name
  // is in lower case here, while the functions below are given it as written.
  const std::string testo =
      std::string("40318") + "vela_colle ombra" + std::string(impostazioni::testo_riempimento);
  EXPECT_EQ(v.at("`testo_codice`, first 25 characters"), testo.substr(0, 25));
  EXPECT_EQ(v.at("codice_gara_og"), std::to_string(model::codice_gara_og("40318", "Vela_Colle Ombra")));
  EXPECT_EQ(v.at("codice_gara_st"), std::to_string(model::codice_gara_st("40318", "Vela_Colle Ombra")));
}

// Every key mostra writes for the built-in files, and every key of each
// kind's object, is named in the document (a nested one with its parent's
// name before a dot, as in `orologio.ore`, or in the JSON section's table).
TEST(RiferimentoFile, EveryJsonKeyIsDocumented) {
  const std::string& tutto = documento().tutto;
  std::set<std::string> chiavi;
  // The lambda receives itself as its last argument in order to recurse, and needs the stated
  // return type because it calls itself before one could be deduced.
  const auto raccogli = [&](const nlohmann::ordered_json& j, const std::string& sopra,
                            const auto& se) -> void {
    for (const auto& [k, v] : j.items()) {
      // The keys under "oggetto" are listed in a table of their own.
      chiavi.insert(sopra.empty() || sopra == "oggetto" ? k : sopra + "." + k);
      // Only the direct parent's name is passed down, so a key three levels deep is recorded as
      // its last two names. Arrays are not entered.
      if (v.is_object()) se(v, k, se);
    }
  };
  const auto s = model::decodifica_stazioni(file_predefiniti().at("Vela_Colle Ombra_40318.sim"));
  for (std::size_t i = 0; i < s.valore->size(); ++i)
    raccogli(record_in_json(i, (*s.valore)[i]), "", raccogli);
  raccogli(blocco_generale_in_json(*s.valore), "", raccogli);
  const auto c = model::decodifica_celle(file_predefiniti().at("Vela_Colle Ombra_40318.dat"));
  for (std::size_t i = 0; i < c.valore->size(); ++i) raccogli(cella_in_json(i, (*c.valore)[i]), "", raccogli);
  // A name counts when it stands alone in backticks or opens a dotted name, as `orologio` does in
  // `orologio.ore`.
  const auto nominata = [&](const std::string& k) {
    return tutto.find(fmt::format("`{}`", k)) != std::string::npos ||
           tutto.find(fmt::format("`{}.", k)) != std::string::npos;
  };
  for (const auto& k : chiavi) {
    const auto punto = k.find('.');
    // A dotted key passes as a whole, or when both of its halves are named separately.
    const bool detta = nominata(k) || (punto != std::string::npos && nominata(k.substr(0, punto)) &&
                                       nominata(k.substr(punto + 1)));
    EXPECT_TRUE(detta) << k;
  }

  // The keys of each kind's object, as the table lists them.
  const auto t = tabella("The JSON form", {"`tipo_cella`", "keys of `oggetto`"});
  ASSERT_TRUE(t);
  std::set<int> documentati;
  for (std::size_t i = 1; i < t->celle.size(); ++i) {
    std::vector<std::string> attese;
    const std::regex apici("`([a-z_0-9]+)`");
    for (std::sregex_iterator k(t->celle[i][1].begin(), t->celle[i][1].end(), apici), fine; k != fine; ++k) {
      attese.push_back((*k)[1]);
    }
    std::istringstream tipi(t->celle[i][0]);
    // One row may cover several kinds: "3, 4" splits into "3" and " 4", and stoi skips the leading
    // space.
    for (std::string tipo; std::getline(tipi, tipo, ',');) {
      model::Cella cella;
      cella.tipo_cella = static_cast<std::uint8_t>(std::stoi(tipo));
      documentati.insert(cella.tipo_cella);
      std::vector<std::string> scritte;
      // Held in a variable because items() refers to the object, which must outlive the loop.
      const auto oggetto = oggetto_in_json(10, cella);
      for (const auto& [k, v] : oggetto.items()) scritte.push_back(k);
      // Vectors are compared, so the table must list the keys in the order in which they are
      // written, not just the same set.
      EXPECT_EQ(scritte, attese) << "tipo_cella " << tipo;
    }
  }
  std::set<int> con_oggetto;
  for (int tipo = 0; tipo < 256; ++tipo) {
    model::Cella cella;
    cella.tipo_cella = static_cast<std::uint8_t>(tipo);
    // A kind without an object gives null. The sets must match both ways, so a kind that gains an
    // object needs a row in the table.
    if (!oggetto_in_json(10, cella).is_null()) con_oggetto.insert(tipo);
  }
  EXPECT_EQ(documentati, con_oggetto);
}

}  // namespace
}  // namespace scenario::tool
