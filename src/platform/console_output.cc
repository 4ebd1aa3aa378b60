#include "platform/console_output.h"

#include <algorithm>

namespace scenario::platform {
namespace {

constexpr char16_t replacement = u'\uFFFD';

void append_code_point(std::u16string& text, char32_t c) {
  if (c < 0x10000) {
    text += static_cast<char16_t>(c);
    return;
  }
  c -= 0x10000;
  text += static_cast<char16_t>(0xD800 + (c >> 10));
  text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

// The bytes a character that starts with `lead` has, and the range its second
// byte must lie in (which rules out overlong forms, surrogates and values
// past U+10FFFF); 0 for a byte that starts none.
struct Lead {
  int length;
  unsigned char low;
  unsigned char high;
};

Lead lead_of(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

StreamRoute route_of(StreamType type, bool console_mode) {
  if (console_mode) return StreamRoute::console;
  return type == StreamType::closed ? StreamRoute::none : StreamRoute::bytes;
}

std::u16string Utf16Decoder::decode(std::string_view piece) {
  const std::string bytes = pending_ + std::string(piece);
  pending_.clear();
  std::u16string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      text += static_cast<char16_t>(byte);
      ++at;
      continue;
    }
    const Lead lead = lead_of(byte);
    if (lead.length == 0) {
      text += replacement;
      ++at;
      continue;
    }
    char32_t c = byte & (0xFF >> (lead.length + 1));
    std::size_t taken = 1;
    for (; taken < static_cast<std::size_t>(lead.length) && at + taken < bytes.size(); ++taken) {
      const auto next = static_cast<unsigned char>(bytes[at + taken]);
      const unsigned char low = taken == 1 ? lead.low : 0x80;
      const unsigned char high = taken == 1 ? lead.high : 0xBF;
      if (next < low || next > high) break;
      c = (c << 6) | (next & 0x3F);
    }
    if (taken == static_cast<std::size_t>(lead.length)) {
      append_code_point(text, c);
    } else if (at + taken == bytes.size()) {
      pending_ = bytes.substr(at);  // the rest may come with the next piece
    } else {
      text += replacement;  // the byte that broke the character starts afresh
    }
    at += taken;
  }
  return text;
}

std::u16string Utf16Decoder::finish() {
  if (pending_.empty()) return {};
  pending_.clear();
  return std::u16string(1, replacement);
}

ConsoleStream::ConsoleStream(WriteWide write, std::size_t chunk)
    : write_(std::move(write)), chunk_(std::max<std::size_t>(chunk, 2)) {}

bool ConsoleStream::write_wide(std::u16string_view text, std::string& failure) {
  while (!text.empty()) {
    std::size_t size = std::min(text.size(), chunk_);
    if (size < text.size() && is_high_surrogate(text[size - 1])) --size;
    std::u16string_view piece = text.substr(0, size);
    while (!piece.empty()) {
      const std::size_t written = write_(piece, failure);
      if (written == 0) return false;
      piece.remove_prefix(std::min(written, piece.size()));
    }
    text.remove_prefix(size);
  }
  return true;
}

bool ConsoleStream::write(std::string_view bytes, std::string& failure) {
  return write_wide(decoder_.decode(bytes), failure);
}

bool ConsoleStream::finish(std::string& failure) { return write_wide(decoder_.finish(), failure); }

}  // namespace scenario::platform
