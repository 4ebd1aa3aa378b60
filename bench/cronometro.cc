// Runs one command and writes how long it took (seconds, from just before it
// starts to its end) and its peak resident memory (KiB) into a file, for
// bench/run. A process started from Python counts the Python interpreter's
// own memory in its peak (its memory is the interpreter's until the exec),
// so the programs are started from this small process instead.
//
// Usage: cronometro RESULT COMMAND [ARG...]   exits with the command's status
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cronometro RESULT COMMAND [ARG...]\n");
    return 64;
  }
  timespec inizio{}, fine{};
  ::clock_gettime(CLOCK_MONOTONIC, &inizio);
  const pid_t figlio = ::fork();
  if (figlio < 0) {
    std::perror("cronometro: fork");
    return 70;
  }
  if (figlio == 0) {
    ::execvp(argv[2], argv + 2);
    std::perror("cronometro: exec");
    ::_exit(127);
  }
  int stato = 0;
  rusage uso{};
  while (::wait4(figlio, &stato, 0, &uso) < 0) {
    if (errno != EINTR) {
      std::perror("cronometro: wait4");
      return 70;
    }
  }
  ::clock_gettime(CLOCK_MONOTONIC, &fine);
  const double secondi = static_cast<double>(fine.tv_sec - inizio.tv_sec) +
                         static_cast<double>(fine.tv_nsec - inizio.tv_nsec) / 1e9;
  std::FILE* risultato = std::fopen(argv[1], "w");
  if (risultato == nullptr || std::fprintf(risultato, "%.6f %ld\n", secondi, uso.ru_maxrss) < 0 ||
      std::fclose(risultato) != 0) {
    std::perror("cronometro: result");
    return 70;
  }
  if (WIFEXITED(stato)) return WEXITSTATUS(stato);
  return 128 + (WIFSIGNALED(stato) ? WTERMSIG(stato) : 0);
}
