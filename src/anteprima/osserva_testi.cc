#include "anteprima/osserva_testi.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/file_system.h"

namespace scenario::anteprima {
namespace {

// Ctrl-C and SIGTERM write a byte here; the wait reads it. One watcher at
// a time owns the handlers.
int tubo_interruzione[2] = {-1, -1};
struct sigaction prima_int {
}, prima_term{};

extern "C" void interrompi(int) {
  const int errno_prima = errno;
  const char c = 'x';
  [[maybe_unused]] const auto scritti = ::write(tubo_interruzione[1], &c, 1);
  errno = errno_prima;
}

platform::FileError errore(const std::string& cosa, const std::string& percorso) {
  return platform::FileError(cosa, percorso, std::strerror(errno));
}

}  // namespace

OsservaTesti::OsservaTesti(const std::vector<std::string>& percorsi) {
  inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (inotify_ < 0) throw errore("watch", percorsi.empty() ? "" : percorsi.front());
  for (const auto& percorso : percorsi) {
    const std::filesystem::path p(percorso);
    const std::string cartella = p.has_parent_path() ? p.parent_path().string() : ".";
    const int d = ::inotify_add_watch(inotify_, cartella.c_str(),
                                      IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_ATTRIB);
    if (d < 0) {
      const auto e = errore("watch", cartella);
      ::close(inotify_);
      throw e;
    }
    osservati_.push_back({d, p.filename().string()});
  }
  if (::pipe2(tubo_interruzione, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(inotify_);
    throw errore("watch", "pipe");
  }
  struct sigaction azione {};
  azione.sa_handler = interrompi;
  sigemptyset(&azione.sa_mask);
  ::sigaction(SIGINT, &azione, &prima_int);
  ::sigaction(SIGTERM, &azione, &prima_term);
}

OsservaTesti::~OsservaTesti() {
  ::sigaction(SIGINT, &prima_int, nullptr);
  ::sigaction(SIGTERM, &prima_term, nullptr);
  ::close(tubo_interruzione[0]);
  ::close(tubo_interruzione[1]);
  tubo_interruzione[0] = tubo_interruzione[1] = -1;
  ::close(inotify_);
}

bool OsservaTesti::riguarda_un_testo(int descrittore, const char* nome) const {
  return std::any_of(osservati_.begin(), osservati_.end(),
                     [&](const Osservato& o) { return o.descrittore == descrittore && o.nome == nome; });
}

bool OsservaTesti::leggi_eventi() {
  bool testo = false;
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t letti = ::read(inotify_, buffer, sizeof buffer);
    if (letti <= 0) return testo;
    for (ssize_t at = 0; at < letti;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      if (e->len > 0 && riguarda_un_testo(e->wd, e->name)) testo = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
}

OsservaTesti::Evento OsservaTesti::aspetta(std::chrono::milliseconds quiete) {
  bool salvato = false;
  for (;;) {
    pollfd attese[2] = {{inotify_, POLLIN, 0}, {tubo_interruzione[0], POLLIN, 0}};
    const int pronti = ::poll(attese, 2, salvato ? static_cast<int>(quiete.count()) : -1);
    if (pronti < 0) {
      if (errno == EINTR) continue;
      throw errore("watch", osservati_.empty() ? "" : osservati_.front().nome);
    }
    if (attese[1].revents & POLLIN) {
      char c;
      while (::read(tubo_interruzione[0], &c, 1) > 0) {
      }
      return Evento::interrotto;
    }
    if (pronti == 0) return Evento::salvato;  // quiet since the last event about a text
    if (leggi_eventi()) salvato = true;
  }
}

}  // namespace scenario::anteprima
