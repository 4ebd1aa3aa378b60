/*
 * Runs the language server's side of an editing session: it checks incoming messages, keeps the
 * open texts, compiles them in pairs of route and service text, and publishes the findings.
 * Notifications change the texts, mark paths as changed and set a deadline; when it passes, or
 * when a hover or code action needs a current compile, aggiorna finds the pairs, recompiles the
 * affected ones and publishes. A text's bytes move from its document into the analysis that
 * compiles it, so they must be given back before the text is edited or the analysis dropped.
 */
#include "lsp/lsp_server.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include <fmt/format.h>

#include "decompile/decompila.h"
#include "diagnostics/codifica_testi.h"
#include "lsp/lsp_presentazione.h"
#include "model/file_compilati.h"
#include "model/nomi_scenario.h"
#include "model/tabelle.h"
#include "textio/cp1252.h"

namespace scenario::tool::lsp {

using nlohmann::json;

namespace {

// A campo.inizio with this value marks a finding about the text as a whole: intervallo places it
// at the start and azioni offers nothing for it.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

// The route a service text without its own is compiled against: the longest
// the texts allow, with nothing on it, so every object of the service finds
// its cells free and in range.
constexpr const char* linea_sostituta = "[generale]\r\nlunghezza percorso,    1000000\r\n[fine]\r\n";

// Thrown by the readers of parameters below. richiesta answers it with invalid_params; in a
// notification, which has no answer, it ends up in the client's log.
class ParametriNonValidi : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Returns a reference into `o`, so `o` must outlive its use. A missing member and a parent that is
// not an object both throw.
const json& membro(const json& o, const char* nome) {
  if (!o.is_object()) throw ParametriNonValidi(fmt::format("\"{}\" atteso in un oggetto", nome));
  const auto it = o.find(nome);
  if (it == o.end()) throw ParametriNonValidi(fmt::format("manca \"{}\"", nome));
  return *it;
}

std::string stringa(const json& o, const char* nome) {
  const json& v = membro(o, nome);
  if (!v.is_string()) throw ParametriNonValidi(fmt::format("\"{}\" è una stringa", nome));
  return v.get<std::string>();
}

// The same, moved out of the message: a text is never copied.
std::string prendi_stringa(json& o, const char* nome) {
  // Checks that the member is there first, because operator[] on a non-const object would insert a
  // null under a missing name.
  membro(o, nome);
  json& v = o[nome];
  if (!v.is_string()) throw ParametriNonValidi(fmt::format("\"{}\" è una stringa", nome));
  return std::move(v.get_ref<std::string&>());
}

// Puts `nuovo` where bytes da to a were, and the characters it replaced
// with it.
void sostituisci_intervallo(TestoConvertito& t, std::size_t da, std::size_t a, const TestoConvertito& nuovo) {
  // Signed, because an edit can shorten the text. Replacing bytes 4 to 7 with one byte gives prima
  // 3 and dopo 1, so a replaced character at offset 9 moves to 9 + 1 - 3 = 7.
  const auto prima = static_cast<std::ptrdiff_t>(a - da);
  const auto dopo = static_cast<std::ptrdiff_t>(nuovo.byte.size());
  t.byte.replace(da, a - da, nuovo.byte);
  std::vector<Sostituito> sostituiti;
  // Built in three passes, before the edit, inside the new text and after it, which keeps the
  // offsets ascending. Entries between da and a vanish with the bytes they described.
  for (const auto& s : t.sostituiti) {
    if (s.offset < da) sostituiti.push_back(s);
  }
  for (auto s : nuovo.sostituiti) {
    s.offset += da;
    sostituiti.push_back(s);
  }
  for (auto s : t.sostituiti) {
    if (s.offset < a) continue;
    s.offset = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(s.offset) + dopo - prima);
    sostituiti.push_back(s);
  }
  t.altri_sostituiti += nuovo.altri_sostituiti;
  // Past the cap the entries furthest into the text are cut, and altri_sostituiti takes their
  // number.
  if (sostituiti.size() > sostituiti_massimi) {
    t.altri_sostituiti += sostituiti.size() - sostituiti_massimi;
    sostituiti.resize(sostituiti_massimi);
  }
  t.sostituiti = std::move(sostituiti);
}

std::int64_t intero(const json& o, const char* nome) {
  const json& v = membro(o, nome);
  // JSON numbers may be unsigned and larger than int64_t holds; such a value becomes INT64_MAX
  // rather than wrapping to a negative place.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(u);
  }
  if (!v.is_number_integer()) throw ParametriNonValidi(fmt::format("\"{}\" è un intero", nome));
  return v.get<std::int64_t>();
}

PosizioneLsp posizione_da(const json& p) { return {intero(p, "line"), intero(p, "character")}; }

json posizione_json(PosizioneLsp p) { return {{"line", p.riga}, {"character", p.colonna}}; }

json intervallo_json(PosizioneLsp da, PosizioneLsp a) {
  return {{"start", posizione_json(da)}, {"end", posizione_json(a)}};
}

// A name from a file name as the compile's names: one the command line would
// accept, else the built-in one.
std::string nome_valido(const std::string& nome, const std::string& predefinito) {
  // An empty result from verifica_nome means that the name is accepted.
  return model::verifica_nome(nome).empty() ? nome : predefinito;
}

}  // namespace

// A name that fits neither form still yields its folder and file; Genere::sconosciuto then keeps
// the text out of the pairing and the compile.
NomeTesto nome_testo(const std::string& percorso) {
  NomeTesto n;
  std::tie(n.cartella, n.file) = dividi_percorso(percorso);
  const model::NomiDelTesto nomi = model::nomi_del_testo(n.file);
  n.genere = nomi.genere == model::GenereTesto::linea      ? Genere::linea
             : nomi.genere == model::GenereTesto::servizio ? Genere::servizio
                                                           : Genere::sconosciuto;
  n.scenario = nomi.scenario;
  n.treno = nomi.treno;
  return n;
}

// An open text as the server holds it. Exactly one place has its bytes: convertito while prestato
// is empty, otherwise the analysis whose key prestato holds. Read them through byte_di, which
// knows where to look.
struct ServerLsp::Documento {
  std::string uri;
  std::string percorso;  // "" for a URI that names no file
  NomeTesto nome;
  std::int64_t versione = 0;
  // The text in code page 1252, one byte per UTF-16 code unit: as the
  // compile reads it and as the editor's places count it. While the
  // analysis `prestato` holds it, its bytes are there, not here, so a large
  // text is held once.
  TestoConvertito convertito;
  std::optional<std::pair<std::string, std::string>> prestato;
  std::size_t byte = 0;  // the text's length, wherever it is held
  // Why the server no longer follows the editor's text ("" while it does);
  // the text comes back with the next whole text or the next opening.
  std::string perso;
  // The pair this text was last matched to, set by coppie_aperte. It can differ from prestato: a
  // route text shared by two pairs is lent to one of them and copied for the other.
  std::pair<std::string, std::string> chiave_analisi;
};

