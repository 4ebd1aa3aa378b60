// The live preview's server: one page, its data and a stream of events that
// says when a new compile is there, on the loopback address only and behind
// a random token in the address. A request from elsewhere, without the
// token or naming another host gets an empty answer.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace scenario::anteprima {

// The port could not be had.
class ErrorePorta : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ServerAnteprima {
 public:
  // Listens on 127.0.0.1:porta (0: a free port the system gives).
  explicit ServerAnteprima(int porta);
  ~ServerAnteprima();
  ServerAnteprima(const ServerAnteprima&) = delete;
  ServerAnteprima& operator=(const ServerAnteprima&) = delete;

  // The page's address, token and all.
  std::string indirizzo() const;
  int porta() const { return porta_; }
  const std::string& gettone() const { return gettone_; }

  // A new compile, numbered from 1: its page and its data from now on, and
  // its number to every page that follows the events.
  void pubblica(int versione, std::string pagina, std::string dati);

 private:
  struct Stato;
  void instrada();
  std::unique_ptr<httplib::Server> server_;
  std::shared_ptr<Stato> stato_;
  std::string gettone_;
  int porta_ = 0;
  std::thread ascolto_;
};

// A token of 32 hexadecimal digits from the system's random source.
std::string nuovo_gettone();

}  // namespace scenario::anteprima
