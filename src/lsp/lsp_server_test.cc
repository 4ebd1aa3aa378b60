// The language server driven in-process: the lifecycle and errors of the
// protocol, the diagnostics of a pair of texts, hover, symbols and
// completion. A clock of the test's own makes the debounce exact.
#include "lsp/lsp_server.h"

#include <gtest/gtest.h>

#include <map>

#include "diagnostics/diagnostica.h"
#include "lsp/lsp_prova.h"
#include "testing/compila_testi.h"
#include "testing/sostituisci.h"
#include "textio/cp1252.h"

namespace scenario::tool::lsp {
namespace {

using testing::sostituisci;

using nlohmann::json;

const std::string cartella = "/lavoro/Vela";
// The in-memory disk is keyed by plain paths like this one, while the protocol messages carry the
// URIs below. Both forms must name the same file, or a text opened in the editor and its copy on
// the disk would count as two different texts.
const std::string percorso_linea = "/lavoro/Vela/Vela_Colle Ombra_linea.txt";
const std::string percorso_servizio = "/lavoro/Vela/Vela_Colle Ombra_40318-.txt";
// The space of the path is written `%20`. The tests compare published URIs as exact strings, so
// the server has to encode a path it found on the disk in the same way the editor did.
const std::string uri_linea = "file:///lavoro/Vela/Vela_Colle%20Ombra_linea.txt";
const std::string uri_servizio = "file:///lavoro/Vela/Vela_Colle%20Ombra_40318-.txt";

// Built on the first call and then shared by reference, so the tests take a changed copy through
// `sostituisci` and leave this one as it is. The bytes are code page 1252; what goes into JSON
// must first pass through `from_cp1252`.
const std::string& linea() {
  static const std::string t = testing::testo_linea_predefinito();
  return t;
}
const std::string& servizio() {
  static const std::string t = testing::testo_servizio_predefinito();
  return t;
}

// Lines and columns count from 0, as in the protocol. The line an editor shows as 37 is 36 here.
json posizione(std::int64_t riga, std::int64_t colonna) { return {{"line", riga}, {"character", colonna}}; }
// The end is exclusive: `intervallo(38, 0, 38, 9)` covers columns 0 to 8, the nine letters of
// `pendenzza`. Equal start and end make an insertion point.
json intervallo(std::int64_t r1, std::int64_t c1, std::int64_t r2, std::int64_t c2) {
  return {{"start", posizione(r1, c1)}, {"end", posizione(r2, c2)}};
}

// One editor talking to the server; the clock moves only when told.
class Sessione {
 public:
  // With `inizializza` false the handshake is left to the test. The callback captures `this`, so a
  // session must stay where it was built: a copy or a move would leave the server writing into the
  // old object's `uscite`.
  explicit Sessione(bool inizializza = true, OpzioniServer opzioni = {}, Anteprime* anteprime = nullptr,
                    json capacita = json::object())
      : server_(
            disco, [this](const json& m) { uscite.push_back(m); }, opzioni, anteprime) {
    if (!inizializza) return;
    // The handshake uses up id 1, so the first request of a test on an initialized session has id
    // 2.
    capacita_ = richiedi("initialize",
                         {{"processId", nullptr}, {"capabilities", capacita}})["result"]["capabilities"];
    notifica("initialized", json::object());
    // Drops the handshake's own messages, so that counts and emptiness checks on `uscite` begin
    // with what the test itself causes.
    uscite.clear();
  }

  // Hands over a body already parsed, as the frame reader would deliver it, so framing plays no
  // part in these tests. The message arrives at the session's current time, from which the waits
  // of the debounce are measured.
  void manda(const json& corpo) {
    Letto l;
    l.tipo = Letto::Tipo::messaggio;
    l.corpo = corpo;
    server_.ricevi(l, ora_);
  }
  // The whole response to a request.
  json richiedi(const std::string& metodo, const json& parametri) {
    // A session does not reuse an id, so the search below may start from the oldest message
    // without finding the answer to an earlier request. It also means that the server must have
    // answered before `manda` returns: nothing here waits.
    const int id = ++id_;
    manda({{"jsonrpc", "2.0"}, {"id", id}, {"method", metodo}, {"params", parametri}});
    for (const auto& m : uscite) {
      if (m.contains("id") && m["id"] == id) return m;
    }
    // Records the failure without stopping the test. The null returned after it lets the chained
    // lookups on the returned temporary yield null, and the caller's comparison then fails too.
    ADD_FAILURE() << "no response to " << metodo;
    return nullptr;
  }
  // Carries no id, which is what makes it a notification: the server must not answer it, whatever
  // it contains.
  void notifica(const std::string& metodo, const json& parametri) {
    manda({{"jsonrpc", "2.0"}, {"method", metodo}, {"params", parametri}});
  }
  // Opens a text given in code page 1252, as the editor shows it.
  void apri(const std::string& uri, const std::string& cp1252, int versione = 1) {
    notifica("textDocument/didOpen", {{"textDocument",
                                       {{"uri", uri},
                                        {"languageId", "scenario"},
                                        {"version", versione},
                                        {"text", textio::from_cp1252(cp1252)}}}});
  }
  // The elements of `modifiche` apply in order, each to the text left by the one before. An
  // element with a `range` replaces that stretch; one with `text` alone replaces the whole text.
  void cambia(const std::string& uri, int versione, const json& modifiche) {
    notifica("textDocument/didChange",
             {{"textDocument", {{"uri", uri}, {"version", versione}}}, {"contentChanges", modifiche}});
  }
  void chiudi(const std::string& uri) {
    notifica("textDocument/didClose", {{"textDocument", {{"uri", uri}}}});
  }
  // Moves the clock first and then lets the server do what has fallen due, once, at the new time.
  // `passa(0)` thus runs work that is already due, and `passa(1000)` is one step of a second, not
  // many small ones.
  void passa(int millisecondi) {
    ora_ += std::chrono::milliseconds(millisecondi);
    server_.scadi(ora_);
  }

  // The parameters of every notification `metodo` sent so far.
  std::vector<json> notifiche(const std::string& metodo) const {
    // Reads `uscite`, so "so far" means since a test last cleared it. Responses have no `method`
    // and fall out through the empty default.
    std::vector<json> n;
    for (const auto& m : uscite) {
      if (m.value("method", "") == metodo) n.push_back(m["params"]);
    }
    return n;
  }
  // An empty list counts as a publication as well: it is how the server clears a text, and the
  // tests count those too.
  std::vector<json> pubblicate(const std::string& uri) const {
    std::vector<json> p;
    for (const auto& n : notifiche("textDocument/publishDiagnostics")) {
      if (n["uri"] == uri) p.push_back(n);
    }
    return p;
  }
  // Each publication replaces the one before for its URI, so the last is what the editor shows.
  // With no publication at all the test fails here, which keeps `ultime(uri) == json::array()`
  // from passing when the server merely stayed silent.
  json ultime(const std::string& uri) const {
    const auto p = pubblicate(uri);
    if (p.empty()) {
      ADD_FAILURE() << "nothing published for " << uri;
      return json::array();
    }
    return p.back()["diagnostics"];
  }
  std::vector<std::string> messaggi() const {
    std::vector<std::string> m;
    for (const auto& n : notifiche("window/showMessage")) m.push_back(n["message"]);
    return m;
  }
  // The result is null where the server has nothing to say, so tests compare with `nullptr` to
  // check for silence.
  json hover(const std::string& uri, int riga, int colonna) {
    return richiedi("textDocument/hover",
                    {{"textDocument", {{"uri", uri}}}, {"position", posizione(riga, colonna)}})["result"];
  }

  ServerLsp& server() { return server_; }
  const json& capacita() const { return capacita_; }

  // Tests fill and change this after the server is built, and the server sees the changes.
  DiscoInMemoria disco;
  std::vector<json> uscite;
  json capacita_;

