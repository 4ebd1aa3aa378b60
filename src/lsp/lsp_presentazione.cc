/*
 * Turns what the compile recorded about a text, or just its outline, into the editor's answers:
 * hover Markdown, the symbol tree and the completion list. A hover on a compiled field goes from
 * the collector's records to the description of its line kind, then to the cells and records that
 * line wrote. spiega_schema gives a shorter answer from the outline rows alone. The symbol tree
 * and the completions also work on those rows, with IndiceRighe translating between byte offsets
 * and editor positions. The functions keep no state between calls.
 */
#include "lsp/lsp_presentazione.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "model/osservatore.h"
#include "model/tabelle.h"
#include "textio/cp1252.h"

namespace scenario::tool::lsp {

using nlohmann::json;

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

// How many other cell writes a hover lists before "...".
constexpr std::size_t celle_elencate = 8;

// An end past the text is clamped, and a start at or past its end gives an empty view, since
// substr throws for a start beyond the size. The view points into testo, which has to outlive it.
std::string_view pezzo(std::string_view testo, textio::Span s) {
  if (s.inizio >= testo.size()) return {};
  return testo.substr(s.inizio, std::min(s.fine, testo.size()) - s.inizio);
}

// A field's bytes as UTF-8, with runs of blanks made one.
std::string leggibile(std::string_view cp1252) {
  // The conversion comes first; the blanks can then be handled byte by byte, because no byte of a
  // multi-byte UTF-8 character equals a blank or a tab. A blank is dropped at the start or after
  // another one, so two tabs between a and b become one blank.
  std::string fuori;
  for (const char c : textio::from_cp1252(cp1252)) {
    if ((c == ' ' || c == '\t') && (fuori.empty() || fuori.back() == ' ')) continue;
    fuori.push_back(c == '\t' ? ' ' : c);
  }
  while (!fuori.empty() && fuori.back() == ' ') fuori.pop_back();
  return fuori;
}

// Markdown code span of a text that may hold backquotes.
std::string codice(std::string_view testo) {
  std::string t(testo);
  // A backquote inside would close the span early, so it is shown as an apostrophe.
  std::replace(t.begin(), t.end(), '`', '\'');
  return "`" + t + "`";
}

const char* nome_formato(model::Formato f) {
  switch (f) {
    case model::Formato::byte8: return "byte, da 0 a 255";
    case model::Formato::intero16: return "intero a 16 bit";
    case model::Formato::intero32: return "intero a 32 bit";
    case model::Formato::testo: return "testo";
  }
  return "";
}

const char* nome_testo_di(model::Testo t) {
  return t == model::Testo::linea ? "testo della linea" : "testo del servizio";
}

// A line kind: its description and the fields after its keyword.
std::string descrivi_tipo(const model::TipoRiga& tipo) {
  std::string md = fmt::format("**{}** ({}): {}.\n\nScritta {}", tipo.nome, nome_testo_di(tipo.testo),
                               tipo.descrizione, codice(tipo.scritta));
  if (tipo.campi.empty()) return md + ", senza valori.\n";
  md += fmt::format(", seguita da {}:\n\n", tipo.separati_da_spazi ? "valori separati da spazi" : "valori");
  for (std::size_t i = 0; i < tipo.campi.size(); ++i) {
    const auto& c = tipo.campi[i];
    // unita must point to a string, empty when there is no unit: unit "m" with intero16 gives "(m,
    // intero a 16 bit)", an empty one "(intero a 16 bit)".
    md += fmt::format("{}. {} ({}{}{}): {}\n", i + 1, codice(c.nome), *c.unita ? c.unita : "",
                      *c.unita ? ", " : "", nome_formato(c.formato), c.descrizione);
  }
  return md;
}

// A value field of a kind.
std::string descrivi_valore(const model::TipoRiga& tipo, std::size_t indice) {
  // A line can hold more values than its kind has fields: with 3 fields, indice 3 is the fourth
  // value and campi has no entry to describe it.
  if (indice >= tipo.campi.size()) return fmt::format("**{}**: un valore in più.\n", tipo.nome);
  const auto& c = tipo.campi[indice];
  return fmt::format("**{}**, valore {} di {}: {} ({}{}{})\n\n{}.\n", tipo.nome, indice + 1,
                     tipo.campi.size(), codice(c.nome), *c.unita ? c.unita : "", *c.unita ? ", " : "",
                     nome_formato(c.formato), c.descrizione);
}

using CampoLetto = Raccolta::CampoLetto;

// The collector keeps some writers as copies: a line is its keyword's place.
bool stessa_riga(const model::Sorgente* a, const model::Sorgente& b) {
  // A null writer matches no line, so callers can pass a lookup's result unchecked.
  return a && a->testo == b.testo && a->chiave == b.chiave;
}

// The kind whose keyword is at `riga`'s keyword, for "written by".
const model::TipoRiga* tipo_di(const Raccolta& r, const model::Sorgente& riga) {
  for (const auto& c : r.campi()) {
    // Keyword records have indice npos, which passes over the value records of the same line. A
    // line with no match gives null, and scrittore then falls back to "una riga".
    if (c.indice == npos && c.presa == model::Presa::riga && c.testo == riga.testo && c.span == riga.chiave &&
        c.tipo) {
      return c.tipo;
    }
  }
  return nullptr;
}

std::string scrittore(const Raccolta& r, const model::Sorgente* chi, const model::Sorgente& questa,
                      const LuogoTesto& luogo) {
  if (!chi) return "la compilazione (distanziamento o timbri)";
  if (stessa_riga(chi, questa)) return "questa riga";
  const model::TipoRiga* t = tipo_di(r, *chi);
  return fmt::format("{} ({})", t ? t->nome : "una riga", luogo(chi->testo, chi->chiave.inizio));
}

// The cells and records the line at `indice_luogo` wrote, and what else is
// in the cell it landed in.
std::string descrivi_luogo(const Controllo& controllo, std::size_t indice_luogo, const LuogoTesto& luogo) {
  const Raccolta& r = controllo.raccolta;
  // An index outside luoghi gives an empty string, which lets spiega_campo append the result
  // without a check of its own.
  if (indice_luogo >= r.luoghi().size()) return "";
  const model::Sorgente& questa = r.luoghi()[indice_luogo];
  const auto& scritte = r.celle_scritte(indice_luogo);
  const auto& celle = controllo.dati.celle_percorso;
  std::string md;
  if (!scritte.empty()) {
    // The cell it lands in: where it set the kind of cell, else its first.
    std::int64_t principale = -1;
    std::size_t quale = 0;
    // principale doubles as the stop flag: the outer loop ends once it is no longer negative. At
    // most 4096 cells of a range are scanned, so one starting at cell 10 is searched up to cell
    // 4105 and a very long range can't stall the hover.
    for (std::size_t i = 0; i < scritte.size() && principale < 0; ++i) {
      for (std::int64_t c = scritte[i].first; c <= scritte[i].second && c < scritte[i].first + 4096; ++c) {
        if (stessa_riga(r.scrittore_cella(c, model::membro::tipo_cella), questa)) {
          principale = c;
          quale = i;
          break;
        }
      }
    }
    // No scanned cell got its kind from this line, so the first written cell stands in; quale is
    // still 0, the range it belongs to.
    if (principale < 0) principale = scritte[0].first;
    const auto [da, a] = scritte[quale];
    // A single cell is named when this line set its kind or the range holds just one, else the
    // whole range. Cells are 50 m long: cell 121 starts at 6050 m, and cells 10 to 12 run from 500
    // m to 650 m, where cell 13 would start.
    if (stessa_riga(r.scrittore_cella(principale, model::membro::tipo_cella), questa) || da == a) {
      md += fmt::format("\n**Cella {}**, da {} m", principale, principale * 50);
    } else {
      md += fmt::format("\n**Celle da {} a {}**, da {} m a {} m", da, a, da * 50, (a + 1) * 50);
    }
    // The table is indexed only once contiene confirms the cell; otherwise the heading is just
    // closed with a full stop.
    if (celle.contiene(principale)) {
      const model::Cella& cella = celle[principale];
      if (const char* oggetto = model::oggetto_tipo_cella(cella.tipo_cella);
          oggetto && cella.tipo_cella != 0) {
        md += fmt::format(": vi sta {}", oggetto);
      }
      md += fmt::format(".\n\n| membro della cella {} | valore | scritto da |\n|---|---|---|\n", principale);
      int bit = 0;
      model::membri_cella([&](const char* nome, auto membro) {
        const auto valore = static_cast<std::int64_t>(cella.*membro);
        // The mask moves one bit per member visited: 1, 2, 4 and so on. It advances before the
        // early return below, so members left out of the table still count. The order of
        // membri_cella therefore has to match the bits scrittore_cella expects, and a 16-bit mask
        // has room for sixteen members.
        const model::Sorgente* chi = r.scrittore_cella(principale, static_cast<std::uint16_t>(1u << bit++));
        // A zero with no recorded writer gets no row; a zero that a line wrote is shown.
        if (valore == 0 && !chi) return;
        std::string v = std::to_string(valore);
        if (std::string_view(nome) == "tipo_cella") {
          if (const char* tipo = model::nome_tipo_cella(cella.tipo_cella)) v += fmt::format(" ({})", tipo);
        }
        md += fmt::format("| `{}` | {} | {} |\n", nome, v, scrittore(r, chi, questa, luogo));
      });
    } else {
      md += ".\n";
    }
    std::vector<std::string> altre;
    for (std::size_t i = 0; i < scritte.size(); ++i) {
      if (i == quale) continue;
      const auto [x, y] = scritte[i];
      altre.push_back(x == y ? std::to_string(x) : fmt::format("{}-{}", x, y));
    }
    if (!altre.empty()) {
      // Taken before resize cuts the list, or the dots could never appear. A range is one entry:
      // with 11 others, 8 are printed and then "...".
      const bool troppe = altre.size() > celle_elencate;
      altre.resize(std::min(altre.size(), celle_elencate));
      md += fmt::format("\nScrive anche le celle {}{}.\n", fmt::join(altre, ", "), troppe ? ", ..." : "");
    }
  }
  // Here the search goes the other way: each member of each record is asked who wrote it, and
  // those of this line are gathered. It runs even when the line wrote no cells.
  for (int n = 0; n < model::numero_record; ++n) {
    std::vector<std::string> membri;
    model::membri_record([&](const char* nome, auto) {
      if (stessa_riga(r.scrittore_record(n, nome), questa)) membri.push_back(fmt::format("`{}`", nome));
    });
    if (!membri.empty()) md += fmt::format("\nScrive nel record {}: {}.\n", n, fmt::join(membri, ", "));
  }
  return md;
}

std::string descrivi_presa(const CampoLetto& c) {
  const std::string parola = leggibile(c.valore);
  switch (c.presa) {
    case model::Presa::sezione: return fmt::format("{}: intestazione di sezione.\n", codice(parola));
    case model::Presa::commento:
      return fmt::format("{}: commento, il campo ha un \"-\" e la compilazione lo salta.\n", codice(parola));
    case model::Presa::ignorato:
      return fmt::format("{}: {}.\n", codice(parola),
                         model::descrizione(model::CodiceAvviso::campo_ignorato).descrizione);
    case model::Presa::non_letto:
      return fmt::format(
          "{}: la compilazione non prova questo campo (sta prima di `[generale]` o è l'ultimo "
          "del testo).\n",
          codice(parola));
    // spiega_campo describes this case through the line kind and does not come here for it.
    case model::Presa::riga: break;
  }
  return "";
}

// A span is half-open: 5 to 8 covers offsets 5, 6 and 7. An empty field would cover nothing that
// way, so it answers at its own offset.
bool sotto(textio::Span s, std::size_t offset) {
  return (s.inizio <= offset && offset < s.fine) || (s.inizio == s.fine && offset == s.inizio);
}

}  // namespace

