// What a compile says to the author, told the way a compiler tells it: every
// warning and refusal with the author's file, line and column, the source
// line with a caret under the field, and notes that point at the other places
// involved. The collector listens to the compile through its observer seam and
// remembers which line wrote which cell and record member, so a refusal can
// name what it met.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/dati_scenario.h"
#include "model/osservatore.h"

namespace scenario::tool {

// A place in a text, both 1-based; lines are counted by LF, columns in bytes
// (one per character in code page 1252).
struct Posizione {
  std::size_t riga = 1;
  std::size_t colonna = 1;
};

// The line and column of byte `offset` of `testo` (an offset past the end is
// placed after the last byte).
Posizione posizione_di(std::string_view testo, std::size_t offset);

// The line that holds byte `offset`, without its line end.
std::string_view riga_di(std::string_view testo, std::size_t offset);

// Where the lines of a text stand, so that many places in one text are
// found without counting its lines from the start for each of them. It
// keeps a mark every `passo` bytes, not every line, so a text of nothing but
// line ends costs no more than any other: a place is then at most one step
// of counting away. A mark is 16 bytes, a thirty-second of its step: the
// viewer asks for the line of every object, and a step of 4 KiB made that
// a fifth of its time on the longest route.
class InizioRighe {
 public:
  static constexpr std::size_t passo = 512;

  explicit InizioRighe(std::string_view testo);
  // The same as posizione_di over the text.
  Posizione posizione(std::size_t offset) const;
  // The same as riga_di.
  std::string_view riga(std::size_t offset) const;

 private:
  struct Segno {
    std::size_t righe_prima;  // LFs before the mark
    std::size_t inizio_riga;  // where the line holding the mark starts
  };
  std::string_view testo_;
  std::vector<Segno> segni_;  // one at every multiple of passo
};

// A line as it is shown under a diagnostic or in the viewer: whole when it
// is short, else the stretch of `byte_estratto` bytes around the column
// shown, the side that is cut marked with "...".
struct Estratto {
  std::string_view testo;
  std::size_t inizio = 0;  // the byte of the line the stretch starts at
  bool tagliato_prima = false;
  bool tagliato_dopo = false;
};
inline constexpr std::size_t byte_estratto = 512;
Estratto estratto(std::string_view riga, std::size_t colonna);
// The excerpt in UTF-8, the cuts marked.
std::string estratto_utf8(std::string_view riga, std::size_t colonna);

// A message with every `quoted` piece longer than 60 bytes cut to its start
// and "...": what a text's field says stays a line to read however long the
// field.
std::string citazioni_accorciate(std::string messaggio);

// One of the two texts as the author gave it: the path exactly as written on
// the command line and the bytes, or nullopt when the path did not exist.
struct TestoAutore {
  std::string percorso;
  std::optional<std::string> contenuto;
};

enum class Gravita { errore, avviso, nota };

struct Diagnostica {
  Gravita gravita = Gravita::errore;
  std::optional<model::CodiceAvviso> avviso;  // a warning's name
  std::int32_t codice = 0;                    // a refusal's code, or a final check's number
  const char* regola = nullptr;               // the name of a fault of a text that is no compile's
  model::Punto punto;                         // empty span: the text as a whole
  std::optional<std::int32_t> metri;          // a refusal's position_errore, when it set one
  std::string messaggio;
  std::vector<model::Nota> note;
  std::vector<model::Correzione> correzioni;  // machine-applicable remedies, each checked
  std::vector<model::Conservato> conservati;  // what the message says the files hold
};

// Which warnings are shown, and what they do to the exit status: -w, -Werror,
// -Werror=NAME, -Wno-error=NAME, -Wno-NAME.
struct SceltaAvvisi {
  bool nessuno = false;
  bool come_errori = false;
  std::set<model::CodiceAvviso> spenti;
  std::set<model::CodiceAvviso> errori;      // -Werror=NAME
  std::set<model::CodiceAvviso> non_errori;  // -Wno-error=NAME