 private:
  // Starts at the zero instant of the clock and moves in `passa` alone, so no test depends on real
  // time.
  ServerLsp::Istante ora_{};
  int id_ = 0;
  // Declared last so that it is built after `disco` and `uscite`, which it uses, and destroyed
  // before them.
  ServerLsp server_;
};

// ------------------------------------------------------------- lifecycle

TEST(Ciclo, InitializeStatesWhatTheServerOffers) {
  OpzioniServer con_versione;
  con_versione.versione = "0.1.0-prova";
  Sessione s(false, con_versione);
  const json r = s.richiedi("initialize", {{"capabilities", json::object()}});
  const json& c = r["result"]["capabilities"];
  EXPECT_EQ(c["textDocumentSync"]["openClose"], true);
  // Kind 2 is incremental synchronisation: the client may send edits with ranges, as `cambia` does
  // in most tests. The editor would send whole texts if this said 1.
  EXPECT_EQ(c["textDocumentSync"]["change"], 2);
  EXPECT_EQ(c["hoverProvider"], true);
  EXPECT_EQ(c["documentSymbolProvider"], true);
  EXPECT_EQ(c["completionProvider"]["triggerCharacters"], json::array({"["}));
  EXPECT_EQ(c["executeCommandProvider"]["commands"], json::array({"scenario.decompila"}));
  // The columns in every range of these tests are UTF-16 code units because of this; a character
  // outside the basic plane takes two.
  EXPECT_EQ(c["positionEncoding"], "utf-16");
  EXPECT_EQ(c["codeActionProvider"]["codeActionKinds"], json::array({"quickfix"}));
  EXPECT_EQ(r["result"]["serverInfo"]["name"], "scenario");
  EXPECT_EQ(r["result"]["serverInfo"]["version"], "0.1.0-prova");
  // A second `initialize` is refused, even though it comes right after one that succeeded.
  EXPECT_EQ(s.richiedi("initialize", json::object())["error"]["code"], errore_rpc::invalid_request);
}

TEST(Ciclo, BeforeInitializeRequestsAreRefusedAndNotificationsDropped) {
  Sessione s(false);
  s.disco.file[percorso_servizio] = servizio();
  // The text holds a misspelling on purpose. Had the server kept it, the clock step at the end
  // would publish a warning and the last check would see it.
  s.apri(uri_linea, sostituisci(linea(), "pendenza,  5000", "pendenzza,  5000"));
  const json r = s.richiedi("textDocument/hover",
                            {{"textDocument", {{"uri", uri_linea}}}, {"position", posizione(0, 0)}});
  EXPECT_EQ(r["error"]["code"], errore_rpc::server_not_initialized);
  // No handshake ran in this session, so this request is the first and carries id 1. A refusal
  // must still name the request it answers.
  EXPECT_EQ(r["id"], 1);
  s.richiedi("initialize", json::object());
  // A second is well past the 150 ms of the debounce, so the silence cannot be put down to a
  // compile still waiting.
  s.passa(1000);
  EXPECT_TRUE(s.notifiche("textDocument/publishDiagnostics").empty()) << "the early didOpen was kept";
}

TEST(Ciclo, ExitBeforeInitializeEndsWithStatusOne) {
  Sessione s(false);
  s.notifica("exit", nullptr);
  EXPECT_TRUE(s.server().finito());
  EXPECT_EQ(s.server().stato(), 1);
}

TEST(Ciclo, ShutdownThenExitEndsWithStatusZero) {
  Sessione s;
  const json r = s.richiedi("shutdown", nullptr);
  // Looks for the key before its value, since a null `result` is a success and must be present in
  // the response, not left out.
  EXPECT_TRUE(r.contains("result"));
  EXPECT_TRUE(r["result"].is_null());
  EXPECT_FALSE(s.server().finito());
  // After shutdown only exit counts.
  EXPECT_EQ(
      s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", uri_linea}}}})["error"]["code"],
      errore_rpc::invalid_request);
  // Opened after `shutdown`: the notification is dropped, so the clock step that follows has
  // nothing to compile.
  s.apri(uri_linea, linea());
  s.passa(1000);
  EXPECT_TRUE(s.notifiche("textDocument/publishDiagnostics").empty());
  s.notifica("exit", nullptr);
  EXPECT_TRUE(s.server().finito());
  EXPECT_EQ(s.server().stato(), 0);
}

TEST(Ciclo, ExitWithoutShutdownOrTheInputEndingEndWithStatusOne) {
  Sessione a;
  a.notifica("exit", nullptr);
  EXPECT_TRUE(a.server().finito());
  EXPECT_EQ(a.server().stato(), 1);
  Sessione b;
  // A default `Letto` stands for the end of the input. A client that vanishes without `shutdown`
  // must stop the server just as a bare `exit` does, with the same status 1.
  b.server().ricevi(Letto{}, {});
  EXPECT_TRUE(b.server().finito());
  EXPECT_EQ(b.server().stato(), 1);
}

TEST(Ciclo, UnknownMethods) {
  Sessione s;
  const json r = s.richiedi("textDocument/formatting", json::object());
  EXPECT_EQ(r["error"]["code"], errore_rpc::method_not_found);
  // The `$/` prefix excuses a server from handling notifications but not requests: one with an id
  // still needs an answer, or the client would wait for it.
  EXPECT_EQ(s.richiedi("$/qualcosa", json::object())["error"]["code"], errore_rpc::method_not_found);
  s.uscite.clear();
  // Id 1 was the `initialize`, long answered, so there is nothing left to cancel. This and the two
  // that follow must pass without a message, not even an error.
  s.notifica("$/cancelRequest", {{"id", 1}});
  s.notifica("workspace/didChangeConfiguration", {{"settings", nullptr}});
  s.notifica("una/notifica/sconosciuta", json::object());
  EXPECT_TRUE(s.uscite.empty());
}

TEST(Ciclo, MalformedMessagesAreAnsweredAndTheServerGoesOn) {
  Sessione s;
  // The answer repeats the id when it is usable and gives null when it is not, as for the object
  // `{"x":1}` or a body that is an array. A message of the wrong form is `invalid_request`; a
  // well-formed one whose parameters do not suit the method is `invalid_params`. The `shutdown` of
  // id 8 lacks `jsonrpc` and must have no effect: after a real shutdown the cases 10 to 12 would
  // give `invalid_request`.
  const struct {
    json corpo;
    int codice;
    json id;
  } casi[] = {
      {json::parse(R"({"jsonrpc":"2.0","id":7})"), errore_rpc::invalid_request, 7},
      {json::parse(R"({"jsonrpc":"2.0","id":{"x":1},"method":"m"})"), errore_rpc::invalid_request, nullptr},
      {json::parse(R"({"id":8,"method":"shutdown"})"), errore_rpc::invalid_request, 8},
      {json::parse(R"({"jsonrpc":"2.0","id":9,"method":"m","params":3})"), errore_rpc::invalid_request, 9},
      {json::parse(R"([1,2])"), errore_rpc::invalid_request, nullptr},
      {json::parse(R"({"jsonrpc":"2.0","id":10,"method":"textDocument/hover","params":{}})"),
       errore_rpc::invalid_params, 10},
      {json::parse(
           R"({"jsonrpc":"2.0","id":11,"method":"textDocument/hover","params":{"textDocument":{"uri":5},"position":{}}})"),
       errore_rpc::invalid_params, 11},
      {json::parse(
           R"({"jsonrpc":"2.0","id":12,"method":"textDocument/completion","params":{"textDocument":{"uri":"x"},"position":{"line":"a","character":0}}})"),
       errore_rpc::invalid_params, 12},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.corpo.dump());
    s.uscite.clear();
    s.manda(c.corpo);
    // Stops the test if the count is wrong, because the lines below index the first message.
    ASSERT_EQ(s.uscite.size(), 1u);
    EXPECT_EQ(s.uscite[0]["error"]["code"], c.codice);
    EXPECT_EQ(s.uscite[0]["id"], c.id);
  }
  // A frame the reader could not read.
  s.uscite.clear();
  // The id is unknown when the frame itself could not be read, so the answer has a null one.
  Letto cattivo;
  cattivo.tipo = Letto::Tipo::errore;
  cattivo.codice = errore_rpc::parse_error;
  cattivo.spiegazione = "x";
  s.server().ricevi(cattivo, {});
  ASSERT_EQ(s.uscite.size(), 1u);
  EXPECT_EQ(s.uscite[0]["error"]["code"], errore_rpc::parse_error);
  EXPECT_TRUE(s.uscite[0]["id"].is_null());
  // Notifications with wrong parameters change nothing and answer nothing.
  s.uscite.clear();
  // This `didOpen` has no `text`, and the `didChange` after it has a number where the list of
  // edits belongs. Neither may leave a half-made document behind, so the clock step publishes
  // nothing.
  s.notifica("textDocument/didOpen", {{"textDocument", {{"uri", uri_linea}}}});
  s.notifica("textDocument/didChange", {{"textDocument", {{"uri", uri_linea}}}, {"contentChanges", 5}});
  s.passa(1000);
  EXPECT_TRUE(s.notifiche("textDocument/publishDiagnostics").empty());
  // A normal answer at the end shows that none of the bad messages stopped the server or left it
  // refusing requests.
  EXPECT_EQ(s.richiedi("shutdown", nullptr)["result"], nullptr);
}

// ----------------------------------------------------------- diagnostics

TEST(Diagnostiche, AMisspelledKeywordOfTheRouteAtItsLineWithItsWarningName) {
  Sessione s;
  // With the service on the disk the pair is complete, so no message about a missing partner is
  // shown and `messaggi()` can be checked for emptiness.
  s.disco.file[percorso_servizio] = servizio();
  s.apri(uri_linea, sostituisci(linea(), "pendenza,  5000", "pendenzza,  5000"), 3);
  EXPECT_TRUE(s.notifiche("textDocument/publishDiagnostics").empty()) << "published before the clock moved";
  // A text just opened is due at once, without the wait that follows an edit, yet it is compiled
  // when `scadi` runs and not inside `didOpen`.
  s.passa(0);
  const auto p = s.pubblicate(uri_linea);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(
      p[0],
      json({{"uri", uri_linea},
            {"version", 3},
            {"diagnostics",
             {{{"range", intervallo(38, 0, 38, 9)},
               {"severity", 2},
               {"code", "campo-ignorato"},
               {"source", "scenario"},
               {"message",
                "campo `pendenzza` ignorato: nessuna parola chiave lo riconosce; forse `pendenza`?"}}}}}));
  // The partner on the disk has its own, here none, and no version.
  const auto ps = s.pubblicate(uri_servizio);
  // Comparing the whole object also shows that there is no `version` key: a text read from the
  // disk has no version an editor could know.
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(ps[0], json({{"uri", uri_servizio}, {"diagnostics", json::array()}}));
  EXPECT_TRUE(s.messaggi().empty());
}

// The remedy of a diagnostic as the editor's quick fix: the edit that
// applied gives the built-in line, tied to the diagnostic it fixes.
TEST(Azioni, AQuickFixForEachRemedyThatHolds) {
  Sessione s;
  s.disco.file[percorso_servizio] = servizio();
  s.apri(uri_linea, sostituisci(linea(), "pendenza,  5000", "pendenzza,  5000"), 3);
  s.passa(0);
  // The range covers columns 0 to 3, a part of the diagnostic's 0 to 9, so touching it is enough.
  // The context lists no diagnostics, hence the server has to find the remedy among its own.
  const auto chiedi = [&](int riga) {
    return s.richiedi("textDocument/codeAction", {{"textDocument", {{"uri", uri_linea}}},
                                                  {"range", intervallo(riga, 0, riga, 3)},
                                                  {"context", {{"diagnostics", json::array()}}}})["result"];
  };
  const json azioni = chiedi(38);
  ASSERT_EQ(azioni.size(), 1u) << azioni.dump(1);
  EXPECT_EQ(azioni[0]["title"], "scrivi `pendenza`");
  EXPECT_EQ(azioni[0]["kind"], "quickfix");
  // The edit replaces the nine letters of `pendenzza` with the eight of `pendenza` and leaves the
  // comma and the values after them alone.
  EXPECT_EQ(azioni[0]["edit"]["changes"][uri_linea],
            json::array({{{"range", intervallo(38, 0, 38, 9)}, {"newText", "pendenza"}}}));
  EXPECT_EQ(azioni[0]["diagnostics"][0]["code"], "campo-ignorato");
  EXPECT_EQ(chiedi(10), json::array()) << "a line without a diagnostic has no fix";
}

TEST(Diagnostiche, NotesInTheOtherTextAreRelatedLocations) {
  Sessione s;
  s.apri(uri_linea, linea());
  // A signal at 10750 m falls in cell 10750 / 50 + 1 = 216, where the route's sign at 10750 m
  // already stands. The error belongs to the service line that came second, and the route line is
  // its related location.
  s.apri(uri_servizio, sostituisci(servizio(), "segnale,   11050", "segnale,   10750"));
  s.passa(0);
  // The route is published with an empty list although its line is named in the service's error: a
  // related location is not a diagnostic of its own.
  EXPECT_EQ(s.ultime(uri_linea), json::array());
  EXPECT_EQ(
      s.ultime(uri_servizio),
      json({{{"range", intervallo(34, 11, 34, 16)},
             {"severity", 1},
             {"code", "codice-16"},
             {"source", "scenario"},
             {"message", "codice 16: cella del segnale occupata (a 10750 m)"},
             {"relatedInformation",
              {{{"location", {{"uri", uri_linea}, {"range", intervallo(59, 22, 59, 27)}}},
                {"message",
                 "la cella 216 (da 10800 m) è occupata: vi sta già un cartello (cella_cartello, tipo 14), "
                 "posto da questa riga"}}}}}}));
}

// A mistake in one of the texts, as in the tests of controlla.
struct Sbaglio {
  const char* nome;
  bool nella_linea;
  const char* cerca;
  const char* metti;
};

// Found by GoogleTest through the namespace of the type. Without it a failing case would be shown
// as the raw bytes of the struct.
void PrintTo(const Sbaglio& s, std::ostream* os) { *os << s.nome; }

// What `controlla` says about two texts, as the protocol's diagnostics by
// URI: the same places, codes, messages and notes, converted one by one.
std::map<std::string, json> come_controlla(const std::string& linea_txt, const std::string& servizio_txt) {
  const TestoAutore l{percorso_linea, linea_txt};
  const TestoAutore sv{percorso_servizio, servizio_txt};
  const auto c = controlla_testi(l, sv, {});
  // Both URIs start with an empty list, so a text without findings compares equal to an empty
  // publication and `at` finds either key.
  std::map<std::string, json> per_uri{{uri_linea, json::array()}, {uri_servizio, json::array()}};
  const auto uri = [](const json& file) {
    // A finding without a file goes to the service. Any other path than the service's is taken as
    // the route, as there are two texts in play.
    return file.is_null() || file == percorso_servizio ? uri_servizio : uri_linea;
  };
  const auto inizio = [](const json& j) {
    return j["line"].is_null() ? posizione(0, 0)
                               : posizione(j["line"].get<int>() - 1, j["column"].get<int>() - 1);
  };
  for (const auto& j : in_json(c->raccolta, {})) {
    // The code is the warning's name where it has one, such as `campo-ignorato`, and otherwise
    // `codice-` with the number, such as `codice-16`.
    json d = {{"start", inizio(j)},
              {"severity", j["severity"] == "error" ? 1 : 2},
              {"code", j.contains("name") ? j["name"].get<std::string>()
                                          : "codice-" + std::to_string(j["code"].get<int>())},
              {"source", "scenario"}};
    std::string messaggio = j["message"];
    json correlate = json::array();
    for (const auto& n : j["related"]) {
      // A related location needs a URI, so a note without a file is added to the message on a line
      // of its own, and the others go into `related`.
      if (n["file"].is_null()) {
        messaggio += "\nnota: " + n["message"].get<std::string>();
      } else {
        correlate.push_back({{"uri", uri(n["file"])}, {"start", inizio(n)}, {"message", n["message"]}});
      }
    }
    d["message"] = messaggio;
    d["related"] = correlate;
    per_uri[uri(j["file"])].push_back(d);
  }
  return per_uri;
}

// The published diagnostics in the same form: ranges by their start.
json senza_fine(const json& diagnostiche) {
  json fuori = json::array();
  for (const auto& d : diagnostiche) {
    json c = {{"start", d["range"]["start"]}, {"severity", d["severity"]}, {"code", d["code"]},
              {"source", d["source"]},        {"message", d["message"]},   {"related", json::array()}};
    // The server may leave `relatedInformation` out when there are no notes. The default makes
    // that the same as an empty list, which is what `come_controlla` builds.
    for (const auto& r : d.value("relatedInformation", json::array())) {
      c["related"].push_back({{"uri", r["location"]["uri"]},
                              {"start", r["location"]["range"]["start"]},
                              {"message", r["message"]}});
    }
    fuori.push_back(c);
  }
  return fuori;
}

class ComeControlla : public ::testing::TestWithParam<Sbaglio> {};

TEST_P(ComeControlla, TheSameErrorsWarningsAndNotes) {
  const Sbaglio& s = GetParam();
  // One of the two texts is changed and the other taken as it is, so whatever is found comes from
  // the one mistake of the case.
  const std::string l = s.nella_linea ? sostituisci(linea(), s.cerca, s.metti) : linea();
  const std::string sv = s.nella_linea ? servizio() : sostituisci(servizio(), s.cerca, s.metti);
  Sessione sessione;
  sessione.apri(uri_linea, l);
  sessione.apri(uri_servizio, sv);
  sessione.passa(0);
  const auto attese = come_controlla(l, sv);
  EXPECT_EQ(senza_fine(sessione.ultime(uri_linea)), attese.at(uri_linea));
  EXPECT_EQ(senza_fine(sessione.ultime(uri_servizio)), attese.at(uri_servizio));
  // If both sides were empty the comparisons above would pass without showing anything. A
  // replacement that turned out to be harmless is caught here.
  EXPECT_FALSE(attese.at(uri_linea).empty() && attese.at(uri_servizio).empty())
      << "a mistake that says nothing";
}

// The cases reach different outcomes: keywords nobody knows, a missing value, a letter O inside a
// number, cells already taken, text after `[fine]`. A signal at 0 m gives cell 0 / 50 + 1 = 1, and
// a sign moved to 10750 m meets the one already in cell 216.
const Sbaglio sbagli[] = {
    {"stazione scritta male", false, "stazione,   12750", "stazone,   12750"},
    {"riga spezzata", false, "velocita,    7150,   105", "velocita,    7150"},
    {"cartello su cella occupata", true, "cartello_indicatore,  10950", "cartello_indicatore,  10750"},
    {"posizione negativa nella linea", true, "pendenza,  5000", "pendenza,  -5000"},
    {"stazione troppo vicina", false, "stazione,    7200", "stazione,    5000"},
    {"segnale nella cella 1", false, "segnale,    6000", "segnale,    0"},
    {"numero illeggibile", false, "segnale,    7600", "segnale,    76O0"},
    {"riga tagliata in fondo", false, "[fine]\r\n", "[fine]\r\nsegnale, 30000, 2\r\n"},
    {"segnale sul cartello della linea", false, "segnale,   11050", "segnale,   10750"},
    {"senza generale", true, "[generale]", "[gen]"},
};

// The suffix of a test name may hold letters, digits and underscores, so `segnale nella cella 1`
// becomes `segnale_nella_cella_1`. Two cases whose names differ just in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Tabella, ComeControlla, ::testing::ValuesIn(sbagli), [](const auto& info) {
  std::string nome;
  // The cast below is needed because `std::isalnum` is undefined for a negative `char`, which a
  // letter with an accent can be.
  for (const char c : std::string(info.param.nome))
    nome += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return nome;
});