std::optional<Spiegazione> spiega_campo(const Controllo& controllo, model::Testo testo, std::size_t offset,
                                        const LuogoTesto& luogo) {
  const Raccolta& r = controllo.raccolta;
  std::vector<const CampoLetto*> trovati;
  for (const auto& c : r.campi()) {
    if (c.testo == testo && sotto(c.span, offset)) trovati.push_back(&c);
  }
  if (trovati.empty()) return std::nullopt;
  // Several records can cover one place; the first decides the branch taken, the span highlighted
  // and the line whose writes are listed.
  const CampoLetto& primo = *trovati.front();
  Spiegazione s;
  s.campo = primo.span;
  if (primo.indice != npos && primo.tipo) {
    s.testo = descrivi_valore(*primo.tipo, primo.indice);
    // Null for a value beyond the kind's fields; its number is then printed without a unit.
    const auto& c = primo.indice < primo.tipo->campi.size() ? &primo.tipo->campi[primo.indice] : nullptr;
    if (c && c->formato == model::Formato::testo) {
      s.testo += fmt::format("\nLetto: **\"{}\"**\n", textio::from_cp1252(primo.valore));
    } else {
      s.testo +=
          fmt::format("\nLetto: **{}{}{}**\n", primo.numero, c && *c->unita ? " " : "", c ? c->unita : "");
    }
  } else if (primo.presa == model::Presa::riga) {
    std::vector<const model::TipoRiga*> tipi;
    // The records at one keyword may name several kinds; each distinct kind is described once, in
    // the order found.
    for (const CampoLetto* c : trovati) {
      if (c->tipo && std::find(tipi.begin(), tipi.end(), c->tipo) == tipi.end()) tipi.push_back(c->tipo);
    }
    for (const auto* t : tipi) s.testo += (s.testo.empty() ? "" : "\n") + descrivi_tipo(*t);
  } else {
    s.testo = descrivi_presa(primo);
  }
  s.testo += descrivi_luogo(controllo, primo.riga, luogo);
  return s;
}

