#include "platform/standard_streams.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#else
#include <csignal>
#endif

namespace scenario::platform {

void standard_streams_as_channel() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#else
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

void standard_stream_as_bytes(int descriptor) {
#ifdef _WIN32
  _setmode(descriptor, _O_BINARY);
#else
  (void)descriptor;
#endif
}

}  // namespace scenario::platform
