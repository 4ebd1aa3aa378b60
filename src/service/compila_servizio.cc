#include "service/compila_servizio.h"

#include <fmt/format.h>

#include "model/aritmetica.h"
#include "model/codici_errore.h"
#include "service/memo_rallentamento.h"
#include "service/memo_segnale.h"
#include "service/righe_servizio.h"
#include "service/stazioni.h"

namespace scenario::service {
namespace {

using model::Compilazione;
using model::contiene;
using model::contiene_senza_maiuscole;
using model::Presa;
using model::Testo;
namespace codice = model::codice;

enum class Seguito { continua, fine_testo, fermata };

// A running profile value (speed limit or adhesion) and the next cell it fills.
struct Profilo {
  std::int32_t indice = 0;
  std::int32_t valore = 0;
  std::optional<model::Sorgente> riga;  // the line the value came from, for the diagnostics
};

std::uint8_t byte_velocita(std::int32_t velocita) {
  return model::a_byte(model::arrotonda(velocita, 5), "limite_velocita");
}
std::uint8_t byte_aderenza(std::int32_t aderenza) { return model::bassi_8(aderenza); }

class CompilatoreServizio;

// A kind of line of the service text: the handler of its line and where its
// fields go, the members of a record in field order or, for a profile, a
// member of each cell it fills.
struct Voce {
  const model::TipoRiga* tipo;
  Seguito (CompilatoreServizio::*gestore)(const Voce& voce);
  int record = 0;
  std::array<std::int32_t Record::*, 1> interi{};
  std::array<std::int16_t Record::*, 3> brevi{};
  // A profile: the cells' member and its bit for the observer, how a value
  // is stored, the running value and the lines read, what it is called.
  std::uint8_t model::Cella::*cella = nullptr;
  std::uint16_t bit = 0;
  std::uint8_t (*converti)(std::int32_t) = nullptr;
  Profilo CompilatoreServizio::*profilo = nullptr;
  std::vector<RigaProfilo> CompilatoreServizio::*letti = nullptr;
  const char* cosa = nullptr;         // "il limite di velocità"
  const char* nome_membro = nullptr;  // the cells' member, for the warnings
  bool in_passi_di_5 = false;         // a speed, stored in steps of 5 km/h
};

class CompilatoreServizio {
 public:
  // The kinds in the order a field is tested against them; the service
  // text's registry of line kinds (tipi_riga_servizio) is made from these.
  static const Voce voci[];

  explicit CompilatoreServizio(Compilazione& c) : c_(c), dati_(c.dati) {}

  void esegui() {
    c_.apri(Testo::servizio);
    cerca_generale();
    for (;;) {
      if (c_.fine_file()) break;
      c_.leggi_campo_chiave();
      if (c_.fine_file()) {
        c_.ultimo_campo();
        break;
      }
      bool finito = false;
      for (int volta = 0; volta < model::commenti_di_fila && contiene(c_.campo_corrente, "-"); ++volta) {
        c_.presa(Presa::commento);
        c_.leggi_campo_chiave();
        if (c_.fine_file()) {
          c_.ultimo_campo();
          finito = true;
          break;
        }
      }
      if (finito) break;
      const Seguito seguito = chiavi(c_.campo_corrente);
      if (seguito == Seguito::fermata) return;
      if (seguito == Seguito::fine_testo) {
        letto_tutto_ = false;
        break;
      }
    }
    fine_testo();
  }

 private:
  void cerca_generale() {
    do {
      c_.leggi_campo_chiave();
      if (contiene_senza_maiuscole(c_.campo_corrente, "[generale]")) {
        c_.presa(Presa::sezione);
        c_.segna_generale();
        return;
      }
      c_.prima_di_generale(tipi_riga_servizio());
    } while (!c_.fine_file());
  }

  Seguito fermata(std::int32_t codice, std::int32_t posizione, const model::Sorgente& riga, std::size_t campo,
                  Compilazione::Dettagli dettagli = {}) {
    c_.chiudi_ed_elimina(Testo::servizio);
    c_.rifiuta(codice, posizione, &riga, campo, std::move(dettagli));
    return Seguito::fermata;
  }

  // After a placement: a code it set (`rifiutato`), or one left by an
  // earlier refusal (the route's code 15), stops the compile at this line.
  Seguito dopo_il_posto(bool rifiutato, std::int32_t posizione, const model::Sorgente& riga,
                        std::int64_t cella, std::size_t campo) {
    if (dati_.codice_errore <= 0) return Seguito::continua;
    Compilazione::Dettagli d;
    d.propagato = !rifiutato;
    d.cella = rifiutato ? cella : -1;
    return fermata(dati_.codice_errore, posizione, riga, rifiutato ? campo : 0, std::move(d));
  }