  bool mostra(model::CodiceAvviso codice) const { return !nessuno && !spenti.count(codice); }
  // Whether a shown warning is an error.
  bool errore(model::CodiceAvviso codice) const {
    return errori.count(codice) || (come_errori && !non_errori.count(codice));
  }
};

// The severity a diagnostic is shown with under a choice of warnings.
Gravita gravita_mostrata(const Diagnostica& d, const SceltaAvvisi& scelta);

class Raccolta : public model::Osservatore {
 public:
  // The texts must outlive the collector. With `registra_campi` it also
  // keeps every field read and the cells of every line (for the editor's
  // hover), which costs memory in proportion to the texts.
  Raccolta(const TestoAutore& linea, const TestoAutore& servizio, bool registra_campi = false);

  // What the collector keeps of the lines (their places, the cells each
  // wrote, and with `registra_campi` every field) stays within this many
  // bytes, however large the texts: past it, fields and lines are no longer
  // recorded, and dettaglio_fermo() says where that began. The largest
  // scenario (bench/scenario_massimo.py) needs between 4 and 8 MiB of it.
  static constexpr std::size_t byte_dettaglio_massimi = std::size_t{16} << 20;
  // The first field not recorded, once the budget is spent.
  const std::optional<model::Punto>& dettaglio_fermo() const { return dettaglio_fermo_; }

  // At most this many warnings are kept; the rest are only counted, and the
  // compile stops looking for them.
  static constexpr std::size_t avvisi_massimi = 1000;
  // Whether the limit was reached.
  bool avvisi_al_limite() const { return avvisi_ >= avvisi_massimi; }
  bool ascolta_avvisi() const override { return avvisi_ < avvisi_massimi; }

  // Listens to the compile of `dati` (sets its observer).
  void osserva(model::DatiScenario& dati) {
    dati.osservatore = this;
    dati_ = &dati;
  }

  // A fault of a text found before the compile (its encoding): told in the
  // order it comes, before what the compile says.
  void aggiungi(Diagnostica d) { diagnostiche_.push_back(std::move(d)); }

  // Once the compile is over: the refusal it ended with is in `dati`, and
  // `controllo_finale` is the number of a failed final check ("1250").
  void concludi(const model::DatiScenario& dati, std::optional<std::string_view> controllo_finale);

  // Warnings and refusals in the order the compile met them, notes attached.
  const std::vector<Diagnostica>& diagnostiche() const { return diagnostiche_; }
  // The same, for the check of the remedies, which drops those that fail.
  std::vector<Diagnostica>& diagnostiche_da_verificare() { return diagnostiche_; }
  const TestoAutore& testo(model::Testo testo) const;
  // posizione_di and riga_di in one of the texts, which must have a
  // contenuto.
  Posizione posizione(model::Testo testo, std::size_t offset) const;
  std::string_view riga(model::Testo testo, std::size_t offset) const;

  // The line that last wrote `membro` (a bit of model::membro) of cell
  // `indice`, or nullptr.
  const model::Sorgente* scrittore_cella(std::int64_t indice, std::uint16_t membro) const;
  // Whether the kind of cell `cella` was last written by a line past the
  // detail's budget (scrittore_cella gives nullptr then).
  bool scrittore_oltre_il_dettaglio(std::int64_t cella) const;
  // The line that last wrote a member of a record, or nullptr.
  const model::Sorgente* scrittore_record(int numero, std::string_view membro) const;

  // Every field the compile read, in reading order: for the editor's hover.
  struct CampoLetto {
    model::Testo testo;
    textio::Span span;
    const model::TipoRiga* tipo;  // nullptr for a field that is no line's
    std::size_t indice;           // the field's index in its kind, or npos for the keyword
    model::Presa presa;
    std::int64_t numero;
    std::string valore;  // a text field's value
    std::size_t riga;    // index of the line's place in luoghi()
  };
  const std::vector<CampoLetto>& campi() const { return campi_; }
  // The places of every line that was read.
  const std::deque<model::Sorgente>& luoghi() const { return luoghi_; }
  // The cells a line wrote, as first and last cell of each write.
  const std::vector<std::pair<std::int64_t, std::int64_t>>& celle_scritte(std::size_t luogo) const;

