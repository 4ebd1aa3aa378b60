#include "platform/visible_text.h"

#include <cstdio>

namespace scenario::platform {
namespace {

// C0 (below a blank) and DEL; with `line_ends`, the line end and the tab too.
bool ascii_control(unsigned char c, bool line_ends) {
  if (c == '\n' || c == '\t') return line_ends;
  return c < 0x20 || c == 0x7F;
}

// The second byte of a C1 control's UTF-8 (U+0080 to U+009F is C2 80 to C2 9F).
bool c1_second(unsigned char c) { return c >= 0x80 && c <= 0x9F; }

}  // namespace

std::string visible_escape(char32_t character) {
  char escape[16];
  std::snprintf(escape, sizeof escape, "<U+%04X>", static_cast<unsigned>(character));
  return escape;
}

std::string visible(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (ascii_control(c, true)) {
      out += visible_escape(c);
    } else if (c == 0xC2 && i + 1 < utf8.size() && c1_second(static_cast<unsigned char>(utf8[i + 1]))) {
      out += visible_escape(static_cast<unsigned char>(utf8[++i]));
    } else {
      out += utf8[i];
    }
  }
  return out;
}

VisibleStream::~VisibleStream() { sync(); }

bool VisibleStream::pass(std::string_view piece) {
  if (piece.empty() || failed_) return !failed_;
  const auto n = static_cast<std::streamsize>(piece.size());
  failed_ = target_->sputn(piece.data(), n) != n;
  return !failed_;
}

bool VisibleStream::put(std::string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (after_c2_) {
      after_c2_ = false;
      if (c1_second(c)) {
        if (!pass(visible_escape(c))) return false;
        start = i + 1;
        continue;
      }
      if (!pass("\xC2")) return false;
    }
    if (c == 0xC2) {
      // Held back until the next byte says what it begins.
      if (!pass(text.substr(start, i - start))) return false;
      after_c2_ = true;
      start = i + 1;
    } else if (ascii_control(c, false)) {
      if (!pass(text.substr(start, i - start)) || !pass(visible_escape(c))) return false;
      start = i + 1;
    }
  }
  return pass(text.substr(start));
}

VisibleStream::int_type VisibleStream::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return put(std::string_view(&byte, 1)) ? c : traits_type::eof();
}

std::streamsize VisibleStream::xsputn(const char* bytes, std::streamsize count) {
  return put(std::string_view(bytes, static_cast<std::size_t>(count))) ? count : 0;
}

int VisibleStream::sync() {
  if (after_c2_) {
    // A 0xC2 that ends the output begins no character: it goes as it is.
    after_c2_ = false;
    pass("\xC2");
  }
  if (failed_) return -1;
  return target_->pubsync();
}

}  // namespace scenario::platform
