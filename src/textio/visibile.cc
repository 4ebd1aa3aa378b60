#include "textio/visibile.h"

#include <fmt/format.h>

namespace scenario::textio {
namespace {

// C0 (below a blank) and DEL; `anche_riga`: the line end and the tab too.
bool controllo_ascii(unsigned char c, bool anche_riga) {
  if (c == '\n' || c == '\t') return anche_riga;
  return c < 0x20 || c == 0x7F;
}

// The second byte of a C1 control's UTF-8 (U+0080 to U+009F is C2 80 to C2 9F).
bool seconda_c1(unsigned char c) { return c >= 0x80 && c <= 0x9F; }

}  // namespace

std::string escape_visibile(char32_t carattere) {
  return fmt::format("<U+{:04X}>", static_cast<std::uint32_t>(carattere));
}

std::string visibile(std::string_view utf8) {
  std::string fuori;
  fuori.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (controllo_ascii(c, true)) {
      fuori += escape_visibile(c);
    } else if (c == 0xC2 && i + 1 < utf8.size() && seconda_c1(static_cast<unsigned char>(utf8[i + 1]))) {
      fuori += escape_visibile(static_cast<unsigned char>(utf8[++i]));
    } else {
      fuori += utf8[i];
    }
  }
  return fuori;
}

FlussoVisibile::~FlussoVisibile() { sync(); }

bool FlussoVisibile::passa(std::string_view pezzo) {
  if (pezzo.empty() || guasto_) return !guasto_;
  const auto n = static_cast<std::streamsize>(pezzo.size());
  guasto_ = destinazione_->sputn(pezzo.data(), n) != n;
  return !guasto_;
}

bool FlussoVisibile::scrivi(std::string_view testo) {
  std::size_t inizio = 0;
  for (std::size_t i = 0; i < testo.size(); ++i) {
    const auto c = static_cast<unsigned char>(testo[i]);
    if (dopo_c2_) {
      dopo_c2_ = false;
      if (seconda_c1(c)) {
        if (!passa(escape_visibile(c))) return false;
        inizio = i + 1;
        continue;
      }
      if (!passa("\xC2")) return false;
    }
    if (c == 0xC2) {
      // Held back until the next byte says what it begins.
      if (!passa(testo.substr(inizio, i - inizio))) return false;
      dopo_c2_ = true;
      inizio = i + 1;
    } else if (controllo_ascii(c, false)) {
      if (!passa(testo.substr(inizio, i - inizio)) || !passa(escape_visibile(c))) return false;
      inizio = i + 1;
    }
  }
  return passa(testo.substr(inizio));
}

FlussoVisibile::int_type FlussoVisibile::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return scrivi(std::string_view(&byte, 1)) ? c : traits_type::eof();
}

std::streamsize FlussoVisibile::xsputn(const char* byte, std::streamsize quanti) {
  return scrivi(std::string_view(byte, static_cast<std::size_t>(quanti))) ? quanti : 0;
}

int FlussoVisibile::sync() {
  if (dopo_c2_) {
    // A 0xC2 that ends the output begins no character: it goes as it is.
    dopo_c2_ = false;
    passa("\xC2");
  }
  if (guasto_) return -1;
  return destinazione_->pubsync();
}

}  // namespace scenario::textio