// The two paths a compile joins. They alone form the key of analisi_, so the same pair reached
// from either text is one entry.
struct ServerLsp::Coppia {
  std::string linea;     // the route text's path, "" when there is none
  std::string servizio;  // the service text's path, "" when there is none
  std::string scenario;
  std::string treno;
  std::string avviso;  // what the author is told about the pairing
  std::pair<std::string, std::string> chiave() const { return {linea, servizio}; }
};

// One compile of a pair with what is needed to translate its places. It owns the texts it read,
// and the indexes are built from those same bytes, so offsets in controllo must be turned into
// positions here and not against a newer text.
struct ServerLsp::Analisi {
  Coppia coppia;
  TestoAutore linea;
  TestoAutore servizio;
  // True when linea holds linea_sostituta, which has no path and no document behind it.
  bool linea_sostituta = false;
  std::unique_ptr<Controllo> controllo;
  std::optional<IndiceRighe> indice_linea;
  std::optional<IndiceRighe> indice_servizio;
  // Taken from the documents at compile time, so their offsets fit the bytes compiled here.
  std::vector<Sostituito> sostituiti_linea;
  std::vector<Sostituito> sostituiti_servizio;
  // Tells pubblica to send the diagnostics even when they equal the last ones; ricompila clears it
  // for a pair it keeps.
  bool nuova = true;

  bool presente(model::Testo t) const {
    if (t == model::Testo::linea) return !linea_sostituta && linea.contenuto.has_value();
    if (t == model::Testo::servizio) return servizio.contenuto.has_value();
    return false;
  }
  const std::string& percorso(model::Testo t) const {
    return t == model::Testo::linea ? coppia.linea : coppia.servizio;
  }
  // Call it for a text that presente accepts: the optional is read without a check.
  const IndiceRighe& indice(model::Testo t) const {
    return t == model::Testo::linea ? *indice_linea : *indice_servizio;
  }
  // The text a path is in this compile, or nessuno.
  model::Testo testo_di(const std::string& p) const {
    // An absent partner has the path "", so an empty path must be ruled out before comparing.
    if (!p.empty() && p == coppia.linea && presente(model::Testo::linea)) return model::Testo::linea;
    if (!p.empty() && p == coppia.servizio && presente(model::Testo::servizio)) return model::Testo::servizio;
    return model::Testo::nessuno;
  }
  // A place of the compile as the protocol's range; the text as a whole is
  // its first place.
  json intervallo(model::Testo t, textio::Span campo) const {
    if (campo.inizio == npos) return intervallo_json({0, 0}, {0, 0});
    const IndiceRighe& i = indice(t);
    const PosizioneLsp da = i.posizione(campo.inizio);
    // An empty field is widened to one byte, 10 to 10 becoming 10 to 11, so the editor has
    // something to underline. If that end falls on another line, the range shrinks to its start.
    const PosizioneLsp a = i.posizione(std::max(campo.fine, campo.inizio + 1));
    return intervallo_json(da, a.riga == da.riga ? a : da);
  }
};

ServerLsp::ServerLsp(Disco& disco, Invia invia, OpzioniServer opzioni, Anteprime* anteprime)
    : disco_(disco), invia_(std::move(invia)), opzioni_(opzioni), anteprime_(anteprime) {}

ServerLsp::~ServerLsp() = default;

// tipo is the protocol's message type: 1 for an error, 2 for a warning, 3 for information.
void ServerLsp::messaggio(int tipo, const std::string& testo) {
  invia_(notifica("window/showMessage", {{"type", tipo}, {"message", testo}}));
}

// Once finito_ is set, by exit or by the end of the input, whatever still arrives is dropped
// unanswered.
void ServerLsp::ricevi(Letto letto, Istante ora) {
  if (finito_) return;
  if (letto.tipo == Letto::Tipo::fine) {
    fine_ingresso();
    return;
  }
  if (letto.tipo == Letto::Tipo::errore) {
    // The frame could not be read, so no id is known and the answer carries null, as JSON-RPC
    // asks.
    invia_(risposta_errore(nullptr, letto.codice, letto.spiegazione));
    return;
  }
  MessaggioInterpretato m = interpreta_messaggio(std::move(letto.corpo));
  if (!m.messaggio) {
    invia_(risposta_errore(m.id, errore_rpc::invalid_request, m.errore));
    return;
  }
  switch (m.messaggio->tipo) {
    // The server's only request, window/showDocument, needs nothing of its
    // answer.
    case Messaggio::Tipo::risposta: return;
    case Messaggio::Tipo::notifica: notifica_ricevuta(*m.messaggio, ora); return;
    case Messaggio::Tipo::richiesta: richiesta(*m.messaggio, ora); return;
  }
}

// The end of the input stops the server just as exit does, whether or not a shutdown came first.
void ServerLsp::fine_ingresso() { finito_ = true; }

void ServerLsp::richiesta(const Messaggio& m, Istante ora) {
  const json& p = m.parametri;
  // The three gates are ordered: a second initialize is refused first, then anything before
  // initialize, then anything after shutdown. So initialize after a shutdown gets the first
  // answer.
  if (m.metodo == "initialize" && inizializzato_) {
    invia_(risposta_errore(m.id, errore_rpc::invalid_request, "initialize è già stato chiesto"));
    return;
  }
  if (m.metodo != "initialize" && !inizializzato_) {
    invia_(risposta_errore(m.id, errore_rpc::server_not_initialized, "il server aspetta initialize"));
    return;
  }
  if (spento_) {
    invia_(risposta_errore(m.id, errore_rpc::invalid_request, "il server è spento: resta solo exit"));
    return;
  }
  try {
    if (m.metodo == "initialize") {
      json risultato = inizializza(p);
      // Set after inizializza has returned, so an initialize that throws is answered with an error
      // and can be sent again.
      inizializzato_ = true;
      invia_(risposta(m.id, std::move(risultato)));
    } else if (m.metodo == "shutdown") {
      spento_ = true;
      // A compile still waiting is dropped, since nobody will look at its result.
      scadenza_.reset();
      invia_(risposta(m.id, nullptr));
    } else if (m.metodo == "textDocument/hover") {
      invia_(risposta(m.id, hover(p, ora)));
    } else if (m.metodo == "textDocument/documentSymbol") {
      invia_(risposta(m.id, simboli(p)));
    } else if (m.metodo == "textDocument/completion") {
      invia_(risposta(m.id, completamento(p)));
    } else if (m.metodo == "workspace/executeCommand") {
      invia_(risposta(m.id, comando(p)));
    } else if (m.metodo == "textDocument/codeAction") {
      invia_(risposta(m.id, azioni(p)));
    } else {
      invia_(risposta_errore(m.id, errore_rpc::method_not_found,
                             fmt::format("metodo sconosciuto: {}", m.metodo)));
    }
  } catch (const ParametriNonValidi& e) {
    invia_(risposta_errore(m.id, errore_rpc::invalid_params, e.what()));
  } catch (const json::exception& e) {
    // json::exception derives from std::exception, so it must be caught before the general
    // handler. A value of the wrong JSON type then counts as bad parameters instead of an internal
    // error.
    invia_(risposta_errore(m.id, errore_rpc::invalid_params, e.what()));
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the server: nothing it holds can be trusted
  } catch (const std::exception& e) {
    invia_(risposta_errore(m.id, errore_rpc::internal_error, e.what()));
  }
}