  // Range test: a line beyond the cells ends the reading with code 15.
  bool fuori(std::int32_t posizione, const model::Sorgente& riga) {
    if (!c_.fuori_dalle_celle(posizione)) return false;
    c_.fuori_percorso(posizione, 100, riga, 0);
    return true;
  }

  // The warnings every positioned line shares.
  void avvisi_posizione(const model::TipoRiga& t, const model::Sorgente& riga, std::int64_t p, bool oggetto,
                        const char* cosa) {
    if (!c_.avvisi()) return;
    c_.controlla_arrotondata(riga, 0, p, oggetto, cosa);
    c_.controlla_ordine(t, riga, 0, p);
    c_.controlla_oltre_fine(riga, 0, p, cosa);
  }

  Seguito chiavi(const std::string& campo);

  template <const auto& campi>
  Seguito valore_treno(const Voce& voce) {
    RigaTreno riga;
    c_.leggi(riga, *voce.tipo, campi);
    dati_.tabella_stazioni[voce.record].*voce.interi[0] = riga.valore;
    c_.scritto_record(voce.record, voce.interi[0], riga.sorgente);
    ha_treno_ = true;
    return Seguito::continua;
  }

  Seguito orologio(const Voce& voce) {
    RigaOrologio riga;
    static constexpr std::int16_t RigaOrologio::*valori[] = {&RigaOrologio::ore, &RigaOrologio::minuti,
                                                             &RigaOrologio::secondi};
    c_.leggi(riga, *voce.tipo, campi_orologio, 0, 3, [&](std::size_t i) {
      dati_.tabella_stazioni[voce.record].*voce.brevi[i] = riga.*valori[i];
      c_.scritto_record(voce.record, voce.brevi[i], riga.sorgente);
    });
    ha_treno_ = true;
    return Seguito::continua;
  }

  Seguito sabbia(const Voce& voce) {
    RigaSabbia riga;
    c_.leggi(riga, *voce.tipo, campi_sabbia);
    dati_.tabella_stazioni[voce.record].*voce.brevi[0] = riga.sabbia;
    c_.scritto_record(voce.record, voce.brevi[0], riga.sorgente);
    ha_treno_ = true;
    return Seguito::continua;
  }

  Seguito stazione(const Voce&) {
    switch (memo_stazione(c_, contatore_stazioni_)) {
      case EsitoStazione::continua: return Seguito::continua;
      case EsitoStazione::fine_testo: return Seguito::fine_testo;
      case EsitoStazione::fermata: return Seguito::fermata;
    }
    return Seguito::fermata;
  }

  // A speed-limit or adhesion line; a position out of range ends the text.
  template <const auto& campi>
  Seguito riga_profilo(const Voce& voce) {
    const model::TipoRiga& t = *voce.tipo;
    Profilo& profilo = this->*voce.profilo;
    RigaProfilo riga;
    c_.leggi(riga, t, campi);
    if (fuori(riga.posizione, riga.sorgente)) return Seguito::fine_testo;
    if (c_.avvisi()) {
      c_.controlla_arrotondata(riga.sorgente, 0, riga.posizione, false, voce.cosa);
      c_.controlla_oltre_fine(riga.sorgente, 0, riga.posizione, t.nome);
      if (voce.in_passi_di_5) {
        c_.controlla_velocita(riga.sorgente, 1, riga.valore, voce.nome_membro);
      } else {
        c_.controlla_troncato(riga.sorgente, 1, riga.valore, 8, voce.nome_membro);
      }
    }
    const std::int64_t n = model::cella_di(riga.posizione);
    const std::int32_t da = profilo.indice;
    if (n > 0) {
      auto& celle = dati_.celle_percorso;
      const std::int32_t ultima = celle.ultima_cella();
      do {
        if (profilo.indice >= ultima) break;
        celle[profilo.indice++].*voce.cella = voce.converti(profilo.valore);
      } while (profilo.indice < n);
    }
    if (profilo.indice > da) {
      c_.scritte(da, profilo.indice - 1, voce.bit, profilo.riga ? &*profilo.riga : nullptr);
    }
    c_.controlla_profilo(t, riga.sorgente, riga.posizione, da, profilo.indice);
    profilo.valore = riga.valore;
    if (c_.osservatore()) {
      profilo.riga = riga.sorgente;
      ricorda(this->*voce.letti, riga);
    }
    return Seguito::continua;
  }

