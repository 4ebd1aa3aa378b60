#include "lsp/lsp_testi.h"

#include <algorithm>

#include <fmt/format.h>

#include "textio/cp1252.h"

namespace scenario::tool::lsp {
namespace {

bool fine_riga(char c) { return c == '\n' || c == '\r'; }

}  // namespace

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
