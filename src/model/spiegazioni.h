// The long explanation of every refusal code, final check and warning, in
// the manner of a compiler's --explain: what causes it, a minimal pair of
// texts that triggers it, and how to put it right. The short meanings stay in
// codici_errore.def and avvisi.def; this table adds to them, one entry for
// each, and the tests compile every example.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/codici_errore.h"
#include "model/osservatore.h"

namespace scenario::model {

enum class TipoSpiegazione { rifiuto, controllo, avviso };

// Two description texts, LF-separated lines (the tool writes them with CR LF
// before compiling); nullopt is a text that does not exist.
struct EsempioTesti {
  std::optional<std::string> linea;
  std::optional<std::string> servizio;
};

struct Spiegazione {
  TipoSpiegazione tipo;
  std::int32_t codice = 0;               // a refusal's code or a final check's number
  CodiceAvviso avviso = CodiceAvviso{};  // a warning
  std::string nome;                      // "16", "1250" or "campo-ignorato"
  const char* significato = nullptr;     // the one-line meaning of the tables
  const char* causa = nullptr;           // what makes the compile say it
  const char* rimedio = nullptr;         // how to put it right
  EsempioTesti esempio;                  // texts that make the compile say it
};

// Every refusal in code order, the two final checks, every warning in the
// order of avvisi.def.
const std::vector<Spiegazione>& spiegazioni();

// By code number ("16"), final check ("1250") or warning name
// ("campo-ignorato", also written "-Wcampo-ignorato"); nullptr when nothing
// has that name.
const Spiegazione* cerca_spiegazione(std::string_view nome);

// The smallest texts the examples start from: both compile without a
// refusal or a warning. The lines of `generali` go into the route text's
// general section, those of `oggetti` after its first gradient line, those of
// `righe` after the service text's train data.
std::string testo_linea_minimo(std::initializer_list<std::string_view> generali = {},
                               std::initializer_list<std::string_view> oggetti = {},
                               std::string_view lunghezza = "10000");
std::string testo_servizio_minimo(std::initializer_list<std::string_view> righe = {});

// LF-separated lines as the compile reads them, each ended by CR LF.
std::string con_crlf(std::string_view testo);

}  // namespace scenario::model