TEST(Diagnostiche, DebouncedAndOnlyForTheLatestVersion) {
  Sessione s;
  s.disco.file[percorso_servizio] = servizio();
  s.apri(uri_linea, linea());
  s.passa(0);
  s.uscite.clear();
  // "pendenza,  5000" is line 38: misspelled, then misspelled otherwise.
  s.cambia(uri_linea, 2, {{{"range", intervallo(38, 8, 38, 8)}, {"text", "z"}}});
  s.passa(100);
  // The two edits of one message apply in turn: `pendenzaz`, `Pendenzaz`, `Pxndenzaz`. Coming at
  // 100 ms they start the wait afresh, so the compile is due at 250 ms.
  s.cambia(uri_linea, 3,
           {{{"range", intervallo(38, 0, 38, 1)}, {"text", "P"}},
            {{"range", intervallo(38, 1, 38, 2)}, {"text", "x"}}});
  // The clock now stands at 200 ms, past the 150 ms of the first edit. A server that did not
  // restart the wait would have published by now.
  s.passa(100);
  EXPECT_TRUE(s.pubblicate(uri_linea).empty()) << "published inside the wait after the last change";
  // To 249 ms, one short of the wait; the single millisecond after it reaches 250 and brings the
  // publication.
  s.passa(49);
  EXPECT_TRUE(s.pubblicate(uri_linea).empty());
  s.passa(1);
  const auto p = s.pubblicate(uri_linea);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0]["version"], 3);
  ASSERT_EQ(p[0]["diagnostics"].size(), 1u);
  // The first 24 characters end inside `ignorato`. They show that all three letters were applied,
  // without depending on the remedy the rest of the message may suggest.
  EXPECT_EQ(p[0]["diagnostics"][0]["message"].get<std::string>().substr(0, 24), "campo `Pxndenzaz` ignora");
  // Nothing more until the next change.
  s.passa(10000);
  EXPECT_EQ(s.pubblicate(uri_linea).size(), 1u);
}

