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

constexpr std::string_view nome_lunghezza = "content-length";

// The value of a Content-Length header: decimal digits only, at most
// corpo_massimo; else nullopt.
std::optional<std::size_t> lunghezza_da(std::string_view valore) {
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

int LettoreMessaggi::prendi() {
  const auto c = ingresso_.sbumpc();
  if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())) {
    fine_ = true;
    return -1;
  }
  return std::streambuf::traits_type::to_int_type(static_cast<char>(c)) & 0xFF;
}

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
      trovati = minuscola(static_cast<char>(c)) == nome_lunghezza[0] ? 1 : 0;
    }
  }
  return true;
}

Letto LettoreMessaggi::errore_e_risincronizza(std::string spiegazione) {
  da_risincronizzare_ = true;
  return errore(errore_rpc::parse_error, std::move(spiegazione));
}

std::optional<Letto> LettoreMessaggi::riga_intestazione(const std::string& riga,
                                                        std::optional<std::size_t>& lunghezza) {
  // Bytes stuck in front of a header: what follows them is the next frame.
  const auto dentro = std::search(riga.begin(), riga.end(), nome_lunghezza.begin(), nome_lunghezza.end(),
                                  [](char a, char b) { return minuscola(a) == b; });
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
      ripresa_.clear();
      if (auto e = riga_intestazione(ripresa, lunghezza)) return *e;
      prima_riga = false;
    } else if (da_risincronizzare_) {
      if (!risincronizza()) break;
      da_risincronizzare_ = false;
      riga = "Content-Length";
      prima_riga = false;
    }
    std::size_t letti = riga.size();
    while (true) {
      const int c = prendi();
      if (c < 0) return {};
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

    if (*lunghezza > soglia_corpo_grande_) {
      if (prima_del_corpo_) prima_del_corpo_(*lunghezza);
      return corpo_grande(*lunghezza);
    }
    std::string corpo;
    std::size_t resta = *lunghezza;
    while (resta > 0) {
      // In pieces, so a header that lies about a large body costs only the
      // bytes that really arrive.
      const std::size_t pezzo = std::min<std::size_t>(resta, std::size_t{1} << 20);
      const std::size_t prima = corpo.size();
      corpo.resize(prima + pezzo);
      const auto n = ingresso_.sgetn(corpo.data() + prima, static_cast<std::streamsize>(pezzo));
      if (n < static_cast<std::streamsize>(pezzo)) {
        fine_ = true;
        return {};
      }
      resta -= pezzo;
    }
    return interpreta_corpo(corpo);
  }
  return {};
}

namespace {

// A large body, parsed as its bytes arrive from the stream and never held
// whole: a string grows into one block as long as what is left of the body,
// so the one large value a message carries (a text) takes its own size and
// no more. Values, nesting limit and duplicate keys as json::parse gives
// them.
class ParserCorpo {
 public:
  ParserCorpo(std::streambuf& ingresso, std::size_t lunghezza) : ingresso_(ingresso), resta_(lunghezza) {}

  struct Sbagliato {
    std::string perche;
  };

  json leggi() {
    avanza();
    json valore = valore_json(0);
    spazi();
    // A NUL ends the text for the library's parser, which reads the small
    // bodies: the same here.
    if (c_ > 0) sbaglia("byte dopo il valore");
    return valore;
  }
  // Reads what is left of the body; false when the stream ended inside it.
  bool consuma_il_resto() {
    while (c_ >= 0) avanza();
    return !troncato_;
  }
  bool troncato() const { return troncato_; }

 private:
  [[noreturn]] void sbaglia(const std::string& perche) const {
    throw Sbagliato{fmt::format("{} al byte {}", perche, letti_)};
  }

  // The next byte of the body into c_ (-1 at its end).
  void avanza() {
    if (dentro_ == fine_) {
      if (resta_ == 0 || troncato_) {
        c_ = -1;
        return;
      }
      const std::size_t pezzo = std::min(resta_, sizeof blocco_);
      const auto n =
          std::max<std::streamsize>(ingresso_.sgetn(blocco_, static_cast<std::streamsize>(pezzo)), 0);
      if (static_cast<std::size_t>(n) < pezzo) troncato_ = true;
      resta_ -= static_cast<std::size_t>(n);
      dentro_ = blocco_;
      fine_ = blocco_ + n;
      if (n == 0) {
        c_ = -1;
        return;
      }
    }
    c_ = static_cast<unsigned char>(*dentro_++);
    ++letti_;
  }
  void spazi() {
    while (c_ == ' ' || c_ == '\t' || c_ == '\n' || c_ == '\r') avanza();
  }
  void atteso(std::string_view parola) {
    for (const char c : parola) {
      if (c_ != static_cast<unsigned char>(c)) sbaglia(fmt::format("atteso «{}»", parola));
      avanza();
    }
  }

