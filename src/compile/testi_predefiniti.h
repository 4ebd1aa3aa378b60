// The built-in scenario's two description texts, the route text and the
// service text, as every program writes them: the generator before it
// compiles them, the tool for an author to start from, the tests and the
// fuzzers as their starting point.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace scenario::compile {

// Their bytes: code page 1252, CR LF line ends.
std::string testo_linea_predefinito();
std::string testo_servizio_predefinito();

// Replaces the file at `percorso` with the text.
void scrivi_testo_linea(platform::FileSystem& fs, const std::string& percorso, platform::Flush flush);
void scrivi_testo_servizio(platform::FileSystem& fs, const std::string& percorso, platform::Flush flush);

}  // namespace scenario::compile