TEST(Diagnostiche, AStreamOfEditsWithoutPauseIsCompiledEverySecond) {
  Sessione s;
  s.disco.file[percorso_servizio] = servizio();
  s.apri(uri_linea, linea());
  s.passa(0);
  s.uscite.clear();
  for (int v = 2; v <= 12; ++v) {
    // An edit that inserts nothing still counts as a change and restarts the wait. Coming every
    // 100 ms, the edits leave no pause of 150 ms, so the limit of one second is what brings on a
    // compile.
    s.cambia(uri_linea, v, {{{"range", intervallo(0, 0, 0, 0)}, {"text", ""}}});
    s.passa(100);
  }
  // Edits at 0, 100, ... 1000 ms: the one of 1000 ms comes when the second
  // since the first is over, so the compile at 1000 ms is of version 11 or 12.
  const auto p = s.pubblicate(uri_linea);
  // The loop ends at 1100 ms. If the compile at 1000 ms took version 11, the edit of version 12
  // would be due at 1150 ms, after the end, so a second publication is not expected.
  ASSERT_EQ(p.size(), 1u);
  EXPECT_GE(p[0]["version"].get<int>(), 11);
}

TEST(Diagnostiche, AMessageWithAMalformedEditChangesNothing) {
  Sessione s;
  s.disco.file[percorso_servizio] = servizio();
  s.apri(uri_linea, linea());
  s.passa(0);
  // The first edit is good and the second has no `text`. The message must be taken whole or not at
  // all, or the editor's text and the server's would differ.
  s.cambia(uri_linea, 2,
           {{{"range", intervallo(38, 8, 38, 8)}, {"text", "z"}}, {{"range", intervallo(1, 0, 1, 0)}}});
  s.passa(1000);
  EXPECT_EQ(s.pubblicate(uri_linea).size(), 1u);
  // An empty edit forces a new compile of what the server really holds. A `z` left over from the
  // refused message would show up as an ignored field.
  s.cambia(uri_linea, 3, {{{"range", intervallo(1, 0, 1, 0)}, {"text", ""}}});
  s.passa(1000);
  EXPECT_EQ(s.ultime(uri_linea), json::array()) << "the half-applied edit stayed";
}

TEST(Diagnostiche, ATextTooLargeOrEditedTooMuchIsNoLongerFollowed) {
  OpzioniServer o;
  // Ten bytes of room: the misspelled text opened below is one byte longer than `linea()` and
  // fits. Eleven spaces more then make it twelve longer, which does not.
  o.testo_massimo = linea().size() + 10;
  // The work of a message is bounded in bytes walked, here twenty times the length of the text,
  // because each edit has to find its position from the line and column.
  o.lavoro_massimo = 20 * linea().size();
  Sessione s(true, o);
  s.disco.file[percorso_servizio] = servizio();
  s.apri(uri_linea, sostituisci(linea(), "pendenza,  5000", "pendenzza,  5000"));
  s.passa(0);
  EXPECT_EQ(s.ultime(uri_linea).size(), 1u);
  // Eleven bytes more than the limit.
  s.cambia(uri_linea, 2, {{{"range", intervallo(0, 0, 0, 0)}, {"text", std::string(11, ' ')}}});
  s.passa(1000);
  // When a text is given up its old diagnostics are cleared, so that the editor does not go on
  // showing warnings that no longer follow the text.
  EXPECT_EQ(s.ultime(uri_linea), json::array());
  ASSERT_EQ(s.messaggi().size(), 1u);
  EXPECT_NE(s.messaggi()[0].find("non è più controllato"), std::string::npos) << s.messaggi()[0];
  // Edits of a text not followed change nothing; the whole text brings it back.
  s.cambia(uri_linea, 3, {{{"range", intervallo(0, 0, 0, 11)}, {"text", ""}}});
  s.passa(1000);
  EXPECT_EQ(s.ultime(uri_linea), json::array());
  // An element without a `range` does not depend on the earlier content, so the server can start
  // again from it.
  s.cambia(uri_linea, 4,
           {{{"text", textio::from_cp1252(sostituisci(linea(), "pendenza,  5000", "pendenzza,  5000"))}}});
  s.passa(1000);
  EXPECT_EQ(s.ultime(uri_linea).size(), 1u);
  // Thirty edits in one message walk more than twenty texts.
  json trenta = json::array();
  for (int i = 0; i < 30; ++i) trenta.push_back({{"range", intervallo(0, 0, 0, 0)}, {"text", ""}});
  s.cambia(uri_linea, 5, trenta);
  s.passa(1000);
  EXPECT_EQ(s.ultime(uri_linea), json::array());
  EXPECT_NE(s.messaggi().back().find("troppe modifiche in un messaggio"), std::string::npos);
  EXPECT_EQ(s.hover(uri_linea, 38, 1), nullptr);
}

