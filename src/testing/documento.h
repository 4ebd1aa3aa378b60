// Test support: the parts of a reference document in docs/ that the tests
// hold to the code: headings, tables and fenced blocks, in document order,
// each with the line it starts on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scenario::testing {

struct Parte {
  enum class Tipo { titolo, tabella, blocco, testo };
  Tipo tipo = Tipo::testo;
  std::size_t riga = 0;                         // 1-based line where the part starts
  int livello = 0;                              // a heading's number of '#'
  std::string testo;                            // a heading's text, a block's content (LF lines), a paragraph
  std::string linguaggio;                       // a block's info string
  std::vector<std::vector<std::string>> celle;  // a table's rows, the header first, trimmed
};

struct Documento {
  std::vector<Parte> parti;

  // The parts under the heading whose text is `titolo` (up to the next
  // heading of the same or a higher level); empty when there is none.
  std::vector<Parte> sezione(std::string_view titolo) const;
  // The whole text, for searches.
  std::string tutto;
};

// Reads a document of docs/ by its name ("texts.md"); fails the test when it
// is missing.
Documento leggi_documento(const std::string& nome);

// "`x`" is x; any other text stays as it is.
std::string senza_apici(std::string_view cella);

}  // namespace scenario::testing