void ServerLsp::notifica_ricevuta(Messaggio& m, Istante ora) {
  // Checked before the state gates, so exit works even before initialize and after shutdown.
  if (m.metodo == "exit") {
    finito_ = true;
    return;
  }
  // Before initialize and after shutdown notifications are dropped.
  if (!inizializzato_ || spento_) return;
  try {
    if (m.metodo == "textDocument/didOpen") {
      apri(m.parametri, ora);
    } else if (m.metodo == "textDocument/didChange") {
      cambia(m.parametri, ora);
    } else if (m.metodo == "textDocument/didClose") {
      chiudi(m.parametri, ora);
    } else if (m.metodo == "workspace/didChangeWatchedFiles" || m.metodo == "textDocument/didSave") {
      // A partner on the disk may have changed.
      tutto_ = true;
      // tutto_ makes ricompila rebuild the pairs without looking at which files the message names,
      // and the deadline is now rather than after the typing delay.
      programma(ora);
    }
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the server: nothing it holds can be trusted
  } catch (const std::exception& e) {
    invia_(notifica("window/logMessage",
                    {{"type", 1}, {"message", fmt::format("{} ignorato: {}", m.metodo, e.what())}}));
  }
}

json ServerLsp::inizializza(const json& parametri) {
  // A "change" of 2 asks for incremental edits, which cambia applies by range. UTF-16 positions
  // fit the stored form of the text, where one code unit is one byte.
  json capacita = {
      {"positionEncoding", "utf-16"},
      {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
      {"hoverProvider", true},
      {"documentSymbolProvider", true},
      {"completionProvider", {{"triggerCharacters", {"["}}, {"resolveProvider", false}}},
      {"executeCommandProvider", {{"commands", {"scenario.decompila"}}}},
      {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
  };
  // The preview is offered to a client that can open its page.
  const json* cliente =
      parametri.is_object() && parametri.contains("capabilities") ? &parametri["capabilities"] : nullptr;
  // This flag also guards the command in comando, so anteprima is reached just when anteprime_ is
  // not null.
  mostra_documenti_ = anteprime_ && cliente && cliente->is_object() &&
                      cliente->value("/window/showDocument/support"_json_pointer, false) == true;
  if (mostra_documenti_) capacita["executeCommandProvider"]["commands"].push_back(comando_anteprima);
  json info = {{"name", "scenario"}};
  if (!opzioni_.versione.empty()) info["version"] = opzioni_.versione;
  return {{"capabilities", std::move(capacita)}, {"serverInfo", std::move(info)}};
}

// The preview of the pair of texts of the document given: started, shown by
// the client in the browser, and its address answered.
json ServerLsp::anteprima(const json& p) {
  const json& argomenti = membro(p, "arguments");
  if (!argomenti.is_array() || argomenti.empty() || !argomenti[0].is_string()) {
    throw ParametriNonValidi("il comando vuole l'URI di un testo aperto");
  }
  // The lookup is by the URI as the client spelled it on opening; another spelling of the same
  // file is not found.
  const auto trovato = documenti_.find(argomenti[0].get<std::string>());
  if (trovato == documenti_.end())
    throw ParametriNonValidi("il testo non è aperto: " + argomenti[0].get<std::string>());
  // The pair is worked out afresh from the open texts and the folder, without waiting for a
  // compile.
  const Coppia c = coppia_di(*trovato->second);
  if (c.linea.empty() || c.servizio.empty()) {
    throw ParametriNonValidi(
        "l'anteprima vuole un testo della linea e un testo del servizio dello stesso scenario");
  }
  std::string errore;
  const auto indirizzo = anteprime_->avvia(c.linea, c.servizio, c.scenario, c.treno, errore);
  if (!indirizzo) throw std::runtime_error("l'anteprima non è partita: " + errore);
  // The server's own request goes out before the command's answer. The prefix and the counter keep
  // its ids apart, "anteprima-1", "anteprima-2", and ricevi ignores the reply.
  invia_({{"jsonrpc", "2.0"},
          {"id", fmt::format("anteprima-{}", ++richieste_)},
          {"method", "window/showDocument"},
          {"params", {{"uri", *indirizzo}, {"external", true}}}});
  return {{"uri", *indirizzo}};
}

void ServerLsp::programma(Istante quando, bool rinvia) {
  // Without rinvia the earlier time wins, with it the later one. With a deadline at 500, asking
  // for 300 moves it to 300, while asking for 300 with rinvia leaves 500 and asking for 800 with
  // rinvia gives 800.
  if (!scadenza_ || (rinvia ? quando > *scadenza_ : quando < *scadenza_)) scadenza_ = quando;
}

std::optional<ServerLsp::Istante> ServerLsp::scadenza() const { return scadenza_; }

void ServerLsp::scadi(Istante ora) {
  // Calling this before the deadline does nothing, so the caller may wake up early.
  if (scadenza_ && *scadenza_ <= ora && !finito_) aggiorna();
}

// Null means that the text is not open, which callers handle themselves; malformed parameters
// throw. The pointer lasts until the document is closed or opened again.
ServerLsp::Documento* ServerLsp::documento(const json& parametri) {
  const std::string uri = stringa(membro(parametri, "textDocument"), "uri");
  const auto it = documenti_.find(uri);
  return it == documenti_.end() ? nullptr : it->second.get();
}

// The view ends as soon as the bytes move, so take it after any aggiorna and do not keep it across
// one. A document's prestato must name an entry of analisi_, or at() throws.
std::string_view ServerLsp::byte_di(const Documento& d) const {
  if (!d.prestato) return d.convertito.byte;
  const Analisi& a = *analisi_.at(*d.prestato);
  const TestoAutore& t = a.coppia.linea == d.percorso && !a.linea_sostituta ? a.linea : a.servizio;
  return *t.contenuto;
}

void ServerLsp::restituisci(std::pair<std::string, std::string> chiave) {
  // By value: the key may be a document's own `prestato`, which this resets.
  const auto it = analisi_.find(chiave);
  if (it == analisi_.end()) return;
  Analisi& a = *it->second;
  // Bytes go back just to documents that lent them to this analysis; copies and texts read from
  // the disk die with it. Pointers and views into the analysis are invalid afterwards.
  for (auto& [uri, d] : documenti_) {
    if (d->prestato != chiave) continue;
    TestoAutore& t = a.coppia.linea == d->percorso && !a.linea_sostituta ? a.linea : a.servizio;
    d->convertito.byte = std::move(*t.contenuto);
    d->prestato.reset();
  }
  analisi_.erase(it);
}

// Counts through Documento::byte, so a text lent to an analysis still weighs in. tranne leaves out
// the text about to be replaced, whose old size must not count against the new one.
std::size_t ServerLsp::byte_aperti(const Documento* tranne) const {
  std::size_t byte = 0;
  for (const auto& [uri, d] : documenti_) {
    if (d.get() != tranne) byte += d->byte;
  }
  return byte;
}

void ServerLsp::apri(json& p, Istante ora) {
  membro(p, "textDocument");
  json& td = p["textDocument"];
  auto d = std::make_unique<Documento>();
  d->uri = stringa(td, "uri");
  d->versione = td.contains("version") ? intero(td, "version") : 0;
  std::string testo = prendi_stringa(td, "text");
  if (const auto gia = documenti_.find(d->uri); gia != documenti_.end() && gia->second->prestato) {
    // The document is replaced below. Dropping its analysis first also hands the partner's text,
    // lent to the same analysis, back to its own document.
    restituisci(*gia->second->prestato);
  }
  // Measured on the UTF-8 that arrived, before the conversion. A refused text still becomes an
  // open document, but an empty one with perso set, so later edits find it and a whole new text
  // can revive it.
  if (testo.size() > opzioni_.testo_massimo) {
    d->perso = fmt::format("il testo supera {} byte", opzioni_.testo_massimo);
  } else if (byte_aperti(documenti_.count(d->uri) ? documenti_[d->uri].get() : nullptr) + testo.size() >
             opzioni_.testi_massimi) {
    d->perso = fmt::format("i testi aperti supererebbero {} byte", opzioni_.testi_massimi);
  }
  if (!d->perso.empty()) {
    messaggio(1, fmt::format("{}: {}: non è controllato", d->uri, d->perso));
    // The swap frees the memory at once; clear() may keep the capacity.
    std::string().swap(testo);
  }
  if (const auto percorso = percorso_da_uri(d->uri)) {
    d->percorso = *percorso;
    d->nome = nome_testo(*percorso);
  }
  d->convertito = in_cp1252_sul_posto(std::move(testo));
  d->byte = d->convertito.byte.size();
  // A text with an unknown name is logged once for as long as it stays open. coppie_aperte skips
  // such texts, so the "nome" mark is not overwritten there.
  if (d->nome.genere == Genere::sconosciuto && !detto_.count(d->uri)) {
    detto_[d->uri] = "nome";
    const std::string testo = fmt::format(
        "{}: il nome non dice quale testo è (NOME_linea.txt per la linea, NOME_TRENO-.txt per il servizio): "
        "non è controllato",
        d->nome.file.empty() ? d->uri : d->nome.file);
    invia_(notifica("window/logMessage", {{"type", 3}, {"message", testo}}));
    // Shown once: a client bound to every plain text opens many of these,
    // and the first tells the author why none of them is checked.
    if (!nome_mostrato_ && !d->nome.file.empty()) {
      nome_mostrato_ = true;
      messaggio(3, testo);
    }
  }
  if (!d->percorso.empty()) {
    cambiati_.insert(d->percorso);
    // Opening a file again lifts the mark that kept its diagnostics back after it was closed.
    chiusi_.erase(d->percorso);
  }
  documenti_[d->uri] = std::move(d);
  programma(ora);
}

void ServerLsp::cambia(json& p, Istante ora) {
  Documento* d = documento(p);
  if (!d) return;
  membro(p, "contentChanges");
  json& modifiche = p["contentChanges"];
  if (!modifiche.is_array()) throw ParametriNonValidi("\"contentChanges\" è un array");
  // Every change read first: a message with a malformed change changes
  // nothing.
  struct Modifica {
    std::string testo;
    std::optional<std::pair<PosizioneLsp, PosizioneLsp>> intervallo;
  };
  // The JSON is taken apart here in full, so a missing field or a wrong type throws before the
  // text is touched.
  std::vector<Modifica> lette;
  for (json& m : modifiche) {
    Modifica letta{prendi_stringa(m, "text"), std::nullopt};
    if (m.contains("range")) {
      const json& r = membro(m, "range");
      letta.intervallo = {posizione_da(membro(r, "start")), posizione_da(membro(r, "end"))};
    }
    lette.push_back(std::move(letta));
  }
  // The text must be back in the document before it is edited. This drops the analysis too, so
  // until the next compile analisi_di finds none; hover and azioni therefore run aggiorna first.
  if (d->prestato) restituisci(*d->prestato);
  TestoConvertito& testo = d->convertito;
  // Worked on as a copy, so that at the end the old and new states can be compared and the author
  // told just when the text becomes lost.
  std::string perso = d->perso;
  std::uint64_t lavoro = 0;
  for (Modifica& m : lette) {
    if (!m.intervallo) {
      // Frees the old text before converting the new one, so both are not held together.
      testo = TestoConvertito{};
      testo = in_cp1252_sul_posto(std::move(m.testo));
      perso.clear();
      continue;
    }
    // The ranges of later edits refer to a text the server no longer has, so they are skipped
    // until a change without a range brings the whole text.
    if (!perso.empty()) continue;
    // Each edit walks and moves the text: a bound on the work of one message.
    lavoro += testo.byte.size() + m.testo.size();
    // Ten edits on a text of 1 MB count for over 10 MB, even if each inserts a single letter.
    if (lavoro > opzioni_.lavoro_massimo) {
      perso = "troppe modifiche in un messaggio";
      continue;
    }
    // Rebuilt for each edit, because the protocol gives every range in terms of the text left by
    // the edits before it.
    const IndiceRighe indice(testo.byte);
    std::size_t da = indice.offset(m.intervallo->first);
    std::size_t a = indice.offset(m.intervallo->second);
    if (a < da) std::swap(da, a);
    const TestoConvertito nuovo = in_cp1252(m.testo);
    // Tested before the edit is applied, so the text does not grow past the limit even for a
    // moment. `a` and `da` are in order by now, which keeps the subtraction from wrapping.
    if (testo.byte.size() - (a - da) + nuovo.byte.size() > opzioni_.testo_massimo) {
      perso = fmt::format("il testo supera {} byte", opzioni_.testo_massimo);
      continue;
    }
    sostituisci_intervallo(testo, da, a, nuovo);
  }
  // A whole replacement skips the size test in the loop, so its size is checked here.
  if (perso.empty() && testo.byte.size() > opzioni_.testo_massimo) {
    perso = fmt::format("il testo supera {} byte", opzioni_.testo_massimo);
  }
  if (perso.empty() && byte_aperti(d) + testo.byte.size() > opzioni_.testi_massimi) {
    perso = fmt::format("i testi aperti supererebbero {} byte", opzioni_.testi_massimi);
  }
  const json& td = membro(p, "textDocument");
  if (td.contains("version") && !td["version"].is_null()) d->versione = intero(td, "version");
  if (!perso.empty() && d->perso.empty()) {
    messaggio(1, fmt::format("{}: {}: non è più controllato finché non è riaperto", d->uri, perso));
  }
  d->perso = std::move(perso);
  // A lost text keeps no bytes, and its size of 0 leaves room for the other open texts.
  if (!d->perso.empty()) testo = TestoConvertito{};
  d->byte = testo.byte.size();
  if (!d->percorso.empty()) cambiati_.insert(d->percorso);
  // An edit brings the files the author closed back into the pair's view.
  chiusi_.clear();
  // Debounced, but a stream of edits that never pauses is still compiled
  // now and then.
  if (!raffica_) raffica_ = ora;
  // With an attesa of 300 ms and edits at 0, 250, 500, 750 and 900 ms, the deadline moves to 300,
  // 550, 800 and then stops at 1000, one second after the burst began. aggiorna clears raffica_,
  // so the next edit starts a new burst.
  programma(std::min(ora + opzioni_.attesa, *raffica_ + std::max<std::chrono::milliseconds>(
                                                            opzioni_.attesa, std::chrono::seconds(1))),
            true);
}

void ServerLsp::chiudi(const json& p, Istante ora) {
  Documento* d = documento(p);
  if (!d) return;
  // Marked as changed, so a pair that still uses the file reads it again from the disk, and as
  // closed, so pubblica does not bring its diagnostics back as a partner's.
  if (!d->percorso.empty()) {
    cambiati_.insert(d->percorso);
    chiusi_.insert(d->percorso);
  }
  detto_.erase(d->uri);
  documenti_.erase(d->uri);
  programma(ora);
}

// Finds the partner of a text in its own folder. A service text has one possible route, by file
// name; a route text may have several services and takes the first, open ones before those on the
// disk and by path within each group. With B open and A on the disk, B is chosen.
ServerLsp::Coppia ServerLsp::coppia_di(const Documento& d) {
  Coppia c;
  c.scenario = d.nome.scenario;
  c.treno = d.nome.treno;
  const std::string& cartella = d.nome.cartella;
  const auto aperto = [&](const std::string& percorso) {
    return std::any_of(documenti_.begin(), documenti_.end(),
                       [&](const auto& o) { return o.second->percorso == percorso; });
  };
  const std::vector<std::string> nomi = disco_.nomi(cartella);
  if (d.nome.genere == Genere::linea) {
    c.linea = d.percorso;
    std::vector<std::string> aperti;
    std::vector<std::string> su_disco;
    for (const auto& [uri, o] : documenti_) {
      if (o->nome.genere == Genere::servizio && o->nome.cartella == cartella &&
          o->nome.scenario == c.scenario) {
        aperti.push_back(o->percorso);
      }
    }
    for (const auto& nome : nomi) {
      const std::string percorso = unisci_percorso(cartella, nome);
      const NomeTesto n = nome_testo(percorso);
      // A service that is open is already in the first list; counting its file too would report
      // several services where there is one.
      if (n.genere == Genere::servizio && n.scenario == c.scenario && !aperto(percorso)) {
        su_disco.push_back(percorso);
      }
    }
    std::sort(aperti.begin(), aperti.end());
    std::sort(su_disco.begin(), su_disco.end());
    aperti.insert(aperti.end(), su_disco.begin(), su_disco.end());
    if (aperti.empty()) {
      c.avviso = fmt::format(
          "{}: nessun testo del servizio {} nella cartella: la linea è controllata da sola, senza ciò che "
          "dipende dal servizio",
          d.nome.file, model::nome_file_servizio_txt(c.scenario, "TRENO"));
      return c;
    }
    c.servizio = aperti.front();
    // The train is taken from the service chosen, since the name of a route text gives none for
    // the compile.
    c.treno = nome_testo(c.servizio).treno;
    if (aperti.size() > 1) {
      c.avviso = fmt::format("{}: più testi del servizio nella cartella: la linea è compilata con {}",
                             d.nome.file, nome_testo(c.servizio).file);
    }
    return c;
  }
  c.servizio = d.percorso;
  const std::string file_linea = model::nome_file_linea_txt(c.scenario);
  const std::string percorso_linea = unisci_percorso(cartella, file_linea);
  // An open route is enough, even when it is not saved in the folder yet.
  if (aperto(percorso_linea) || std::find(nomi.begin(), nomi.end(), file_linea) != nomi.end()) {
    c.linea = percorso_linea;
  } else {
    c.avviso = fmt::format(
        "{}: nessun testo della linea {} nella cartella: il servizio è controllato su una linea vuota di "
        "1000000 m, senza ciò che dipende dalla linea",
        d.nome.file, file_linea);
  }
  return c;
}

// Compiles one pair. The result exists even when the compile throws: controllo is then null, and
// what the conversion of the texts found can still be published.
std::unique_ptr<ServerLsp::Analisi> ServerLsp::analizza(const Coppia& c) {
  auto a = std::make_unique<Analisi>();
  a->coppia = c;
  const auto testo_di = [&](const std::string& percorso,
                            std::vector<Sostituito>& sostituiti) -> std::optional<std::string> {
    if (percorso.empty()) return std::nullopt;
    for (const auto& [uri, d] : documenti_) {
      if (d->percorso != percorso) continue;
      // A text the server lost yields nothing rather than the copy on the disk, which may differ
      // from what the author sees.
      if (!d->perso.empty()) return std::nullopt;
      sostituiti = d->convertito.sostituiti;
      // Lent to this analysis; a copy only for a text in two pairs.
      if (d->prestato) return std::string(byte_di(*d));
      // From here the bytes live in the new analysis, and byte_di looks for them under this key,
      // so the caller must store the result in analisi_ under it.
      d->prestato = c.chiave();
      return std::move(d->convertito.byte);
    }
    auto letto = disco_.leggi(percorso);
    if (letto && letto->size() > opzioni_.testo_massimo) return std::nullopt;
    // A partner on the disk counts with the open texts.
    if (letto && byte_aperti(nullptr) + letto->size() > opzioni_.testi_massimi) {
      messaggio(2, fmt::format("{}: con i testi aperti supererebbe {} byte: non è letto",
                               nome_testo(percorso).file, opzioni_.testi_massimi));
      return std::nullopt;
    }
    return letto;
  };
  a->linea = {c.linea, testo_di(c.linea, a->sostituiti_linea)};
  a->servizio = {c.servizio, testo_di(c.servizio, a->sostituiti_servizio)};
  if (!a->linea.contenuto && a->servizio.contenuto) {
    a->linea = {"", std::string(linea_sostituta)};
    a->linea_sostituta = true;
  }
  OpzioniControllo o;
  o.j = a->linea_sostituta ? 0 : opzioni_.j;  // the stand-in has no curves: no plan to build
  o.nome = nome_valido(c.scenario, o.nome);
  o.treno = nome_valido(c.treno, o.treno);
  o.registra_campi = true;       // the hover reads every field
  o.verifica_correzioni = true;  // the quick fixes offer only remedies that hold
  o.correzioni_massime = 10;     // each a compile, while the author types
  if (a->linea.contenuto) a->indice_linea.emplace(*a->linea.contenuto);
  if (a->servizio.contenuto) a->indice_servizio.emplace(*a->servizio.contenuto);
  try {
    a->controllo = controlla_testi(a->linea, a->servizio, o);
  } catch (const std::bad_alloc&) {
    throw;  // out of memory ends the server: nothing it holds can be trusted
  } catch (const std::exception& e) {
    a->controllo.reset();
    messaggio(1, fmt::format("la compilazione si è interrotta: {}", e.what()));
  }
  return a;
}

// Null before the first compile of the pair and after an edit has dropped it.
const ServerLsp::Analisi* ServerLsp::analisi_di(const Documento& d) const {
  const auto it = analisi_.find(d.chiave_analisi);
  return it == analisi_.end() ? nullptr : it->second.get();
}

// An open text keeps the URI its client used, since another spelling of the same path could look
// like a different file to the editor.
std::string ServerLsp::uri_di(const std::string& percorso) const {
  for (const auto& [uri, d] : documenti_) {
    if (d->percorso == percorso) return uri;
  }
  return uri_da_percorso(percorso);
}

json ServerLsp::diagnostiche_per(const Analisi& a, const std::string& percorso) const {
  // The order matters: the compile's findings come first, in their own order, then the replaced
  // characters. azioni finds a diagnostic again by its index in this array.
  json fuori = json::array();
  const model::Testo questo = a.testo_di(percorso);
  if (questo == model::Testo::nessuno) return fuori;
  if (a.controllo) {
    // What has no place belongs to the end of the compile: the service text
    // when there is one.
    const model::Testo senza_luogo =
        a.presente(model::Testo::servizio) ? model::Testo::servizio : model::Testo::linea;
    for (const auto& d : a.controllo->raccolta.diagnostiche()) {
      const model::Testo t = d.punto.testo == model::Testo::nessuno ? senza_luogo : d.punto.testo;
      if (t != questo) continue;
      json diagnostica = {
          {"range", a.intervallo(t, d.punto.campo)},
          {"severity", d.gravita == Gravita::errore   ? 1
                       : d.gravita == Gravita::avviso ? 2
                                                      : 3},
          {"code", id_regola(d)},
          {"source", "scenario"},
      };
      std::string testo = d.messaggio;
      json correlate = json::array();
      for (const auto& nota : d.note) {
        const model::Testo tn = nota.punto.testo;
        if (tn == model::Testo::nessuno) {
          testo += "\nnota: " + nota.messaggio;
          continue;
        }
        if (!a.presente(tn)) continue;
        correlate.push_back(
            {{"location", {{"uri", uri_di(a.percorso(tn))}, {"range", a.intervallo(tn, nota.punto.campo)}}},
             {"message", nota.messaggio}});
      }
      diagnostica["message"] = testo;
      if (!correlate.empty()) diagnostica["relatedInformation"] = std::move(correlate);
      fuori.push_back(std::move(diagnostica));
    }
  }
  const auto& sostituiti = questo == model::Testo::linea ? a.sostituiti_linea : a.sostituiti_servizio;
  // These come from the conversion of an open text, so they are reported even without a compile; a
  // text read from the disk has none.
  for (const auto& s : sostituiti) {
    const IndiceRighe& i = a.indice(questo);
    fuori.push_back({{"range", intervallo_json(i.posizione(s.offset), i.posizione(s.offset + s.lunghezza))},
                     {"severity", 1},
                     {"code", regola_carattere},
                     {"source", "scenario"},
                     {"message", fmt::format("U+{:04X} non è nella code page 1252 dei testi: la compilazione "
                                             "legge '?' al suo posto, e il file non lo può conservare",
                                             s.carattere)}});
  }
  return fuori;
}

// The order is fixed: coppie_aperte sets each text's key, ricompila fills analisi_ under those
// keys, and pubblica reads both. The deadline is cleared first, so the requests that call this do
// not find it still pending.
void ServerLsp::aggiorna() {
  scadenza_.reset();
  raffica_.reset();
  ricompila(coppie_aperte());
  pubblica();
}

// The pair of every open text, and what the author is told about it.
std::map<std::pair<std::string, std::string>, ServerLsp::Coppia> ServerLsp::coppie_aperte() {
  std::map<std::pair<std::string, std::string>, Coppia> coppie;
  for (auto& [uri, d] : documenti_) {
    if (d->nome.genere == Genere::sconosciuto) continue;
    Coppia c = coppia_di(*d);
    // A notice is shown again just when its wording changes. Forgetting it once the pairing is in
    // order lets the same notice return if the partner goes missing later.
    if (c.avviso.empty()) {
      detto_.erase(uri);
    } else if (detto_[uri] != c.avviso) {
      detto_[uri] = c.avviso;
      messaggio(3, c.avviso);
    }
    d->chiave_analisi = c.chiave();
    // A route and a service that are both open and choose each other give the same key; emplace
    // keeps one entry, so they are compiled once.
    coppie.emplace(c.chiave(), std::move(c));
  }
  return coppie;
}

// Compiled again: a new pair, or one whose texts changed; the others keep
// their compile. A pair no longer open is dropped, its texts given back
// first; an old analysis goes before the new one is made, so a text is
// never held by both.
void ServerLsp::ricompila(const std::map<std::pair<std::string, std::string>, Coppia>& coppie) {
  // The keys are gathered first because restituisci erases from analisi_, which would break the
  // loop over it.
  std::vector<std::pair<std::string, std::string>> finite;
  for (const auto& [chiave, a] : analisi_) {
    if (!coppie.count(chiave)) finite.push_back(chiave);
  }
  for (const auto& chiave : finite) restituisci(chiave);
  for (const auto& [chiave, c] : coppie) {
    auto vecchia = analisi_.find(chiave);
    const bool cambiata = tutto_ || vecchia == analisi_.end() || cambiati_.count(chiave.first) > 0 ||
                          cambiati_.count(chiave.second) > 0;
    if (cambiata) {
      // This erases the entry `vecchia` points to, so the iterator must not be used afterwards. It
      // also returns the bytes that analizza is about to borrow again.
      if (vecchia != analisi_.end()) restituisci(chiave);
      auto nuova = analizza(c);
      analisi_[chiave] = std::move(nuova);
    } else {
      vecchia->second->nuova = false;
    }
  }
  // Cleared after the loop, since one changed path may belong to several pairs.
  cambiati_.clear();
  tutto_ = false;
}

// Who publishes a file: an open text its own pair; a partner on the disk
// the first pair it is in. A file no pair publishes any more is cleared; one
// whose diagnostics are the same as last told is not told again.
void ServerLsp::pubblica() {
  std::map<std::string, std::pair<const Analisi*, std::string>> da_pubblicare;  // by URI
  for (const auto& [uri, d] : documenti_) {
    const Analisi* a = analisi_di(*d);
    // Open texts are entered first, by assignment; the emplace further down does not replace them,
    // so a route shared by two pairs shows the findings of its own.
    if (a && d->nome.genere != Genere::sconosciuto) da_pubblicare[uri] = {a, d->percorso};
  }
  for (const auto& [chiave, a] : analisi_) {
    for (const std::string& percorso : {chiave.first, chiave.second}) {
      if (a->testo_di(percorso) == model::Testo::nessuno || chiusi_.count(percorso)) continue;
      da_pubblicare.emplace(uri_di(percorso), std::pair{a.get(), percorso});
    }
  }
  for (auto it = pubblicati_.begin(); it != pubblicati_.end();) {
    if (da_pubblicare.count(it->first)) {
      ++it;
      continue;
    }
    // The empty list goes out just if something was last shown, since publishing replaces a file's
    // earlier diagnostics.
    if (!it->second.empty()) {
      invia_(
          notifica("textDocument/publishDiagnostics", {{"uri", it->first}, {"diagnostics", json::array()}}));
    }
    it = pubblicati_.erase(it);
  }
  for (const auto& [uri, chi] : da_pubblicare) {
    const auto& [a, percorso] = chi;
    json diagnostiche = diagnostiche_per(*a, percorso);
    const auto prima = pubblicati_.find(uri);
    // After a new compile the list goes out even when equal, so an open text's diagnostics carry
    // its current version.
    if (!a->nuova && prima != pubblicati_.end() && prima->second == diagnostiche) continue;
    json parametri = {{"uri", uri}, {"diagnostics", diagnostiche}};
    if (const auto d = documenti_.find(uri); d != documenti_.end())
      parametri["version"] = d->second->versione;
    invia_(notifica("textDocument/publishDiagnostics", std::move(parametri)));
    pubblicati_[uri] = std::move(diagnostiche);
  }
}

json ServerLsp::azioni(const json& p) {
  json fuori = json::array();
  Documento* d = documento(p);
  if (!d || d->nome.genere == Genere::sconosciuto) return fuori;
  // The edits offered must fit the text as it is now, so a waiting compile is run first. It
  // replaces analyses but not documents, so `d` stays valid and the analysis is looked up after
  // it.
  if (scadenza_) aggiorna();
  const Analisi* a = analisi_di(*d);
  if (!a || !a->controllo) return fuori;
  const model::Testo questo = a->testo_di(d->percorso);
  if (questo == model::Testo::nessuno) return fuori;
  const json& intervallo = membro(p, "range");
  const IndiceRighe& indice = a->indice(questo);
  const std::size_t da = indice.offset(posizione_da(membro(intervallo, "start")));
  const std::size_t a_byte = indice.offset(posizione_da(membro(intervallo, "end")));
  const json pubblicate = diagnostiche_per(*a, d->percorso);
  // The index of a diagnostic among those published for this text, which
  // counts them as diagnostiche_per does.
  const model::Testo senza_luogo =
      a->presente(model::Testo::servizio) ? model::Testo::servizio : model::Testo::linea;
  std::size_t n = 0;
  for (const auto& diagnostica : a->controllo->raccolta.diagnostiche()) {
    const model::Testo t =
        diagnostica.punto.testo == model::Testo::nessuno ? senza_luogo : diagnostica.punto.testo;
    if (t != questo) continue;
    // Counted before the range test: if the second finding is outside the selection, the third
    // must still have index 2 to match its published diagnostic.
    const std::size_t pubblicata = n++;
    const auto& campo = diagnostica.punto.campo;
    // A field at bytes 10 to 14 is hit by a cursor at 10 but not by one at 14. An empty field
    // counts as one byte wide, as it does when published.
    if (campo.inizio == npos || campo.inizio > a_byte || std::max(campo.fine, campo.inizio + 1) <= da)
      continue;
    for (const auto& c : diagnostica.correzioni) {
      json modifiche = json::object();
      bool presenti = true;
      for (const auto& m : c.modifiche) {
        // A correction that needs an absent text is dropped whole, because applying half of it
        // would leave the pair inconsistent.
        if (!a->presente(m.punto.testo)) {
          presenti = false;
          break;
        }
        const IndiceRighe& im = a->indice(m.punto.testo);
        // The edits are grouped by file. A new URI starts as null, which push_back turns into an
        // array.
        modifiche[uri_di(a->percorso(m.punto.testo))].push_back(
            {{"range", intervallo_json(im.posizione(m.punto.campo.inizio), im.posizione(m.punto.campo.fine))},
             {"newText", textio::from_cp1252(m.testo)}});
      }
      if (!presenti) continue;
      json azione = {{"title", c.descrizione},
                     {"kind", "quickfix"},
                     {"isPreferred", true},
                     {"edit", {{"changes", std::move(modifiche)}}}};
      if (pubblicata < pubblicate.size()) azione["diagnostics"] = json::array({pubblicate[pubblicata]});
      fuori.push_back(std::move(azione));
    }
  }
  return fuori;
}

json ServerLsp::hover(const json& p, Istante /*ora*/) {
  Documento* d = documento(p);
  // The position is read before the document is tested, so a malformed request is an error even
  // for a text that is not open.
  const PosizioneLsp pos = posizione_da(membro(p, "position"));
  if (!d || d->nome.genere == Genere::sconosciuto) return nullptr;
  if (scadenza_) aggiorna();
  const Analisi* a = analisi_di(*d);
  // Taken after aggiorna, which may have moved the bytes into a new analysis.
  const std::string_view testo = byte_di(*d);
  const IndiceRighe indice(testo);
  const std::size_t offset = indice.offset(pos);
  std::optional<Spiegazione> s;
  if (a && a->controllo) {
    const model::Testo t = a->testo_di(d->percorso);
    if (t != model::Testo::nessuno) {
      const auto luogo = [&](model::Testo tn, std::size_t o) {
        if (!a->presente(tn)) return std::string("la linea sostituta");
        return fmt::format("{}:{}", nome_testo(a->percorso(tn)).file, a->indice(tn).posizione(o).riga + 1);
      };
      s = spiega_campo(*a->controllo, t, offset, luogo);
    }
  }
  // When the compile has nothing to say at this offset, or there is no compile, the outline of the
  // text alone may still explain the field.
  if (!s) s = spiega_schema(scandisci(testo, d->nome.genere, indice), testo, offset);
  if (!s) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", s->testo}}},
          {"range", intervallo_json(indice.posizione(s->campo.inizio), indice.posizione(s->campo.fine))}};
}

json ServerLsp::simboli(const json& p) {
  Documento* d = documento(p);
  if (!d) return json::array();
  // Works from the current text without waiting for a compile, so the outline follows the typing.
  // An unknown kind gives an empty outline.
  const std::string_view testo = byte_di(*d);
  const IndiceRighe indice(testo);
  return simboli_documento(scandisci(testo, d->nome.genere, indice), testo, indice);
}

json ServerLsp::completamento(const json& p) {
  Documento* d = documento(p);
  const PosizioneLsp pos = posizione_da(membro(p, "position"));
  if (!d || d->nome.genere == Genere::sconosciuto) return json::array();
  const std::string_view testo = byte_di(*d);
  const IndiceRighe indice(testo);
  // The list depends on the outline alone, so it is there even while the text does not compile.
  return completamenti(scandisci(testo, d->nome.genere, indice), d->nome.genere, indice, pos);
}

// "scenario.decompila" with the folder's URI (and, when it holds more than
// one set, the names): the texts as decompila writes them, in UTF-8 with
// the names the generator gives them, or the place no text gives.
json ServerLsp::comando(const json& p) {
  const std::string chiesto = stringa(p, "command");
  // Without mostra_documenti_ the preview falls through to the unknown command, in line with the
  // list inizializza announced.
  if (chiesto == comando_anteprima && mostra_documenti_) return anteprima(p);
  if (chiesto != "scenario.decompila")
    throw ParametriNonValidi(fmt::format("comando sconosciuto: {}", chiesto));
  const json& argomenti = membro(p, "arguments");
  if (!argomenti.is_array() || argomenti.empty() || !argomenti[0].is_string()) {
    throw ParametriNonValidi("scenario.decompila vuole l'URI della cartella del set");
  }
  const auto cartella = percorso_da_uri(argomenti[0].get<std::string>());
  if (!cartella) throw ParametriNonValidi("l'URI della cartella non è un file: URI");
  // With no choice given this is an empty object, and the filters below let any name pass.
  const json scelta = argomenti.size() > 1 && argomenti[1].is_object() ? argomenti[1] : json::object();
  // The set: the station file whose records name it, or the names given.
  std::vector<std::pair<std::string, std::string>> set;
  for (const auto& nome : disco_.nomi(*cartella)) {
    // The length is tested first, because size() - 4 would wrap around for a shorter name.
    if (nome.size() < 4 || nome.compare(nome.size() - 4, 4, ".sim") != 0) continue;
    const auto bytes = disco_.leggi(unisci_percorso(*cartella, nome));
    const auto stazioni =
        bytes ? model::decodifica_stazioni(*bytes) : model::Decodifica<model::TabellaStazioni>{};
    // A file that cannot be read or decoded is passed over, so one damaged file does not hide a
    // good set beside it.
    if (!stazioni.valore) continue;
    const std::string n = textio::from_cp1252((*stazioni.valore)[model::record_sfondi].nome_stazione);
    const std::string t = textio::from_cp1252((*stazioni.valore)[model::record_servizio].nome_stazione);
    const bool voluto = (!scelta.contains("nome") || scelta["nome"] == n) &&
                        (!scelta.contains("treno") || scelta["treno"] == t);
    // The file name is rebuilt from the names in its records and must match, so a renamed or
    // copied station file does not count as a set.
    if (voluto && model::nome_file_stazioni(n, t) == nome) set.emplace_back(n, t);
  }
  // A refusal is returned as a result with "rifiuto", not as a protocol error, so the client can
  // show its reason. No match for the chosen names also ends here as no set.
  if (set.size() != 1) {
    return {{"rifiuto",
             {{"luogo", *cartella},
              {"motivo",
               set.empty() ? "nessun set compilato" : "più set compilati: dì quale con nome e treno"}}}};
  }
  const auto& [nome, treno] = set.front();
  const auto celle = disco_.leggi(unisci_percorso(*cartella, model::nome_file_celle(nome, treno)));
  const auto stazioni = disco_.leggi(unisci_percorso(*cartella, model::nome_file_stazioni(nome, treno)));
  const auto piano = disco_.leggi(unisci_percorso(*cartella, model::nome_file_piano(nome)));
  if (!celle || !stazioni) return {{"rifiuto", {{"luogo", *cartella}, {"motivo", "manca un file del set"}}}};
  const auto esito = decompile::decompila(
      {*celle, *stazioni, piano ? std::optional<std::string_view>(*piano) : std::nullopt, nome, treno});
  if (!esito.testi)
    return {{"rifiuto", {{"luogo", esito.rifiuto->luogo}, {"motivo", esito.rifiuto->motivo}}}};
  const auto& testi = *esito.testi;
  return {
      {"linea", {{"nome", model::nome_file_linea_txt(nome)}, {"testo", textio::from_cp1252(testi.linea)}}},
      {"servizio",
       {{"nome", model::nome_file_servizio_txt(nome, treno)},
        {"testo", textio::from_cp1252(testi.servizio)}}},
      {"senza_piano", !testi.con_piano},
      {"codice_errore", testi.codice_errore},
      {"scelte", testi.scelte}};
}

}  // namespace scenario::tool::lsp