// The open texts together stay within their bound: one that would pass it
// is not followed, and a partner on the disk that would is taken as absent.
TEST(Diagnostiche, TheOpenTextsAndTheirPartnersStayWithinTheirBound) {
  OpzioniServer o;
  // Room for the route and half of the service: either fits alone, both together do not.
  o.testi_massimi = linea().size() + servizio().size() / 2;
  Sessione s(true, o);
  s.disco.file[percorso_servizio] = servizio();
  s.apri(uri_linea, linea());
  s.passa(0);
  // Its partner on the disk does not fit beside it, and is not read.
  ASSERT_FALSE(s.messaggi().empty());
  EXPECT_NE(s.messaggi().back().find("Vela_Colle Ombra_40318-.txt: con i testi aperti supererebbe"),
            std::string::npos)
      << s.messaggi().back();
  s.apri(uri_servizio, servizio());
  s.passa(0);
  EXPECT_NE(s.messaggi().back().find("i testi aperti supererebbero"), std::string::npos)
      << s.messaggi().back();
  EXPECT_EQ(s.ultime(uri_servizio), json::array());
  // Closing the route makes room: the whole service text comes back.
  s.chiudi(uri_linea);
  // The service was refused when it was opened, so the server has no text to apply ranges to. The
  // whole text is sent, as after a text grown too large.
  s.cambia(uri_servizio, 2, {{{"text", textio::from_cp1252(servizio())}}});
  s.passa(1000);
  EXPECT_EQ(s.ultime(uri_servizio), json::array());
  // An empty list of diagnostics would also be seen for a text not followed. The hover tells the
  // two apart: it needs the text.
  EXPECT_NE(s.hover(uri_servizio, 37, 1), nullptr);
}

// Both texts of a pair open: the compile holds both, and an edit of either
// takes its text back while the other stays where it is.
TEST(Diagnostiche, EditingEitherTextOfAPairWhileTheCompileHoldsBoth) {
  Sessione s;
  s.apri(uri_linea, sostituisci(linea(), "pendenza,  5000", "pendenzza,  5000"));
  s.apri(uri_servizio, servizio());
  s.passa(0);
  EXPECT_EQ(s.ultime(uri_linea).size(), 1u);
  s.cambia(
      uri_servizio, 2,
      {{{"text", textio::from_cp1252(sostituisci(servizio(), "stazione,   12750", "stazone,   12750"))}}});
  s.passa(1000);
  EXPECT_EQ(s.ultime(uri_servizio).size(), 1u);
  // Both texts change before the next compile, the route by an empty edit and the service as a
  // whole. The route must keep its misspelling through this and the service must lose its own.
  s.cambia(uri_linea, 3, {{{"range", intervallo(0, 0, 0, 0)}, {"text", ""}}});
  s.cambia(uri_servizio, 3, {{{"text", textio::from_cp1252(servizio())}}});
  s.passa(1000);
  EXPECT_EQ(s.ultime(uri_linea).size(), 1u);
  EXPECT_EQ(s.ultime(uri_servizio), json::array());
  // One hover in each text shows that both can still be read after going into the compile and
  // coming back twice.
  EXPECT_NE(s.hover(uri_servizio, 37, 1), nullptr);
  EXPECT_NE(s.hover(uri_linea, 40, 1), nullptr);
}

TEST(Diagnostiche, EditsInUtf16ColumnsAndCharactersTheCodePageLacks) {
  Sessione s;
  s.disco.file[percorso_servizio] = servizio();
  s.apri(uri_linea, linea());
  s.passa(0);
  // Line 59: "cartello_indicatore,  10750,   (VELA SMISTAMENTO)".
  s.cambia(uri_linea, 2,
           {{{"range", intervallo(59, 31, 59, 49)}, {"text", "(CITTÀ \xF0\x9F\x98\x80 \xE2\x86\x92)"}}});
  // After "(CITTÀ 😀 →)": 31 + 12 code units.
  s.cambia(uri_linea, 3, {{{"range", intervallo(59, 43, 59, 43)}, {"text", ", x"}}});
  s.passa(150);
  const json d = s.ultime(uri_linea);
  ASSERT_EQ(d.size(), 3u) << d.dump(1);
  EXPECT_EQ(d[0]["code"], "campo-ignorato");
  // The comma lands at column 43, the space at 44 and the `x` at 45, so the ignored field is 45 to
  // 46.
  EXPECT_EQ(d[0]["range"], intervallo(59, 45, 59, 46));
  EXPECT_EQ(d[1]["code"], "carattere-non-cp1252");
  // Seven units come before the emoji, so it starts at 31 + 7 = 38 and ends at 40. The space at 40
  // puts the arrow at 41 to 42.
  EXPECT_EQ(d[1]["range"], intervallo(59, 38, 59, 40));
  EXPECT_EQ(d[1]["severity"], 1);
  EXPECT_EQ(d[2]["range"], intervallo(59, 41, 59, 42));
  EXPECT_NE(d[2]["message"].get<std::string>().find("U+2192"), std::string::npos);
  // The whole text replaced at once.
  s.cambia(uri_linea, 4, {{{"text", textio::from_cp1252(linea())}}});
  s.passa(150);
  EXPECT_EQ(s.ultime(uri_linea), json::array());
}

TEST(Diagnostiche, TheOpenBufferOfThePartnerIsCompiledNotTheDisk) {
  Sessione s;
  // On the disk the service puts a signal on the route's sign; in the
  // editor it does not.
  s.disco.file[percorso_servizio] = sostituisci(servizio(), "segnale,   11050", "segnale,   10750");
  s.apri(uri_servizio, servizio());
  s.apri(uri_linea, linea());
  s.passa(0);
  EXPECT_EQ(s.ultime(uri_servizio), json::array());
  // Moving the sign onto a signal of the open service: the service's error.
  s.cambia(uri_linea, 2, {{{"range", intervallo(59, 22, 59, 27)}, {"text", "11050"}}});
  s.passa(150);
  const json d = s.ultime(uri_servizio);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]["code"], "codice-16");
  EXPECT_EQ(d[0]["relatedInformation"][0]["location"]["uri"], uri_linea);
}

TEST(Diagnostiche, ClosedTextsAreCleared) {
  Sessione s;
  // The disk has the same mistake as the editor. The clearing after `didClose` therefore does not
  // come from a corrected text.
  s.disco.file[percorso_servizio] = sostituisci(servizio(), "segnale,   23200", "segnal,   23200");
  s.apri(uri_linea, linea());
  s.apri(uri_servizio, s.disco.file[percorso_servizio]);
  s.passa(0);
  EXPECT_EQ(s.ultime(uri_servizio).size(), 1u);
  s.chiudi(uri_servizio);
  s.passa(0);
  EXPECT_EQ(s.ultime(uri_servizio), json::array());
  s.chiudi(uri_linea);
  s.passa(0);
  EXPECT_EQ(s.ultime(uri_linea), json::array());
  // With both texts closed nothing may be left waiting, so ten seconds more must not add to this
  // count.
  const auto n = s.notifiche("textDocument/publishDiagnostics").size();
  s.passa(10000);
  EXPECT_EQ(s.notifiche("textDocument/publishDiagnostics").size(), n);
}

