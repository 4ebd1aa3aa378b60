/*
 * Tests for the framed JSON-RPC reader and for the check of a message's shape. A table of raw byte
 * streams is run through LettoreMessaggi by eventi, which flattens what came out into short
 * strings to compare, first from one buffer and then from a stream buffer that hands out small
 * pieces. Separate tests cover a body that looks like a header, the byte length incornicia writes,
 * and the shapes interpreta_messaggio accepts or refuses.
 */
#include "lsp/lsp_protocollo.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace scenario::tool::lsp {
namespace {

using nlohmann::json;

// Builds the frame by hand instead of calling incornicia, so the reader is tested apart from the
// writer and bodies that are not JSON can be framed too.
std::string cornice(const std::string& corpo) {
  return "Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" + corpo;
}

// The methods "a" and "b" are what the tables recognise: a frame of uno shows up as "m:a", one of
// due as "m:b".
const std::string uno = R"({"jsonrpc":"2.0","id":1,"method":"a"})";
const std::string due = R"({"jsonrpc":"2.0","method":"b","params":{"x":[1,2]}})";

// Hands out its bytes a few at a time, as a pipe does when the writer's
// pieces arrive one by one.
class APezzi : public std::streambuf {
 public:
  // pezzo must be at least 1, since underflow reads the first byte of the piece it has just
  // exposed.
  APezzi(std::string dati, std::size_t pezzo) : dati_(std::move(dati)), pezzo_(pezzo) {}

