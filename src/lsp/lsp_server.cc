#include "lsp/lsp_server.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "lsp/lsp_presentazione.h"
#include "model/file_compilati.h"
#include "model/nomi_scenario.h"
#include "model/tabelle.h"
#include "textio/cp1252.h"

namespace scenario::tool::lsp {

using nlohmann::json;

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

// The route a service text without its own is compiled against: the longest
// the texts allow, with nothing on it, so every object of the service finds
// its cells free and in range.
constexpr const char* linea_sostituta = "[generale]\r\nlunghezza percorso,    1000000\r\n[fine]\r\n";

class ParametriNonValidi : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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

std::int64_t intero(const json& o, const char* nome) {
  const json& v = membro(o, nome);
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

bool finisce_con(std::string_view s, std::string_view fine) {
  return s.size() >= fine.size() && s.substr(s.size() - fine.size()) == fine;
}

// A name from a file name as the compile's names: one the command line would
// accept, else the built-in one.
std::string nome_valido(const std::string& nome, const std::string& predefinito) {
  return model::verifica_nome(nome).empty() ? nome : predefinito;
}

}  // namespace

NomeTesto nome_testo(const std::string& percorso) {
  NomeTesto n;
  std::tie(n.cartella, n.file) = dividi_percorso(percorso);
  constexpr std::string_view fine_linea = "_linea.txt";
  constexpr std::string_view fine_servizio = "-.txt";
  if (finisce_con(n.file, fine_linea)) {
    const std::string scenario = n.file.substr(0, n.file.size() - fine_linea.size());
    if (model::nome_file_linea_txt(scenario) == n.file) {
      n.genere = Genere::linea;
      n.scenario = scenario;
    }
  } else if (finisce_con(n.file, fine_servizio)) {
    const std::string base = n.file.substr(0, n.file.size() - fine_servizio.size());
    const auto trattino = base.rfind('_');
    if (trattino != std::string::npos) {
      const std::string scenario = base.substr(0, trattino);
      const std::string treno = base.substr(trattino + 1);
      if (model::nome_file_servizio_txt(scenario, treno) == n.file) {
        n.genere = Genere::servizio;
        n.scenario = scenario;
        n.treno = treno;
      }
    }
  }
  return n;
}

struct ServerLsp::Documento {
  std::string uri;
  std::string percorso;  // "" for a URI that names no file
  NomeTesto nome;
  std::int64_t versione = 0;
  std::string testo;  // UTF-8, as the editor holds it
  TestoConvertito convertito;
  // Why the server no longer follows the editor's text ("" while it does);
  // the text comes back with the next whole text or the next opening.
  std::string perso;
  std::pair<std::string, std::string> chiave_analisi;

  void converti() {
    if (!perso.empty()) testo.clear();
    convertito = in_cp1252(testo);
  }
};

struct ServerLsp::Coppia {
  std::string linea;     // the route text's path, "" when there is none
  std::string servizio;  // the service text's path, "" when there is none
  std::string scenario;
  std::string treno;
  std::string avviso;  // what the author is told about the pairing
  std::pair<std::string, std::string> chiave() const { return {linea, servizio}; }
};

struct ServerLsp::Analisi {
  Coppia coppia;
  TestoAutore linea;
  TestoAutore servizio;
  bool linea_sostituta = false;
  std::unique_ptr<Controllo> controllo;
  std::optional<IndiceRighe> indice_linea;
  std::optional<IndiceRighe> indice_servizio;
  std::vector<Sostituito> sostituiti_linea;
  std::vector<Sostituito> sostituiti_servizio;
  bool nuova = true;

