#include "tool/diagnostica.h"

#include <algorithm>

#include <fmt/format.h>

#include "model/codici_errore.h"
#include "textio/cp1252.h"

namespace scenario::tool {
namespace {

using model::Testo;

// Refusals about a text as a whole: the offset they carry names no line.
bool senza_riga(std::int32_t codice) { return codice == 2 || codice == 101 || codice == 102; }

// The text a refusal belongs to. The spacing pass works on what the service
// text placed (signals and slowdowns), and a compile that stopped with no text
// open most often found the service text missing.
const TestoAutore& testo_del_rifiuto(const model::DatiScenario& dati, const TestoAutore& linea,
                                     const TestoAutore& servizio) {
  const auto& origine = dati.origine_errore;
  if (origine.testo == Testo::linea) return linea;
  if (origine.testo == Testo::servizio) return servizio;
  if (origine.cella >= 0) return servizio;
  if (!servizio.contenuto && linea.contenuto) return servizio;
  return linea;
}

std::string messaggio(const model::DatiScenario& dati, const TestoAutore& testo) {
  const char* significato = model::significato_codice(dati.codice_errore);
  std::string riga =
      fmt::format("codice {}: {}", dati.codice_errore, significato ? significato : "codice sconosciuto");
  const auto& origine = dati.origine_errore;
  if (origine.cella >= 0) {
    riga += fmt::format(" (cella {}, a {} m)", origine.cella, dati.posizione_errore);
  } else if (origine.con_posizione) {
    riga += fmt::format(" (a {} m)", dati.posizione_errore);
  }
  if (!testo.contenuto) riga += " (il file non esiste)";
  return riga;
}

// "   42 | text" and "      |  ^": tabs before the caret are kept so that it
// stands under the field however the terminal expands them.
std::string riga_e_cursore(std::string_view sorgente, Posizione posizione) {
  const std::string numero = std::to_string(posizione.riga);
  const std::string margine(std::max<std::size_t>(numero.size(), 4), ' ');
  std::string cursore;
  for (std::size_t i = 0; i + 1 < posizione.colonna && i < sorgente.size(); ++i) {
    cursore += sorgente[i] == '\t' ? '\t' : ' ';
  }
  return fmt::format("{:>{}} | {}\n{} | {}^\n", numero, margine.size(), textio::from_cp1252(sorgente),
                     margine, cursore);
}

}  // namespace

Posizione posizione_di(std::string_view testo, std::size_t offset) {
  offset = std::min(offset, testo.size());
  const std::string_view prima = testo.substr(0, offset);
  const auto inizio_riga = prima.rfind('\n');
  Posizione p;
  p.riga = 1 + static_cast<std::size_t>(std::count(prima.begin(), prima.end(), '\n'));
  p.colonna = 1 + (inizio_riga == std::string_view::npos ? offset : offset - inizio_riga - 1);
  return p;
}

std::string_view riga_di(std::string_view testo, std::size_t offset) {
  offset = std::min(offset, testo.size());
  const auto a_capo = testo.substr(0, offset).rfind('\n');
  const std::size_t inizio = a_capo == std::string_view::npos ? 0 : a_capo + 1;
  std::string_view riga = testo.substr(inizio);
  riga = riga.substr(0, riga.find('\n'));
  if (!riga.empty() && riga.back() == '\r') riga.remove_suffix(1);
  return riga;
}

std::string diagnostica(const model::DatiScenario& dati, const TestoAutore& linea,
                        const TestoAutore& servizio) {
  const TestoAutore& testo = testo_del_rifiuto(dati, linea, servizio);
  const auto& origine = dati.origine_errore;
  const bool con_riga = origine.testo != Testo::nessuno && testo.contenuto && !senza_riga(dati.codice_errore);
  if (!con_riga) return fmt::format("{}: {}\n", testo.percorso, messaggio(dati, testo));
  const std::string_view contenuto = *testo.contenuto;
  // A failed read starts before the blanks that lead to its field.
  std::size_t offset = std::min(origine.offset, contenuto.size());
  while (offset < contenuto.size() && (contenuto[offset] == ' ' || contenuto[offset] == '\t')) ++offset;
  const Posizione p = posizione_di(contenuto, offset);
  return fmt::format("{}:{}:{}: {}\n", testo.percorso, p.riga, p.colonna, messaggio(dati, testo)) +
         riga_e_cursore(riga_di(contenuto, offset), p);
}

}  // namespace scenario::tool
