// The page of `scenario vedi` as the program carries it: the HTML template,
// its style and its script, made into constants at build time from
// vedi.html, vedi.css and vedi.js beside this file.
#pragma once

#include <string_view>

namespace scenario::tool::vedi {

// Holds the markers @TITOLO@, @STILE@, @DATI@ and @SCRIPT@, once each and
// in this order.
extern const std::string_view modello_html;
extern const std::string_view stile_css;
extern const std::string_view script_js;

}  // namespace scenario::tool::vedi
