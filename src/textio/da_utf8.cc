#include "textio/da_utf8.h"

#include <algorithm>

#include "textio/cp1252.h"

namespace scenario::textio {
namespace {

// The length of the UTF-8 sequence that starts with byte `c` (1 for a byte
// that starts none, so a broken text still moves on).
std::size_t lunghezza_sequenza(unsigned char c) {
  if (c < 0xC0) return 1;
  if (c < 0xE0) return 2;
  if (c < 0xF0) return 3;
  return 4;
}

std::uint32_t carattere_di(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])); };
  switch (s.size()) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

// A whole sequence: a lead byte of its length and continuation bytes.
bool valida(std::string_view s) {
  const auto c = static_cast<unsigned char>(s[0]);
  if (c < 0xC2 || c > 0xF4 || s.size() != lunghezza_sequenza(c)) return false;
  // No overlong form, no surrogate, nothing beyond U+10FFFF.
  const auto d = static_cast<unsigned char>(s[1]);
  if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) ||
      (c == 0xF4 && d > 0x8F)) {
    return false;
  }
  return std::all_of(s.begin() + 1, s.end(),
                     [](char b) { return (static_cast<unsigned char>(b) & 0xC0) == 0x80; });
}

}  // namespace

std::string_view sequenza_utf8(std::string_view testo, std::size_t i) {
  const std::size_t n = std::min(lunghezza_sequenza(static_cast<unsigned char>(testo[i])), testo.size() - i);
  return testo.substr(i, n);
}

namespace {

// Converts `utf8` into `fuori`, which may be the same bytes: the writing
// never overtakes the reading.
void converti(std::string_view utf8, char* fuori, TestoConvertito& t) {
  std::size_t scritti = 0;
  const auto sostituito = [&](std::size_t unita, std::uint32_t carattere, std::size_t origine,
                              bool non_valido) {
    if (t.sostituiti.size() < sostituiti_massimi) {
      t.sostituiti.push_back({scritti, unita, carattere, origine, non_valido});
    } else {
      ++t.altri_sostituiti;
    }
    for (std::size_t k = 0; k < unita; ++k) fuori[scritti++] = '?';
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      fuori[scritti++] = static_cast<char>(c);
      ++i;
      continue;
    }
    const std::string_view s = sequenza_utf8(utf8, i);
    const std::size_t origine = i;
    if (!valida(s)) {
      // A byte of another encoding: one '?', and the next byte starts afresh.
      ++i;
      sostituito(1, carattere_non_valido, origine, true);
      continue;
    }
    i += s.size();
    if (const auto b = try_to_cp1252(s); b && b->size() == 1) {
      fuori[scritti++] = (*b)[0];
      continue;
    }
    const std::uint32_t carattere = carattere_di(s);
    sostituito(carattere > 0xFFFF ? 2 : 1, carattere, origine, false);
  }
  t.byte.resize(scritti);
}

}  // namespace

TestoConvertito in_cp1252(std::string_view utf8) {
  TestoConvertito t;
  t.byte.resize(utf8.size());
  converti(utf8, t.byte.data(), t);
  return t;
}

TestoConvertito in_cp1252_sul_posto(std::string&& utf8) {
  TestoConvertito t;
  t.byte = std::move(utf8);
  converti(t.byte, t.byte.data(), t);
  // A string grown by doubling would keep what it held beyond the text.
  if (t.byte.capacity() - t.byte.size() > t.byte.size() / 16) t.byte.shrink_to_fit();
  return t;
}

}  // namespace scenario::textio