  // The lines of a profile, one per cell at most and in rising order of
  // cells, so they stay as many as the cells whatever the text holds.
  static void ricorda(std::vector<RigaProfilo>& righe, const RigaProfilo& riga) {
    const std::int64_t cella = model::cella_di(riga.posizione);
    if (!righe.empty() && cella < model::cella_di(righe.back().posizione)) return;
    if (!righe.empty() && cella == model::cella_di(righe.back().posizione) && righe.size() > 1) {
      righe.back() = riga;
      return;
    }
    righe.push_back(riga);
  }

  void code_dei_profili();
  // A profile's last value, over the cells up to N - 3.
  void coda(const Voce& voce) {
    Profilo& profilo = this->*voce.profilo;
    auto& celle = dati_.celle_percorso;
    const std::int32_t ultima = celle.ultima_cella();
    const std::int32_t da = profilo.indice;
    do {
      celle[profilo.indice++].*voce.cella = voce.converti(profilo.valore);
    } while (profilo.indice < ultima - 2);
    c_.scritte(da, profilo.indice - 1, voce.bit, profilo.riga ? &*profilo.riga : nullptr);
  }

  Seguito segnale(const Voce& voce) {
    RigaSegnale riga;
    c_.leggi(riga, *voce.tipo, campi_segnale);
    if (fuori(riga.posizione, riga.sorgente)) return Seguito::fine_testo;
    if (c_.avvisi()) {
      avvisi_posizione(*voce.tipo, riga.sorgente, riga.posizione, true, "il segnale");
      const std::int64_t tempo = riga.tempo >= 1 && riga.tempo <= 100 ? 101 : riga.tempo;
      if (riga.sx == 2) c_.controlla_troncato(riga.sorgente, 10, tempo, 8, "tempo_segnale");
      avvisi_cifre(riga);
    }
    const bool posto = memo_segnale(dati_, riga);
    return dopo_il_posto(!posto, riga.posizione, riga.sorgente, model::cella_oggetto(riga.posizione), 0);
  }

  // The values a signal packs into decimal digits.
  void avvisi_cifre(const RigaSegnale& riga) {
    struct Cifra {
      std::size_t campo;
      std::int32_t valore;
      std::int64_t massimo;
      const char* nome;
    };
    const Cifra cifre[] = {{1, riga.sx, 2, "sx"}, {2, riga.s1, 9, "s1"},     {3, riga.s2, 9, "s2"},
                           {4, riga.s3, 9, "s3"}, {5, riga.rapp, 9, "rapp"}, {6, riga.dx, 2, "dx"},
                           {7, riga.d1, 9, "d1"}, {8, riga.d2, 9, "d2"},     {9, riga.d3, 9, "d3"}};
    for (const auto& c : cifre) c_.controlla_limiti(riga.sorgente, c.campo, c.valore, 0, c.massimo, c.nome);
  }

  Seguito rallentamento(const Voce& voce) {
    RigaRallentamento riga;
    c_.leggi(riga, *voce.tipo, campi_rallentamento);
    if (fuori(riga.x, riga.sorgente)) return Seguito::fine_testo;
    if (c_.avvisi()) avvisi_rallentamento(riga);
    const EsitoRallentamento esito = memo_rallentamento(dati_, riga);
    if (auto seguito = dopo_il_posto(esito.rifiutato, riga.x, riga.sorgente, esito.cella, esito.campo);
        seguito != Seguito::continua) {
      return seguito;
    }
    if (c_.avvisi()) rallentamenti_.push_back(riga);
    return Seguito::continua;
  }

  void avvisi_rallentamento(const RigaRallentamento& riga) {
    avvisi_posizione(tipo::rallentamento, riga.sorgente, riga.x, true, "il cartello d'inizio");
    c_.controlla_arrotondata(riga.sorgente, 2, std::int64_t{riga.x} + riga.l, true, "il cartello di fine");
    c_.controlla_lunghezza(riga.sorgente, 2, riga.l, "un rallentamento");
    c_.controlla_troncato(riga.sorgente, 1, riga.v, 16, "valore_1");
    c_.controlla_troncato(riga.sorgente, 3, riga.f_tt, 16, "valore_3");
    if (riga.d_v != 0) c_.controlla_troncato(riga.sorgente, 5, riga.d_v, 16, "valore_2");
  }

