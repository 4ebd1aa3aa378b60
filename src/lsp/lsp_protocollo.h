// The language server's wire: JSON-RPC 2.0 messages framed by a
// Content-Length header, as editors speak it. The reader never trusts the
// other end: headers and bodies are bounded, a malformed frame becomes an
// error to answer, and the reader finds the next frame after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace scenario::tool::lsp {

// The JSON-RPC and protocol error codes the server answers with.
namespace errore_rpc {
inline constexpr int parse_error = -32700;
inline constexpr int invalid_request = -32600;
inline constexpr int method_not_found = -32601;
inline constexpr int invalid_params = -32602;
inline constexpr int internal_error = -32603;
inline constexpr int server_not_initialized = -32002;
}  // namespace errore_rpc

// A body above this is refused unread.
inline constexpr std::size_t corpo_massimo = std::size_t{256} << 20;
// A header block above this is refused.
inline constexpr std::size_t intestazione_massima = 8192;
// Arrays and objects nested deeper than this are refused before parsing.
inline constexpr int annidamento_massimo = 128;

// What the reader found next on the stream.
struct Letto {
  enum class Tipo { messaggio, errore, fine };
  Tipo tipo = Tipo::fine;
  nlohmann::json corpo;     // messaggio: the parsed body
  int codice = 0;           // errore: the JSON-RPC code to answer with
  std::string spiegazione;  // errore: what was wrong, in Italian
};

// Reads framed messages from a stream of bytes, one at a time, blocking for
// the bytes it needs and no more: a reader on a pipe returns each message as
// soon as its last byte has arrived.
class LettoreMessaggi {
 public:
  explicit LettoreMessaggi(std::streambuf& ingresso) : ingresso_(ingresso) {}

  // The next message, or an error to answer, or the end of the stream (also
  // when the stream ends inside a frame). After an error the reader skips to
  // the next "Content-Length" header.
  Letto leggi();

 private:
  int prendi();  // the next byte, or -1 at the end
  bool risincronizza();
  Letto errore_e_risincronizza(std::string spiegazione);
  // One complete header line: an error to answer, or nothing.
  std::optional<Letto> riga_intestazione(const std::string& riga, std::optional<std::size_t>& lunghezza);

  std::streambuf& ingresso_;
  bool da_risincronizzare_ = false;
  std::string ripresa_;  // a header line found after stray bytes, read next
  bool fine_ = false;
};

// The body of a frame as JSON, or the error to answer it with.
Letto interpreta_corpo(std::string_view corpo);

// A message as its frame: header and body.
std::string incornicia(const nlohmann::json& messaggio);

// A JSON-RPC message whose shape has been checked.
struct Messaggio {
  enum class Tipo { richiesta, notifica, risposta };
  Tipo tipo = Tipo::notifica;
  nlohmann::json id;  // richiesta and risposta: an integer or a string
  std::string metodo;
  nlohmann::json parametri;  // an object, an array, or null when absent
};

// Checks a body against JSON-RPC 2.0; on failure `errore` holds the
// InvalidRequest to answer and `id` the request's id when it could be read.
struct MessaggioInterpretato {
  std::optional<Messaggio> messaggio;
  nlohmann::json id;
  std::string errore;
};
MessaggioInterpretato interpreta_messaggio(const nlohmann::json& corpo);

nlohmann::json risposta(const nlohmann::json& id, nlohmann::json risultato);
nlohmann::json risposta_errore(const nlohmann::json& id, int codice, std::string_view messaggio);
nlohmann::json notifica(std::string_view metodo, nlohmann::json parametri);

}  // namespace scenario::tool::lsp
