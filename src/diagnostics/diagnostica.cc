/*
 * Listens to a compile, remembers which source line wrote each cell member and record member, and
 * uses that to point refusals and failed final checks at the lines behind them. Lines are stored
 * once and referred to by index; the cell table holds such indices, with -1 for a cell member no
 * line wrote. The gathered diagnostics are then rendered as terminal text, JSON objects or a SARIF
 * log. The three renderers share one filter for hidden warnings and one step that turns byte
 * offsets into line, column and source excerpt.
 */
#include "diagnostics/diagnostica.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "diagnostics/uri.h"
#include "model/codici_errore.h"
#include "model/tabelle.h"
#include "platform/platform.h"
#include "textio/cp1252.h"

namespace scenario::tool {
namespace {

using model::Testo;

// As an offset this means that the diagnostic has no place in the text; as a field index in
// `campi_` it marks the keyword of a line, not one of its values.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

bool senza_riga(const model::Punto& punto) { return punto.campo.inizio == npos; }

// Bit index of a member bit.
int indice_membro(std::uint16_t bit) {
  for (int i = 0; i < model::membro::numero; ++i) {
    if (bit == (1u << i)) return i;
  }
  // The match is exact, so a value with no bit set or with several has no index: 1 gives 0, but 3
  // gives -1.
  return -1;
}

// The refusals that report a taken cell.
bool cella_occupata(std::int32_t codice) {
  namespace c = model::codice;
  return codice == c::cartello_occupata || codice == c::abbattimento_occupata ||
         codice == c::segnale_occupata || codice == c::avviso_rallentamento_occupata ||
         codice == c::inizio_rallentamento_occupata || codice == c::fine_rallentamento_occupata ||
         codice == c::preavviso_rallentamento_occupata || codice == c::indicatore_occupata;
}

// Where a line's position field is, else its keyword.
model::Punto punto_della_riga(const model::Sorgente& riga) {
  if (riga.letti > 0) return {riga.testo, riga.campi[0]};
  return {riga.testo, riga.chiave};
}

// "un cartello (cella_cartello, tipo 14)".
std::string nome_tipo(std::uint8_t tipo) {
  const char* oggetto = model::oggetto_tipo_cella(tipo);
  const char* nome = model::nome_tipo_cella(tipo);
  // Either name may be missing for a type, and the bare number is then all the message can show.
  if (!oggetto || !nome) return fmt::format("un oggetto di tipo {}", tipo);
  return fmt::format("{} ({}, tipo {})", oggetto, nome, tipo);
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
  // Only the bytes before the offset are searched, so an offset that falls on an LF belongs to the
  // line which that LF ends.
  const auto a_capo = testo.substr(0, offset).rfind('\n');
  const std::size_t inizio = a_capo == std::string_view::npos ? 0 : a_capo + 1;
  std::string_view riga = testo.substr(inizio);
  riga = riga.substr(0, riga.find('\n'));
  if (!riga.empty() && riga.back() == '\r') riga.remove_suffix(1);
  return riga;
}

// The starts come out in ascending order, which the binary search in `posizione` needs. The
// leading 0 gives even an empty text one line, and a final LF adds an empty last line that starts
// at the text's length.
InizioRighe::InizioRighe(std::string_view testo) : lunghezza_(testo.size()), inizi_{0} {
  for (std::size_t a_capo = testo.find('\n'); a_capo != std::string_view::npos;
       a_capo = testo.find('\n', a_capo + 1)) {
    inizi_.push_back(a_capo + 1);
  }
}

Posizione InizioRighe::posizione(std::size_t offset) const {
  offset = std::min(offset, lunghezza_);
  // The last line that starts at or before the offset.
  const auto riga = std::upper_bound(inizi_.begin(), inizi_.end(), offset) - 1;
  return {static_cast<std::size_t>(riga - inizi_.begin()) + 1, offset - *riga + 1};
}

Posizione Raccolta::posizione(Testo testo, std::size_t offset) const {
  auto& righe = testo == Testo::servizio ? righe_servizio_ : righe_linea_;
  // The table of line starts is built at the first request for each text and reused afterwards.
  // The text must be present, because its content is dereferenced here; `luogo_di` checks that
  // before calling.
  if (!righe) righe.emplace(*this->testo(testo).contenuto);
  return righe->posizione(offset);
}

Raccolta::Raccolta(const TestoAutore& linea, const TestoAutore& servizio, bool registra_campi)
    : linea_(linea), servizio_(servizio), registra_campi_(registra_campi) {}

const TestoAutore& Raccolta::testo(Testo testo) const {
  // Whatever is not `servizio` yields the line text, `nessuno` included, so callers have to sort
  // out `nessuno` beforehand.
  return testo == Testo::servizio ? servizio_ : linea_;
}

// Gives each source line one index, however often it is reported. The last four lines stored are
// compared first; older ones are looked up by text and keyword offset. The index stays the same
// when a fuller copy of the line replaces the stored one, so tables that hold it need no update.
std::int32_t Raccolta::luogo(const model::Sorgente& riga) {
  // Lines arrive in reading order, so a line is the last one stored or new.
  for (auto i = static_cast<std::int32_t>(luoghi_.size()) - 1;
       i >= 0 && i >= static_cast<std::int32_t>(luoghi_.size()) - 4; --i) {
    auto& l = luoghi_[static_cast<std::size_t>(i)];
    if (l.testo == riga.testo && l.chiave == riga.chiave) {
      // The same line can arrive again with more fields read, for instance after `campo_chiave`
      // stored it with its keyword alone. A copy with fewer fields must not overwrite the fuller
      // one, since `punto_della_riga` points at the first field when there is one.
      if (riga.letti >= l.letti) l = riga;
      return i;
    }
  }
  const auto trovato = indice_luoghi_.find({static_cast<int>(riga.testo), riga.chiave.inizio});
  if (trovato != indice_luoghi_.end()) return trovato->second;
  luoghi_.push_back(riga);
  // `celle_per_luogo_` runs parallel to `luoghi_`: both grow here together, so one index serves
  // both.
  celle_per_luogo_.emplace_back();
  const auto i = static_cast<std::int32_t>(luoghi_.size()) - 1;
  indice_luoghi_[{static_cast<int>(riga.testo), riga.chiave.inizio}] = i;
  return i;
}

const std::vector<std::pair<std::int64_t, std::int64_t>>& Raccolta::celle_scritte(std::size_t luogo) const {
  // The ranges are recorded only when fields are registered; otherwise the list of a known line is
  // empty. An index beyond the stored lines throws std::out_of_range.
  return celle_per_luogo_.at(luogo);
}

void Raccolta::campo_chiave(Testo testo, textio::Span campo, std::string_view contenuto, model::Presa presa,
                            const model::TipoRiga* tipo) {
  if (!registra_campi_) return;
  model::Sorgente s;
  s.testo = testo;
  s.chiave = campo;
  // Only text and keyword are known at this point, which is enough for `luogo` to identify the
  // line; its values find the same index later.
  const auto l = luogo(s);
  campi_.push_back({testo, campo, tipo, npos, presa, 0, std::string(contenuto), static_cast<std::size_t>(l)});
}

void Raccolta::valore(const model::TipoRiga& tipo, std::size_t indice, const model::Sorgente& riga,
                      std::int64_t numero, std::string_view testo) {
  if (!registra_campi_) return;
  const auto l = luogo(riga);
  // A value whose index lies beyond the stored fields is shown at the last of them, which keeps
  // the access inside `campi`.
  campi_.push_back({riga.testo, riga.campi[std::min(indice, riga.campi.size() - 1)], &tipo, indice,
                    model::Presa::riga, numero, std::string(testo), static_cast<std::size_t>(l)});
}

// Marks one line as the writer of the given members in cells `da` to `a`, both included. A later
// call overwrites an earlier one, so the table names the last writer. Negative or reversed ranges
// are ignored.
void Raccolta::celle(std::int64_t da, std::int64_t a, std::uint16_t membri, const model::Sorgente* riga) {
  if (da < 0 || a < da) return;
  if (static_cast<std::size_t>(a) >= scrittori_celle_.size()) {
    std::array<std::int32_t, model::membro::numero> nessuno{};
    nessuno.fill(-1);
    // The table grows on demand, and new cells start without a writer: a first call for cells 3 to
    // 5 makes six entries, of which 0 to 2 stay at -1.
    scrittori_celle_.resize(static_cast<std::size_t>(a) + 1, nessuno);
  }
  // A null `riga` means that no source line caused the write. The -1 is stored all the same, so
  // that a line which wrote the cell earlier is no longer blamed for its content.
  const std::int32_t l = riga ? luogo(*riga) : -1;
  if (l >= 0 && registra_campi_) celle_per_luogo_[static_cast<std::size_t>(l)].push_back({da, a});
  for (std::int64_t i = da; i <= a; ++i) {
    for (int m = 0; m < model::membro::numero; ++m) {
      if (membri & (1u << m)) scrittori_celle_[static_cast<std::size_t>(i)][static_cast<std::size_t>(m)] = l;
    }
  }
}

void Raccolta::record(int numero, const char* membro, const model::Sorgente* riga) {
  auto& scrittore = scrittori_record_[{numero, membro}];
  if (riga) {
    scrittore = *riga;
  } else {
    // The key stays in the map with an empty value; `scrittore_record` answers null for that just
    // as for a key never seen.
    scrittore.reset();
  }
}

const model::Sorgente* Raccolta::scrittore_cella(std::int64_t indice, std::uint16_t membro) const {
  // The index exists for a single member only, so a mask of several bits gets a null answer, as do
  // a cell outside the table and one without a source line.
  const int m = indice_membro(membro);
  if (indice < 0 || static_cast<std::size_t>(indice) >= scrittori_celle_.size() || m < 0) return nullptr;
  const std::int32_t l = scrittori_celle_[static_cast<std::size_t>(indice)][static_cast<std::size_t>(m)];
  return l >= 0 ? &luoghi_[static_cast<std::size_t>(l)] : nullptr;
}

const model::Sorgente* Raccolta::scrittore_record(int numero, std::string_view membro) const {
  const auto trovato = scrittori_record_.find({numero, std::string(membro)});
  return trovato != scrittori_record_.end() && trovato->second ? &*trovato->second : nullptr;
}

void Raccolta::avviso(const model::Avviso& avviso) {
  // Once listening stops, further warnings are neither kept nor counted; `in_testo` tells the
  // reader about the limit.
  if (!ascolta_avvisi()) return;
  ++avvisi_;
  Diagnostica d;
  d.gravita = Gravita::avviso;
  d.avviso = avviso.codice;
  d.punto = avviso.punto;
  d.messaggio = avviso.messaggio;
  d.note = avviso.note;
  diagnostiche_.push_back(std::move(d));
}

void Raccolta::nota_occupante(Diagnostica& d, std::int64_t cella) const {
  if (!dati_ || !dati_->celle_percorso.contiene(cella)) return;
  const std::uint8_t tipo = dati_->celle_percorso[cella].tipo_cella;
  // Cells are 50 m long and the message gives the start of the cell: cell 7 begins at 350 m.
  const std::string testo =
      fmt::format("la cella {} (da {} m) è occupata: vi sta già {}", cella, cella * 50, nome_tipo(tipo));
  const model::Sorgente* scrittore = scrittore_cella(cella, model::membro::tipo_cella);
  // The writer of `tipo_cella` is the line that placed the object now in the cell. Without one the
  // note has no place and, for a cell_abbattimento type, says that the spacing pass put it there.
  if (scrittore) {
    d.note.push_back({punto_della_riga(*scrittore), testo + ", posto da questa riga"});
  } else {
    d.note.push_back(
        {{Testo::nessuno, {npos, npos}},
         testo + (tipo == model::cella_abbattimento ? ", posto dal passo di distanziamento" : "")});
  }
}

// Turns a refusal into an error diagnostic. The message is put together from the code's meaning,
// the position in metres and the detail, and notes then point to other lines involved, such as the
// one that already occupies the cell. An unknown code is still reported, with a generic meaning.
void Raccolta::rifiuto(const model::Rifiuto& r) {
  const auto* descrizione = model::cerca_rifiuto(r.codice);
  if (r.propagato) {
    // An earlier code stopped the service half at this line: the refusal
    // is the earlier one; this is where posizione_errore comes from.
    for (auto d = diagnostiche_.rbegin(); d != diagnostiche_.rend(); ++d) {
      // Searching from the back finds the most recent error, stepping over warnings reported
      // since. If there is no error at all, the loop runs out and the refusal gets a diagnostic of
      // its own below.
      if (d->gravita != Gravita::errore) continue;
      d->note.push_back(
          {r.punto, fmt::format("la compilazione del servizio si ferma a questa riga per il codice "
                                "{}: posizione_errore diventa {} m",
                                r.codice, r.posizione.value_or(0))});
      return;
    }
  }
  Diagnostica d;
  d.gravita = Gravita::errore;
  d.codice = r.codice;
  d.punto = r.punto;
  d.metri = r.posizione;
  d.messaggio =
      fmt::format("codice {}: {}", r.codice, descrizione ? descrizione->significato : "codice sconosciuto");
  const bool del_passo = descrizione && descrizione->luogo == model::Luogo::cella;
  if (del_passo && r.posizione) {
    // Integer division gives the cell that contains the position: 375 m lies in cell 7, which
    // covers 350 to 399 m.
    d.messaggio += fmt::format(" (cella {}, a {} m)", *r.posizione / 50, *r.posizione);
  } else if (r.posizione) {
    d.messaggio += fmt::format(" (a {} m)", *r.posizione);
  }
  if (!r.dettaglio.empty()) d.messaggio += ": " + r.dettaglio;
  d.note = r.note;
  if (del_passo) {
    // The pass has no line: show it at the object it could not serve.
    const model::Sorgente* oggetto = scrittore_cella(r.cella, model::membro::tipo_cella);
    // This replaces the place taken from the refusal. If no line wrote the object, the diagnostic
    // still names the service text, but with no line in it.
    d.punto = oggetto ? punto_della_riga(*oggetto) : model::Punto{Testo::servizio, {npos, npos}};
  } else if (cella_occupata(r.codice) && r.cella >= 0) {
    nota_occupante(d, r.cella);
  }
  if (r.record > 0) {
    // The note is added only when a source line wrote that record's position; a value set
    // otherwise has nothing to point at.
    if (const auto* precedente = scrittore_record(r.record, "posizione_stazione")) {
      d.note.push_back({punto_della_riga(*precedente), "la stazione precedente"});
    }
  }
  diagnostiche_.push_back(std::move(d));
}

// Explains a failed final check by looking for the value that is not 0. Each check involves a
// member of cell 1 and a field of the general record: `valore_1` with `terna_a1` for the first,
// `valore_2` with `orario` for the second. The cell is examined first; if it holds 0, the message
// reports the record's field.
void Raccolta::controllo_finale(const model::DatiScenario& dati, std::string_view numero) {
  const bool primo = numero == std::to_string(model::codice::primo_controllo);
  const auto& generale = dati.tabella_stazioni[model::record_sfondi];
  const auto& cella_1 = dati.celle_percorso[1];
  Diagnostica d;
  d.gravita = Gravita::errore;
  d.codice = primo ? model::codice::primo_controllo : model::codice::secondo_controllo;
  d.punto = {Testo::nessuno, {npos, npos}};
  const std::uint16_t membro = primo ? model::membro::valore_1 : model::membro::valore_2;
  const std::int64_t valore = primo ? cella_1.valore_1 : cella_1.valore_2;
  const char* nome = primo ? "valore_1" : "valore_2";
  const char* slot = primo ? "il timbro delle celle" : "il codice di gara";
  if (valore != 0) {
    d.messaggio = fmt::format("controllo finale {}: {} della cella 1 è {}, non 0: non c'è posto per {}",
                              numero, nome, valore, slot);
    if (const auto* scrittore = scrittore_cella(1, membro)) {
      // The error moves to the line that filled cell 1 if one is known, and otherwise stays
      // without a place.
      d.punto = punto_della_riga(*scrittore);
      d.note.push_back(
          {{Testo::nessuno, {npos, npos}},
           fmt::format("{} va nella cella 1, che comincia a 50 m: nessun oggetto ci può stare", slot)});
    }
  } else {
    d.messaggio = fmt::format("controllo finale {}: {} del record 85 è {}, non 0", numero,
                              primo ? "terna_a1" : "orario", primo ? generale.terna_a1 : generale.orario);
  }
  diagnostiche_.push_back(std::move(d));
}

void Raccolta::concludi(const model::DatiScenario& dati, std::optional<std::string_view> numero) {
  // The address is kept, not a copy, so `dati` has to stay alive while the collector may still
  // consult it.
  dati_ = &dati;
  if (numero) controllo_finale(dati, *numero);
}

namespace {

// A place resolved for display, in one of three states: no text at all, a text without a line, or
// a text with position and excerpt. The renderers tell them apart by `testo` and `inizio`.
// `sorgente` is a view into the text's content and must not outlive it.
struct Luogo {
  const TestoAutore* testo = nullptr;
  std::optional<Posizione> inizio;
  std::size_t colonna_fine = 0;
  std::string_view sorgente;  // the line, without its end
};

Luogo luogo_di(const Raccolta& raccolta, const model::Punto& punto) {
  Luogo l;
  if (punto.testo == Testo::nessuno) return l;
  l.testo = &raccolta.testo(punto.testo);
  if (senza_riga(punto) || !l.testo->contenuto) return l;
  const std::string_view contenuto = *l.testo->contenuto;
  l.inizio = raccolta.posizione(punto.testo, punto.campo.inizio);
  l.sorgente = riga_di(contenuto, punto.campo.inizio);
  const std::size_t lunghezza =
      punto.campo.fine > punto.campo.inizio ? punto.campo.fine - punto.campo.inizio : 1;
  // The end column is exclusive and stops at the end of the line: a field of 5 bytes at column 8
  // of a 10-byte line ends at 11, not 13. A length of 1 may go one further, so that an empty field
  // at the end of that line, column 11, still ends at 12 and keeps a visible width.
  l.colonna_fine = std::min(l.inizio->colonna + lunghezza, l.sorgente.size() + 1 + (lunghezza == 1 ? 1 : 0));
  return l;
}

std::string prefisso(const Luogo& l) {
  if (!l.testo) return "";
  if (!l.inizio) return l.testo->percorso + ": ";
  return fmt::format("{}:{}:{}: ", l.testo->percorso, l.inizio->riga, l.inizio->colonna);
}

// "   42 | text" and "      |  ^~~~": tabs before the caret are kept so that
// it stands under the field however the terminal expands them.
std::string riga_e_cursore(const Luogo& l) {
  if (!l.inizio) return "";
  const std::string numero = std::to_string(l.inizio->riga);
  const std::string margine(std::max<std::size_t>(numero.size(), 4), ' ');
  std::string cursore;
  for (std::size_t i = 0; i + 1 < l.inizio->colonna && i < l.sorgente.size(); ++i) {
    cursore += l.sorgente[i] == '\t' ? '\t' : ' ';
  }
  cursore += '^';
  // The caret covers the first column and the tildes the rest: from column 3 to an end of 7 there
  // is one caret and three tildes, over columns 3 to 6.
  for (std::size_t c = l.inizio->colonna + 1; c < l.colonna_fine; ++c) cursore += '~';
  return fmt::format("{:>{}} | {}\n{} | {}\n", numero, margine.size(), textio::from_cp1252(l.sorgente),
                     margine, cursore);
}

const char* parola(Gravita g) {
  switch (g) {
    case Gravita::errore: return "errore";
    case Gravita::avviso: return "avviso";
    case Gravita::nota: return "nota";
  }
  return "";
}

bool mostrata(const Diagnostica& d, const SceltaAvvisi& scelta) {
  // Only diagnostics that carry a warning code can be hidden; one without it is shown whatever the
  // choice.
  return !d.avviso || scelta.mostra(*d.avviso);
}

}  // namespace

std::string in_testo(const Raccolta& raccolta, const SceltaAvvisi& scelta) {
  std::string testo;
  for (const auto& d : raccolta.diagnostiche()) {
    if (!mostrata(d, scelta)) continue;
    const Luogo l = luogo_di(raccolta, d.punto);
    const std::string nome = d.avviso ? fmt::format(" [-W{}]", model::descrizione(*d.avviso).nome) : "";
    testo +=
        fmt::format("{}{}: {}{}\n{}", prefisso(l), parola(d.gravita), d.messaggio, nome, riga_e_cursore(l));
    for (const auto& nota : d.note) {
      const Luogo ln = luogo_di(raccolta, nota.punto);
      testo += fmt::format("{}nota: {}\n{}", prefisso(ln), nota.messaggio, riga_e_cursore(ln));
    }
  }
  // The notice is left out when the user asked for no warnings, as a limit on them would then mean
  // nothing.
  if (raccolta.avvisi_al_limite() && !scelta.nessuno) {
    testo += fmt::format("nota: qui si fermano gli avvisi: dopo i primi {} non sono più cercati\n",
                         Raccolta::avvisi_massimi);
  }
  return testo;
}

namespace {

// Callers may pass an object that already has keys: ordered_json keeps insertion order, so `id`
// comes out before the place. Missing parts are written as null, which gives every place the same
// keys.
nlohmann::ordered_json luogo_json(const Luogo& l,
                                  nlohmann::ordered_json j = nlohmann::ordered_json::object()) {
  j["file"] = l.testo ? nlohmann::ordered_json(l.testo->percorso) : nlohmann::ordered_json();
  // A field never spans two lines: it ends on the line it starts.
  if (l.inizio) {
    j["line"] = l.inizio->riga;
    j["column"] = l.inizio->colonna;
    j["end_line"] = l.inizio->riga;
    j["end_column"] = l.colonna_fine;
  } else {
    j["line"] = nullptr;
    j["column"] = nullptr;
    j["end_line"] = nullptr;
    j["end_column"] = nullptr;
  }
  return j;
}

}  // namespace

std::vector<nlohmann::ordered_json> in_json(const Raccolta& raccolta, const SceltaAvvisi& scelta) {
  std::vector<nlohmann::ordered_json> righe;
  for (const auto& d : raccolta.diagnostiche()) {
    if (!mostrata(d, scelta)) continue;
    nlohmann::ordered_json j = luogo_json(luogo_di(raccolta, d.punto), {{"id", id_regola(d)}});
    // The output knows two levels, so whatever is not an error is called a warning.
    j["severity"] = d.gravita == Gravita::errore ? "error" : "warning";
    if (d.avviso) {
      j["name"] = model::descrizione(*d.avviso).nome;
    } else {
      j["code"] = d.codice;
    }
    // The key is present only when a refusal gave a position, unlike the place keys, which turn
    // null.
    if (d.metri) j["metres"] = *d.metri;
    j["message"] = d.messaggio;
    j["related"] = nlohmann::ordered_json::array();
    for (const auto& nota : d.note) {
      nlohmann::ordered_json n = luogo_json(luogo_di(raccolta, nota.punto));
      n["message"] = nota.messaggio;
      j["related"].push_back(std::move(n));
    }
    righe.push_back(std::move(j));
  }
  return righe;
}

// The one source of rule names: JSON and SARIF print it and the check of the remedies counts by
// it, so a change here shows in all three.
std::string id_regola(const Diagnostica& d) {
  return d.avviso ? std::string(model::descrizione(*d.avviso).nome)
                  : fmt::format("{}{}", prefisso_codice, d.codice);
}

namespace {

nlohmann::ordered_json luogo_sarif(const Luogo& l) {
  nlohmann::ordered_json fisico;
  // `l.testo` must not be null; both callers test it first. Without a line the region is left out
  // and the result points at the file as a whole.
  fisico["artifactLocation"]["uri"] = uri_da_percorso(l.testo->percorso);
  if (l.inizio) {
    fisico["region"]["startLine"] = l.inizio->riga;
    fisico["region"]["startColumn"] = l.inizio->colonna;
    // No end line is written, because SARIF takes it to be the start line when absent. Its end
    // column is exclusive, as `colonna_fine` is.
    fisico["region"]["endColumn"] = l.colonna_fine;
  }
  return {{"physicalLocation", fisico}};
}

}  // namespace

namespace {

// A command line as a shell would take it back: a word with a blank, a quote
// or nothing in it goes in single quotes.
std::string riga_di_comando(const std::vector<std::string>& parole) {
  std::string riga;
  for (const auto& parola : parole) {
    if (!riga.empty()) riga += ' ';
    // Words go unquoted only if every character is in this list, so anything else, such as `*` or
    // `$`, also leads to quotes.
    const bool semplice = !parola.empty() && parola.find_first_not_of(
                                                 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                 "0123456789-_./=:+,@%") == std::string::npos;
    if (semplice) {
      riga += parola;
      continue;
    }
    riga += '\'';
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting opened again: l'ora becomes 'l'\''ora'.
    for (const char c : parola) riga += c == '\'' ? std::string("'\\''") : std::string(1, c);
    riga += '\'';
  }
  return riga;
}

}  // namespace

// Builds a log with a single run. The rule list comes first, because results refer to rules by
// their position in it; it covers all known warnings and codes, whether or not they occur here,
// and the filter applies to the results alone.
nlohmann::ordered_json in_sarif(const Raccolta& raccolta, const SceltaAvvisi& scelta,
                                const Esecuzione& esecuzione) {
  nlohmann::ordered_json regole = nlohmann::ordered_json::array();
  for (const auto& a : model::descrizioni_avvisi()) {
    regole.push_back({{"id", a.nome},
                      {"shortDescription", {{"text", a.descrizione}}},
                      {"defaultConfiguration", {{"level", "warning"}}}});
  }
  const auto aggiungi_codici = [&](std::span<const model::DescrizioneCodice> codici) {
    for (const auto& c : codici) {
      regole.push_back({{"id", fmt::format("{}{}", prefisso_codice, c.numero)},
                        {"shortDescription", {{"text", c.significato}}},
                        {"defaultConfiguration", {{"level", "error"}}}});
    }
  };
  aggiungi_codici(model::codici_rifiuto());
  aggiungi_codici(model::controlli_finali());
  std::map<std::string, std::size_t> indice_regola;
  // The positions are read off the finished list. Anything inserted or reordered after this loop
  // would make the `ruleIndex` values point at the wrong rules.
  for (std::size_t i = 0; i < regole.size(); ++i) indice_regola[regole[i]["id"].get<std::string>()] = i;

  nlohmann::ordered_json risultati = nlohmann::ordered_json::array();
  for (const auto& d : raccolta.diagnostiche()) {
    if (!mostrata(d, scelta)) continue;
    nlohmann::ordered_json r;
    r["ruleId"] = id_regola(d);
    // An id that is not among the rules keeps its `ruleId` and simply gets no index.
    if (const auto i = indice_regola.find(r["ruleId"].get<std::string>()); i != indice_regola.end()) {
      r["ruleIndex"] = i->second;
    }
    r["level"] = d.gravita == Gravita::errore ? "error" : "warning";
    r["message"]["text"] = d.messaggio;
    const Luogo l = luogo_di(raccolta, d.punto);
    r["locations"] = nlohmann::ordered_json::array();
    // A diagnostic that belongs to no text has an empty list of locations.
    if (l.testo) r["locations"].push_back(luogo_sarif(l));
    nlohmann::ordered_json correlati = nlohmann::ordered_json::array();
    int id = 0;
    for (const auto& nota : d.note) {
      const Luogo ln = luogo_di(raccolta, nota.punto);
      // A note without a text still gets its id and message, only no physical location. Ids start
      // again from 0 for each result.
      nlohmann::ordered_json c = ln.testo ? luogo_sarif(ln) : nlohmann::ordered_json::object();
      c["id"] = id++;
      c["message"]["text"] = nota.messaggio;
      correlati.push_back(std::move(c));
    }
    if (!correlati.empty()) r["relatedLocations"] = std::move(correlati);
    risultati.push_back(std::move(r));
  }

  nlohmann::ordered_json driver = {{"name", "scenario"}};
  if (!esecuzione.versione.empty()) {
    driver["version"] = esecuzione.commit.empty()
                            ? esecuzione.versione
                            : esecuzione.versione + " (commit " + esecuzione.commit + ")";
    // The commit goes into `version` only, since the added text would not fit the form of a
    // semantic version.
    driver["semanticVersion"] = esecuzione.versione;
  }
  if (!esecuzione.informazioni.empty()) driver["informationUri"] = esecuzione.informazioni;
  driver["rules"] = std::move(regole);
  nlohmann::ordered_json run;
  run["tool"]["driver"] = std::move(driver);
  if (!esecuzione.riga_di_comando.empty()) {
    nlohmann::ordered_json invocazione;
    invocazione["commandLine"] = riga_di_comando(esecuzione.riga_di_comando);
    // The first word is the program itself, so the arguments start at the second; the test for an
    // empty command line above makes `begin() + 1` valid.
    invocazione["arguments"] = nlohmann::ordered_json(
        std::vector<std::string>(esecuzione.riga_di_comando.begin() + 1, esecuzione.riga_di_comando.end()));
    invocazione["exitCode"] = esecuzione.stato;
    // A refusal or a failed final check is what the check found; only a
    // file that could not be read or written stops it from doing its work.
    invocazione["executionSuccessful"] = esecuzione.stato != platform::exit_file_failure;
    run["invocations"] = nlohmann::ordered_json::array({std::move(invocazione)});
  }
  // The columns count bytes, and code page 1252 uses one byte per character, so they are code
  // point columns too.
  run["columnKind"] = "unicodeCodePoints";
  run["results"] = std::move(risultati);
  return {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
          {"version", "2.1.0"},
          {"runs", nlohmann::ordered_json::array({std::move(run)})}};
}

bool ha_errori(const Raccolta& raccolta, const SceltaAvvisi& scelta) {
  for (const auto& d : raccolta.diagnostiche()) {
    // Hidden warnings do not count, even when warnings are treated as errors; with `come_errori` a
    // single shown warning is enough.
    if (!mostrata(d, scelta)) continue;
    if (d.gravita == Gravita::errore || scelta.come_errori) return true;
  }
  return false;
}

}  // namespace scenario::tool