TEST(Coppie, ARouteWithoutServiceIsCheckedAloneAndSaysSoOnce) {
  Sessione s;
  s.apri(uri_linea, sostituisci(linea(), "pendenza,  5000", "pendenzza,  5000"));
  s.passa(0);
  const json d = s.ultime(uri_linea);
  // The compile of a route without a service also finds faults that belong to the absent text.
  // They must be held back, leaving the one warning about the route's own line.
  ASSERT_EQ(d.size(), 1u) << "what belongs to the missing service is shown: " << d.dump(1);
  EXPECT_EQ(d[0]["code"], "campo-ignorato");
  ASSERT_EQ(s.messaggi().size(), 1u);
  EXPECT_NE(s.messaggi()[0].find("nessun testo del servizio"), std::string::npos) << s.messaggi()[0];
  // Type 3 is an information, not a warning or an error: a route without a service is a normal
  // state while an author is working.
  EXPECT_EQ(s.notifiche("window/showMessage")[0]["type"], 3);
  // The empty edit makes the pair compile again, which shows that the message is tied to its first
  // occurrence and not to each compile.
  s.cambia(uri_linea, 2, {{{"range", intervallo(0, 0, 0, 0)}, {"text", ""}}});
  s.passa(150);
  EXPECT_EQ(s.pubblicate(uri_linea).size(), 2u);
  EXPECT_EQ(s.messaggi().size(), 1u) << "said twice";
  EXPECT_TRUE(s.pubblicate(uri_servizio).empty());
}

TEST(Coppie, AServiceWithoutRouteIsCheckedAgainstAnEmptyRoute) {
  Sessione s;
  s.apri(uri_servizio, sostituisci(servizio(), "segnale,   23200", "segnal,   23200"));
  s.passa(0);
  const json d = s.ultime(uri_servizio);
  ASSERT_EQ(d.size(), 1u) << d.dump(1);
  EXPECT_EQ(d[0]["code"], "campo-ignorato");
  EXPECT_EQ(d[0]["range"]["start"], posizione(37, 0));
  ASSERT_EQ(s.messaggi().size(), 1u);
  EXPECT_NE(s.messaggi()[0].find("nessun testo della linea Vela_Colle Ombra_linea.txt"), std::string::npos);
  EXPECT_TRUE(s.pubblicate(uri_linea).empty());
  // The signal lands in its cell all the same.
  const json h = s.hover(uri_servizio, 36, 2);
  EXPECT_NE(h["contents"]["value"].get<std::string>().find("**Cella 305**"), std::string::npos);
}

TEST(Coppie, TheRouteOnTheDiskIsFoundByItsName) {
  Sessione s;
  s.disco.file[percorso_linea] = sostituisci(linea(), "pendenza,  5000", "pendenzza,  5000");
  // A correct route of the same name in another folder. Had the server taken this one, the single
  // warning expected for `uri_linea` would be missing.
  s.disco.file["/altrove/Vela_Colle Ombra_linea.txt"] = linea();
  s.apri(uri_servizio, servizio());
  s.passa(0);
  EXPECT_TRUE(s.messaggi().empty());
  EXPECT_EQ(s.ultime(uri_servizio), json::array());
  // The route was not opened, yet its finding is published under the URI made from its path, space
  // and all.
  EXPECT_EQ(s.ultime(uri_linea).size(), 1u);
}

TEST(Coppie, TwoServicesOfOneRoute) {
  Sessione s;
  const std::string altro = "/lavoro/Vela/Vela_Colle Ombra_50000-.txt";
  s.disco.file[percorso_servizio] = servizio();
  s.disco.file[altro] = servizio();
  s.apri(uri_linea, linea());
  s.passa(0);
  ASSERT_EQ(s.messaggi().size(), 1u);
  // With two services to choose from the message has to say which one was used, since the findings
  // depend on it.
  EXPECT_NE(s.messaggi()[0].find("compilata con Vela_Colle Ombra_40318-.txt"), std::string::npos)
      << s.messaggi()[0];
  // Each service, opened, is compiled with the route.
  s.apri("file:///lavoro/Vela/Vela_Colle%20Ombra_50000-.txt",
         sostituisci(servizio(), "segnale,   11050", "segnale,   10750"));
  s.passa(0);
  EXPECT_EQ(s.ultime("file:///lavoro/Vela/Vela_Colle%20Ombra_50000-.txt").size(), 1u);
}

// Each such text is logged; the first one with a file name is also shown,
// once, so that the author learns why nothing is checked.
TEST(Coppie, ANameThatIsNoTextIsNotChecked) {
  Sessione s;
  // A text without a file name yet is logged but not shown, so the one window is about `note.txt`,
  // and `altre_note.txt` after it is logged without another.
  s.apri("untitled:Untitled-1", "x");
  s.apri("file:///lavoro/note.txt", "lunghezza percorso, 1\r\n");
  s.apri("file:///lavoro/altre_note.txt", "x");
  s.passa(0);
  EXPECT_TRUE(s.notifiche("textDocument/publishDiagnostics").empty());
  ASSERT_EQ(s.messaggi().size(), 1u) << "one window, not one for every plain text the editor opens";
  EXPECT_EQ(s.messaggi()[0],
            "note.txt: il nome non dice quale testo è (NOME_linea.txt per la linea, NOME_TRENO-.txt per il "
            "servizio): non è controllato");
  const auto log = s.notifiche("window/logMessage");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_NE(log[0]["message"].get<std::string>().find("il nome non dice quale testo è"), std::string::npos);
  // Requests on a text that is not checked still get ordinary empty answers, null for the hover
  // and an empty list for the symbols, because an editor asks for these without being told to.
  EXPECT_EQ(s.hover("file:///lavoro/note.txt", 0, 0), nullptr);
  EXPECT_EQ(s.richiedi("textDocument/documentSymbol",
                       {{"textDocument", {{"uri", "file:///lavoro/note.txt"}}}})["result"],
            json::array());
}

// ----------------------------------------------------------------- hover

TEST(Hover, ASignalLineSaysItsKindItsCellAndWhoElseWroteThere) {
  Sessione s;
  s.apri(uri_linea, linea());
  s.apri(uri_servizio, servizio());
  // "segnale,   15200,   2, 3, 1,  1, 0,    2,  2,1,1, 230", line 37.
  const json h = s.hover(uri_servizio, 36, 3);
  EXPECT_EQ(h["range"], intervallo(36, 0, 36, 7));
  EXPECT_EQ(h["contents"]["kind"], "markdown");
  EXPECT_EQ(h["contents"]["value"],
            R"(**segnale** (testo del servizio): un segnale, con quattro celle di ripetizione davanti.

Scritta `segnale`, seguita da valori:

1. `posizione` (m, intero a 32 bit): posizione del segnale (cella posizione / 50 + 1)
2. `sx` (intero a 32 bit): codice del gruppo sinistro, da 0 a 2
3. `s1` (intero a 32 bit): prima cifra del gruppo sinistro
4. `s2` (intero a 32 bit): seconda cifra del gruppo sinistro
5. `s3` (intero a 32 bit): terza cifra del gruppo sinistro
6. `rapp` (intero a 32 bit): cifra conservata con il codice della coppia
7. `dx` (intero a 32 bit): codice del gruppo destro, da 0 a 2
8. `d1` (intero a 32 bit): prima cifra del gruppo destro
9. `d2` (intero a 32 bit): seconda cifra del gruppo destro
10. `d3` (intero a 32 bit): terza cifra del gruppo destro
11. `tempo` (intero a 32 bit): tempo del segnale, solo con sx 2: 0 o da 101 a 255

**Cella 305**, da 15250 m: vi sta un segnale.

| membro della cella 305 | valore | scritto da |
|---|---|---|
| `tipo_cella` | 1 (cella_segnale) | questa riga |
| `valore_1` | 32 | questa riga |
| `valore_2` | 11 | questa riga |
| `valore_3` | 11 | questa riga |
| `valore_4` | 8 | questa riga |
| `tempo_segnale` | 230 | questa riga |
| `limite_velocita` | 21 | velocita (Vela_Colle Ombra_40318-.txt:16) |
| `valore_pendenza` | 109 | pendenza (Vela_Colle Ombra_linea.txt:42) |
| `coeff_aderenza` | 85 | aderenza (Vela_Colle Ombra_40318-.txt:10) |

Scrive anche le celle 303, 301, 299, 297.
)");
  // Diagnostics went out before the answer that needed the compile.
  EXPECT_EQ(s.pubblicate(uri_servizio).size(), 1u);
}

struct CasoHover {
  const char* nome;
  bool servizio;
  int riga, colonna;
  // The order matters: each piece is sought after the end of the one before it.
  std::vector<std::string> contiene;  // pieces of the Markdown, in order
};