  json valore_json(int profondita) {
    spazi();
    switch (c_) {
      case '{': return oggetto(profondita + 1);
      case '[': return lista(profondita + 1);
      case '"': return stringa();
      case 't': atteso("true"); return true;
      case 'f': atteso("false"); return false;
      case 'n': atteso("null"); return nullptr;
      default: return numero();
    }
  }

  void annida(int profondita) const {
    if (profondita > annidamento_massimo) throw Sbagliato{"annidato"};
  }

  json oggetto(int profondita) {
    annida(profondita);
    json o = json::object();
    avanza();
    spazi();
    if (c_ == '}') {
      avanza();
      return o;
    }
    for (;;) {
      spazi();
      if (c_ != '"') sbaglia("attesa una chiave");
      std::string chiave = testo();
      spazi();
      if (c_ != ':') sbaglia("atteso «:»");
      avanza();
      o[std::move(chiave)] = valore_json(profondita);
      spazi();
      if (c_ == ',') {
        avanza();
        continue;
      }
      if (c_ != '}') sbaglia("atteso «,» o «}»");
      avanza();
      return o;
    }
  }

  json lista(int profondita) {
    annida(profondita);
    json a = json::array();
    avanza();
    spazi();
    if (c_ == ']') {
      avanza();
      return a;
    }
    for (;;) {
      a.push_back(valore_json(profondita));
      spazi();
      if (c_ == ',') {
        avanza();
        continue;
      }
      if (c_ != ']') sbaglia("atteso «,» o «]»");
      avanza();
      return a;
    }
  }

  json numero() {
    std::string cifre;
    while (c_ >= 0 &&
           std::string_view("+-0123456789.eE").find(static_cast<char>(c_)) != std::string_view::npos) {
      cifre += static_cast<char>(c_);
      avanza();
    }
    if (cifre.empty()) sbaglia("atteso un valore");
    // The library reads the number, as json::parse would.
    try {
      return json::parse(cifre);
    } catch (const json::exception&) {
      sbaglia(fmt::format("«{}» non è un numero", cifre));
    }
  }

  json stringa() { return json(testo()); }