  void campo_chiave(model::Testo testo, textio::Span campo, std::string_view contenuto, model::Presa presa,
                    const model::TipoRiga* tipo) override;
  void valore(const model::TipoRiga& tipo, std::size_t indice, const model::Sorgente& riga,
              std::int64_t numero, std::string_view testo) override;
  void celle(std::int64_t da, std::int64_t a, std::uint16_t membri, const model::Sorgente* riga) override;
  void record(int numero, const char* membro, const model::Sorgente* riga) override;
  void avviso(const model::Avviso& avviso) override;
  void rifiuto(const model::Rifiuto& rifiuto) override;

 private:
  // The stored copy of a line's place (the compile's own is gone once the
  // line is handled); lines are told apart by their keyword. -1 once the
  // budget is spent and the line is new.
  std::int32_t luogo(const model::Sorgente& riga);
  // Whether `byte` more fit the budget; when not, the detail stops at `dove`.
  bool nel_budget(std::size_t byte, const model::Punto& dove);
  void nota_occupante(Diagnostica& d, std::int64_t cella) const;
  void controllo_finale(const model::DatiScenario& dati, std::string_view numero);
  const InizioRighe& righe(model::Testo testo) const;

  const TestoAutore& linea_;
  const TestoAutore& servizio_;
  std::vector<Diagnostica> diagnostiche_;
  std::deque<model::Sorgente> luoghi_;
  std::map<std::pair<int, std::size_t>, std::int32_t> indice_luoghi_;
  std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> celle_per_luogo_;
  // Per cell and member, the index in luoghi_ of its last writer (-1: none).
  std::vector<std::array<std::int32_t, model::membro::numero>> scrittori_celle_;
  // Per record and member, its last writer (a copy: a general line may come
  // again and again, and only the last one counts).
  std::map<std::pair<int, std::string>, std::optional<model::Sorgente>> scrittori_record_;
  bool registra_campi_;
  std::size_t byte_dettaglio_ = 0;
  std::optional<model::Punto> dettaglio_fermo_;
  std::size_t avvisi_ = 0;
  std::vector<CampoLetto> campi_;
  // The tipo_cella of every cell as the writes left it, to name occupants.
  std::vector<std::uint8_t> tipi_;
  const model::DatiScenario* dati_ = nullptr;
  // The lines of each text, found when a place in it is first asked for.
  mutable std::optional<InizioRighe> righe_linea_;
  mutable std::optional<InizioRighe> righe_servizio_;
};

// What names a diagnostic to the editor and in SARIF: the warning's name
// ("campo-ignorato"), or "codice-" and the refusal's code ("codice-6").
inline constexpr std::string_view prefisso_codice = "codice-";
std::string id_regola(const Diagnostica& d);

// The diagnostics as a compiler prints them: "FILE:LINE:COL: avviso: MESSAGE
// [-WNAME]", the source line and a caret with "~" under the whole field, then
// "FILE:LINE:COL: nota: ..." lines. Every line ends in '\n'. With `colore`,
// in a terminal's colours: the severity, the name and the caret. Paths, source
// lines and messages show their control characters as escapes.
std::string in_testo(const Raccolta& raccolta, const SceltaAvvisi& scelta, bool colore = false);
// One JSON object per diagnostic: its id (the SARIF ruleId), its place
// (file, line, column, end_line, end_column), severity, name or code, the
// position in metres of a refusal that has one, message, related places and
// the checked remedies (`fixes`).
std::vector<nlohmann::ordered_json> in_json(const Raccolta& raccolta, const SceltaAvvisi& scelta);

// What a SARIF log says of the tool and of the run that wrote it.
struct Esecuzione {
  std::string versione;                      // "0.1.0"
  std::string commit;                        // "3e1bc6a", or empty
  std::string informazioni;                  // where to learn about the tool
  std::vector<std::string> riga_di_comando;  // the program and its arguments
  int stato = 0;                             // the exit status
};

// One SARIF 2.1.0 log, with a rule for every warning and refusal code, each
// result pointing at its rule, and, when `esecuzione` names a command line,
// the run's invocation.
nlohmann::ordered_json in_sarif(const Raccolta& raccolta, const SceltaAvvisi& scelta,
                                const Esecuzione& esecuzione = {});

// Whether the shown diagnostics hold an error (a refusal, or a warning under
// -Werror).
bool ha_errori(const Raccolta& raccolta, const SceltaAvvisi& scelta);

}  // namespace scenario::tool
