// The language server for the two description texts, without its streams:
// it takes messages as the reader found them and hands back the messages to
// send, so the protocol tests drive it in-process with a clock of their own.
//
// A route text X_linea.txt and a service text X_N-.txt in one folder are
// compiled together as `scenario controlla` compiles them, from the editor's
// buffer where a text is open and from the disk where it is not; the
// diagnostics are that compile's warnings and refusals, published for both
// files. A text without its partner is compiled alone: the route with no
// service text, the service against a route of the longest length that has
// nothing on it; what the compile says about the missing half is dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "diagnostics/controllo.h"
#include "lsp/lsp_protocollo.h"
#include "lsp/lsp_schema.h"
#include "lsp/lsp_testi.h"

namespace scenario::tool::lsp {

// The files beside the open texts: the partner a text is compiled with when
// the editor does not hold it.
class Disco {
 public:
  virtual ~Disco() = default;
  // The bytes of a file, or nullopt when there is none (or it cannot be read).
  virtual std::optional<std::string> leggi(const std::string& percorso) = 0;
  // The names of the regular files in a folder (none when it cannot be read).
  virtual std::vector<std::string> nomi(const std::string& cartella) = 0;
};

// The live preview of a pair of texts (`scenario vedi --segui`), started for
// the editor: the address of its page, or nullopt after putting in `errore`
// why not. A pair asked again gets the preview already running.
class Anteprime {
 public:
  virtual ~Anteprime() = default;
  virtual std::optional<std::string> avvia(const std::string& linea, const std::string& servizio,
                                           const std::string& scenario, const std::string& treno,
                                           std::string& errore) = 0;
};

// The command a client that can show a document runs to see the preview of
// the pair of texts of the document given as its argument.
inline constexpr const char* comando_anteprima = "scenario.anteprima";

struct OpzioniServer {
  // How long after the last change the texts are compiled again.
  std::chrono::milliseconds attesa{150};
  // The plan flag of the compile, as controlla's --senza-piano sets it.
  std::int32_t j = 1;
  // A text longer than this is no longer followed, and neither is one whose
  // edits in one message walk and move more bytes than `lavoro_massimo`: the
  // editor is told, and the text comes back when it is opened again.
  std::size_t testo_massimo = std::size_t{256} << 20;
  // The open texts together, and with them the partners read from the
  // disk for one compile, hold no more than this: a text that would take
  // the open ones past it is not followed, a partner past it is taken as
  // absent.
  std::size_t testi_massimi = std::size_t{256} << 20;
  std::uint64_t lavoro_massimo = std::uint64_t{4} << 30;
  // The version the server gives in its serverInfo ("0.1.0"); none if empty.
  std::string versione{};
};

// What a file's name says it is: X_linea.txt a route text of scenario X,
// X_N-.txt a service text of scenario X and train N.
struct NomeTesto {
  Genere genere = Genere::sconosciuto;
  std::string cartella;
  std::string file;
  std::string scenario;
  std::string treno;
};
NomeTesto nome_testo(const std::string& percorso);

class ServerLsp {
 public:
  using Istante = std::chrono::steady_clock::time_point;
  using Invia = std::function<void(const nlohmann::json&)>;

  // With `anteprime`, a client that can show a document is offered the live
  // preview of a pair of texts.
  ServerLsp(Disco& disco, Invia invia, OpzioniServer opzioni = {}, Anteprime* anteprime = nullptr);
  ~ServerLsp();

  // One thing the reader found: a message, or a frame to answer with an error.
  void ricevi(Letto letto, Istante ora);
  // When compiled diagnostics are due, if any are waiting.
  std::optional<Istante> scadenza() const;
  // Compiles and publishes what is due at `ora`.
  void scadi(Istante ora);
  // The input ended.
  void fine_ingresso();

  // After "exit" or the end of the input: the process ends with stato().
  bool finito() const { return finito_; }
  // 0 when "shutdown" came before, else 1.
  int stato() const { return spento_ ? 0 : 1; }

