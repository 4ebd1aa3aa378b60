/*
 * Outlines a description text line by line for the editor. scandisci splits each line into fields,
 * tracks which part of the text it stands in and matches the keyword against the line kinds of
 * that part; parte_alla_riga later reads the part back from this outline. The spans are offsets in
 * the whole text, so the text and the index passed in must belong together.
 */
#include "lsp/lsp_schema.h"

#include "route/righe_linea.h"
#include "service/righe_servizio.h"

namespace scenario::tool::lsp {
namespace {

using model::contiene;
using model::contiene_senza_maiuscole;

// Brackets after a leading '-' do not count: "  [fine]" is a head, "- [fine]" is not.
bool intestazione(std::string_view campo) {
  const auto primo = campo.find_first_not_of(' ');
  const bool commento = primo != std::string_view::npos && campo[primo] == '-';
  return contiene(campo, "[") && contiene(campo, "]") && !commento;
}

// Parte::prima would fall into the default too, so tipi_della_parte returns before asking.
model::Sezione sezione_della_parte(Parte parte) {
  switch (parte) {
    case Parte::generale: return model::Sezione::generale;
    case Parte::oggetti: return model::Sezione::oggetti;
    default: return model::Sezione::servizio;
  }
}

// The fields of one line, read with the compile's field reader.
std::vector<textio::Span> campi_della_riga(std::string_view riga, std::size_t inizio) {
  std::vector<textio::Span> campi;
  textio::LettoreCampi lettore(riga);
  while (!lettore.fine_file()) {
    lettore.leggi_testo();
    const textio::Span c = lettore.campo();
    // The reader counts from the start of the line; adding inizio turns its spans into offsets in
    // the text.
    campi.push_back({inizio + c.inizio, inizio + c.fine});
  }
  return campi;
}

}  // namespace

std::span<const model::TipoRiga* const> tipi_del_genere(Genere genere) {
  if (genere == Genere::linea) return route::tipi_riga_linea();
  if (genere == Genere::servizio) return service::tipi_riga_servizio();
  return {};
}

std::span<const char* const> sezioni_del_genere(Genere genere) {
  if (genere == Genere::linea) return route::sezioni_linea();
  if (genere == Genere::servizio) return service::sezioni_servizio();
  return {};
}

std::vector<const model::TipoRiga*> tipi_della_parte(Genere genere, Parte parte) {
  std::vector<const model::TipoRiga*> tipi;
  if (parte == Parte::prima) return tipi;
  for (const auto* tipo : tipi_del_genere(genere)) {
    if (tipo->sezione == sezione_della_parte(parte)) tipi.push_back(tipo);
  }
  return tipi;
}

std::vector<RigaSchema> scandisci(std::string_view testo, Genere genere, const IndiceRighe& indice) {
  std::vector<RigaSchema> schema;
  if (genere == Genere::sconosciuto) return schema;
  Parte parte = Parte::prima;
  for (std::size_t r = 0; r < indice.righe(); ++r) {
    const std::string_view riga = indice.riga(r);
    const std::size_t inizio = indice.offset({static_cast<std::int64_t>(r), 0});
    std::vector<textio::Span> campi = campi_della_riga(riga, inizio);
    // A line whose first field is empty gets no entry, even when later fields hold something.
    if (campi.empty() || campi[0].fine == campi[0].inizio) continue;
    RigaSchema s;
    s.riga = r;
    s.chiave = campi[0];
    s.valori.assign(campi.begin() + 1, campi.end());
    s.estensione = {inizio, inizio + riga.size()};
    const std::string_view parola = testo.substr(s.chiave.inizio, s.chiave.fine - s.chiave.inizio);
    if (parte == Parte::prima) {
      if (contiene_senza_maiuscole(parola, "[generale]")) {
        parte = genere == Genere::linea ? Parte::generale : Parte::servizio;
        s.ruolo = RigaSchema::Ruolo::sezione;
      } else {
        s.ruolo = RigaSchema::Ruolo::ignorata;
      }
    } else if (intestazione(parola)) {
      // In a route text the first head after "[generale]" opens the object part, and later heads
      // leave it there. A service text stays in servizio throughout.
      if (parte == Parte::generale) parte = Parte::oggetti;
      s.ruolo = RigaSchema::Ruolo::sezione;
    } else if (contiene(parola, "-")) {
      s.ruolo = RigaSchema::Ruolo::commento;
    } else {
      for (const auto* tipo : tipi_della_parte(genere, parte)) {
        // The first kind that matches wins; with no match the line stays altro and its tipo null.
        if (model::riconosce(*tipo, parola)) {
          s.tipo = tipo;
          s.ruolo = RigaSchema::Ruolo::riga;
          break;
        }
      }
    }
    // Set after the head has moved the part, so a head carries the part it opens.
    s.parte = parte;
    schema.push_back(std::move(s));
  }
  return schema;
}

Parte parte_alla_riga(const std::vector<RigaSchema>& schema, Genere genere, std::size_t riga) {
  Parte parte = Parte::prima;
  for (const auto& s : schema) {
    if (s.riga >= riga) break;
    parte = s.parte;
  }
  if (genere == Genere::servizio && parte == Parte::generale) parte = Parte::servizio;
  return parte;
}

}  // namespace scenario::tool::lsp
