// The floor of "build the file in memory, write it in one call": fills a
// buffer of the given size and writes it to a fresh file with one write,
// with no computation at all. bench/run times it beside cat, so the figures
// show how much of a ratio is the cost of that way of writing on the
// machine at hand.
//
// Usage: scrivi_in_una_volta BYTES PATH
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: scrivi_in_una_volta BYTES PATH\n");
    return 64;
  }
  const std::string bytes(std::strtoull(argv[1], nullptr, 10), '\x05');
  const int fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return 3;
  std::size_t scritti = 0;
  while (scritti < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + scritti, bytes.size() - scritti);
    if (n <= 0) return 3;
    scritti += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 ? 0 : 3;
}
