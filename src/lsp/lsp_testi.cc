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

namespace {

// Converts `utf8` into `fuori` (which may be the same bytes: the writing
// never overtakes the reading).
void converti(std::string_view utf8, char* fuori, TestoConvertito& t) {
  std::size_t scritti = 0;
  const auto sostituito = [&](std::uint32_t carattere, std::size_t unita) {
    if (t.sostituiti.size() < sostituiti_massimi) {
      t.sostituiti.push_back({scritti, unita, carattere});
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
    const std::string_view s = sequenza(utf8, i);
    i += s.size();
    if (const auto b = textio::try_to_cp1252(s); b && b->size() == 1) {
      fuori[scritti++] = (*b)[0];
      continue;
    }
    const std::uint32_t carattere = carattere_di(s);
    sostituito(carattere, carattere > 0xFFFF ? 2 : 1);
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
  // The parser grew the string by doubling: what it held beyond the text
  // would stay with the document.
  if (t.byte.capacity() - t.byte.size() > t.byte.size() / 16) t.byte.shrink_to_fit();
  return t;
}

namespace {

// Whether a line starts after byte `i`: after LF, or after a CR that no LF
// follows.
bool a_capo_dopo(std::string_view t, std::size_t i) {
  return t[i] == '\n' || (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n'));
}

}  // namespace

IndiceRighe::IndiceRighe(std::string_view testo) : testo_(testo) {
  segni_.reserve(testo.size() / passo + 1);
  std::size_t righe = 0, inizio = 0;
  for (std::size_t i = 0; i < testo.size(); ++i) {
    if (i % passo == 0) segni_.push_back({righe, inizio});
    if (a_capo_dopo(testo, i)) {
      ++righe;
      inizio = i + 1;
    }
  }
  if (testo.size() % passo == 0) segni_.push_back({righe, inizio});
  righe_ = righe + 1;
}

std::size_t IndiceRighe::fine_contenuto(std::size_t inizio) const {
  const auto fine = testo_.find_first_of("\r\n", inizio);
  return fine == std::string_view::npos ? testo_.size() : fine;
}

std::size_t IndiceRighe::inizio(std::size_t riga) const {
  // The last mark in that line or before it: the line starts before the
  // next mark.
  const auto dopo = std::upper_bound(segni_.begin(), segni_.end(), riga,
                                     [](std::size_t r, const Segno& s) { return r < s.righe_prima; });
  const auto k = static_cast<std::size_t>(dopo - segni_.begin()) - 1;
  if (segni_[k].righe_prima == riga) return segni_[k].inizio_riga;
  std::size_t righe = segni_[k].righe_prima;
  for (std::size_t i = k * passo; i < testo_.size(); ++i) {
    if (a_capo_dopo(testo_, i) && ++righe == riga) return i + 1;
  }
  return testo_.size();
}

PosizioneLsp IndiceRighe::posizione(std::size_t offset) const {
  offset = std::min(offset, testo_.size());
  const std::size_t k = std::min(offset / passo, segni_.size() - 1);
  std::size_t riga = segni_[k].righe_prima, inizio = segni_[k].inizio_riga;
  for (std::size_t i = k * passo; i < offset; ++i) {
    if (a_capo_dopo(testo_, i)) {
      ++riga;
      inizio = i + 1;
    }
  }
  // Inside a CR LF: the end of its line.
  std::size_t colonna = offset - inizio;
  if (offset > inizio && offset < testo_.size() && testo_[offset] == '\n' && testo_[offset - 1] == '\r')
    --colonna;
  return {static_cast<std::int64_t>(riga), static_cast<std::int64_t>(colonna)};
}

std::size_t IndiceRighe::offset(PosizioneLsp p) const {
  if (p.riga < 0) return 0;
  if (static_cast<std::uint64_t>(p.riga) >= righe_) return testo_.size();
  const std::size_t da = inizio(static_cast<std::size_t>(p.riga));
  if (p.colonna <= 0) return da;
  // Only as far as the column asked for, or the line's end.
  const std::size_t fino = std::min<std::size_t>(testo_.size() - da, static_cast<std::uint64_t>(p.colonna));
  const auto fine = testo_.substr(da, fino).find_first_of("\r\n");
  return da + (fine == std::string_view::npos ? fino : fine);
}

std::string_view IndiceRighe::riga(std::size_t riga) const {
  if (riga >= righe_) return {};
  const std::size_t da = inizio(riga);
  return testo_.substr(da, fine_contenuto(da) - da);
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
  if (barra == 0) return {percorso.substr(0, 1), percorso.substr(1)};
  return {percorso.substr(0, barra), percorso.substr(barra + 1)};
}

std::string unisci_percorso(const std::string& cartella, const std::string& nome) {
  if (cartella.empty()) return nome;
  if (cartella.back() == '/' || cartella.back() == '\\') return cartella + nome;
  return cartella + "/" + nome;
}

}  // namespace scenario::tool::lsp
