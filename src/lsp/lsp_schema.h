// The outline of a description text for the editor: its section heads and
// the line kind of every line, found with the compile's own tables and field
// reader. It never decides what the compile does; it lets the editor list
// the lines and offer keywords even where a refusal stopped the compile.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/lsp_testi.h"
#include "model/tipo_riga.h"
#include "textio/lettore_campi.h"

namespace scenario::tool::lsp {

// Which of the two texts a file is.
enum class Genere { linea, servizio, sconosciuto };

// Where in its text a line stands.
enum class Parte {
  prima,     // before "[generale]": never read
  generale,  // the route text's general section
  oggetti,   // the route text's object part
  servizio,  // the service text after "[generale]"
};

struct RigaSchema {
  enum class Ruolo { ignorata, sezione, riga, commento, altro };
  std::size_t riga = 0;  // 0-based line
  Ruolo ruolo = Ruolo::altro;
  Parte parte = Parte::prima;
  const model::TipoRiga* tipo = nullptr;  // for Ruolo::riga
  textio::Span chiave;                    // the keyword field, offsets in the text
  std::vector<textio::Span> valori;       // the other fields
  textio::Span estensione;                // the line without its line end
};

// Every line that holds a field, in text order.
std::vector<RigaSchema> scandisci(std::string_view testo, Genere genere, const IndiceRighe& indice);

// The part of the text at the start of line `riga`.
Parte parte_alla_riga(const std::vector<RigaSchema>& schema, Genere genere, std::size_t riga);

// The line kinds of a text that are recognised in a part of it.
std::vector<const model::TipoRiga*> tipi_della_parte(Genere genere, Parte parte);
std::span<const model::TipoRiga* const> tipi_del_genere(Genere genere);
// The section heads the built-in text of a kind writes.
std::span<const char* const> sezioni_del_genere(Genere genere);

}  // namespace scenario::tool::lsp
