// `scenario spiega`: every refusal code, final check, warning and kind of
// line explained, in the manner of a compiler's --explain. The editor's hover
// shows the same text for a keyword (testo_tipo_riga).
#pragma once

#include <string>
#include <string_view>

#include "model/spiegazioni.h"
#include "model/tipo_riga.h"

namespace scenario::tool {

// The explanation of a code, check or warning: meaning, cause, the example
// texts with what `scenario controlla` says about them, and the remedy.
std::string testo_spiegazione(const model::Spiegazione& spiegazione);

// What `scenario controlla` prints for the example's texts, as linea.txt
// and servizio.txt: the diagnostics, then codice_errore and
// posizione_errore, then " Errore n. ..." for a failed final check.
std::string esito_esempio(const model::EsempioTesti& esempio);

// A kind of line: its form, how its keyword is recognised, what it does and
// its fields.
std::string testo_tipo_riga(const model::TipoRiga& tipo);

// The kind of line a name stands for: its name ("segnale", "progressiva
// chilometrica tre"), its keyword as written, or any keyword field its test
// recognises ("curvas3"); nullptr when none.
const model::TipoRiga* cerca_tipo_riga(std::string_view nome);

// Every code, check, warning and kind of line, one line each.
std::string elenco_spiegazioni();

}  // namespace scenario::tool