  bool presente(model::Testo t) const {
    if (t == model::Testo::linea) return !linea_sostituta && linea.contenuto.has_value();
    if (t == model::Testo::servizio) return servizio.contenuto.has_value();
    return false;
  }
  const std::string& percorso(model::Testo t) const {
    return t == model::Testo::linea ? coppia.linea : coppia.servizio;
  }
  const IndiceRighe& indice(model::Testo t) const {
    return t == model::Testo::linea ? *indice_linea : *indice_servizio;
  }
  // The text a path is in this compile, or nessuno.
  model::Testo testo_di(const std::string& p) const {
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
    const PosizioneLsp a = i.posizione(std::max(campo.fine, campo.inizio + 1));
    return intervallo_json(da, a.riga == da.riga ? a : da);
  }
};

ServerLsp::ServerLsp(Disco& disco, Invia invia, OpzioniServer opzioni, Anteprime* anteprime)
    : disco_(disco), invia_(std::move(invia)), opzioni_(opzioni), anteprime_(anteprime) {}

ServerLsp::~ServerLsp() = default;

void ServerLsp::messaggio(int tipo, const std::string& testo) {
  invia_(notifica("window/showMessage", {{"type", tipo}, {"message", testo}}));
}

void ServerLsp::ricevi(const Letto& letto, Istante ora) {
  if (finito_) return;
  if (letto.tipo == Letto::Tipo::fine) {
    fine_ingresso();
    return;
  }
  if (letto.tipo == Letto::Tipo::errore) {
    invia_(risposta_errore(nullptr, letto.codice, letto.spiegazione));
    return;
  }
  const MessaggioInterpretato m = interpreta_messaggio(letto.corpo);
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

void ServerLsp::fine_ingresso() { finito_ = true; }

void ServerLsp::richiesta(const Messaggio& m, Istante ora) {
  const json& p = m.parametri;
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
      inizializzato_ = true;
      invia_(risposta(m.id, std::move(risultato)));
    } else if (m.metodo == "shutdown") {
      spento_ = true;
      scadenza_.reset();
      invia_(risposta(m.id, nullptr));
    } else if (m.metodo == "textDocument/hover") {
      invia_(risposta(m.id, hover(p, ora)));
    } else if (m.metodo == "textDocument/documentSymbol") {
      invia_(risposta(m.id, simboli(p)));
    } else if (m.metodo == "textDocument/completion") {
      invia_(risposta(m.id, completamento(p)));
    } else if (m.metodo == "workspace/executeCommand" && mostra_documenti_) {
      invia_(risposta(m.id, esegui_comando(p)));
    } else {
      invia_(risposta_errore(m.id, errore_rpc::method_not_found,
                             fmt::format("metodo sconosciuto: {}", m.metodo)));
    }
  } catch (const ParametriNonValidi& e) {
    invia_(risposta_errore(m.id, errore_rpc::invalid_params, e.what()));
  } catch (const json::exception& e) {
    invia_(risposta_errore(m.id, errore_rpc::invalid_params, e.what()));
  } catch (const std::exception& e) {
    invia_(risposta_errore(m.id, errore_rpc::internal_error, e.what()));
  }
}

void ServerLsp::notifica_ricevuta(const Messaggio& m, Istante ora) {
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
      programma(ora);
    }
  } catch (const std::exception& e) {
    invia_(notifica("window/logMessage",
                    {{"type", 1}, {"message", fmt::format("{} ignorato: {}", m.metodo, e.what())}}));
  }
}

