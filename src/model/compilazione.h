// The working state both halves of the compile share: the text being read,
// its current field, the sign record counter, and the steps every handler
// uses (reading a line, the range test, refusals), with the observer of the
// diagnostics told about each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "model/aritmetica.h"
#include "model/dati_scenario.h"
#include "model/osservatore.h"
#include "model/testi_descrizione.h"
#include "model/tipo_riga.h"
#include "textio/lettore_campi.h"

namespace scenario::model {

// A description text that is not there when the compile opens it.
class TestoMancante : public ErroreEsecuzione {
 public:
  explicit TestoMancante(Testo testo)
      : ErroreEsecuzione(testo == Testo::linea ? "testo della linea mancante"
                                               : "testo del servizio mancante"),
        testo_(testo) {}
  Testo testo() const { return testo_; }

 private:
  Testo testo_;
};

// How many comment fields in a row are passed over before the next field is
// tested as a keyword with its "-": ten in the route text's general section,
// two in its object part and in the service text. These are the counts the
// simulator's texts were written for (docs/texts.md, Comments), so a text
// that leans on either compiles as it always did.
inline constexpr int commenti_di_fila_generale = 10;
inline constexpr int commenti_di_fila = 2;

// A place that stands for a text as a whole, not a line of it.
inline constexpr textio::Span senza_riga{static_cast<std::size_t>(-1), static_cast<std::size_t>(-1)};

// What a refusal says beyond its code, for the diagnostics.
struct DettagliRifiuto {
  DettagliRifiuto() = default;
  DettagliRifiuto(std::string testo) : dettaglio(std::move(testo)) {}  // NOLINT: a detail is its text

  std::string dettaglio;    // what was wrong, in words
  std::int64_t cella = -1;  // the cell at stake
  int record = -1;          // the record at stake
  bool propagato = false;   // an earlier code stopped this line
  std::vector<Nota> note;
};

class Compilazione {
 public:
  Compilazione(DatiScenario& dati, TestiDescrizione& testi) : dati(dati), testi(testi) {}

  DatiScenario& dati;
  TestiDescrizione& testi;

  // The record that receives the next sign text; stations stay below it.
  std::int32_t indice_cartelli = primo_record_cartelli;
  // The text most recently read as a keyword field.
  std::string campo_corrente;

  // Opens a text for reading. A missing text is a run-time failure; any other
  // failure of the source passes through.
  void apri(Testo testo);
  void chiudi();
  // Closes the text if it is open and deletes it.
  void chiudi_ed_elimina(Testo testo);
  // Deletes a text if it still exists (the failure exit).
  void elimina_se_esiste(Testo testo);
  bool esiste(Testo testo) const { return testi.esiste(testo); }

  // Reads a keyword field into campo_corrente; remembers where it stands.
  void leggi_campo_chiave();
  // Tells the observer what the last keyword field was taken as.
  void presa(Presa presa, const TipoRiga* tipo = nullptr);
  bool fine_file() const { return !lettore_ || lettore_->fine_file(); }
  // The place of the last keyword field, the start of the line it opens.
  Sorgente sorgente_chiave() const;

  // Reads fields da to a - 1 of a line of kind `tipo` into `riga`, each at the
  // width of its member; `riga.sorgente` gets their places.
  template <typename Riga, typename... C>
  void leggi(Riga& riga, const TipoRiga& tipo, const std::tuple<C...>& campi, std::size_t da = 0,
             std::size_t a = sizeof...(C)) {
    leggi(riga, tipo, campi, da, a, [](std::size_t) {});
  }
  // The same, calling dopo(i) as soon as field i is read: the lines whose
  // values go straight into the tables, so that a read failing halfway
  // leaves the fields before it stored.
  template <typename Riga, typename... C, typename Dopo>
  void leggi(Riga& riga, const TipoRiga& tipo, const std::tuple<C...>& campi, std::size_t da, std::size_t a,
             Dopo&& dopo);
  std::string leggi_testo();

  // True when p is negative or (p + margine) / 50 lies beyond the last cell.
  // Throws ErroreEsecuzione when the cells were never sized.
  bool fuori_dalle_celle(std::int64_t posizione, std::int64_t margine = 100) const;