TEST(Hover, EveryKindOfField) {
  const CasoHover casi[] = {
      {"valore con unità",
       true,
       36,
       13,
       {"**segnale**, valore 1 di 11: `posizione` (m, intero a 32 bit)", "Letto: **15200 m**",
        "**Cella 305**"}},
      {"valore senza unità", true, 36, 20, {"valore 2 di 11: `sx`", "Letto: **2**"}},
      {"testo di una stazione",
       true,
       19,
       75,
       {"valore 17 di 17: `nome_stazione` (testo)", "Letto: **\"VELA PONENTALE\"**",
        "Scrive nel record 1:", "`nome_stazione`"}},
      {"riga di profilo",
       true,
       14,
       2,
       {"**velocita**", "**Celle da 90 a 142**, da 4500 m a 7150 m",
        "| `limite_velocita` | 14 | questa riga |"}},
      {"riga del treno", true, 1, 2, {"**numero vetture**", "Scrive nel record 84: `posizione_stazione`."}},
      {"intestazione", true, 18, 3, {"`[stazioni]`: intestazione di sezione."}},
      {"parola chiave della linea", false, 1, 3, {"**lunghezza percorso** (testo della linea)"}},
      {"cartello",
       false,
       59,
       2,
       {"**cartello_indicatore**", "**Cella 216**, da 10800 m: vi sta un cartello", "Scrive nel record 80:"}},
  };
  Sessione s;
  s.apri(uri_linea, linea());
  s.apri(uri_servizio, servizio());
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    const json h = s.hover(c.servizio ? uri_servizio : uri_linea, c.riga, c.colonna);
    ASSERT_TRUE(h.is_object());
    const std::string testo = h["contents"]["value"];
    std::size_t da = 0;
    for (const auto& pezzo : c.contiene) {
      const auto at = testo.find(pezzo, da);
      EXPECT_NE(at, std::string::npos) << "missing: " << pezzo << "\nin:\n" << testo;
      // Moves on past a piece that was found. After a miss the place stays, so the pieces that
      // follow are still looked for and one failure does not hide the others.
      if (at != std::string::npos) da = at + pezzo.size();
    }
  }
  // Between fields and past the end there is nothing to say.
  EXPECT_EQ(s.hover(uri_servizio, 36, 8), nullptr);
  EXPECT_EQ(s.hover(uri_servizio, 500, 0), nullptr);
}

TEST(Hover, AFieldNoKeywordRecognisesAndLinesTheCompileNeverRead) {
  Sessione s;
  s.apri(uri_linea, linea());
  // A refusal at line 33 ("76O0"): the compile reads no further.
  s.apri(uri_servizio,
         sostituisci(sostituisci(servizio(), "segnale,    7600", "segnale,    76O0"), "sabbia", "sabia"));
  const std::string ignorato = s.hover(uri_servizio, 3, 1)["contents"]["value"];
  EXPECT_EQ(ignorato, "`sabia`: un campo che nessuna parola chiave riconosce: la riga non ha effetto.\n");
  const std::string dopo = s.hover(uri_servizio, 40, 3)["contents"]["value"];
  EXPECT_EQ(dopo.substr(0, 20), "**segnale** (testo d");
  EXPECT_NE(dopo.find("_La compilazione non ha letto questo campo._"), std::string::npos);
  const std::string valore = s.hover(uri_servizio, 40, 14)["contents"]["value"];
  EXPECT_NE(valore.find("valore 1 di 11: `posizione`"), std::string::npos);
  EXPECT_NE(valore.find("non ha letto"), std::string::npos);
}

// --------------------------------------------------------------- symbols

TEST(Simboli, SectionsWithTheirLines) {
  Sessione s;
  s.apri(uri_servizio, servizio());
  // Asked right after the opening, with no route and no step of the clock.
  const json r =
      s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", uri_servizio}}}})["result"];
  std::vector<std::pair<std::string, std::size_t>> sezioni;
  for (const auto& sezione : r) {
    EXPECT_EQ(sezione["kind"], 3);
    sezioni.push_back({sezione["name"], sezione["children"].size()});
  }
  // Sections without lines, `[codici]` and `[fine]`, are in the outline too, with no children.
  const std::vector<std::pair<std::string, std::size_t>> attese = {
      {"[generale]", 4},      {"[aderenze]", 6}, {"[vel_limite]", 5}, {"[stazioni]", 8},
      {"[rallentamenti]", 2}, {"[segnali]", 12}, {"[codici]", 0},     {"[fine]", 0}};
  EXPECT_EQ(sezioni, attese);
  const json& stazioni = r[3];
  // A section runs from its heading to the end of its last line: heading on 18, then eight
  // stations on 19 to 26.
  EXPECT_EQ(stazioni["range"], intervallo(18, 0, 26, 83));
  const json& prima = stazioni["children"][0];
  EXPECT_EQ(prima["name"], "VELA PONENTALE");
  EXPECT_EQ(prima["detail"], "stazione a 4500 m");
  EXPECT_EQ(prima["kind"], 5);
  EXPECT_EQ(prima["range"], intervallo(19, 0, 19, 86));
  // The selection is the keyword alone, the eight letters of `stazione`, and lies inside the full
  // range as the protocol requires.
  EXPECT_EQ(prima["selectionRange"], intervallo(19, 0, 19, 8));
  const json& segnale = r[5]["children"][5];
  EXPECT_EQ(segnale["name"], "segnale 15200 m");
  // The position is already in the name, so the detail has the values after it, with the spacing
  // of the source evened out.
  EXPECT_EQ(segnale["detail"], "2, 3, 1, 1, 0, 2, 2, 1, 1, 230");
  EXPECT_EQ(segnale["kind"], 24);
  EXPECT_EQ(r[0]["children"][3]["name"], "orologio 9 54 30");
  EXPECT_EQ(r[4]["children"][0]["name"], "rallentamento 20700 m");
}

TEST(Simboli, TheRouteTextAndAMistakeThatStopsTheCompile) {
  Sessione s;
  // A letter O in the number makes the compile refuse this line. The outline must not depend on
  // how far the compile came.
  s.apri(uri_linea, sostituisci(linea(), "pendenza,  5000,   5", "pendenza,  5O00,   5"));
  const json r =
      s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", uri_linea}}}})["result"];
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0]["children"][0]["name"], "lunghezza percorso 40000 m");
  EXPECT_EQ(r[0]["children"][0]["kind"], 7);
  EXPECT_EQ(r[1]["name"], "[curve]");
  ASSERT_EQ(r[1]["children"].size(), 26u);
  EXPECT_EQ(r[1]["children"][0]["name"], "curvad2 500 m");
  EXPECT_EQ(r[1]["children"][0]["kind"], 12);
  // Lines after the refusal are in the outline all the same.
  EXPECT_EQ(r[2]["children"].size(), 13u);
  // The sign's own text serves as its name because many signs share the keyword, which moves to
  // the detail with the position.
  EXPECT_EQ(r[5]["children"][2]["name"], "(CIPPO KM)( 24.929 )");
  EXPECT_EQ(r[5]["children"][2]["detail"], "cartello_indicatore a 25000 m");
}

// ------------------------------------------------------------ completion

std::vector<std::string> etichette(const json& voci) {
  std::vector<std::string> e;
  for (const auto& v : voci) e.push_back(v["label"]);
  return e;
}