json ServerLsp::inizializza(const json& parametri) {
  json capacita = {
      {"positionEncoding", "utf-16"},
      {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
      {"hoverProvider", true},
      {"documentSymbolProvider", true},
      {"completionProvider", {{"triggerCharacters", {"["}}, {"resolveProvider", false}}},
  };
  // The preview is offered to a client that can open its page.
  const json* cliente =
      parametri.is_object() && parametri.contains("capabilities") ? &parametri["capabilities"] : nullptr;
  mostra_documenti_ = anteprime_ && cliente && cliente->is_object() &&
                      cliente->value("/window/showDocument/support"_json_pointer, false) == true;
  if (mostra_documenti_) capacita["executeCommandProvider"] = {{"commands", {comando_anteprima}}};
  json info = {{"name", "scenario"}};
  if (!opzioni_.versione.empty()) info["version"] = opzioni_.versione;
  return {{"capabilities", std::move(capacita)}, {"serverInfo", std::move(info)}};
}

// The preview of the pair of texts of the document given: started, shown by
// the client in the browser, and its address answered.
json ServerLsp::esegui_comando(const json& p) {
  if (stringa(p, "command") != comando_anteprima) {
    throw ParametriNonValidi(fmt::format("comando sconosciuto: {}", stringa(p, "command")));
  }
  const json& argomenti = membro(p, "arguments");
  if (!argomenti.is_array() || argomenti.empty() || !argomenti[0].is_string()) {
    throw ParametriNonValidi("il comando vuole l'URI di un testo aperto");
  }
  const auto trovato = documenti_.find(argomenti[0].get<std::string>());
  if (trovato == documenti_.end())
    throw ParametriNonValidi("il testo non è aperto: " + argomenti[0].get<std::string>());
  const Coppia c = coppia_di(*trovato->second);
  if (c.linea.empty() || c.servizio.empty()) {
    throw ParametriNonValidi(
        "l'anteprima vuole un testo della linea e un testo del servizio dello stesso scenario");
  }
  std::string errore;
  const auto indirizzo = anteprime_->avvia(c.linea, c.servizio, c.scenario, c.treno, errore);
  if (!indirizzo) throw std::runtime_error("l'anteprima non è partita: " + errore);
  invia_({{"jsonrpc", "2.0"},
          {"id", fmt::format("anteprima-{}", ++richieste_)},
          {"method", "window/showDocument"},
          {"params", {{"uri", *indirizzo}, {"external", true}}}});
  return {{"uri", *indirizzo}};
}

void ServerLsp::programma(Istante quando, bool rinvia) {
  if (!scadenza_ || (rinvia ? quando > *scadenza_ : quando < *scadenza_)) scadenza_ = quando;
}

std::optional<ServerLsp::Istante> ServerLsp::scadenza() const { return scadenza_; }

void ServerLsp::scadi(Istante ora) {
  if (scadenza_ && *scadenza_ <= ora && !finito_) aggiorna();
}

ServerLsp::Documento* ServerLsp::documento(const json& parametri) {
  const std::string uri = stringa(membro(parametri, "textDocument"), "uri");
  const auto it = documenti_.find(uri);
  return it == documenti_.end() ? nullptr : it->second.get();
}

void ServerLsp::apri(const json& p, Istante ora) {
  const json& td = membro(p, "textDocument");
  auto d = std::make_unique<Documento>();
  d->uri = stringa(td, "uri");
  d->versione = td.contains("version") ? intero(td, "version") : 0;
  d->testo = stringa(td, "text");
  if (d->testo.size() > opzioni_.testo_massimo) {
    d->perso = fmt::format("il testo supera {} byte", opzioni_.testo_massimo);
    messaggio(1, fmt::format("{}: {}: non è controllato", d->uri, d->perso));
  }
  if (const auto percorso = percorso_da_uri(d->uri)) {
    d->percorso = *percorso;
    d->nome = nome_testo(*percorso);
  }
  d->converti();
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
    chiusi_.erase(d->percorso);
  }
  documenti_[d->uri] = std::move(d);
  programma(ora);
}

