// How an author's text was saved, read from its bytes before the compile
// reads them as code page 1252: a text saved as UTF-8 or UTF-16, or with line
// ends the reader does not take for ends. And the text of an author who
// saves in UTF-8 (`--codifica utf-8`), converted to the code page by the same
// conversion the language server uses.
#pragma once

#include <string>
#include <string_view>

#include "diagnostics/diagnostica.h"
#include "textio/da_utf8.h"

namespace scenario::tool {

// The name of a character a UTF-8 text holds that the code page lacks.
inline constexpr const char* regola_carattere = "carattere-non-cp1252";

// Warnings on the encoding of `byte`, one of the texts, at the first place it
// shows; each with the remedy that converts the text when there is one.
void esamina_codifica(Raccolta& raccolta, model::Testo testo, std::string_view byte);

// An error for every character of a UTF-8 text the conversion could not
// keep, at its place in the converted text; false when there was one.
bool caratteri_convertiti(Raccolta& raccolta, model::Testo testo, const textio::TestoConvertito& convertito);

}  // namespace scenario::tool