  unsigned cifra_esadecimale() {
    avanza();
    if (c_ >= '0' && c_ <= '9') return static_cast<unsigned>(c_ - '0');
    if (c_ >= 'a' && c_ <= 'f') return static_cast<unsigned>(c_ - 'a' + 10);
    if (c_ >= 'A' && c_ <= 'F') return static_cast<unsigned>(c_ - 'A' + 10);
    sbaglia("\\u senza quattro cifre esadecimali");
  }
  char32_t quattro_cifre() {
    char32_t u = 0;
    for (int k = 0; k < 4; ++k) u = u * 16 + cifra_esadecimale();
    return u;
  }
  static void in_utf8(std::string& fuori, char32_t u) {
    if (u < 0x80) {
      fuori += static_cast<char>(u);
    } else if (u < 0x800) {
      fuori += static_cast<char>(0xC0 | (u >> 6));
      fuori += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      fuori += static_cast<char>(0xE0 | (u >> 12));
      fuori += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      fuori += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      fuori += static_cast<char>(0xF0 | (u >> 18));
      fuori += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      fuori += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      fuori += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  void fuga(std::string& fuori) {
    avanza();
    switch (c_) {
      case '"': fuori += '"'; break;
      case '\\': fuori += '\\'; break;
      case '/': fuori += '/'; break;
      case 'b': fuori += '\b'; break;
      case 'f': fuori += '\f'; break;
      case 'n': fuori += '\n'; break;
      case 'r': fuori += '\r'; break;
      case 't': fuori += '\t'; break;
      case 'u': {
        char32_t u = quattro_cifre();
        if (u >= 0xD800 && u <= 0xDBFF) {
          avanza();
          if (c_ != '\\') sbaglia("surrogato alto senza il basso");
          avanza();
          if (c_ != 'u') sbaglia("surrogato alto senza il basso");
          const char32_t basso = quattro_cifre();
          if (basso < 0xDC00 || basso > 0xDFFF) sbaglia("surrogato alto senza il basso");
          u = 0x10000 + ((u - 0xD800) << 10) + (basso - 0xDC00);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
          sbaglia("surrogato basso da solo");
        }
        in_utf8(fuori, u);
        break;
      }
      default: sbaglia("fuga sconosciuta");
    }
    avanza();
  }
  // One UTF-8 character that starts with c_, checked as the library checks it.
  void carattere(std::string& fuori) {
    const auto primo = static_cast<unsigned>(c_);
    std::size_t seguono = 0;
    unsigned minimo_secondo = 0x80, massimo_secondo = 0xBF;
    if (primo >= 0xC2 && primo <= 0xDF) {
      seguono = 1;
    } else if (primo >= 0xE0 && primo <= 0xEF) {
      seguono = 2;
      if (primo == 0xE0) minimo_secondo = 0xA0;
      if (primo == 0xED) massimo_secondo = 0x9F;
    } else if (primo >= 0xF0 && primo <= 0xF4) {
      seguono = 3;
      if (primo == 0xF0) minimo_secondo = 0x90;
      if (primo == 0xF4) massimo_secondo = 0x8F;
    } else {
      sbaglia("UTF-8 non valido");
    }
    fuori += static_cast<char>(primo);
    for (std::size_t k = 0; k < seguono; ++k) {
      avanza();
      const auto b = static_cast<unsigned>(c_);
      const bool va = k == 0 ? b >= minimo_secondo && b <= massimo_secondo : b >= 0x80 && b <= 0xBF;
      if (c_ < 0 || !va) sbaglia("UTF-8 non valido");
      fuori += static_cast<char>(b);
    }
    avanza();
  }

  std::string testo() {
    std::string fuori;
    avanza();
    for (;;) {
      if (fuori.size() == fuori.capacity() && fuori.size() >= corpo_in_memoria) {
        // Once it is large, room for all the body has left: no doubling.
        fuori.reserve(fuori.size() + resta_ + static_cast<std::size_t>(fine_ - dentro_) + 1);
      }
      if (c_ < 0) sbaglia("testo senza fine");
      if (c_ == '"') {
        avanza();
        return fuori;
      }
      if (c_ == '\\') {
        fuga(fuori);
      } else if (c_ < 0x20) {
        sbaglia("carattere di controllo in un testo");
      } else if (c_ < 0x80) {
        fuori += static_cast<char>(c_);
        avanza();
      } else {
        carattere(fuori);
      }
    }
  }

  std::streambuf& ingresso_;
  std::size_t resta_;
  bool troncato_ = false;
  int c_ = -1;
  std::size_t letti_ = 0;
  char blocco_[1 << 16];
  const char* dentro_ = blocco_;
  const char* fine_ = blocco_;
};

}  // namespace

Letto LettoreMessaggi::corpo_grande(std::size_t lunghezza) {
  auto parser = std::make_unique<ParserCorpo>(ingresso_, lunghezza);
  Letto l;
  std::optional<Letto> sbagliato;
  try {
    l.corpo = parser->leggi();
  } catch (const ParserCorpo::Sbagliato& e) {
    sbagliato =
        e.perche == "annidato"
            ? errore(errore_rpc::parse_error,
                     fmt::format("JSON annidato oltre {} livelli", annidamento_massimo))
            : errore(errore_rpc::parse_error, fmt::format("il corpo non è JSON valido: {}", e.perche));
  }
  if (!parser->consuma_il_resto()) {
    fine_ = true;
    return {};
  }
  if (sbagliato) return std::move(*sbagliato);
  l.tipo = Letto::Tipo::messaggio;
  return l;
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
    return errore(errore_rpc::parse_error,
                  fmt::format("il corpo non è JSON valido: {}", json::parse(detto).get<std::string>()));
  }
  l.tipo = Letto::Tipo::messaggio;
  return l;
}

std::string incornicia(const json& messaggio) {
  const std::string corpo = messaggio.dump(-1, ' ', false, json::error_handler_t::replace);
  return fmt::format("Content-Length: {}\r\n\r\n{}", corpo.size(), corpo);
}

MessaggioInterpretato interpreta_messaggio(json corpo) {
  MessaggioInterpretato esito;
  if (!corpo.is_object()) {
    esito.errore = corpo.is_array() ? "i messaggi a gruppi (batch) non sono accettati"
                                    : "un messaggio è un oggetto JSON";
    return esito;
  }
  const auto id = corpo.find("id");
  const bool con_id = id != corpo.end() && !id->is_null();
  if (con_id) {
    if (!id_valido(*id)) {
      esito.errore = "l'id di un messaggio è un intero o una stringa";
      return esito;
    }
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
    m.parametri = std::move(*parametri);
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

json risposta_errore(const json& id, int codice, std::string_view messaggio) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", codice}, {"message", messaggio}}}};
}

json notifica(std::string_view metodo, json parametri) {
  return {{"jsonrpc", "2.0"}, {"method", metodo}, {"params", std::move(parametri)}};
}

}  // namespace scenario::tool::lsp