void ServerLsp::cambia(const json& p, Istante ora) {
  Documento* d = documento(p);
  if (!d) return;
  const json& modifiche = membro(p, "contentChanges");
  if (!modifiche.is_array()) throw ParametriNonValidi("\"contentChanges\" è un array");
  // On a copy: a message with a malformed change changes nothing.
  std::string testo = d->testo;
  std::string perso = d->perso;
  std::uint64_t lavoro = 0;
  for (const json& m : modifiche) {
    std::string nuovo = stringa(m, "text");
    if (!m.contains("range")) {
      testo = std::move(nuovo);
      perso.clear();
      continue;
    }
    const json& r = membro(m, "range");
    const PosizioneLsp inizio = posizione_da(membro(r, "start"));
    const PosizioneLsp fine = posizione_da(membro(r, "end"));
    if (!perso.empty()) continue;
    // Each edit walks and moves the text: a bound on the work of one message.
    lavoro += testo.size() + nuovo.size();
    if (lavoro > opzioni_.lavoro_massimo) {
      perso = "troppe modifiche in un messaggio";
      continue;
    }
    std::size_t da = offset_utf8(testo, inizio);
    std::size_t a = offset_utf8(testo, fine);
    if (a < da) std::swap(da, a);
    if (testo.size() - (a - da) + nuovo.size() > opzioni_.testo_massimo) {
      perso = fmt::format("il testo supera {} byte", opzioni_.testo_massimo);
      continue;
    }
    testo.replace(da, a - da, nuovo);
  }
  if (perso.empty() && testo.size() > opzioni_.testo_massimo) {
    perso = fmt::format("il testo supera {} byte", opzioni_.testo_massimo);
  }
  const json& td = membro(p, "textDocument");
  if (td.contains("version") && !td["version"].is_null()) d->versione = intero(td, "version");
  if (!perso.empty() && d->perso.empty()) {
    messaggio(1, fmt::format("{}: {}: non è più controllato finché non è riaperto", d->uri, perso));
  }
  d->testo = std::move(testo);
  d->perso = std::move(perso);
  d->converti();
  if (!d->percorso.empty()) cambiati_.insert(d->percorso);
  // An edit brings the files the author closed back into the pair's view.
  chiusi_.clear();
  // Debounced, but a stream of edits that never pauses is still compiled
  // now and then.
  if (!raffica_) raffica_ = ora;
  programma(std::min(ora + opzioni_.attesa, *raffica_ + std::max<std::chrono::milliseconds>(
                                                            opzioni_.attesa, std::chrono::seconds(1))),
            true);
}

void ServerLsp::chiudi(const json& p, Istante ora) {
  Documento* d = documento(p);
  if (!d) return;
  if (!d->percorso.empty()) {
    cambiati_.insert(d->percorso);
    chiusi_.insert(d->percorso);
  }
  detto_.erase(d->uri);
  documenti_.erase(d->uri);
  programma(ora);
}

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

std::unique_ptr<ServerLsp::Analisi> ServerLsp::analizza(const Coppia& c) {
  auto a = std::make_unique<Analisi>();
  a->coppia = c;
  const auto testo_di = [&](const std::string& percorso,
                            std::vector<Sostituito>& sostituiti) -> std::optional<std::string> {
    if (percorso.empty()) return std::nullopt;
    for (const auto& [uri, d] : documenti_) {
      if (d->percorso != percorso) continue;
      if (!d->perso.empty()) return std::nullopt;
      sostituiti = d->convertito.sostituiti;
      return d->convertito.byte;
    }
    auto letto = disco_.leggi(percorso);
    if (letto && letto->size() > opzioni_.testo_massimo) return std::nullopt;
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
  o.registra_campi = true;  // the hover reads every field
  if (a->linea.contenuto) a->indice_linea.emplace(*a->linea.contenuto);
  if (a->servizio.contenuto) a->indice_servizio.emplace(*a->servizio.contenuto);
  try {
    a->controllo = controlla_testi(a->linea, a->servizio, o);
  } catch (const std::exception& e) {
    a->controllo.reset();
    messaggio(1, fmt::format("la compilazione si è interrotta: {}", e.what()));
  }
  return a;
}

const ServerLsp::Analisi* ServerLsp::analisi_di(const Documento& d) const {
  const auto it = analisi_.find(d.chiave_analisi);
  return it == analisi_.end() ? nullptr : it->second.get();
}

std::string ServerLsp::uri_di(const std::string& percorso) const {
  for (const auto& [uri, d] : documenti_) {
    if (d->percorso == percorso) return uri;
  }
  return uri_da_percorso(percorso);
}

json ServerLsp::diagnostiche_per(const Analisi& a, const std::string& percorso) const {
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
  for (const auto& s : sostituiti) {
    const IndiceRighe& i = a.indice(questo);
    fuori.push_back({{"range", intervallo_json(i.posizione(s.offset), i.posizione(s.offset + s.lunghezza))},
                     {"severity", 1},
                     {"code", "carattere-non-cp1252"},
                     {"source", "scenario"},
                     {"message", fmt::format("U+{:04X} non è nella code page 1252 dei testi: la compilazione "
                                             "legge '?' al suo posto, e il file non lo può conservare",
                                             s.carattere)}});
  }
  return fuori;
}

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
    if (c.avviso.empty()) {
      detto_.erase(uri);
    } else if (detto_[uri] != c.avviso) {
      detto_[uri] = c.avviso;
      messaggio(3, c.avviso);
    }
    d->chiave_analisi = c.chiave();
    coppie.emplace(c.chiave(), std::move(c));
  }
  return coppie;
}

