#include "tool/lsp.h"

#include "cli/version.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#if SCENARIO_ANTEPRIMA
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "platform/standard_streams.h"
#include "tool/cartella_compilata.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace lsp {
namespace {

using Istante = ServerLsp::Istante;

// Folders with more names than this are listed no further.
constexpr std::size_t nomi_massimi = 100000;

// What the reader thread hands the server, one message at a time. A large
// body is read only once the server has handled everything before it and
// waits: it is then the only large thing in memory besides the texts, and a
// compile that falls due meanwhile waits for it (it would compile a text
// already replaced).
class Coda {
 public:
  void metti(Letto letto) {
    {
      const std::lock_guard<std::mutex> chiave(mutex_);
      coda_.push_back(std::move(letto));
      grande_ = false;
    }
    cambiato_.notify_all();
  }

  // Before a large body, in the reader's thread.
  void attendi_server_libero() {
    std::unique_lock<std::mutex> chiave(mutex_);
    cambiato_.wait(chiave, [&] { return coda_.empty() && in_attesa_; });
    grande_ = true;
  }

  // The next thing read, waiting until `fino` at most (for ever without);
  // nullopt when the time has come first.
  std::optional<Letto> prendi(std::optional<Istante> fino) {
    std::unique_lock<std::mutex> chiave(mutex_);
    in_attesa_ = true;
    cambiato_.notify_all();
    const auto non_vuota = [&] { return !coda_.empty(); };
    if (fino && !cambiato_.wait_until(chiave, *fino, non_vuota) && !grande_) {
      in_attesa_ = false;
      return std::nullopt;
    }
    cambiato_.wait(chiave, non_vuota);
    in_attesa_ = false;
    Letto letto = std::move(coda_.front());
    coda_.pop_front();
    return letto;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cambiato_;
  std::deque<Letto> coda_;
  bool in_attesa_ = false;  // the server waits in prendi()
  bool grande_ = false;     // the reader is reading a large body
};

// What the reader thread shares with the server: it may outlive servi().
struct Condiviso {
  explicit Condiviso(std::streambuf& ingresso) : lettore(ingresso) {}
  LettoreMessaggi lettore;
  Coda coda;
  std::atomic<bool> finito{false};
  std::atomic<bool> esaurita{false};  // the reader ran out of memory
};

}  // namespace

std::optional<std::string> DiscoNativo::leggi(const std::string& percorso) {
  try {
    // A partner found by its name in the folder: a FIFO there must not
    // hang the server.
    return fs_.read_regular_at_most(percorso, platform::largest_text);
  } catch (const platform::FileError&) {
    return std::nullopt;
  }
}

std::vector<std::string> DiscoNativo::nomi(const std::string& cartella) {
  return file_della_cartella(cartella, nomi_massimi);
}

AnteprimeNative::~AnteprimeNative() {
#if SCENARIO_ANTEPRIMA
  for (const auto& [coppia, a] : avviate_) {
    ::kill(a.processo, SIGTERM);
    ::waitpid(a.processo, nullptr, 0);
  }
#endif
}

std::optional<std::string> AnteprimeNative::avvia(const std::string& linea, const std::string& servizio,
                                                  const std::string& scenario, const std::string& treno,
                                                  std::string& errore) {
#if SCENARIO_ANTEPRIMA
  const auto chiave = std::pair{linea, servizio};
  if (const auto it = avviate_.find(chiave); it != avviate_.end()) {
    if (::waitpid(it->second.processo, nullptr, WNOHANG) == 0) return it->second.indirizzo;
    avviate_.erase(it);  // it has ended: started again
  }
  // Everything the child needs is made before it exists: after fork it
  // only rewires its streams and becomes the preview.
  std::vector<std::string> argomenti{programma_, linea, servizio, scenario, treno, "0"};
  std::vector<char*> argv;
  for (auto& a : argomenti) argv.push_back(a.data());
  argv.push_back(nullptr);
  int tubo[2];
  if (::pipe2(tubo, O_CLOEXEC) != 0) {
    errore = std::strerror(errno);
    return std::nullopt;
  }
  const pid_t processo = ::fork();
  if (processo < 0) {
    errore = std::strerror(errno);
    ::close(tubo[0]);
    ::close(tubo[1]);
    return std::nullopt;
  }
  if (processo == 0) {
    const int nulla = ::open("/dev/null", O_RDONLY);
    ::dup2(nulla, 0);
    ::dup2(tubo[1], 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(tubo[1]);
  // Its first lines say the address; what it says later goes nowhere.
  std::string detto;
  const auto fino = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::optional<std::string> indirizzo;
  while (!indirizzo) {
    const auto resta =
        std::chrono::duration_cast<std::chrono::milliseconds>(fino - std::chrono::steady_clock::now());
    pollfd attesa{tubo[0], POLLIN, 0};
    if (resta.count() <= 0 || ::poll(&attesa, 1, static_cast<int>(resta.count())) <= 0) break;
    char pezzo[4096];
    const ssize_t letti = ::read(tubo[0], pezzo, sizeof pezzo);
    if (letti <= 0) break;
    detto.append(pezzo, static_cast<std::size_t>(letti));
    const auto at = detto.find("anteprima: ");
    const auto fine = at == std::string::npos ? std::string::npos : detto.find('\n', at);
    if (fine != std::string::npos) indirizzo = detto.substr(at + 11, fine - at - 11);
  }
  ::close(tubo[0]);
  if (!indirizzo) {
    ::kill(processo, SIGTERM);
    ::waitpid(processo, nullptr, 0);
    errore = detto.empty() ? programma_ + " non ha detto il suo indirizzo" : detto;
    return std::nullopt;
  }
  avviate_[chiave] = {processo, *indirizzo};
  return indirizzo;
#else
  (void)linea, (void)servizio, (void)scenario, (void)treno;
  errore = "l'anteprima non è disponibile su questo sistema";
  return std::nullopt;
#endif
}

int servi(std::istream& ingresso, std::ostream& uscita, Disco& disco, const OpzioniServer& opzioni,
          bool attendi_ingresso, Anteprime* anteprime) {
  auto condiviso = std::make_shared<Condiviso>(*ingresso.rdbuf());
  condiviso->lettore.prima_del_corpo(
      [coda = &condiviso->coda](std::size_t) { coda->attendi_server_libero(); });
  std::thread lettore([condiviso] {
    try {
      for (;;) {
        Letto letto = condiviso->lettore.leggi();
        const bool fine = letto.tipo == Letto::Tipo::fine;
        condiviso->coda.metti(std::move(letto));
        if (fine) break;
      }
    } catch (const std::bad_alloc&) {
      // The server sees the input end, and says why.
      condiviso->esaurita = true;
      condiviso->coda.metti(Letto{});
    } catch (const std::exception&) {
      condiviso->coda.metti(Letto{});
    }
    condiviso->finito = true;
  });

  bool uscita_chiusa = false;
  const auto invia = [&](const nlohmann::json& messaggio) {
    if (uscita_chiusa) return;
    uscita << incornicia(messaggio);
    uscita.flush();
    uscita_chiusa = !uscita;
  };
  ServerLsp server(disco, invia, opzioni, anteprime);
  std::exception_ptr esaurita;
  while (!server.finito() && !uscita_chiusa) {
    std::optional<Letto> letto = condiviso->coda.prendi(server.scadenza());
    const Istante ora = std::chrono::steady_clock::now();
    try {
      if (letto) {
        server.ricevi(std::move(*letto), ora);
      } else {
        server.scadi(ora);
      }
    } catch (const std::bad_alloc&) {
      // Told by the tool, which ends with status 3, once the reader is let go.
      esaurita = std::current_exception();
      break;
    } catch (const std::exception& e) {
      invia(notifica("window/logMessage",
                     {{"type", 1}, {"message", std::string("errore interno: ") + e.what()}}));
    }
  }
  if ((attendi_ingresso && !esaurita) || condiviso->finito) {
    lettore.join();
  } else {
    lettore.detach();
  }
  if (esaurita) std::rethrow_exception(esaurita);
  if (condiviso->esaurita) throw std::bad_alloc();
  return server.stato();
}

}  // namespace lsp

namespace {

struct OpzioniLsp {
  int attesa = 150;
  bool senza_piano = false;
  bool stdio = false;
};

}  // namespace

Azione registra_lsp(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniLsp>();
  comando
      .add_option("--attesa", opzioni->attesa,
                  cli::testo("Millisecondi dall'ultima modifica alla nuova compilazione",
                             "Milliseconds from the last change to the new compile"))
      ->capture_default_str()
      ->check(CLI::Range(0, 10000));
  comando.add_flag(
      "--senza-piano", opzioni->senza_piano,
      cli::testo("Compila senza costruire il piano della linea (j = 0), come 'controlla --senza-piano'",
                 "Compiles without building the route plan (j = 0), as 'controlla --senza-piano'"));
  // Editors' generic clients add it to say which channel they use.
  comando.add_flag("--stdio", opzioni->stdio,
                   cli::testo("Comunica su standard input e output (l'unico canale, sempre attivo)",
                              "Talks over standard input and output (the only channel, always on)"));
  comando.footer(cli::testo(
      "Un server del Language Server Protocol 3.17 su standard input e output (JSON-RPC con intestazioni "
      "Content-Length, posizioni in UTF-16) per i testi della linea (NOME_linea.txt) e del servizio "
      "(NOME_TRENO-.txt), letti nella code page 1252. Un testo della linea e un testo del servizio dello "
      "stesso "
      "NOME nella stessa cartella sono compilati insieme, dal buffer dell'editor o dal disco; un testo senza "
      "l'altro è controllato da solo. Offre: diagnostiche all'apertura e a ogni modifica (gli avvisi e i "
      "rifiuti di 'controlla', con le note come posizioni correlate e i nomi degli avvisi come codici), "
      "hover "
      "su ogni campo (il tipo di riga, il valore con l'unità, la cella che la riga occupa e chi altro ci ha "
      "scritto), simboli del documento (sezioni e righe), completamento di parole chiave e intestazioni di "
      "sezione; a un client che apre documenti (window/showDocument), il comando scenario.anteprima apre nel "
      "browser l'anteprima dal vivo della coppia di testi, come 'vedi --segui'.",
      "A Language Server Protocol 3.17 server over standard input and output (JSON-RPC with Content-Length "
      "headers, positions in UTF-16) for route texts (NAME_linea.txt) and service texts (NAME_TRAIN-.txt), "
      "read in code page 1252. A route text and a service text of the same NAME in the same folder are "
      "compiled together, from the editor's buffer or from disk; a text without the other is checked alone. "
      "It offers: diagnostics on opening and on every change (the warnings and refusals of 'controlla', with "
      "the notes as related positions and the warnings' names as codes), hover on every field (the line's "
      "kind, the value with its unit, the cell the line takes and who else wrote there), document symbols "
      "(sections and lines), completion of keywords and section headings; to a client that shows documents "
      "(window/showDocument), the command scenario.anteprima opens in the browser the live preview of the "
      "pair "
      "of texts, as 'vedi --segui' does."));
  return [opzioni](Contesto& contesto) {
    platform::standard_streams_as_channel();
    std::cin.tie(nullptr);
    lsp::DiscoNativo disco(contesto.piattaforma.file_system());
    lsp::OpzioniServer server;
    server.attesa = std::chrono::milliseconds(opzioni->attesa);
    server.j = opzioni->senza_piano ? 0 : 1;
    server.versione = std::string(cli::project_version());
#if SCENARIO_ANTEPRIMA
    lsp::AnteprimeNative anteprime(programma_anteprima(contesto.piattaforma));
    return lsp::servi(std::cin, contesto.esatto, disco, server, false, &anteprime);
#else
    return lsp::servi(std::cin, contesto.esatto, disco, server, false);
#endif
  };
}

}  // namespace scenario::tool