  using Dettagli = DettagliRifiuto;
  // Records a refusal: codice_errore, and posizione_errore when `posizione`
  // is given. `riga` is the line being read, `campo` the index of its field
  // at fault (npos: its keyword).
  void rifiuta(std::int32_t codice, std::optional<std::int32_t> posizione = std::nullopt,
               const Sorgente* riga = nullptr, std::size_t campo = npos, Dettagli dettagli = {});
  // A refusal of a text as a whole (no line of its own).
  void rifiuta_testo(std::int32_t codice, Testo testo, Dettagli dettagli = {});
  // Code 15 for position p of `riga`, saying where the cells end.
  void fuori_percorso(std::int64_t p, std::int64_t margine, const Sorgente& riga, std::size_t campo);
  // Tells the observer about the failure exit (code 25): the read or the
  // value that failed, `campo` its field (empty: the line `riga` itself).
  void errore_esecuzione(Testo testo, const Sorgente& riga, textio::Span campo, std::string dettaglio);

  // What the keyword field was taken as when no test of `sezione` passed:
  // a section header, an empty field, or an ignored field (with its warning).
  void non_riconosciuto(std::span<const TipoRiga* const> tipi, Sezione sezione,
                        std::span<const char* const> sezioni);
  // A section header; a warning when the text does not use it.
  void sezione(std::span<const char* const> sezioni);
  // A field before "[generale]": never tested, a warning when it holds a keyword.
  void prima_di_generale(std::span<const TipoRiga* const> tipi);
  // The text's last field, never acted on.
  void ultimo_campo();
  // A curve keyword without the plan: its values come back as keyword fields.
  void curva_senza_piano(const TipoRiga& tipo);
  // A text that set nothing of its kind.
  void testo_vuoto(Testo testo, std::string messaggio);
  // Where "[generale]" stands in the text being read.
  void segna_generale() { generale_ = chiave_; }

  // The profile lines (gradient, speed limit, adhesion) fill the cells in
  // text order from a running index: a line at or before the previous one's
  // cell moves. `da` and `a` are the running index before and after the
  // line's fill.
  void controlla_profilo(const TipoRiga& tipo, const Sorgente& riga, std::int64_t p, std::int64_t da,
                         std::int64_t a);

  // The kilometre-progressive lines as read, for the diagnostics of code 2.
  struct ProgressivaLetta {
    std::int32_t primo, secondo;
    Sorgente riga;
  };
  std::vector<ProgressivaLetta> progressive;

  Osservatore* osservatore() const { return dati.osservatore; }
  // Whether an observer wants warnings now: the silent cases are looked for
  // only then.
  bool avvisi() const { return dati.osservatore && dati.osservatore->ascolta_avvisi(); }
  // A warning at field `campo` of `riga` (npos: its keyword).
  void avvisa(CodiceAvviso codice, const Sorgente& riga, std::size_t campo, std::string messaggio,
              std::vector<Nota> note = {});
  // Cells da to a written by `riga` (nullptr: by no line).
  void scritte(std::int64_t da, std::int64_t a, std::uint16_t membri, const Sorgente* riga) const {
    if (dati.osservatore) dati.osservatore->celle(da, a, membri, riga);
  }
  void scritte(std::int64_t da, std::int64_t a, std::uint16_t membri, const Sorgente& riga) const {
    scritte(da, a, membri, &riga);
  }
  void scritto_record(int numero, const char* membro, const Sorgente& riga) const {
    if (dati.osservatore) dati.osservatore->record(numero, membro, &riga);
  }
  // The same, the member named by its place in the record.
  template <typename T>
  void scritto_record(int numero, T RecordStazione::*membro, const Sorgente& riga) const {
    if (dati.osservatore) dati.osservatore->record(numero, nome_membro(membro), &riga);
  }
  template <typename T>
  static const char* nome_membro(T RecordStazione::*membro) {
    const char* nome = nullptr;
    membri_record([&](const char* n, auto m) {
      if constexpr (std::is_same_v<decltype(m), T RecordStazione::*>) {
        if (m == membro) nome = n;
      }
    });
    return nome;
  }