 protected:
  // The stream buffer calls this when its current piece is used up. With 8 bytes and pezzo 3 it
  // exposes 3, 3 and 2 bytes, then reports the end.
  int_type underflow() override {
    if (letti_ >= dati_.size()) return traits_type::eof();
    const std::size_t n = std::min(pezzo_, dati_.size() - letti_);
    setg(dati_.data() + letti_, dati_.data() + letti_, dati_.data() + letti_ + n);
    // Counts bytes exposed to the reader, not bytes it has consumed; the get area tracks the rest.
    letti_ += n;
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string dati_;
  std::size_t pezzo_;
  std::size_t letti_ = 0;
};

// What the reader found, in a form to compare: "m:<method>" for a message,
// "e:<code>" for an error.
std::vector<std::string> eventi(std::streambuf& ingresso) {
  LettoreMessaggi lettore(ingresso);
  std::vector<std::string> visti;
  // The bound turns a reader that keeps producing results without reaching the end into a failed
  // test instead of a hang. It must stay above the longest expected list.
  for (int i = 0; i < 100; ++i) {
    const Letto l = lettore.leggi();
    if (l.tipo == Letto::Tipo::fine) return visti;
    if (l.tipo == Letto::Tipo::errore) {
      visti.push_back("e:" + std::to_string(l.codice));
    } else {
      // A body without a method is recorded as "m:?", so it still takes its place in the sequence.
      visti.push_back("m:" + l.corpo.value("method", std::string("?")));
    }
  }
  ADD_FAILURE() << "the reader never reached the end";
  return visti;
}

// One row of the table. attesi leaves out the end of the stream, so a stream cut inside a frame
// expects just what came before the cut.
struct Flusso {
  const char* nome;
  std::string byte;
  std::vector<std::string> attesi;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its reports
// instead of the raw bytes.
void PrintTo(const Flusso& f, std::ostream* os) { *os << f.nome; }

const std::vector<Flusso>& flussi() {
  // Several rows sit just past a limit: 268435457 is 256 * 1024 * 1024 + 1, one over
  // corpo_massimo; 10000 header bytes exceed 8192; 200 brackets exceed a nesting of 128, while 300
  // inside a string must pass. The twenty-digit length does not fit in 64 bits. Most bad rows end
  // with a good frame, to show that the reader recovers.
  static const std::vector<Flusso> casi = {
      {"una cornice", cornice(uno), {"m:a"}},
      {"due cornici di seguito", cornice(uno) + cornice(due), {"m:a", "m:b"}},
      {"righe vuote fra le cornici", cornice(uno) + "\r\n\r\n" + cornice(due), {"m:a", "m:b"}},
      {"nome dell'intestazione in minuscolo e senza spazio",
       "content-length:" + std::to_string(uno.size()) + "\r\n\r\n" + uno,
       {"m:a"}},
      {"Content-Type accettato",
       "Content-Length: " + std::to_string(uno.size()) +
           "\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n" + uno,
       {"m:a"}},
      {"righe finite da LF soltanto",
       "Content-Length: " + std::to_string(uno.size()) + "\n\n" + uno,
       {"m:a"}},
      {"intestazione senza Content-Length, poi una buona",
       "Content-Type: x\r\n\r\n" + uno + cornice(due),
       {"e:-32700", "m:b"}},
      {"Content-Length non numerico",
       "Content-Length: 12a\r\n\r\n" + uno + cornice(due),
       {"e:-32700", "m:b"}},
      {"Content-Length negativo", "Content-Length: -5\r\n\r\n" + cornice(due), {"e:-32700", "m:b"}},
      {"Content-Length oltre 256 MiB",
       "Content-Length: 268435457\r\n\r\n" + uno + cornice(due),
       {"e:-32700", "m:b"}},
      {"Content-Length enorme",
       "Content-Length: 99999999999999999999\r\n\r\n" + cornice(due),
       {"e:-32700", "m:b"}},
      {"due Content-Length diversi",
       "Content-Length: 3\r\nContent-Length: 4\r\n\r\n" + uno + cornice(due),
       {"e:-32700", "m:b"}},
      {"riga d'intestazione senza due punti", "ciao\r\n" + cornice(uno), {"e:-32700", "m:a"}},
      {"spazzatura attaccata all'intestazione", "xyz" + cornice(uno), {"e:-32700", "m:a"}},
      {"intestazione senza fine", std::string(10000, 'x') + cornice(uno), {"e:-32700", "m:a"}},
      {"corpo che non è JSON", cornice("{nope") + cornice(uno), {"e:-32700", "m:a"}},
      {"corpo vuoto", cornice("") + cornice(uno), {"e:-32700", "m:a"}},
      {"UTF-8 non valido in una stringa",
       cornice("{\"method\":\"\xff\"}") + cornice(uno),
       {"e:-32700", "m:a"}},
      {"JSON annidato troppo",
       cornice(std::string(200, '[') + std::string(200, ']')) + cornice(uno),
       {"e:-32700", "m:a"}},
      {"parentesi dentro una stringa non contano",
       cornice(R"({"jsonrpc":"2.0","method":")" + std::string(300, '[') + "\"}") + cornice(uno),
       {"m:" + std::string(300, '['), "m:a"}},
      {"corpo tagliato dalla fine dell'ingresso", cornice(uno) + "Content-Length: 50\r\n\r\n{\"a\"", {"m:a"}},
      {"intestazione tagliata dalla fine dell'ingresso", cornice(uno) + "Content-Len", {"m:a"}},
      {"ingresso vuoto", "", {}},
  };
  return casi;
}

class Cornici : public ::testing::TestWithParam<Flusso> {};

TEST_P(Cornici, AllInOneBuffer) {
  std::istringstream in(GetParam().byte);
  EXPECT_EQ(eventi(*in.rdbuf()), GetParam().attesi);
}

// The same bytes arriving one at a time and in uneven pieces: a frame split
// across reads reads as the same message.
TEST_P(Cornici, InPieces) {
  // Pieces of 1 split every pair of bytes, even the CR from its LF; 3 and 7 make the cuts fall at
  // shifting places in headers and bodies.
  for (const std::size_t pezzo : {1, 3, 7}) {
    SCOPED_TRACE(pezzo);
    APezzi in(GetParam().byte, pezzo);
    EXPECT_EQ(eventi(in), GetParam().attesi);
  }
}

// GoogleTest wants unique parameter names of letters, digits and underscores, so other bytes
// become '_'. The cast matters because isalnum is undefined for negative values. Two rows whose
// names differ just in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Tabella, Cornici, ::testing::ValuesIn(flussi()), [](const auto& info) {
  std::string nome;
  for (const char c : std::string(info.param.nome))
    nome += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return nome;
});