  Seguito abbattimento(const Voce& voce) {
    RigaAbbattimento riga;
    c_.leggi(riga, *voce.tipo, campi_abbattimento);
    if (fuori(riga.posizione, riga.sorgente)) return Seguito::fine_testo;
    if (c_.avvisi()) {
      avvisi_posizione(*voce.tipo, riga.sorgente, riga.posizione, false, "il punto di abbattimento");
      if (riga.valore > 0) c_.controlla_troncato(riga.sorgente, 1, riga.valore, 16, "valore_1");
    }
    const std::int64_t indice = model::cella_di(riga.posizione);
    auto& cella = dati_.celle_percorso[indice];
    if (!cella.libera()) {
      Compilazione::Dettagli d;
      d.cella = indice;
      return fermata(codice::abbattimento_occupata, riga.posizione, riga.sorgente, 0, std::move(d));
    }
    if (riga.valore > 0) {
      cella.tipo_cella = model::cella_abbattimento;
      cella.valore_1 = model::bassi_16(riga.valore);
      c_.scritte(indice, indice, model::membro::tipo_cella | model::membro::valore_1, riga.sorgente);
    } else {
      cella.tipo_cella = model::cella_abbattimento_nullo;
      c_.scritte(indice, indice, model::membro::tipo_cella, riga.sorgente);
    }
    return Seguito::continua;
  }

  void fine_testo() {
    c_.chiudi_ed_elimina(Testo::servizio);
    code_dei_profili();
    // Lines the compile never reached say nothing about the text.
    if (c_.avvisi() && letto_tutto_) avvisi_finali();
    controlla_progressive();
  }

  void controlla_progressive() {
    bool non_multiple = false;
    const int records[] = {model::record_progressiva_tre, model::record_progressiva_due,
                           model::record_progressiva_uno};
    for (const int numero : records) {
      const auto& r = dati_.tabella_stazioni[numero];
      non_multiple =
          non_multiple || !model::multiplo(r.inizio_stazione, 50) || !model::multiplo(r.fine_stazione, 50);
    }
    if (!non_multiple) return;
    Compilazione::Dettagli d;
    for (const auto& p : c_.progressive) {
      if (model::multiplo(p.primo, 50) && model::multiplo(p.secondo, 50)) continue;
      d.note.push_back({{p.riga.testo, !model::multiplo(p.primo, 50) ? p.riga.campi[0] : p.riga.campi[1]},
                        fmt::format("questa progressiva ({}, {}) non è multipla di 50", p.primo, p.secondo)});
    }
    c_.rifiuta_testo(codice::progressiva_non_multipla, Testo::linea, std::move(d));
  }

  // What only the whole text shows: slowdowns against the speed limits in
  // force, and a text without train data.
  void avvisi_finali() {
    const auto& celle = dati_.celle_percorso;
    for (const auto& r : rallentamenti_) {
      const std::int64_t inizio = model::cella_oggetto(r.x);
      if (!celle.contiene(inizio)) continue;
      const int limite = celle[inizio].limite_velocita * 5;
      if (limite == 0 || r.v < limite) continue;
      c_.avvisa(model::CodiceAvviso::rallentamento_inutile, r.sorgente, 1,
                fmt::format("rallentamento a {} km/h dove il limite è già {} km/h", r.v, limite),
                velocita_in_vigore(inizio));
    }
    if (ha_righe_) {
      avvisi_inizio_profilo(velocita_letti_, "velocita", "il limite di velocità");
      avvisi_inizio_profilo(aderenza_letti_, "aderenza", "l'aderenza");
    }
    if (!ha_treno_) {
      c_.testo_vuoto(Testo::servizio,
                     "il testo del servizio non imposta nessun dato del treno (numero vetture, "
                     "percentuale massa frenata, sabbia, orologio)");
    }
  }

  // A profile whose first line does not start at the first cell leaves the
  // cells before it at 0; one without lines leaves them all at 0.
  void avvisi_inizio_profilo(const std::vector<RigaProfilo>& righe, const char* parola, const char* cosa) {
    if (righe.empty()) {
      model::Sorgente testo;
      testo.testo = Testo::servizio;
      testo.chiave = model::senza_riga;
      c_.avvisa(model::CodiceAvviso::profilo_senza_inizio, testo, Compilazione::npos,
                fmt::format("nessuna riga `{}`: {} è 0 in ogni cella", parola, cosa));
      return;
    }
    const std::int64_t prima = model::cella_di(righe.front().posizione);
    if (prima <= 0) return;
    c_.avvisa(model::CodiceAvviso::profilo_senza_inizio, righe.front().sorgente, 0,
              fmt::format("la prima riga `{}` è a {} m: nelle celle da 0 a {} {} è 0", parola,
                          righe.front().posizione, prima - 1, cosa));
  }