  // The silent cases both halves share, each a warning when an observer
  // listens (they change nothing). `cosa` names the object ("il segnale").
  // A position p that the cell rule moves: `oggetto` for point objects
  // (cell p / 50 + 1), else cells counted from p / 50.
  void controlla_arrotondata(const Sorgente& riga, std::size_t campo, std::int64_t p, bool oggetto,
                             const char* cosa);
  // A position below the previous line's of the same kind.
  void controlla_ordine(const TipoRiga& tipo, const Sorgente& riga, std::size_t campo, std::int64_t p);
  // An object beyond the written route length that the range test admits.
  void controlla_oltre_fine(const Sorgente& riga, std::size_t campo, std::int64_t p, const char* cosa);
  // A value stored in `bit` bits (signed 16 or unsigned 8) that does not fit.
  void controlla_troncato(const Sorgente& riga, std::size_t campo, std::int64_t valore, int bit,
                          const char* dove);
  // A speed in km/h stored in steps of 5.
  void controlla_velocita(const Sorgente& riga, std::size_t campo, std::int64_t velocita, const char* dove);
  // A value packed as a digit or a code, outside da to a.
  void controlla_limiti(const Sorgente& riga, std::size_t campo, std::int64_t valore, std::int64_t da,
                        std::int64_t a, const char* cosa);
  // A length of zero or less.
  void controlla_lunghezza(const Sorgente& riga, std::size_t campo, std::int64_t lunghezza, const char* cosa);

  Testo testo_aperto() const { return aperto_; }
  std::size_t inizio_riga() const { return chiave_.inizio; }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  textio::LettoreCampi& lettore();
  template <typename T>
  void leggi_valore(T& valore, const TipoRiga& tipo, std::size_t indice, Sorgente& sorgente);
  void dopo_valore(const TipoRiga& tipo, std::size_t indice, Sorgente& sorgente, std::size_t fini_prima,
                   std::int64_t numero, std::string_view testo);

  std::string_view contenuto_;  // the source's bytes, until the text is deleted
  std::optional<textio::LettoreCampi> lettore_;
  Testo aperto_ = Testo::nessuno;
  Testo ultimo_letto_ = Testo::nessuno;
  textio::Span chiave_;
  std::size_t riga_chiave_ = 0;
  bool spezzata_ = false;  // this line already has its riga-spezzata warning
  // The text line of the last campo-ignorato warning, and of a curve line
  // read without the plan.
  std::optional<std::size_t> riga_ignorata_;
  std::optional<std::size_t> riga_curva_saltata_;
  textio::Span generale_;
  std::size_t commento_avvisato_ = static_cast<std::size_t>(-1);
  std::optional<std::size_t> riga_commento_;  // the text line of the last comment field
  // The last line of each kind, for the ordering warnings.
  struct Precedente {
    std::int64_t posizione;
    Sorgente riga;
  };
  std::map<const TipoRiga*, Precedente> precedenti_;
};

// The keyword tests of one field, in the compiler's order: a kind that
// recognises the field takes its line (the observer is told), and the test
// remembers that one did.
class ProvaRiga {
 public:
  ProvaRiga(Compilazione& c, const std::string& campo) : c_(c), campo_(campo) {}
  bool operator()(const TipoRiga& tipo) {
    if (!riconosce(tipo, campo_)) return false;
    riconosciuto = true;
    c_.presa(Presa::riga, &tipo);
    return true;
  }
  bool riconosciuto = false;

 private:
  Compilazione& c_;
  const std::string& campo_;
};

template <typename T>
void Compilazione::leggi_valore(T& valore, const TipoRiga& tipo, std::size_t indice, Sorgente& sorgente) {
  auto& in = lettore();
  const std::size_t fini_prima = in.fini_riga();
  if constexpr (std::is_same_v<T, std::string>) {
    valore = in.leggi_testo();
    dopo_valore(tipo, indice, sorgente, fini_prima, 0, valore);
  } else {
    if constexpr (std::is_same_v<T, std::uint8_t>) valore = in.leggi_byte();
    if constexpr (std::is_same_v<T, std::int16_t>) valore = in.leggi_16();
    if constexpr (std::is_same_v<T, std::int32_t>) valore = in.leggi_32();
    dopo_valore(tipo, indice, sorgente, fini_prima, valore, {});
  }
}

template <typename Riga, typename... C, typename Dopo>
void Compilazione::leggi(Riga& riga, const TipoRiga& tipo, const std::tuple<C...>& campi, std::size_t da,
                         std::size_t a, Dopo&& dopo) {
  if (da == 0) riga.sorgente = sorgente_chiave();
  std::size_t indice = 0;
  std::apply(
      [&](const auto&... c) {
        (
            [&] {
              if (indice >= da && indice < a) {
                leggi_valore(riga.*(c.membro), tipo, indice, riga.sorgente);
                dopo(indice);
              }
              ++indice;
            }(),
            ...);
      },
      campi);
}

}  // namespace scenario::model