// The body holds the text of a header, so a reader that searched for "Content-Length" instead of
// counting bytes would cut it short.
TEST(Cornice, ABodyIsReadWholeWhateverItHolds) {
  const std::string corpo = R"({"jsonrpc":"2.0","method":"x","params":{"t":"a\r\n\r\nContent-Length: 3"}})";
  std::istringstream in(cornice(corpo) + cornice(uno));
  LettoreMessaggi lettore(*in.rdbuf());
  const Letto l = lettore.leggi();
  ASSERT_EQ(l.tipo, Letto::Tipo::messaggio);
  EXPECT_EQ(l.corpo["params"]["t"], "a\r\n\r\nContent-Length: 3");
  // Reading the second frame shows that the first read stopped exactly at the end of its body.
  EXPECT_EQ(lettore.leggi().corpo["method"], "a");
}

TEST(Cornice, WrittenWithTheLengthInBytesOfTheUtf8Body) {
  const json m = {{"jsonrpc", "2.0"}, {"method", "x"}, {"params", {{"t", "perché"}}}};
  const std::string f = incornicia(m);
  const std::string corpo = m.dump();
  EXPECT_EQ(f, "Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" + corpo);
  // The "é" takes two bytes in UTF-8, so "perché" counts 7 and not 6; a length in characters would
  // leave the last byte of the body unread.
  EXPECT_EQ(corpo.size(), std::string(R"({"jsonrpc":"2.0","method":"x","params":{"t":"perché"}})").size());
  std::istringstream in(f);
  EXPECT_EQ(LettoreMessaggi(*in.rdbuf()).leggi().corpo, m);
}

// For a row of type "errore", id is the one to answer with, null when the body gave no usable id.
struct Forma {
  const char* corpo;
  const char* tipo;  // "richiesta", "notifica", "risposta" or "errore"
  json id;
};

TEST(Messaggi, ShapesOfJsonRpc) {
  // A null params counts as absent. An id survives a bad version, method or params, but a
  // fraction, an object or a boolean is no id and yields null, as does a batch array.
  const Forma forme[] = {
      {R"({"jsonrpc":"2.0","id":1,"method":"m"})", "richiesta", 1},
      {R"({"jsonrpc":"2.0","id":"a","method":"m","params":[1]})", "richiesta", "a"},
      {R"({"jsonrpc":"2.0","method":"m","params":{}})", "notifica", nullptr},
      {R"({"jsonrpc":"2.0","method":"exit","params":null})", "notifica", nullptr},
      {R"({"jsonrpc":"2.0","id":4,"result":null})", "risposta", 4},
      {R"({"jsonrpc":"2.0","id":5,"error":{"code":1,"message":"x"}})", "risposta", 5},
      {R"({"jsonrpc":"2.0","id":6})", "errore", 6},
      {R"({"id":7,"method":"m"})", "errore", 7},
      {R"({"jsonrpc":"1.0","id":8,"method":"m"})", "errore", 8},
      {R"({"jsonrpc":"2.0","id":9,"method":3})", "errore", 9},
      {R"({"jsonrpc":"2.0","id":10,"method":"m","params":"x"})", "errore", 10},
      {R"({"jsonrpc":"2.0","id":1.5,"method":"m"})", "errore", nullptr},
      {R"({"jsonrpc":"2.0","id":{"a":1},"method":"m"})", "errore", nullptr},
      {R"({"jsonrpc":"2.0","id":true,"method":"m"})", "errore", nullptr},
      {R"([{"jsonrpc":"2.0","id":1,"method":"m"}])", "errore", nullptr},
      {R"("stringa")", "errore", nullptr},
  };
  for (const auto& f : forme) {
    SCOPED_TRACE(f.corpo);
    const MessaggioInterpretato m = interpreta_messaggio(json::parse(f.corpo));
    const std::string tipo = !m.messaggio                                      ? "errore"
                             : m.messaggio->tipo == Messaggio::Tipo::richiesta ? "richiesta"
                             : m.messaggio->tipo == Messaggio::Tipo::notifica  ? "notifica"
                                                                               : "risposta";
    EXPECT_EQ(tipo, f.tipo);
    // The id comes from the message when the shape is good and from the outcome itself when it is
    // not.
    EXPECT_EQ(m.messaggio ? m.messaggio->id : m.id, f.id);
    if (!m.messaggio) {
      EXPECT_FALSE(m.errore.empty());
    }
  }
}

}  // namespace
}  // namespace scenario::tool::lsp