  struct Documento;
  struct Analisi;

 private:
  void richiesta(const Messaggio& m, Istante ora);
  void notifica_ricevuta(Messaggio& m, Istante ora);
  nlohmann::json inizializza(const nlohmann::json& parametri);

  void apri(nlohmann::json& parametri, Istante ora);
  void cambia(nlohmann::json& parametri, Istante ora);
  void chiudi(const nlohmann::json& parametri, Istante ora);
  // Compiles at `quando`, or earlier if already due; a change (`rinvia`)
  // moves a waiting compile later, so a burst of edits is compiled once.
  void programma(Istante quando, bool rinvia = false);

  nlohmann::json hover(const nlohmann::json& parametri, Istante ora);
  // workspace/executeCommand "scenario.anteprima": the live preview of an
  // open text's pair, shown by the client.
  nlohmann::json anteprima(const nlohmann::json& parametri);
  nlohmann::json simboli(const nlohmann::json& parametri);
  nlohmann::json completamento(const nlohmann::json& parametri);
  // workspace/executeCommand: "scenario.decompila", the two texts of the
  // compiled set in a folder for the editor to open, or the preview.
  nlohmann::json comando(const nlohmann::json& parametri);
  // The quick fixes of the diagnostics over a range: their checked remedies.
  nlohmann::json azioni(const nlohmann::json& parametri);

  Documento* documento(const nlohmann::json& parametri);
  // The text of an open document in code page 1252, wherever it is held.
  std::string_view byte_di(const Documento& d) const;
  // Gives the documents back the texts an analysis holds for them, and
  // drops it: what it says is stale.
  void restituisci(std::pair<std::string, std::string> chiave);
  // The bytes of the open texts; a text that would take them past
  // OpzioniServer::testi_massimi is not followed.
  std::size_t byte_aperti(const Documento* tranne) const;
  // Compiles what changed and publishes the diagnostics of every file whose
  // compile is new.
  void aggiorna();
  struct Coppia;
  std::map<std::pair<std::string, std::string>, Coppia> coppie_aperte();
  void ricompila(const std::map<std::pair<std::string, std::string>, Coppia>& coppie);
  void pubblica();
  Coppia coppia_di(const Documento& d);
  std::unique_ptr<Analisi> analizza(const Coppia& c);
  const Analisi* analisi_di(const Documento& d) const;
  nlohmann::json diagnostiche_per(const Analisi& a, const std::string& percorso) const;
  std::string uri_di(const std::string& percorso) const;
  void messaggio(int tipo, const std::string& testo);

  Disco& disco_;
  Invia invia_;
  OpzioniServer opzioni_;
  Anteprime* anteprime_;
  bool mostra_documenti_ = false;  // the client takes window/showDocument
  int richieste_ = 0;              // the server's own requests so far
  bool inizializzato_ = false;
  bool spento_ = false;
  bool finito_ = false;

  std::map<std::string, std::unique_ptr<Documento>> documenti_;  // by URI
  // By the pair of paths; "" for a half that is absent.
  std::map<std::pair<std::string, std::string>, std::unique_ptr<Analisi>> analisi_;
  // Paths whose text changed since the last compile; `tutto_` when the disk
  // may have changed under every compile.
  std::set<std::string> cambiati_;
  bool tutto_ = false;
  // Files the editor closed: not published as partners until the next edit.
  std::set<std::string> chiusi_;
  std::optional<Istante> scadenza_;
  std::optional<Istante> raffica_;  // the first edit since the last compile
  // URI -> what the last publication for it held (its diagnostics, or none).
  std::map<std::string, nlohmann::json> pubblicati_;
  // URI -> the last thing said about a text's partner.
  std::map<std::string, std::string> detto_;
  // Whether the author has been shown, once, that a name tells no text.
  bool nome_mostrato_ = false;
};

}  // namespace scenario::tool::lsp
