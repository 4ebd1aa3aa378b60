// Line tables and the writer every text file of a run goes through.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace scenario::textio {

// Entry that ends a table's lines; it is never written.
inline constexpr std::string_view marcatore_fine = "riferimento fine del file";

// `tabella_righe`: up to 1000 lines (entries 0 to 1000, the last one for the end marker),
// held as UTF-8 and written in code page 1252.
using TabellaRighe = std::array<std::string, 1001>;

// A table holding `righe` from entry 0 on, then the end marker.
TabellaRighe tabella_da_righe(std::initializer_list<std::string_view> righe);

// The bytes of the file a table gives: each entry before the end marker in
// code page 1252, followed by CR LF. Throws std::invalid_argument for a
// character the code page cannot hold.
std::string testo_tabella_righe(const TabellaRighe& tabella);

// The file at `percorso` with the table's lines, for a set of files to
// replace (its bytes are made at once).
platform::FileToWrite file_tabella_righe(const std::string& percorso, const TabellaRighe& tabella);

// Replaces the file at `percorso` with the table's lines.
void scrivi_tabella_righe(platform::FileSystem& fs, const std::string& percorso, const TabellaRighe& tabella,
                          platform::Flush flush = platform::Flush::yes);

}  // namespace scenario::textio