TEST(Completamento, KeywordsOfThePartAndSectionHeads) {
  Sessione s;
  // The three added lines become 51, 52 and 53: a keyword begun after two spaces, a heading begun,
  // and a line whose first comma is already typed.
  s.apri(uri_linea, sostituisci(linea(), "[montagne]\r\n", "[montagne]\r\n  mon\r\n[x\r\npendenza, 1\r\n"));
  s.apri(uri_servizio, servizio());
  const auto completa = [&](const std::string& uri, int riga, int colonna) {
    return s.richiedi("textDocument/completion",
                      {{"textDocument", {{"uri", uri}}}, {"position", posizione(riga, colonna)}})["result"];
  };
  const std::vector<std::string> sezioni_linea = {"[generale]", "[curve]",       "[pendenze]", "[montagne]",
                                                  "[cartelli]", "[indicazioni]", "[fine]"};
  // A copy of the headings, to which the keywords of the sections after `[generale]` are added.
  // The headings come first in every list of proposals that has both.
  auto oggetti = sezioni_linea;
  for (const char* k : {"pendenza", "curvad2", "montagna", "indicatori_vmax", "cartello_indicatore"})
    oggetti.push_back(k);
  auto generali = sezioni_linea;
  for (const char* k : {"lunghezza percorso", "progressiva chilometrica tre", "progressiva chilometrica due",
                        "progressiva chilometrica uno", "sfondo uno", "sfondo due", "sfondo tre",
                        "ripetizione segnali 4 codici"}) {
    generali.push_back(k);
  }
  // All keywords of the part are proposed although `mon` is typed; narrowing the list is left to
  // the editor.
  EXPECT_EQ(etichette(completa(uri_linea, 51, 5)), oggetti);
  EXPECT_EQ(etichette(completa(uri_linea, 3, 0)), generali);
  // Before the first heading there is no section yet, so `[generale]` is all that can come.
  EXPECT_EQ(etichette(completa(uri_linea, 0, 0)), std::vector<std::string>{"[generale]"});
  EXPECT_EQ(etichette(completa(uri_linea, 52, 2)), sezioni_linea);
  EXPECT_EQ(completa(uri_linea, 53, 10), json::array()) << "after a comma come values";
  auto servizio_voci = std::vector<std::string>{"[generale]",      "[aderenze]", "[vel_limite]", "[stazioni]",
                                                "[rallentamenti]", "[segnali]",  "[codici]",     "[fine]"};
  for (const char* k : {"percentuale massa frenata", "numero vetture", "velocita", "aderenza", "orologio",
                        "sabbia", "segnale", "rallentamento", "abbattimento", "stazione"}) {
    servizio_voci.push_back(k);
  }
  EXPECT_EQ(etichette(completa(uri_servizio, 36, 3)), servizio_voci);
  // The typed part is replaced.
  const json voce = completa(uri_linea, 51, 5)[7];
  EXPECT_EQ(voce["label"], "pendenza");
  EXPECT_EQ(voce["kind"], 14);
  // The replaced stretch begins at column 2, after the indentation, and ends at the cursor.
  // Accepting the proposal thus gives `  pendenza`, not `  monpendenza`.
  EXPECT_EQ(voce["textEdit"], json({{"range", intervallo(51, 2, 51, 5)}, {"newText", "pendenza"}}));
  EXPECT_EQ(voce["detail"], "la pendenza in vigore da una posizione fino alla riga seguente");
}

// ------------------------------------------------------------- live preview

// A preview that says where it would be, and what it was asked.
class AnteprimeFinte : public Anteprime {
 public:
  // Keeps the four strings in the order of the call, which the test compares as one vector, and
  // succeeds each time with a fixed address.
  std::optional<std::string> avvia(const std::string& linea, const std::string& servizio,
                                   const std::string& scenario, const std::string& treno,
                                   std::string&) override {
    chieste.push_back({linea, servizio, scenario, treno});
    return "http://127.0.0.1:4321/gettone/";
  }
  std::vector<std::vector<std::string>> chieste;
};

TEST(Anteprima, AClientThatShowsDocumentsIsOfferedThePreviewOfAPairAndShownItsPage) {
  // Declared before the session, which gets a pointer to it, so that it is still there when the
  // server is destroyed.
  AnteprimeFinte anteprime;
  // The command is offered on two conditions: a preview object is given and the client declares
  // that it can show documents. The next test leaves out the second.
  Sessione s(true, {}, &anteprime, {{"window", {{"showDocument", {{"support", true}}}}}});
  EXPECT_EQ(s.capacita()["executeCommandProvider"]["commands"],
            json::array({"scenario.decompila", comando_anteprima}));
  s.disco.file[percorso_servizio] = servizio();
  s.apri(uri_linea, linea());
  const json r =
      s.richiedi("workspace/executeCommand", {{"command", comando_anteprima}, {"arguments", {uri_linea}}});
  EXPECT_EQ(r["result"]["uri"], "http://127.0.0.1:4321/gettone/") << r.dump();
  ASSERT_EQ(anteprime.chieste.size(), 1u);
  // The names supply the last two: `Vela_Colle Ombra` is what stands before `_linea.txt`, and
  // `40318` what the service's file name adds to it.
  EXPECT_EQ(anteprime.chieste[0],
            (std::vector<std::string>{percorso_linea, percorso_servizio, "Vela_Colle Ombra", "40318"}));
  std::vector<json> mostrate;
  for (const auto& m : s.uscite) {
    if (m.value("method", "") == "window/showDocument") mostrate.push_back(m);
  }
  ASSERT_EQ(mostrate.size(), 1u);
  EXPECT_EQ(mostrate[0]["params"], json({{"uri", "http://127.0.0.1:4321/gettone/"}, {"external", true}}));
  EXPECT_TRUE(mostrate[0].contains("id")) << "a request of the server's own";
  // The client's answer is taken quietly.
  const std::size_t prima = s.uscite.size();
  // A message with an id and no method is refused as malformed elsewhere. The `result` marks this
  // one as an answer to the server's own request, and answering it would confuse the client.
  s.manda({{"jsonrpc", "2.0"}, {"id", mostrate[0]["id"]}, {"result", {{"success", true}}}});
  EXPECT_EQ(s.uscite.size(), prima);

  // A route text with no service beside it has no pair to preview.
  s.disco.file.erase(percorso_servizio);
  s.chiudi(uri_linea);
  s.apri(uri_linea, linea());
  const json senza =
      s.richiedi("workspace/executeCommand", {{"command", comando_anteprima}, {"arguments", {uri_linea}}});
  EXPECT_EQ(senza["error"]["code"], errore_rpc::invalid_params) << senza.dump();
}

TEST(Anteprima, AClientThatCannotShowADocumentIsNotOfferedIt) {
  AnteprimeFinte anteprime;
  Sessione s(true, {}, &anteprime);
  EXPECT_EQ(s.capacita()["executeCommandProvider"]["commands"], json::array({"scenario.decompila"}));
  s.disco.file[percorso_servizio] = servizio();
  s.apri(uri_linea, linea());
  const json r =
      s.richiedi("workspace/executeCommand", {{"command", comando_anteprima}, {"arguments", {uri_linea}}});
  EXPECT_EQ(r["error"]["code"], errore_rpc::invalid_params) << "a command it does not offer";
  // The refusal must come before the preview is asked: an answer with an error is not enough if
  // something was started all the same.
  EXPECT_TRUE(anteprime.chieste.empty());
}

}  // namespace
}  // namespace scenario::tool::lsp

namespace scenario::tool::lsp {
namespace {

// ------------------------------------------------------------- commands

TEST(Comandi, DecompilaGivesTheTextsOfTheCompiledSetInAFolder) {
  Sessione s;
  // The loop goes over a data member of the temporary result, which keeps the whole result alive
  // until the loop ends. Through a function returning a reference it would not.
  for (const auto& [nome, bytes] : testing::compila(testing::testo_linea_predefinito().c_str(),
                                                    testing::testo_servizio_predefinito().c_str())
                                       .file_scritti) {
    s.disco.file["/set/" + nome] = bytes;
  }
  const json r = s.richiedi("workspace/executeCommand",
                            {{"command", "scenario.decompila"}, {"arguments", {"file:///set"}}})["result"];
  ASSERT_TRUE(r.contains("linea")) << r.dump();
  EXPECT_EQ(r["linea"]["nome"], "Vela_Colle Ombra_linea.txt");
  EXPECT_EQ(r["servizio"]["nome"], "Vela_Colle Ombra_40318-.txt");
  EXPECT_EQ(r["senza_piano"], false);
  EXPECT_EQ(r["codice_errore"], 0);
  // The texts are the ones that give the set back.
  const auto di_nuovo = testing::compila(r["linea"]["testo"].get<std::string>().c_str(),
                                         r["servizio"]["testo"].get<std::string>().c_str());
  EXPECT_EQ(di_nuovo.dati.codice_errore, 0);
  // Compared inside `EXPECT_TRUE`, so that a failure does not print two binary files.
  EXPECT_TRUE(di_nuovo.file_scritti.at("Vela_Colle Ombra_40318.dat") ==
              s.disco.file.at("/set/Vela_Colle Ombra_40318.dat"));

  // Byte 15 * 300 = 4500 falls in cell 300, which the refusal places at 300 * 50 = 15000 m. The
  // file is changed after a first success, so the second command must read the folder again.
  s.disco.file["/set/Vela_Colle Ombra_40318.dat"][15 * 300] = 7;
  const json rifiuto = s.richiedi("workspace/executeCommand", {{"command", "scenario.decompila"},
                                                               {"arguments", {"file:///set"}}})["result"];
  // A set that cannot be turned back into texts is a normal `result` saying where it failed. An
  // unknown command, just below, is a protocol error instead.
  EXPECT_EQ(rifiuto["rifiuto"]["luogo"], "cella 300 (15000 m)");
  EXPECT_EQ(s.richiedi("workspace/executeCommand",
                       {{"command", "altro"}, {"arguments", json::array()}})["error"]["code"],
            errore_rpc::invalid_params);
}

}  // namespace
}  // namespace scenario::tool::lsp
