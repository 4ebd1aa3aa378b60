#include "testing/processo.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace scenario::testing {
namespace {

void richiedi(int esito, const char* cosa) {
  if (esito != 0) throw std::runtime_error(std::string(cosa) + ": " + std::strerror(esito));
}

// The write ends of the closed pipes given to the process, closed here once
// it has them.
struct Tubi {
  std::vector<int> da_chiudere;
  ~Tubi() {
    for (const int fd : da_chiudere) ::close(fd);
  }
};

void collega(posix_spawn_file_actions_t& azioni, int descrittore, const std::string& percorso, int modo,
             Tubi& tubi) {
  if (percorso == tubo_chiuso) {
    int estremi[2];
    if (::pipe2(estremi, O_CLOEXEC) != 0) richiedi(errno, "pipe");
    ::close(estremi[0]);
    tubi.da_chiudere.push_back(estremi[1]);
    richiedi(posix_spawn_file_actions_adddup2(&azioni, estremi[1], descrittore), "adddup2");
  } else if (percorso.empty()) {
    richiedi(posix_spawn_file_actions_addclose(&azioni, descrittore), "addclose");
  } else {
    richiedi(posix_spawn_file_actions_addopen(&azioni, descrittore, percorso.c_str(), modo, 0644), "addopen");
  }
}

}  // namespace

int avvia(const Comando& comando) {
  posix_spawn_file_actions_t azioni;
  richiedi(posix_spawn_file_actions_init(&azioni), "file actions");
  if (!comando.cartella.empty()) {
    richiedi(posix_spawn_file_actions_addchdir_np(&azioni, comando.cartella.c_str()), "addchdir");
  }
  Tubi tubi;
  collega(azioni, 0, comando.ingresso, O_RDONLY, tubi);
  collega(azioni, 1, comando.uscita, O_WRONLY | O_CREAT | O_TRUNC, tubi);
  collega(azioni, 2, comando.errore, O_WRONLY | O_CREAT | O_TRUNC, tubi);
  posix_spawnattr_t attributi;
  richiedi(posix_spawnattr_init(&attributi), "spawn attributes");
  sigset_t predefiniti;
  sigfillset(&predefiniti);
  richiedi(posix_spawnattr_setsigdefault(&attributi, &predefiniti), "sigdefault");
  richiedi(posix_spawnattr_setflags(&attributi, POSIX_SPAWN_SETSIGDEF), "spawn flags");
  std::vector<char*> argv;
  for (const auto& a : comando.argomenti) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t processo = 0;
  const int esito = posix_spawn(&processo, argv[0], &azioni, &attributi, argv.data(), environ);
  posix_spawn_file_actions_destroy(&azioni);
  posix_spawnattr_destroy(&attributi);
  richiedi(esito, comando.argomenti.at(0).c_str());
  return processo;
}

int attendi(int processo) {
  int stato = 0;
  while (::waitpid(processo, &stato, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  }
  if (WIFEXITED(stato)) return WEXITSTATUS(stato);
  return 128 + WTERMSIG(stato);
}

}  // namespace scenario::testing
