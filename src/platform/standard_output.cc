#include "platform/standard_output.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>

#include "platform/windows_console.h"
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace scenario::platform {
namespace {

long write_some(int descriptor, const char* bytes, std::size_t count) {
#ifdef _WIN32
  const unsigned int chunk = count > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(count);
  return ::_write(descriptor, bytes, chunk);
#else
  return static_cast<long>(::write(descriptor, bytes, count));
#endif
}

}  // namespace

StandardOutput::StandardOutput(int descriptor, bool closed) : descriptor_(descriptor) {
  if (closed) failure_ = std::strerror(EBADF);
#ifdef _WIN32
  if (!closed) console_ = console_stream(standard_handle(descriptor));
#endif
  setp(buffer_, buffer_ + sizeof buffer_);
}

StandardOutput::~StandardOutput() {
  if (drain() && console_) console_->finish(failure_);
}

bool StandardOutput::write_out(const char* bytes, std::size_t count) {
  if (failed()) return false;
  if (console_) return console_->write(std::string_view(bytes, count), failure_);
  while (count > 0) {
    const long written = write_some(descriptor_, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that takes nothing is as short as one can be.
      failure_ = written < 0 ? std::strerror(errno) : "nulla è stato scritto";
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool StandardOutput::drain() {
  const auto pending = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_, buffer_ + sizeof buffer_);
  return write_out(buffer_, pending);
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize StandardOutput::xsputn(const char* bytes, std::streamsize count) {
  const auto room = epptr() - pptr();
  if (count <= room) {
    std::memcpy(pptr(), bytes, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
  }
  if (!drain() || !write_out(bytes, static_cast<std::size_t>(count))) return 0;
  return count;
}

int StandardOutput::sync() { return drain() ? 0 : -1; }

ClosedStandardDescriptors guard_standard_descriptors() {
  static const ClosedStandardDescriptors closed = [] {
    ClosedStandardDescriptors found;
#ifndef _WIN32
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
      if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
      // open() takes the lowest free number, which is this one.
      const int null = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
      if (null >= 0 && null != descriptor) ::close(null);
      if (descriptor == 1) found.output = true;
      if (descriptor == 2) found.error = true;
    }
#endif
    return found;
  }();
  return closed;
}

#ifndef _WIN32
void attach_parent_console() {}
#endif

}  // namespace scenario::platform
