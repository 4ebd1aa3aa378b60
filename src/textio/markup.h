// A text put into a page or a picture: the one escaper of the SVG the tool
// draws and of the viewer's HTML page, for element text and for attribute
// values in either quote.
#pragma once

#include <string>
#include <string_view>

namespace scenario::textio {

// `testo` (UTF-8) with & < > " ' as entities; a control character, which
// XML has no place for, becomes '?'.
inline std::string in_markup(std::string_view testo) {
  std::string fuori;
  fuori.reserve(testo.size());
  for (const char c : testo) {
    switch (c) {
      case '&': fuori += "&amp;"; break;
      case '<': fuori += "&lt;"; break;
      case '>': fuori += "&gt;"; break;
      case '"': fuori += "&quot;"; break;
      case '\'': fuori += "&apos;"; break;
      default: fuori += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
  }
  return fuori;
}

}  // namespace scenario::textio
