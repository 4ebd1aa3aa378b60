/*
 * Turns the editor's UTF-8 into code page 1252 and maps places to byte offsets in either form of
 * the text. in_cp1252 writes one byte per UTF-16 code unit, so IndiceRighe can take a byte
 * distance within a converted line as a column, while offset_utf8 walks the original text and
 * counts the units itself. Both split lines by the same rule, so line numbers agree between the
 * two texts. Two path helpers complete the set.
 */
#include "lsp/lsp_testi.h"

#include <algorithm>

#include <fmt/format.h>

#include "textio/cp1252.h"

namespace scenario::tool::lsp {
namespace {

// The length of the UTF-8 sequence that starts with byte `c` (1 for a byte
// that starts none, so a broken text still moves on).
std::size_t lunghezza_sequenza(unsigned char c) {
  if (c < 0xC0) return 1;
  if (c < 0xE0) return 2;
  if (c < 0xF0) return 3;
  return 4;
}

// The length of `s` picks the decoding, not its lead byte, so a sequence cut short by the end of
// the text is read only as far as it goes. `s` must not be empty, since the default case reads
// four bytes. E2 86 92 gives 0x2000 | 0x180 | 0x12 = 0x2192.
std::uint32_t carattere_di(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])); };
  switch (s.size()) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

// One character of a UTF-8 text at `i`: its bytes, never past the end.
std::string_view sequenza(std::string_view testo, std::size_t i) {
  const std::size_t n = std::min(lunghezza_sequenza(static_cast<unsigned char>(testo[i])), testo.size() - i);
  return testo.substr(i, n);
}

bool fine_riga(char c) { return c == '\n' || c == '\r'; }

}  // namespace

TestoConvertito in_cp1252(std::string_view utf8) {
  TestoConvertito t;
  t.byte.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      t.byte.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const std::string_view s = sequenza(utf8, i);
    i += s.size();
    if (const auto b = textio::try_to_cp1252(s); b && b->size() == 1) {
      t.byte += *b;
      continue;
    }
    const std::uint32_t carattere = carattere_di(s);
    const std::size_t unita = carattere > 0xFFFF ? 2 : 1;
    // Recorded before the append, so the offset is that of the first '?'.
    t.sostituiti.push_back({t.byte.size(), unita, carattere});
    t.byte.append(unita, '?');
  }
  return t;
}

// The index keeps a view, so the text must outlive it. Both vectors get one entry per line:
// "ab\r\ncd" gives starts 0, 4 and ends 2, 6.
IndiceRighe::IndiceRighe(std::string_view testo) : testo_(testo) {
  inizi_.push_back(0);
  for (std::size_t i = 0; i < testo.size(); ++i) {
    if (!fine_riga(testo[i])) continue;
    fini_.push_back(i);
    if (testo[i] == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n') ++i;
    inizi_.push_back(i + 1);
  }
  fini_.push_back(testo.size());
}

PosizioneLsp IndiceRighe::posizione(std::size_t offset) const {
  offset = std::min(offset, testo_.size());
  // The first start beyond the offset belongs to the next line; the start at 0 guarantees one
  // before it, so the subtraction cannot wrap.
  const auto dopo = std::upper_bound(inizi_.begin(), inizi_.end(), offset);
  const auto riga = static_cast<std::size_t>(dopo - inizi_.begin()) - 1;
  const std::size_t colonna = std::min(offset, fini_[riga]) - inizi_[riga];
  return {static_cast<std::int64_t>(riga), static_cast<std::int64_t>(colonna)};
}

std::size_t IndiceRighe::offset(PosizioneLsp p) const {
  if (p.riga < 0) return 0;
  if (static_cast<std::uint64_t>(p.riga) >= inizi_.size()) return testo_.size();
  const auto r = static_cast<std::size_t>(p.riga);
  const std::size_t lunghezza = fini_[r] - inizi_[r];
  const std::size_t colonna =
      p.colonna < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(p.colonna), lunghezza);
  return inizi_[r] + colonna;
}

std::string_view IndiceRighe::riga(std::size_t riga) const {
  if (riga >= inizi_.size()) return {};
  return testo_.substr(inizi_[riga], fini_[riga] - inizi_[riga]);
}

std::size_t offset_utf8(std::string_view testo, PosizioneLsp p) {
  if (p.riga < 0) return 0;
  std::size_t i = 0;
  for (std::int64_t r = 0; r < p.riga; ++r) {
    while (i < testo.size() && !fine_riga(testo[i])) ++i;
    if (i >= testo.size()) return testo.size();
    i += testo[i] == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n' ? 2 : 1;
  }
  std::int64_t unita = 0;
  while (i < testo.size() && !fine_riga(testo[i]) && unita < p.colonna) {
    const std::string_view s = sequenza(testo, i);
    // Four bytes mean a character beyond 0xFFFF, a surrogate pair in UTF-16; a column between its
    // halves stops after it.
    unita += s.size() == 4 ? 2 : 1;
    i += s.size();
  }
  return i;
}

std::pair<std::string, std::string> dividi_percorso(const std::string& percorso) {
#ifdef _WIN32
  const auto barra = percorso.find_last_of("/\\");
#else
  const auto barra = percorso.rfind('/');
#endif
  if (barra == std::string::npos) return {"", percorso};
  // The root keeps its slash, or "/x" would split like a bare name with no folder.
  if (barra == 0) return {percorso.substr(0, 1), percorso.substr(1)};
  return {percorso.substr(0, barra), percorso.substr(barra + 1)};
}

std::string unisci_percorso(const std::string& cartella, const std::string& nome) {
  if (cartella.empty()) return nome;
  if (cartella.back() == '/' || cartella.back() == '\\') return cartella + nome;
  return cartella + "/" + nome;
}

}  // namespace scenario::tool::lsp
