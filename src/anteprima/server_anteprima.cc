#include "anteprima/server_anteprima.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <random>

#include <fmt/format.h>

namespace scenario::anteprima {

struct ServerAnteprima::Stato {
  std::mutex mutex;
  std::condition_variable cambiato;
  int versione = 0;
  std::shared_ptr<const std::string> pagina, dati;
  bool fermo = false;
};

std::string nuovo_gettone() {
  std::random_device casuale;
  std::string gettone;
  for (int i = 0; i < 4; ++i) gettone += fmt::format("{:08x}", casuale());
  return gettone;
}

namespace {

// Equal strings, in a time that does not tell how much of them matched.
bool uguali(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diverso = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diverso |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diverso == 0;
}

// A body of known length goes as it is: compressing megabytes for a
// browser on this machine would take longer than sending them.
void manda(httplib::Response& risposta, std::shared_ptr<const std::string> corpo, const char* tipo) {
  const auto n = corpo->size();
  risposta.set_content_provider(n, tipo,
                                [corpo](std::size_t da, std::size_t quanti, httplib::DataSink& sink) {
                                  return sink.write(corpo->data() + da, std::min(quanti, corpo->size() - da));
                                });
}

// How often an open stream of events hears that the server is still there.
constexpr auto battito = std::chrono::seconds(15);

}  // namespace

ServerAnteprima::ServerAnteprima(int porta)
    : server_(std::make_unique<httplib::Server>()),
      stato_(std::make_shared<Stato>()),
      gettone_(nuovo_gettone()) {
  // A few pages at once, each with its stream of events; one request per
  // connection, so that no idle connection holds a thread or the stop.
  server_->new_task_queue = [] { return new httplib::ThreadPool(16); };
  server_->set_keep_alive_max_count(1);
  // The library would share the port with any other socket that asks
  // (SO_REUSEPORT): a port held by another program, or another preview, is
  // refused instead. A port a closed run left waiting is taken again.
  server_->set_socket_options([](socket_t presa) {
    int si = 1;
    ::setsockopt(presa, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
  });
  instrada();
  if (porta == 0) {
    porta_ = server_->bind_to_any_port("127.0.0.1");
    if (porta_ < 0) throw ErrorePorta("nessuna porta libera su 127.0.0.1");
  } else {
    if (!server_->bind_to_port("127.0.0.1", porta)) {
      throw ErrorePorta(
          fmt::format("la porta {} di 127.0.0.1 non si può avere (già in uso, o riservata)", porta));
    }
    porta_ = porta;
  }
  auto finito = std::make_shared<std::atomic<bool>>(false);
  ascolto_ = std::thread([this, finito] {
    server_->listen_after_bind();
    *finito = true;
  });
  // Until it listens, a stop would not reach it.
  while (!server_->is_running() && !*finito) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServerAnteprima::~ServerAnteprima() {
  {
    const std::lock_guard<std::mutex> chiave(stato_->mutex);
    stato_->fermo = true;
  }
  stato_->cambiato.notify_all();
  server_->stop();
  if (ascolto_.joinable()) ascolto_.join();
}

std::string ServerAnteprima::indirizzo() const {
  return fmt::format("http://127.0.0.1:{}/{}/", porta_, gettone_);
}

void ServerAnteprima::pubblica(int versione, std::string pagina, std::string dati) {
  {
    const std::lock_guard<std::mutex> chiave(stato_->mutex);
    stato_->versione = versione;
    stato_->pagina = std::make_shared<const std::string>(std::move(pagina));
    stato_->dati = std::make_shared<const std::string>(std::move(dati));
  }
  stato_->cambiato.notify_all();
}

void ServerAnteprima::instrada() {
  const std::string radice = "/" + gettone_ + "/";
  // Only this machine, only by the names of this address, only with the
  // token: a page of another site that reaches the port through a name of
  // its own (DNS rebinding) is turned away with the rest.
  server_->set_pre_routing_handler(
      [this, radice](const httplib::Request& richiesta, httplib::Response& risposta) {
        const std::string ospite = richiesta.get_header_value("Host");
        const bool da_qui = richiesta.remote_addr == "127.0.0.1";
        const bool nome_giusto =
            ospite == fmt::format("127.0.0.1:{}", porta_) || ospite == fmt::format("localhost:{}", porta_);
        const bool con_gettone = richiesta.path.size() >= radice.size() &&
                                 uguali(std::string_view(richiesta.path).substr(0, radice.size()), radice);
        risposta.set_header("Cache-Control", "no-store");
        risposta.set_header("X-Content-Type-Options", "nosniff");
        if (da_qui && nome_giusto && con_gettone && richiesta.method == "GET")
          return httplib::Server::HandlerResponse::Unhandled;
        risposta.status = da_qui ? 404 : 403;
        return httplib::Server::HandlerResponse::Handled;
      });
  const auto stato = stato_;
  const auto attesa_prima = [stato] {
    std::unique_lock<std::mutex> chiave(stato->mutex);
    stato->cambiato.wait(chiave, [&] { return stato->pagina || stato->fermo; });
    return std::pair{stato->pagina, stato->dati};
  };
  server_->Get(radice, [attesa_prima](const httplib::Request&, httplib::Response& risposta) {
    const auto [pagina, dati] = attesa_prima();
    if (pagina) manda(risposta, pagina, "text/html; charset=utf-8");
  });
  server_->Get(radice + "dati", [attesa_prima](const httplib::Request&, httplib::Response& risposta) {
    const auto [pagina, dati] = attesa_prima();
    if (dati) manda(risposta, dati, "application/json; charset=utf-8");
  });
  // Server-sent events: the number of each compile, first the one there is.
  server_->Get(radice + "eventi", [stato](const httplib::Request&, httplib::Response& risposta) {
    auto detto = std::make_shared<int>(0);
    risposta.set_chunked_content_provider(
        "text/event-stream", [stato, detto](std::size_t, httplib::DataSink& sink) {
          std::unique_lock<std::mutex> chiave(stato->mutex);
          const bool nuova = stato->cambiato.wait_for(
              chiave, battito, [&] { return stato->fermo || stato->versione > *detto; });
          if (stato->fermo) return false;
          std::string messaggio = ": ancora qui\n\n";
          if (nuova) {
            *detto = stato->versione;
            messaggio = fmt::format("event: versione\ndata: {}\n\n", *detto);
          }
          chiave.unlock();
          return sink.write(messaggio.data(), messaggio.size());
        });
  });
}

}  // namespace scenario::anteprima
