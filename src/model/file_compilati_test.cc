#include "model/file_compilati.h"

#include <gtest/gtest.h>

#include "testing/confronta_file.h"

namespace scenario::model {
namespace {

TEST(FileStazioni, EmptyRecordsAre34ZeroBytesAndTextsCarryTheirLength) {
  TabellaStazioni stazioni{};
  EXPECT_EQ(codifica_stazioni(stazioni), std::string(87 * 34, '\0'));
  stazioni[5].nome_stazione = std::string(300, 'a');
  stazioni[5].orario = -2;
  const std::string bytes = codifica_stazioni(stazioni);
  const std::size_t record_5 = 5 * 34;
  EXPECT_EQ(bytes.substr(record_5 + 14, 2), "\x2C\x01");
  EXPECT_EQ(bytes.substr(record_5 + 16, 300), std::string(300, 'a'));
  EXPECT_EQ(bytes.substr(record_5 + 330, 4), "\xFE\xFF\xFF\xFF");
}

TEST(FileStazioni, MembersAreLaidOutInOrderLittleEndian) {
  TabellaStazioni stazioni{};
  auto& r = stazioni[0];
  r = {1, 0x02030405, 6, 7, 8, "ab", 0x0A09, 11, 12, 13, 14, 15, 16, 17, 18, 0x13141516};
  const std::string atteso =
      std::string("\x01\x05\x04\x03\x02\x06\0\0\0\x07\0\0\0\x08\x02\0ab\x09\x0A\x0B\0\x0C\0\x0D\0\x0E\0",
                  28) +
      std::string("\x0F\x10\x11\x12\x16\x15\x14\x13", 8);
  EXPECT_EQ(codifica_stazioni(stazioni).substr(0, 36), atteso);
  const auto decodificate = decodifica_stazioni(codifica_stazioni(stazioni));
  ASSERT_TRUE(decodificate.valore);
  EXPECT_EQ(*decodificate.valore, stazioni);
}

TEST(FileCelle, FifteenBytesPerCell) {
  TabellaCelle celle;
  celle.dimensiona(1);
  celle[1] = {14, 80, -1, 3, 4, 5, 6, 7, 8, 9, 10};
  const std::string bytes = codifica_celle(celle);
  EXPECT_EQ(bytes, std::string(15, '\0') +
                       std::string("\x0E\x50\0\xFF\xFF\x03\0\x04\0\x05\x06\x07\x08\x09\x0A", 15));
}

TEST(FilePiano, TagsFollowTheFilledMetres) {
  ProfiloLinea piano;
  piano.dimensiona(3);
  piano.imposta_primi_punti();
  piano.aggiungi_tratto(2, 0.5, true);
  const std::string bytes = codifica_piano(piano);
  // Row 0: int 0, int 0, double 0.5, empty; row 1: int 0, int 1, double 2, empty.
  EXPECT_EQ(bytes.size(), 2 * (4 + 4 + 10 + 2));
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x02\0\0\0\x02\0\0\0", 8));
  EXPECT_EQ(bytes.substr(8, 10), std::string("\x05\0\0\0\0\0\0\0\xE0\x3F", 10));
  EXPECT_EQ(bytes.substr(18, 2), std::string("\0\0", 2));
  EXPECT_EQ(bytes.substr(24, 4), std::string("\x02\0\x01\0", 4));
  EXPECT_EQ(bytes.substr(28, 10), std::string("\x05\0\0\0\0\0\0\0\0\x40", 10));
  const auto decodificato = decodifica_piano(bytes);
  ASSERT_TRUE(decodificato.valore);
  EXPECT_EQ(codifica_piano(*decodificato.valore), bytes);
}

// Takes a file in two parts, as a temporary file does: the bytes before the
// part's offset, and the part.
class SinkInDueParti : public platform::ByteSink {
 public:
  void append(std::string_view bytes) override { prima.append(bytes); }
  ByteSink* part_at(std::uint64_t offset) override {
    inizio_parte = offset;
    return &parte;
  }
  platform::StringSink parte;
  std::string prima;
  std::uint64_t inizio_parte = 0;
};

// Row 1 written at its place while row 0 is written, from one pass over the
// plan: the same bytes as both rows in order, and row 0 ends exactly where
// row 1 was placed.
TEST(FilePiano, BothRowsFromOnePassAreTheBytesOfTheRowsInOrder) {
  ProfiloLinea vuoto;
  vuoto.dimensiona(7000);
  ProfiloLinea primi;
  primi.dimensiona(7000);
  primi.imposta_primi_punti();
  ProfiloLinea curve;
  curve.dimensiona(47000);
  curve.imposta_primi_punti();
  curve.aggiungi_tratto(500, 0, false);
  curve.aggiungi_tratto(800, 0.0002, true);
  curve.aggiungi_tratto(5000, -0.003, true);
  curve.aggiungi_tratto(46998, 0, false);
  for (const auto* piano : {&vuoto, &primi, &curve}) {
    SCOPED_TRACE(piano->metri_pieni());
    SinkInDueParti due;
    codifica_piano(*piano, due);
    EXPECT_EQ(due.prima.size(), due.inizio_parte);
    EXPECT_EQ(testing::differenza_piano(codifica_piano(*piano), due.prima + due.parte.bytes()), "");
  }
}

// The plan's file made as the stretches come, told as the compile tells
// them (the observer of the plan): the bytes of the whole plan encoded at
// the end; and a plan whose stretches stop short of the metres said is
// refused at the end, nothing more written.
TEST(FilePiano, MadeAsTheStretchesComeItIsTheBytesOfTheWholePlan) {
  struct Flusso : ProfiloLinea::Osservatore {
    SinkInDueParti due;
    std::unique_ptr<PianoInCorso> in_corso;
    void azzerato() override { in_corso.reset(); }
    void primi_punti(std::int32_t ultimo_metro) override {
      in_corso = PianoInCorso::apri(ultimo_metro, ultimo_metro - 1, due);
    }
    void tratto(std::int32_t ultimo, double k, bool in_curva) override {
      in_corso->tratto(ultimo, k, in_curva);
    }
  } flusso;
  ProfiloLinea curve;
  curve.osserva(&flusso);
  curve.dimensiona(47000);
  curve.imposta_primi_punti();
  curve.aggiungi_tratto(500, 0, false);
  curve.aggiungi_tratto(800, 0.0002, true);
  curve.aggiungi_tratto(900, 0.0002, true);  // lengthens the stretch before
  curve.aggiungi_tratto(5000, -0.003, true);
  curve.aggiungi_tratto(46998, 0, false);
  ASSERT_TRUE(flusso.in_corso->concludi());
  EXPECT_EQ(testing::differenza_piano(codifica_piano(curve), flusso.due.prima + flusso.due.parte.bytes()),
            "");

  SinkInDueParti corto;
  auto in_corso = PianoInCorso::apri(47000, 46999, corto);
  in_corso->tratto(30000, 0, false);
  const std::size_t scritti = corto.prima.size() + corto.parte.bytes().size();
  EXPECT_FALSE(in_corso->concludi());
  EXPECT_EQ(corto.prima.size() + corto.parte.bytes().size(), scritti);
}

TEST(Decodifica, RefusesSizesThatDoNotFitTheLayout) {
  EXPECT_FALSE(decodifica_celle(std::string(16, '\0')).valore);
  EXPECT_FALSE(decodifica_celle("").valore);
  EXPECT_FALSE(decodifica_stazioni(std::string(87 * 34 - 1, '\0')).valore);
  EXPECT_FALSE(decodifica_stazioni(std::string(87 * 34 + 1, '\0')).valore);
  EXPECT_FALSE(decodifica_piano(std::string("\x05\0\0", 3)).valore);
  EXPECT_FALSE(decodifica_piano(std::string("\x07\0\0\0", 4)).valore);
  // A last tag with no value bytes at all is a cut element, not a shorter plan.
  EXPECT_FALSE(decodifica_piano(std::string(16, '\0') + std::string("\x02\0", 2)).valore);
  EXPECT_NE(decodifica_celle(std::string(16, '\0')).errore.find("15"), std::string::npos);
}

// A plan read a piece at a time gives the rows and the refusals of the plan
// read whole, across its windows and at their edges.
TEST(PianoAPezzi, ReadsTheRowsAndRefusesWhatVistaPianoRefusesWithTheSameWords) {
  ProfiloLinea curve;
  curve.dimensiona(47000);
  curve.imposta_primi_punti();
  curve.aggiungi_tratto(5000, -0.003, true);
  curve.aggiungi_tratto(46998, 0, false);
  const std::string intero = codifica_piano(curve);
  std::string misto;  // kinds that leave the window's quick path, over many windows
  for (int i = 0; i < 10'000; ++i) misto += std::string("\x02\0\x07\0\0\0\0\0\x05\0\0\0\0\0\0\0\xE0\x3F", 18);
  const std::pair<const char*, std::string> casi[] = {
      {"mixed kinds over many windows", misto},
      {"the plan of a compile", intero},
      {"only empty elements", std::string(8, '\0')},
      {"mixed kinds", std::string("\x02\0\x07\0\x05\0\0\0\0\0\0\0\xE0\x3F\0\0", 16)},
      {"cut at the end", intero.substr(0, intero.size() - 3)},
      {"an odd count", intero.substr(0, intero.size() - 2)},
      {"an unknown tag past the first window", intero.substr(0, 70'000) + std::string("\x09\0", 2) + intero},
      {"empty", ""},
  };
  for (const auto& [nome, bytes] : casi) {
    SCOPED_TRACE(nome);
    const auto vista = vista_piano(bytes);
    const auto pezzi = PianoAPezzi::apri(platform::input_from_bytes(bytes));
    ASSERT_EQ(pezzi.valore.has_value(), vista.valore.has_value()) << pezzi.errore;
    EXPECT_EQ(pezzi.errore, vista.errore);
    if (!vista.valore) continue;
    ASSERT_EQ(pezzi.valore->metri(), vista.valore->metri());
    for (int r = 0; r < 2; ++r) {
      auto a = vista.valore->riga(r);
      auto b = pezzi.valore->riga(r);
      for (std::size_t m = 0; !a.finito(); ++m) {
        ASSERT_FALSE(b.finito()) << "row " << r << ", metre " << m;
        ASSERT_EQ(b.prossimo(), a.prossimo()) << "row " << r << ", metre " << m;
      }
      EXPECT_TRUE(b.finito());
    }
  }
}

}  // namespace
}  // namespace scenario::model

namespace scenario::model {
namespace {

TEST(PrimaDifferenza, IsToldInTheFilesOwnTerms) {
  TabellaCelle celle;
  celle.dimensiona(9);
  const std::string attese = codifica_celle(celle);
  celle[5].valore_2 = 3;
  EXPECT_EQ(testing::differenza_celle(attese, codifica_celle(celle)),
            "cella 5: valore_2 atteso 0, ottenuto 3");
  TabellaStazioni stazioni{};
  const std::string prima = codifica_stazioni(stazioni);
  stazioni[84].fine_stazione = 40000;
  EXPECT_EQ(testing::differenza_stazioni(prima, codifica_stazioni(stazioni)),
            "record 84: fine_stazione atteso 0, ottenuto 40000");
  ProfiloLinea piano;
  piano.dimensiona(4);
  piano.imposta_primi_punti();
  const std::string vuoto = codifica_piano(piano);
  piano.aggiungi_tratto(2, 0.25, true);
  EXPECT_EQ(testing::differenza_piano(vuoto, codifica_piano(piano)).substr(0, 34),
            "riga 0, metro 2: atteso tipo 0 val");
}

}  // namespace
}  // namespace scenario::model
