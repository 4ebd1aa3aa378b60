#include "lsp/lsp_testi.h"

#include <algorithm>

#include <fmt/format.h>

#include "textio/cp1252.h"

namespace scenario::tool::lsp {
namespace {

bool fine_riga(char c) { return c == '\n' || c == '\r'; }

}  // namespace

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
    const std::string_view s = textio::sequenza_utf8(testo, i);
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
