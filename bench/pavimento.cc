// The floor of the programs' job: writes the given files into a folder the
// safe way the programs do, with no computation at all. For each file in
// turn: a new temporary file in the folder (O_EXCL, no link followed), its
// bytes in one write, a flush to the device (fsync), a rename over the
// final name; then one flush of the folder. The bytes come from the given
// files mapped into memory, so the floor pays neither for making them nor
// for copying them into memory of its own.
//
// bench/run times genera_scenario and scenario compila against this
// program writing the same files, turn by turn.
//
// Usage: pavimento FOLDER FILE...   the files keep their names in FOLDER
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void fallisci(const char* operazione, const std::string& percorso) {
  std::fprintf(stderr, "pavimento: %s: %s: %s\n", percorso.c_str(), operazione, std::strerror(errno));
  std::_Exit(3);
}

std::string nome_di(const std::string& percorso) {
  const auto barra = percorso.find_last_of('/');
  return barra == std::string::npos ? percorso : percorso.substr(barra + 1);
}

void scrivi_tutto(int fd, const char* bytes, std::size_t n, const std::string& percorso) {
  while (n > 0) {
    const ssize_t scritti = ::write(fd, bytes, n);
    if (scritti < 0) {
      if (errno == EINTR) continue;
      fallisci("write", percorso);
    }
    bytes += scritti;
    n -= static_cast<std::size_t>(scritti);
  }
}

void sostituisci(int cartella, const std::string& sorgente, int numero) {
  const int in = ::open(sorgente.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) fallisci("open", sorgente);
  struct stat info {};
  if (::fstat(in, &info) != 0) fallisci("stat", sorgente);
  const auto byte = static_cast<std::size_t>(info.st_size);
  void* mappa = nullptr;
  if (byte > 0) {
    mappa = ::mmap(nullptr, byte, PROT_READ, MAP_PRIVATE, in, 0);
    if (mappa == MAP_FAILED) fallisci("mmap", sorgente);
  }
  const std::string temporaneo =
      ".pavimento-" + std::to_string(::getpid()) + "-" + std::to_string(numero) + ".tmp";
  const int out =
      ::openat(cartella, temporaneo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (out < 0) fallisci("create", temporaneo);
  scrivi_tutto(out, static_cast<const char*>(mappa), byte, temporaneo);
  if (::fsync(out) != 0) fallisci("fsync", temporaneo);
  if (::close(out) != 0) fallisci("close", temporaneo);
  if (::renameat(cartella, temporaneo.c_str(), cartella, nome_di(sorgente).c_str()) != 0) {
    fallisci("rename", temporaneo);
  }
  if (mappa != nullptr) ::munmap(mappa, byte);
  ::close(in);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pavimento FOLDER FILE...\n");
    return 64;
  }
  const int cartella = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (cartella < 0) fallisci("open", argv[1]);
  for (int i = 2; i < argc; ++i) sostituisci(cartella, argv[i], i - 2);
  if (::fsync(cartella) != 0) fallisci("fsync", argv[1]);
  return 0;
}
