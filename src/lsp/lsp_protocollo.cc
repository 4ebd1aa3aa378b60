/*
 * Carries JSON-RPC messages over a byte stream, framed by Content-Length headers. leggi takes one
 * frame: its header lines go through riga_intestazione and its body through interpreta_corpo, and
 * interpreta_messaggio sorts a parsed body into request, notification or response. A bad header
 * gives an error and leaves its trace in ripresa_ or da_risincronizzare_, which tells the next
 * leggi call where to pick up. The end of input sets fine_ and gives a default Letto. Outgoing
 * messages are built by the last three functions and framed by incornicia.
 */
#include "lsp/lsp_protocollo.h"

#include <algorithm>

#include <fmt/format.h>

#include "textio/maiuscole.h"

namespace scenario::tool::lsp {
namespace {

using nlohmann::json;

using textio::minuscola;
using textio::uguali_senza_maiuscole;

std::string_view senza_spazi(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Has to stay in lower case: incoming bytes are lowered and compared with it as it is.
constexpr std::string_view nome_lunghezza = "content-length";

// The value of a Content-Length header: decimal digits only, at most
// corpo_massimo; else nullopt.
std::optional<std::size_t> lunghezza_da(std::string_view valore) {
  // Twelve digits fit a 64-bit size_t with room to spare, so the sum can't wrap. A sign or a blank
  // inside gives nullopt; the limit corpo_massimo is applied by riga_intestazione.
  if (valore.empty() || valore.size() > 12) return std::nullopt;
  std::size_t n = 0;
  for (const char c : valore) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

// The deepest nesting of arrays and objects in a JSON text, counted outside
// strings; stops counting past `limite`.
int annidamento(std::string_view testo, int limite) {
  int profondita = 0;
  int massima = 0;
  bool in_stringa = false;
  bool escape = false;
  for (const char c : testo) {
    if (in_stringa) {
      // The byte after a backslash is skipped, so an escaped quote does not end the string.
      // Brackets inside strings do not count: [[1]] gives 2, while ["[["] gives 1.
      if (escape) {
        escape = false;
      } else if (c == '\\') {
        escape = true;
      } else if (c == '"') {
        in_stringa = false;
      }
      continue;
    }
    if (c == '"') {
      in_stringa = true;
    } else if (c == '[' || c == '{') {
      massima = std::max(massima, ++profondita);
      if (massima > limite) return massima;
    } else if (c == ']' || c == '}') {
      --profondita;
    }
  }
  return massima;
}

Letto errore(int codice, std::string spiegazione) {
  Letto l;
  l.tipo = Letto::Tipo::errore;
  l.codice = codice;
  l.spiegazione = std::move(spiegazione);
  return l;
}

bool id_valido(const json& id) { return id.is_string() || id.is_number_integer(); }

}  // namespace

// Gives a byte as 0 to 255 or -1 at the end, so the byte 0xFF can't be taken for the end.
int LettoreMessaggi::prendi() {
  const auto c = ingresso_.sbumpc();
  if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())) {
    fine_ = true;
    return -1;
  }
  return std::streambuf::traits_type::to_int_type(static_cast<char>(c)) & 0xFF;
}

// Reads up to and including the last letter of the next header name. The name is then gone from
// the stream, so leggi puts it back in riga.
bool LettoreMessaggi::risincronizza() {
  // The name starts with the only 'c' it holds, so a mismatch restarts the
  // match at the byte that broke it.
  std::size_t trovati = 0;
  while (trovati < nome_lunghezza.size()) {
    const int c = prendi();
    if (c < 0) return false;
    if (minuscola(static_cast<char>(c)) == nome_lunghezza[trovati]) {
      ++trovati;
    } else {
      // In "concontent-length" the second 'c' arrives where 't' is expected; trovati goes from 3
      // to 1, not 0, because that byte already starts the real name.
      trovati = minuscola(static_cast<char>(c)) == nome_lunghezza[0] ? 1 : 0;
    }
  }
  return true;
}

Letto LettoreMessaggi::errore_e_risincronizza(std::string spiegazione) {
  // The skipping itself waits for the next leggi call, so the error reaches the caller before a
  // further read can block.
  da_risincronizzare_ = true;
  return errore(errore_rpc::parse_error, std::move(spiegazione));
}

std::optional<Letto> LettoreMessaggi::riga_intestazione(const std::string& riga,
                                                        std::optional<std::size_t>& lunghezza) {
  // Bytes stuck in front of a header: what follows them is the next frame.
  const auto dentro = std::search(riga.begin(), riga.end(), nome_lunghezza.begin(), nome_lunghezza.end(),
                                  [](char a, char b) { return minuscola(a) == b; });
  // With "xyzContent-Length: 5" the error covers "xyz" and ripresa_ keeps the rest. No
  // resynchronization is asked for, as it would skip the header just found.
  if (dentro != riga.end() && dentro != riga.begin()) {
    ripresa_ = std::string(dentro, riga.end());
    return errore(errore_rpc::parse_error, "byte estranei prima di un'intestazione");
  }
  const auto due_punti = riga.find(':');
  if (due_punti == std::string::npos) return errore_e_risincronizza("riga d'intestazione senza ':'");
  const std::string_view nome = senza_spazi(std::string_view(riga).substr(0, due_punti));
  const std::string_view valore = senza_spazi(std::string_view(riga).substr(due_punti + 1));
  if (!uguali_senza_maiuscole(nome, nome_lunghezza)) {
    // Other headers (Content-Type) change nothing: the body is UTF-8 JSON.
    return std::nullopt;
  }
  const auto n = lunghezza_da(valore);
  if (!n) return errore_e_risincronizza("Content-Length non è un numero di byte");
  if (*n > corpo_massimo) {
    return errore_e_risincronizza(fmt::format("Content-Length oltre {} byte", corpo_massimo));
  }
  // A repeated header with the same number is accepted; two different ones leave the end of the
  // body unknown.
  if (lunghezza && *lunghezza != *n) return errore_e_risincronizza("due Content-Length diversi");
  lunghezza = n;
  return std::nullopt;
}

Letto LettoreMessaggi::leggi() {
  while (!fine_) {
    std::string riga;
    std::optional<std::size_t> lunghezza;
    bool prima_riga = true;
    if (!ripresa_.empty()) {
      const std::string ripresa = std::move(ripresa_);
      // Emptied before the line is examined, because riga_intestazione may fill ripresa_ again and
      // that must not be wiped.
      ripresa_.clear();
      if (auto e = riga_intestazione(ripresa, lunghezza)) return *e;
      prima_riga = false;
    } else if (da_risincronizzare_) {
      if (!risincronizza()) break;
      da_risincronizzare_ = false;
      // Stands for the 14 bytes risincronizza consumed; the loop below appends the rest of the
      // line, such as ": 42".
      riga = "Content-Length";
      prima_riga = false;
    }
    std::size_t letti = riga.size();
    while (true) {
      const int c = prendi();
      if (c < 0) return {};
      // The count runs across the lines of one header block, line ends included, so many short
      // lines reach the limit too.
      if (++letti > intestazione_massima) {
        return errore_e_risincronizza(fmt::format(
            "intestazione oltre {} byte senza la riga vuota che la chiude", intestazione_massima));
      }
      if (c != '\n') {
        riga.push_back(static_cast<char>(c));
        continue;
      }
      if (!riga.empty() && riga.back() == '\r') riga.pop_back();
      if (riga.empty()) {
        // Blank lines between two frames are no frame at all.
        if (prima_riga) {
          letti = 0;
          continue;
        }
        break;
      }
      prima_riga = false;
      if (auto e = riga_intestazione(riga, lunghezza)) return *e;
      riga.clear();
    }
    if (!lunghezza) return errore_e_risincronizza("intestazione senza Content-Length");

    std::string corpo;
    std::size_t resta = *lunghezza;
    while (resta > 0) {
      // In pieces, so a header that lies about a large body costs only the
      // bytes that really arrive.
      const std::size_t pezzo = std::min<std::size_t>(resta, std::size_t{1} << 20);
      const std::size_t prima = corpo.size();
      corpo.resize(prima + pezzo);
      const auto n = ingresso_.sgetn(corpo.data() + prima, static_cast<std::streamsize>(pezzo));
      // Fewer bytes than asked for mean the stream ended inside the body; the partial body is
      // dropped.
      if (n < static_cast<std::streamsize>(pezzo)) {
        fine_ = true;
        return {};
      }
      resta -= pezzo;
    }
    // The frame is fully consumed by now, so bad JSON needs no resynchronization. A length of 0
    // arrives as an empty text, which the parser refuses.
    return interpreta_corpo(corpo);
  }
  return {};
}

Letto interpreta_corpo(std::string_view corpo) {
  if (annidamento(corpo, annidamento_massimo) > annidamento_massimo) {
    return errore(errore_rpc::parse_error,
                  fmt::format("JSON annidato oltre {} livelli", annidamento_massimo));
  }
  Letto l;
  try {
    l.corpo = json::parse(corpo);
  } catch (const json::exception& e) {
    // The parser quotes the bytes it stopped at, which need not be UTF-8.
    const std::string detto = json(e.what()).dump(-1, ' ', false, json::error_handler_t::replace);
    // dump replaced the invalid bytes; parsing its result back takes off the quotes and escapes it
    // added.
    return errore(errore_rpc::parse_error,
                  fmt::format("il corpo non è JSON valido: {}", json::parse(detto).get<std::string>()));
  }
  l.tipo = Letto::Tipo::messaggio;
  return l;
}

std::string incornicia(const json& messaggio) {
  const std::string corpo = messaggio.dump(-1, ' ', false, json::error_handler_t::replace);
  // The length counts bytes, not characters: {"a":"è"} has 9 characters but 10 bytes.
  return fmt::format("Content-Length: {}\r\n\r\n{}", corpo.size(), corpo);
}

MessaggioInterpretato interpreta_messaggio(const json& corpo) {
  MessaggioInterpretato esito;
  if (!corpo.is_object()) {
    esito.errore = corpo.is_array() ? "i messaggi a gruppi (batch) non sono accettati"
                                    : "un messaggio è un oggetto JSON";
    return esito;
  }
  const auto id = corpo.find("id");
  // A null id counts as none, so such a message with a method becomes a notification.
  const bool con_id = id != corpo.end() && !id->is_null();
  if (con_id) {
    if (!id_valido(*id)) {
      esito.errore = "l'id di un messaggio è un intero o una stringa";
      return esito;
    }
    // Stored before the remaining checks, so an error found later can still be answered under this
    // id.
    esito.id = *id;
  }
  const auto versione = corpo.find("jsonrpc");
  if (versione == corpo.end() || *versione != "2.0") {
    esito.errore = "manca \"jsonrpc\": \"2.0\"";
    return esito;
  }
  Messaggio m;
  const auto metodo = corpo.find("method");
  if (metodo == corpo.end()) {
    // A response without a usable id can't be matched to a request and ends in the error below.
    if (con_id && (corpo.contains("result") || corpo.contains("error"))) {
      m.tipo = Messaggio::Tipo::risposta;
      m.id = *id;
      esito.messaggio = std::move(m);
      return esito;
    }
    esito.errore = "un messaggio senza \"method\" che non è una risposta";
    return esito;
  }
  if (!metodo->is_string()) {
    esito.errore = "\"method\" è una stringa";
    return esito;
  }
  const auto parametri = corpo.find("params");
  // Some clients write "params": null for no parameters.
  if (parametri != corpo.end() && !parametri->is_null()) {
    if (!parametri->is_object() && !parametri->is_array()) {
      esito.errore = "\"params\" è un oggetto o un array";
      return esito;
    }
    m.parametri = *parametri;
  }
  m.metodo = metodo->get<std::string>();
  m.tipo = con_id ? Messaggio::Tipo::richiesta : Messaggio::Tipo::notifica;
  if (con_id) m.id = *id;
  esito.messaggio = std::move(m);
  return esito;
}

json risposta(const json& id, json risultato) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(risultato)}};
}

// id may be a JSON null, which JSON-RPC prescribes when the request's id could not be read.
json risposta_errore(const json& id, int codice, std::string_view messaggio) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", codice}, {"message", messaggio}}}};
}

json notifica(std::string_view metodo, json parametri) {
  return {{"jsonrpc", "2.0"}, {"method", metodo}, {"params", std::move(parametri)}};
}

}  // namespace scenario::tool::lsp