  // A note at the speed line in force over cell `indice`, when it is known.
  std::vector<model::Nota> velocita_in_vigore(std::int64_t indice) {
    const model::Sorgente* in_vigore = nullptr;
    for (const auto& v : velocita_letti_) {
      if (model::cella_di(v.posizione) <= indice) in_vigore = &v.sorgente;
    }
    if (!in_vigore) return {};
    return {{{in_vigore->testo, in_vigore->chiave}, "il limite in vigore"}};
  }

  Compilazione& c_;
  model::DatiScenario& dati_;
  Profilo velocita_;
  Profilo aderenza_;
  std::int32_t contatore_stazioni_ = 1;
  // For the diagnostics only.
  bool ha_treno_ = false;
  bool ha_righe_ = false;    // any line recognised
  bool letto_tutto_ = true;  // read to the end, not stopped by code 15
  std::vector<RigaRallentamento> rallentamenti_;
  std::vector<RigaProfilo> velocita_letti_;
  std::vector<RigaProfilo> aderenza_letti_;
};

const Voce CompilatoreServizio::voci[] = {
    {.tipo = &tipo::massa_frenata,
     .gestore = &CompilatoreServizio::valore_treno<campi_massa_frenata>,
     .record = model::record_treno,
     .interi = {&Record::inizio_stazione}},
    {.tipo = &tipo::vetture,
     .gestore = &CompilatoreServizio::valore_treno<campi_vetture>,
     .record = model::record_treno,
     .interi = {&Record::posizione_stazione}},
    {.tipo = &tipo::velocita,
     .gestore = &CompilatoreServizio::riga_profilo<campi_velocita>,
     .cella = &model::Cella::limite_velocita,
     .bit = model::membro::limite_velocita,
     .converti = byte_velocita,
     .profilo = &CompilatoreServizio::velocita_,
     .letti = &CompilatoreServizio::velocita_letti_,
     .cosa = "il limite di velocità",
     .nome_membro = "limite_velocita",
     .in_passi_di_5 = true},
    {.tipo = &tipo::aderenza,
     .gestore = &CompilatoreServizio::riga_profilo<campi_aderenza>,
     .cella = &model::Cella::coeff_aderenza,
     .bit = model::membro::coeff_aderenza,
     .converti = byte_aderenza,
     .profilo = &CompilatoreServizio::aderenza_,
     .letti = &CompilatoreServizio::aderenza_letti_,
     .cosa = "l'aderenza",
     .nome_membro = "coeff_aderenza"},
    {.tipo = &tipo::orologio,
     .gestore = &CompilatoreServizio::orologio,
     .record = model::record_servizio,
     .brevi = {&Record::terna_b1, &Record::terna_b2, &Record::terna_b3}},
    {.tipo = &tipo::sabbia,
     .gestore = &CompilatoreServizio::sabbia,
     .record = model::record_servizio,
     .brevi = {&Record::terna_a1}},
    {.tipo = &tipo::segnale, .gestore = &CompilatoreServizio::segnale},
    {.tipo = &tipo::rallentamento, .gestore = &CompilatoreServizio::rallentamento},
    {.tipo = &tipo::abbattimento, .gestore = &CompilatoreServizio::abbattimento},
    {.tipo = &tipo::stazione, .gestore = &CompilatoreServizio::stazione},
};

void CompilatoreServizio::code_dei_profili() {
  for (const auto& voce : voci) {
    if (voce.profilo) coda(voce);
  }
}

// Each kind tested in turn (a field may pass more than one); the first
// handler that stops the reading stops it.
Seguito CompilatoreServizio::chiavi(const std::string& campo) {
  model::ProvaRiga prova(c_, campo);
  for (const auto& voce : voci) {
    if (!prova(*voce.tipo)) continue;
    if (const Seguito seguito = (this->*voce.gestore)(voce); seguito != Seguito::continua) return seguito;
  }
  if (!prova.riconosciuto) {
    c_.non_riconosciuto(tipi_riga_servizio(), model::Sezione::servizio, sezioni_servizio());
  }
  ha_righe_ = ha_righe_ || prova.riconosciuto;
  return Seguito::continua;
}

}  // namespace

std::span<const model::TipoRiga* const> tipi_riga_servizio() {
  static const auto tipi = [] {
    std::array<const model::TipoRiga*, std::size(CompilatoreServizio::voci)> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = CompilatoreServizio::voci[i].tipo;
    return t;
  }();
  return tipi;
}

void compila_servizio(model::Compilazione& c) { CompilatoreServizio(c).esegui(); }

}  // namespace scenario::service
