// Paths and file URIs, as the editor and the SARIF log name the texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scenario::tool {

// A file URI's path ("file:///a/b%20c.txt" gives "/a/b c.txt"; on a drive,
// "file:///C:/a" gives "C:/a"); nullopt for another scheme or a malformed one.
std::optional<std::string> percorso_da_uri(std::string_view uri);
// An absolute path as a file URI ("file:///C:/a" for a drive), a relative
// one as a relative reference; everything but the unreserved characters and
// "/" percent-encoded.
std::string uri_da_percorso(std::string_view percorso);

}  // namespace scenario::tool