// Compiled again: a new pair, or one whose texts changed; the others keep
// their compile.
void ServerLsp::ricompila(const std::map<std::pair<std::string, std::string>, Coppia>& coppie) {
  std::map<std::pair<std::string, std::string>, std::unique_ptr<Analisi>> nuove;
  for (const auto& [chiave, c] : coppie) {
    auto vecchia = analisi_.find(chiave);
    const bool cambiata = tutto_ || vecchia == analisi_.end() || cambiati_.count(chiave.first) > 0 ||
                          cambiati_.count(chiave.second) > 0;
    if (cambiata) {
      nuove[chiave] = analizza(c);
    } else {
      vecchia->second->nuova = false;
      nuove[chiave] = std::move(vecchia->second);
    }
  }
  analisi_ = std::move(nuove);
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
    if (!a->nuova && prima != pubblicati_.end() && prima->second == diagnostiche) continue;
    json parametri = {{"uri", uri}, {"diagnostics", diagnostiche}};
    if (const auto d = documenti_.find(uri); d != documenti_.end())
      parametri["version"] = d->second->versione;
    invia_(notifica("textDocument/publishDiagnostics", std::move(parametri)));
    pubblicati_[uri] = std::move(diagnostiche);
  }
}

json ServerLsp::hover(const json& p, Istante /*ora*/) {
  Documento* d = documento(p);
  const PosizioneLsp pos = posizione_da(membro(p, "position"));
  if (!d || d->nome.genere == Genere::sconosciuto) return nullptr;
  if (scadenza_) aggiorna();
  const Analisi* a = analisi_di(*d);
  const std::string& testo = d->convertito.byte;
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
  if (!s) s = spiega_schema(scandisci(testo, d->nome.genere, indice), testo, offset);
  if (!s) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", s->testo}}},
          {"range", intervallo_json(indice.posizione(s->campo.inizio), indice.posizione(s->campo.fine))}};
}

json ServerLsp::simboli(const json& p) {
  Documento* d = documento(p);
  if (!d) return json::array();
  const std::string& testo = d->convertito.byte;
  const IndiceRighe indice(testo);
  return simboli_documento(scandisci(testo, d->nome.genere, indice), testo, indice);
}

json ServerLsp::completamento(const json& p) {
  Documento* d = documento(p);
  const PosizioneLsp pos = posizione_da(membro(p, "position"));
  if (!d || d->nome.genere == Genere::sconosciuto) return json::array();
  const std::string& testo = d->convertito.byte;
  const IndiceRighe indice(testo);
  return completamenti(scandisci(testo, d->nome.genere, indice), d->nome.genere, indice, pos);
}

}  // namespace scenario::tool::lsp