std::optional<Spiegazione> spiega_schema(const std::vector<RigaSchema>& schema, std::string_view testo,
                                         std::size_t offset) {
  for (const auto& riga : schema) {
    // The end counts as inside, unlike in sotto, so an empty value sitting right at the end of a
    // line can still be found. The first line that holds the offset settles the answer, because
    // each path after this test returns.
    if (offset < riga.estensione.inizio || offset > riga.estensione.fine) continue;
    Spiegazione s;
    const std::string nota = "\n_La compilazione non ha letto questo campo._\n";
    if (sotto(riga.chiave, offset)) {
      s.campo = riga.chiave;
      if (riga.ruolo == RigaSchema::Ruolo::riga) {
        s.testo = descrivi_tipo(*riga.tipo) + nota;
      } else if (riga.ruolo == RigaSchema::Ruolo::sezione) {
        s.testo = fmt::format("{}: intestazione di sezione.\n", codice(leggibile(pezzo(testo, riga.chiave))));
      } else {
        return std::nullopt;
      }
      return s;
    }
    // Values can be explained only for a line with a kind, since riga.tipo is dereferenced below.
    if (riga.ruolo != RigaSchema::Ruolo::riga) return std::nullopt;
    for (std::size_t i = 0; i < riga.valori.size(); ++i) {
      if (!sotto(riga.valori[i], offset)) continue;
      s.campo = riga.valori[i];
      s.testo = descrivi_valore(*riga.tipo, i) + nota;
      return s;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

namespace {

// The symbol kinds of the protocol the outline uses.
namespace simbolo {
// The numbers are the protocol's SymbolKind values and can't be renumbered. The underscores keep
// namespace and class from clashing with the C++ keywords.
constexpr int namespace_ = 3;
constexpr int class_ = 5;
constexpr int property = 7;
constexpr int function = 12;
constexpr int string = 15;
constexpr int number = 16;
constexpr int object = 19;
constexpr int event = 24;
}  // namespace simbolo

int genere_simbolo(const model::TipoRiga& t) {
  switch (t.simbolo) {
    case model::Simbolo::classe: return simbolo::class_;
    case model::Simbolo::evento: return simbolo::event;
    case model::Simbolo::testo: return simbolo::string;
    case model::Simbolo::funzione: return simbolo::function;
    case model::Simbolo::oggetto: return simbolo::object;
    case model::Simbolo::numero: return simbolo::number;
    case model::Simbolo::proprieta:
    case model::Simbolo::nessuno: break;
  }
  return simbolo::property;
}

json intervallo(const IndiceRighe& indice, textio::Span s) {
  const auto da = indice.posizione(s.inizio);
  const auto a = indice.posizione(s.fine);
  return {{"start", {{"line", da.riga}, {"character", da.colonna}}},
          {"end", {{"line", a.riga}, {"character", a.colonna}}}};
}

json simbolo_riga(const RigaSchema& riga, std::string_view testo, const IndiceRighe& indice) {
  const model::TipoRiga& tipo = *riga.tipo;
  const auto valore = [&](std::size_t i) {
    // A line may have fewer values than asked for; a missing one reads as empty instead of
    // reaching past valori.
    return i < riga.valori.size() ? leggibile(pezzo(testo, riga.valori[i])) : std::string();
  };
  std::string nome = leggibile(pezzo(testo, riga.chiave));
  std::string dettaglio;
  const std::string primo = valore(0);
  const char* unita = tipo.campi.empty() ? "" : tipo.campi[0].unita;
  // The unit follows a bare value: "1200" with unit "m" gives "1200 m". An empty value gets none,
  // nor does one with a blank inside. leggibile has already turned tabs into blanks, so one search
  // is enough.
  const std::string primo_con_unita =
      primo +
      (*unita && !primo.empty() && primo.find(' ') == std::string::npos ? std::string(" ") + unita : "");
  const std::string_view n = tipo.nome;
  // Two values are needed so that the place and the name are different fields. Values 1200 and
  // Roma with unit "m" give the name "Roma" and a detail of the keyword followed by "a 1200 m".
  if ((n == "stazione" || n == "cartello_indicatore") && riga.valori.size() >= 2) {
    // Named by what the driver reads: the station's name, the sign's text.
    dettaglio = fmt::format("{} a {}", nome, primo_con_unita);
    nome = valore(riga.valori.size() - 1);
  } else {
    if (!primo.empty()) nome += " " + primo_con_unita;
    std::vector<std::string> resto;
    for (std::size_t i = 1; i < riga.valori.size(); ++i) resto.push_back(valore(i));
    dettaglio = fmt::format("{}", fmt::join(resto, ", "));
  }
  // An empty last value would leave a station nameless, and the protocol does not allow an empty
  // name.
  if (nome.empty()) nome = tipo.nome;
  // The protocol wants selectionRange inside range, so riga.chiave must lie within
  // riga.estensione.
  return {{"name", nome},
          {"detail", dettaglio},
          {"kind", genere_simbolo(tipo)},
          {"range", intervallo(indice, riga.estensione)},
          {"selectionRange", intervallo(indice, riga.chiave)}};
}

}  // namespace

json simboli_documento(const std::vector<RigaSchema>& schema, std::string_view testo,
                       const IndiceRighe& indice) {
  json radice = json::array();
  // The open section stays out of radice until its last line is known, because its range grows
  // with each line.
  std::optional<json> sezione;
  textio::Span estensione_sezione;
  const auto chiudi = [&] {
    if (!sezione) return;
    (*sezione)["range"] = intervallo(indice, estensione_sezione);
    radice.push_back(std::move(*sezione));
    // A moved-from optional still holds a value, so without the reset the next chiudi would add
    // the emptied section again.
    sezione.reset();
  };
  for (const auto& riga : schema) {
    if (riga.ruolo == RigaSchema::Ruolo::sezione) {
      chiudi();
      std::string nome = leggibile(pezzo(testo, riga.chiave));
      sezione = json{{"name", nome.empty() ? std::string("[]") : nome},
                     {"kind", simbolo::namespace_},
                     {"selectionRange", intervallo(indice, riga.chiave)},
                     {"children", json::array()}};
      estensione_sezione = riga.estensione;
      continue;
    }
    // Done before the role test, so lines that give no symbol still stretch the section.
    if (sezione) estensione_sezione.fine = riga.estensione.fine;
    if (riga.ruolo != RigaSchema::Ruolo::riga) continue;
    json s = simbolo_riga(riga, testo, indice);
    if (sezione) {
      (*sezione)["children"].push_back(std::move(s));
    } else {
      // Lines ahead of the first section head have no parent and go to the top level.
      radice.push_back(std::move(s));
    }
  }
  // No further head closes the last section, which would be lost without this call.
  chiudi();
  return radice;
}

json completamenti(const std::vector<RigaSchema>& schema, Genere genere, const IndiceRighe& indice,
                   PosizioneLsp posizione) {
  json voci = json::array();
  // The sign is tested before the cast, which would turn a negative line into a huge number.
  if (posizione.riga < 0 || static_cast<std::size_t>(posizione.riga) >= indice.righe()) return voci;
  const auto r = static_cast<std::size_t>(posizione.riga);
  const std::string_view riga = indice.riga(r);
  const std::size_t colonna = indice.offset(posizione) - indice.offset({posizione.riga, 0});
  const std::string_view prima = riga.substr(0, colonna);
  // Only the keyword field is completed: after a comma come values.
  if (prima.find(',') != std::string_view::npos) return voci;
  std::size_t inizio = prima.find_first_not_of(" \t");
  // With only blanks before the cursor, the replaced range is empty and sits at the cursor. With
  // two blanks and "STA" before it, the range starts at 2 and the blanks stay.
  if (inizio == std::string_view::npos) inizio = colonna;
  const bool solo_sezioni = inizio < colonna && prima[inizio] == '[';
  const Parte parte = parte_alla_riga(schema, genere, r);
  const json sostituisce = {
      {"start", {{"line", posizione.riga}, {"character", inizio}}},
      {"end", {{"line", posizione.riga}, {"character", colonna}}},
  };
  const auto aggiungi = [&](const std::string& etichetta, int genere_voce, const std::string& dettaglio,
                            const std::string& documentazione) {
    // Kinds written with the same keyword would give equal labels; the first keeps its place and
    // documentation, later ones are dropped.
    for (const auto& v : voci) {
      if (v["label"] == etichetta) return;
    }
    json v = {{"label", etichetta},
              {"kind", genere_voce},
              {"detail", dettaglio},
              {"filterText", etichetta},
              {"textEdit", {{"range", sostituisce}, {"newText", etichetta}}}};
    if (!documentazione.empty()) v["documentation"] = {{"kind", "markdown"}, {"value", documentazione}};
    voci.push_back(std::move(v));
  };
  // These are the protocol's CompletionItemKind numbers: 14 is Keyword and 9 is Module.
  constexpr int voce_parola_chiave = 14;
  constexpr int voce_modulo = 9;
  for (const char* s : sezioni_del_genere(genere)) {
    // In the part before the general section, "[generale]" is the one head offered.
    if (parte == Parte::prima && std::string_view(s) != "[generale]") continue;
    aggiungi(s, voce_modulo, "intestazione di sezione", "");
  }
  if (!solo_sezioni) {
    for (const auto* tipo : tipi_della_parte(genere, parte)) {
      aggiungi(tipo->scritta, voce_parola_chiave, tipo->descrizione, descrivi_tipo(*tipo));
    }
  }
  return voci;
}

}  // namespace scenario::tool::lsp
