#include "route/compila_linea.h"

#include <algorithm>

#include <fmt/format.h>

#include "model/aritmetica.h"
#include "model/codici_errore.h"
#include "route/montagne_indicatori.h"
#include "route/profilo.h"
#include "route/progressive_ordina.h"
#include "route/righe_linea.h"
#include "route/stato_linea.h"
#include "textio/cp1252.h"

namespace scenario::route {
namespace {

using model::CodiceAvviso;
using model::Compilazione;
using model::contiene;
using model::contiene_senza_maiuscole;
using model::Presa;
using model::Testo;
namespace codice = model::codice;

constexpr std::int32_t lunghezza_massima = 1'000'000;
constexpr std::size_t chiave = Compilazione::npos;

// What a line of the object part leads to.
enum class Seguito { continua, fine_testo, rifiuto };

class CompilatoreLinea {
 public:
  // A kind of the general section: the handler of its line (false after a
  // refusal) and the members of its record its fields go to, in field order.
  struct VoceGenerale {
    const model::TipoRiga* tipo;
    bool (CompilatoreLinea::*gestore)(const VoceGenerale& voce);
    int record;
    std::array<std::int32_t model::RecordStazione::*, 3> membri;
  };
  // A kind of the object part: the handler of its line.
  struct VoceOggetto {
    const model::TipoRiga* tipo;
    Seguito (CompilatoreLinea::*gestore)(const model::TipoRiga& tipo, const std::string& campo);
    bool serve_il_piano;  // passed over without the plan (the flag j 0)
  };
  explicit CompilatoreLinea(Compilazione& c) : c_(c), dati_(c.dati) {}

  // True when the route text is done and the service half must run.
  bool esegui() {
    auto& stazioni = dati_.tabella_stazioni;
    stazioni[model::record_sfondi].nome_stazione = textio::to_cp1252(dati_.nome_scenario);
    stazioni[model::record_servizio].nome_stazione = textio::to_cp1252(dati_.numero_treno);
    if (!c_.esiste(Testo::linea)) {
      c_.rifiuta_testo(codice::testo_linea_mancante, Testo::linea,
                       Compilazione::Dettagli{"il file non esiste"});
      return false;
    }
    c_.apri(Testo::linea);
    if (!cerca_generale()) return false;
    if (!sezione_generale()) return false;
    tra_le_sezioni();
    if (!parte_oggetti()) return false;
    fine_testo_linea();
    return true;
  }

 private:
  template <typename... A>
  void rifiuto(std::int32_t codice, A&&... argomenti) {
    c_.chiudi_ed_elimina(Testo::linea);
    c_.rifiuta(codice, std::forward<A>(argomenti)...);
  }

  bool cerca_generale() {
    do {
      c_.leggi_campo_chiave();
      if (c_.fine_file()) {
        c_.presa(Presa::non_letto);
        c_.chiudi_ed_elimina(Testo::linea);
        c_.rifiuta_testo(codice::generale_mancante, Testo::linea,
                         Compilazione::Dettagli{"nessun campo contiene [generale] prima dell'ultimo"});
        return false;
      }
      if (!contiene_senza_maiuscole(c_.campo_corrente, "[generale]")) c_.prima_di_generale(tipi_riga_linea());
    } while (!contiene_senza_maiuscole(c_.campo_corrente, "[generale]"));
    c_.presa(Presa::sezione);
    c_.segna_generale();
    return true;
  }

  bool sezione_generale() {
    for (;;) {
      if (c_.fine_file()) return true;
      c_.leggi_campo_chiave();
      if (c_.fine_file()) {
        c_.ultimo_campo();
        return true;
      }
      for (int volta = 0; volta < model::commenti_di_fila_generale; ++volta) {
        if (contiene(c_.campo_corrente, "-")) {
          c_.presa(Presa::commento);
          c_.leggi_campo_chiave();
        }
      }
      model::ProvaRiga prova(c_, c_.campo_corrente);
      if (!chiavi_generali(prova)) return false;
      const bool riconosciuto = prova.riconosciuto;
      const bool chiude = chiude_sezione(c_.campo_corrente);
      if (chiude && !riconosciuto) c_.sezione(sezioni_linea());
      if (!chiude && !riconosciuto) {
        c_.non_riconosciuto(tipi_riga_linea(), model::Sezione::generale, sezioni_linea());
      }
      if (chiude) return true;
    }
  }

  static bool chiude_sezione(const std::string& campo) {
    const auto primo = campo.find_first_not_of(' ');
    const bool commento = primo != std::string::npos && campo[primo] == '-';
    return contiene(campo, "[") && contiene(campo, "]") && !commento;
  }

  // The general keywords, each kind tested in turn (a field may pass more
  // than one); false after a refusal.
  bool chiavi_generali(model::ProvaRiga& prova) {
    for (const auto& voce : voci_generali) {
      if (prova(*voce.tipo) && !(this->*voce.gestore)(voce)) return false;
    }
    return true;
  }

  bool lunghezza_percorso(const VoceGenerale& voce) {
    RigaLunghezza riga;
    c_.leggi(riga, *voce.tipo, campi_lunghezza);
    const std::int32_t l = riga.lunghezza;
    memorizza(voce, 0, l, riga.sorgente);
    if (l > lunghezza_massima || l < 0) {
      rifiuto(
          codice::lunghezza_percorso, std::nullopt, &riga.sorgente, 0,
          Compilazione::Dettagli{fmt::format("il percorso è lungo {} m: da 0 a {} m", l, lunghezza_massima)});
      return false;
    }
    const std::int32_t ultimo_metro = l + 7000;
    dati_.celle_percorso.dimensiona(static_cast<std::int32_t>(model::cella_di(ultimo_metro)));
    if (dati_.j != 0) dati_.profilo_linea.dimensiona(ultimo_metro);
    return true;
  }

  // Field i of a general line into its member of the kind's record.
  void memorizza(const VoceGenerale& voce, std::size_t i, std::int32_t valore, const model::Sorgente& riga) {
    dati_.tabella_stazioni[voce.record].*voce.membri[i] = valore;
    c_.scritto_record(voce.record, voce.membri[i], riga);
  }

  bool progressiva(const VoceGenerale& voce) {
    RigaProgressiva riga;
    // The three values are the record's three positions, in this order.
    static constexpr std::int32_t RigaProgressiva::*valori[] = {
        &RigaProgressiva::primo, &RigaProgressiva::secondo, &RigaProgressiva::terzo};
    c_.leggi(riga, *voce.tipo, campi_progressiva, 0, 3,
             [&](std::size_t i) { memorizza(voce, i, riga.*valori[i], riga.sorgente); });
    if (c_.osservatore()) c_.progressive.push_back({riga.primo, riga.secondo, riga.sorgente});
    return true;
  }

  bool sfondo(const VoceGenerale& voce) {
    RigaSfondo riga;
    c_.leggi(riga, *voce.tipo, campi_sfondo);
    memorizza(voce, 0, riga.valore, riga.sorgente);
    return true;
  }

  bool ripetizione_segnali(const VoceGenerale& voce) {
    RigaRipetizione riga;
    auto& r = dati_.tabella_stazioni[voce.record];
    c_.leggi(riga, *voce.tipo, campi_ripetizione, 0, 2,
             [&](std::size_t i) { memorizza(voce, i, i == 0 ? riga.inizio : riga.fine, riga.sorgente); });
    c_.scritto_record(voce.record, voce.membri[2], riga.sorgente);
    if (!model::multiplo(r.inizio_stazione, 50)) {
      rifiuto(codice::inizio_ripetizione_non_multiplo, std::nullopt, &riga.sorgente, 0,
              Compilazione::Dettagli{fmt::format("{} m non è multiplo di 50", riga.inizio)});
      return false;
    }
    if (!model::multiplo(r.fine_stazione, 50)) {
      rifiuto(codice::fine_ripetizione_non_multipla, std::nullopt, &riga.sorgente, 1,
              Compilazione::Dettagli{fmt::format("{} m non è multiplo di 50", riga.fine)});
      return false;
    }
    const std::string& campo = c_.campo_corrente;
    if (contiene(campo, "4")) {
      r.*voce.membri[2] = 4;
    } else if (contiene(campo, "9")) {
      r.*voce.membri[2] = 9;
    } else {
      rifiuto(codice::ripetizione_senza_codici, std::nullopt, &riga.sorgente, chiave,
              Compilazione::Dettagli{"la parola chiave non contiene né 4 né 9"});
      return false;
    }
    if (r.fine_stazione == 0) r.*voce.membri[2] = 0;
    return true;
  }

  void tra_le_sezioni() {
    progressive_ordina(dati_);
    stato_ = StatoLinea{};
    c_.indice_cartelli = model::primo_record_cartelli;
    if (dati_.profilo_linea.dimensionato()) dati_.profilo_linea.imposta_primi_punti();
  }

  // False after a refusal.
  bool parte_oggetti() {
    for (;;) {
      if (c_.fine_file()) return true;
      c_.leggi_campo_chiave();
      if (c_.fine_file()) {
        c_.ultimo_campo();
        return true;
      }
      for (int volta = 0; volta < model::commenti_di_fila && contiene(c_.campo_corrente, "-"); ++volta) {
        c_.presa(Presa::commento);
        c_.leggi_campo_chiave();
        if (c_.fine_file()) {
          c_.ultimo_campo();
          return true;
        }
      }
      switch (oggetti(c_.campo_corrente)) {
        case Seguito::continua: break;
        case Seguito::fine_testo: letto_tutto_ = false; return true;
        case Seguito::rifiuto: return false;
      }
    }
  }

  // Range test: an object beyond the cells stops the reading with code 15.
  bool fuori(std::int32_t posizione, const model::Sorgente& riga, std::size_t campo) {
    if (!c_.fuori_dalle_celle(posizione)) return false;
    c_.fuori_percorso(posizione, 100, riga, campo);
    return true;
  }

  // The object keywords, each kind tested in turn; a kind that needs the
  // plan is passed over without it.
  Seguito oggetti(const std::string& campo) {
    model::ProvaRiga prova(c_, campo);
    for (const auto& voce : voci_oggetti) {
      if (voce.serve_il_piano && dati_.j == 0) {
        if (!model::riconosce(*voce.tipo, campo)) continue;
        prova.riconosciuto = true;
        c_.curva_senza_piano(*voce.tipo);
        continue;
      }
      if (!prova(*voce.tipo)) continue;
      if (auto seguito = (this->*voce.gestore)(*voce.tipo, campo); seguito != Seguito::continua)
        return seguito;
    }
    if (!prova.riconosciuto) c_.non_riconosciuto(tipi_riga_linea(), model::Sezione::oggetti, sezioni_linea());
    return Seguito::continua;
  }

  // The opening every object line shares: its fields read (then `letta`),
  // the range test of its position; false when the line lies beyond the
  // cells, which ends the text (code 15).
  template <typename Riga, typename Campi, typename Letta = void (*)()>
  bool apri_oggetto(
      Riga& riga, const model::TipoRiga& t, const Campi& campi, std::int32_t Riga::*posizione,
      Letta letta = [] {}) {
    c_.leggi(riga, t, campi);
    letta();
    if (fuori(riga.*posizione, riga.sorgente, 0)) return false;
    ha_oggetti_ = true;
    return true;
  }

  Seguito rifiuto_seguito(std::int32_t codice, std::int32_t posizione, const model::Sorgente& riga,
                          std::size_t campo, Compilazione::Dettagli dettagli = {}) {
    rifiuto(codice, posizione, &riga, campo, std::move(dettagli));
    return Seguito::rifiuto;
  }

  Seguito pendenza(const model::TipoRiga& t, const std::string&) {
    RigaPendenza riga;
    if (!apri_oggetto(riga, t, campi_pendenza, &RigaPendenza::posizione)) return Seguito::fine_testo;
    avvisi_posizione(t, riga.sorgente, riga.posizione, false, "la pendenza");
    c_.controlla_troncato(riga.sorgente, 1, std::int64_t{riga.pendenza} + 100, 8,
                          "valore_pendenza (pendenza + 100)");
    const std::int32_t da = stato_.indice_pendenza;
    passo_pendenza(dati_, stato_, riga.posizione, riga.pendenza);
    if (stato_.indice_pendenza > da) {
      c_.scritte(da, stato_.indice_pendenza - 1, model::membro::valore_pendenza,
                 precedente(pendenza_precedente_));
    }
    c_.controlla_profilo(t, riga.sorgente, riga.posizione, da, stato_.indice_pendenza);
    pendenza_precedente_ = riga.sorgente;
    return Seguito::continua;
  }

  // The warnings every positioned object line shares.
  void avvisi_posizione(const model::TipoRiga& t, const model::Sorgente& riga, std::int64_t p, bool oggetto,
                        const char* cosa) {
    if (!c_.avvisi()) return;
    c_.controlla_arrotondata(riga, 0, p, oggetto, cosa);
    if (&t != &tipo::pendenza) c_.controlla_ordine(t, riga, 0, p);
    c_.controlla_oltre_fine(riga, 0, p, cosa);
  }

  Seguito curva(const model::TipoRiga& t, const std::string& campo) {
    RigaCurva riga;
    if (!apri_oggetto(riga, t, campi_curva, &RigaCurva::inizio)) return Seguito::fine_testo;
    const int classe = classe_curva(campo);
    if (classe == 0) {
      return rifiuto_curva(riga, chiave, "la parola chiave non contiene una classe da 1 a 6");
    }
    const bool sinistra = curva_a_sinistra(campo);
    if (c_.avvisi()) avvisi_curva(riga, campo, sinistra);
    const double k = sinistra ? -curvatura_classe(classe) : curvatura_classe(classe);
    if (!passo_curva(dati_, stato_, riga.inizio, riga.lunghezza, k)) {
      return rifiuto_curva(riga, 1, "il piano supera il metro 1000000");
    }
    curva_precedente_ = riga.sorgente;
    fine_curva_precedente_ = std::int64_t{riga.inizio} + riga.lunghezza;
    return Seguito::continua;
  }

  Seguito rifiuto_curva(const RigaCurva& riga, std::size_t campo, const char* dettaglio) {
    rifiuto(codice::curva_senza_classe, std::nullopt, &riga.sorgente, campo,
            Compilazione::Dettagli{dettaglio});
    return Seguito::rifiuto;
  }

  void avvisi_curva(const RigaCurva& riga, const std::string& campo, bool sinistra) {
    if (!sinistra && !contiene_senza_maiuscole(campo, "d")) {
      c_.avvisa(
          CodiceAvviso::lato_curva, riga.sorgente, chiave,
          fmt::format("`{}` non dice il lato con s o d: è una curva a destra", textio::from_cp1252(campo)));
    }
    c_.controlla_lunghezza(riga.sorgente, 1, riga.lunghezza, "una curva");
    c_.controlla_oltre_fine(riga.sorgente, 0, riga.inizio, "la curva");
    // Metres s + 1 onwards already computed are lost to this curve.
    const std::int64_t calcolati =
        std::min<std::int64_t>(stato_.contatore_metri - 1, dati_.profilo_linea.ultimo_metro() - 2);
    const std::int64_t persi = std::clamp<std::int64_t>(
        std::min<std::int64_t>(calcolati, std::int64_t{riga.inizio} + riga.lunghezza) - riga.inizio, 0,
        std::max(0, riga.lunghezza));
    if (persi <= 0) return;
    std::vector<model::Nota> note;
    std::string messaggio;
    if (curva_precedente_) {
      messaggio = fmt::format(
          "la curva comincia a {} m, prima della fine della precedente ({} m): {} m di curva "
          "persi",
          riga.inizio, fine_curva_precedente_, persi);
      note.push_back({{curva_precedente_->testo, curva_precedente_->chiave}, "la curva precedente"});
    } else {
      messaggio = fmt::format("i metri 0 e 1 del piano sono fissi: {} m di curva persi", persi);
    }
    c_.avvisa(CodiceAvviso::curva_sovrapposta, riga.sorgente, 0, std::move(messaggio), std::move(note));
  }

  Seguito montagna(const model::TipoRiga& t, const std::string&) {
    RigaMontagna riga;
    if (!apri_oggetto(riga, t, campi_montagna, &RigaMontagna::inizio)) return Seguito::fine_testo;
    if (c_.avvisi()) {
      avvisi_posizione(t, riga.sorgente, riga.inizio, false, "il tratto di paesaggio");
      c_.controlla_arrotondata(riga.sorgente, 1, riga.fine, false, "la fine del tratto");
      c_.controlla_lunghezza(riga.sorgente, 1, std::int64_t{riga.fine} - riga.inizio,
                             "un tratto di paesaggio");
      c_.controlla_troncato(riga.sorgente, 2, riga.tipo > 10 ? std::int64_t{riga.tipo} - 10 : riga.tipo, 8,
                            "tipo_montagna");
    }
    memo_montagna(dati_, stato_, riga);
    if (dati_.codice_errore > 0) {
      return rifiuto_seguito(dati_.codice_errore, riga.inizio, riga.sorgente, 0,
                             Compilazione::Dettagli{"più di 80 tratti di paesaggio: i posti sono finiti"});
    }
    return Seguito::continua;
  }

  Seguito indicatore(const model::TipoRiga& t, const std::string&) {
    RigaIndicatore riga;
    if (!apri_oggetto(riga, t, campi_indicatore, &RigaIndicatore::posizione)) return Seguito::fine_testo;
    avvisi_posizione(t, riga.sorgente, riga.posizione, true, "il cartello indicatore");
    if (c_.avvisi()) avvisi_indicatore(riga);
    memo_indicatori_v_max(dati_, riga);
    if (dati_.codice_errore > 0) {
      Compilazione::Dettagli d;
      d.cella = model::cella_oggetto(riga.posizione);
      return rifiuto_seguito(dati_.codice_errore, riga.posizione, riga.sorgente, 0, std::move(d));
    }
    return Seguito::continua;
  }

  // A board packs its left speeds in steps of 5 km/h from the hundreds, its
  // right speeds in the last two digits, its stripes as single digits.
  void avvisi_indicatore(const RigaIndicatore& riga) {
    const std::int32_t velocita[] = {riga.vas, riga.vbs, riga.vcs, riga.vad, riga.vbd, riga.vcd};
    const std::size_t campi[] = {1, 2, 3, 5, 6, 7};
    const char* nomi[] = {"vas", "vbs", "vcs", "vad", "vbd", "vcd"};
    for (int i = 0; i < 6; ++i) {
      c_.controlla_velocita(riga.sorgente, campi[i], velocita[i], nomi[i]);
      if (i >= 3) c_.controlla_limiti(riga.sorgente, campi[i], velocita[i], 0, 495, nomi[i]);
    }
    c_.controlla_limiti(riga.sorgente, 4, riga.strisces, 0, 9, "strisces");
    c_.controlla_limiti(riga.sorgente, 8, riga.strisced, 0, 9, "strisced");
  }

  Seguito cartello(const model::TipoRiga& t, const std::string&) {
    RigaCartello riga;
    // The sign's text stands as the current field from here on.
    if (!apri_oggetto(riga, t, campi_cartello, &RigaCartello::posizione,
                      [&] { c_.campo_corrente = riga.testo; })) {
      return Seguito::fine_testo;
    }
    avvisi_posizione(t, riga.sorgente, riga.posizione, true, "il cartello");
    const std::int64_t indice = model::cella_oggetto(riga.posizione);
    auto& cella = dati_.celle_percorso[indice];
    if (!cella.libera()) {
      Compilazione::Dettagli d;
      d.cella = indice;
      return rifiuto_seguito(codice::cartello_occupata, riga.posizione, riga.sorgente, 0, std::move(d));
    }
    // More than 80 signs would reach record 0, which stays empty.
    if (c_.indice_cartelli <= 0) {
      return rifiuto_seguito(codice::record_esauriti, riga.posizione, riga.sorgente, chiave,
                             Compilazione::Dettagli{"più di 80 cartelli: i record da 80 a 1 sono finiti"});
    }
    cella.tipo_cella = model::cella_cartello;
    cella.valore_1 = static_cast<std::int16_t>(c_.indice_cartelli);
    c_.scritte(indice, indice, model::membro::tipo_cella | model::membro::valore_1, riga.sorgente);
    if (riga.testo.size() > model::lunghezza_massima_testo) {
      throw model::ErroreEsecuzione("testo del cartello oltre 65535 caratteri");
    }
    dati_.tabella_stazioni[c_.indice_cartelli].nome_stazione = riga.testo;
    c_.scritto_record(c_.indice_cartelli, "nome_stazione", riga.sorgente);
    --c_.indice_cartelli;
    return Seguito::continua;
  }

  void fine_testo_linea() {
    c_.chiudi_ed_elimina(Testo::linea);
    const std::int32_t da = stato_.indice_pendenza;
    riempimento_finale_pendenza(dati_, stato_);
    if (stato_.indice_pendenza > da) {
      c_.scritte(da, stato_.indice_pendenza - 1, model::membro::valore_pendenza,
                 precedente(pendenza_precedente_));
    }
    if (dati_.j != 0) riempimento_finale_piano(dati_, stato_);
    if (!ha_oggetti_)
      c_.testo_vuoto(Testo::linea,
                     "il testo della linea non ha nessun oggetto (pendenze, curve, "
                     "montagne, indicatori, cartelli)");
  }

  static const model::Sorgente* precedente(const std::optional<model::Sorgente>& riga) {
    return riga ? &*riga : nullptr;
  }

  Compilazione& c_;
  model::DatiScenario& dati_;
  StatoLinea stato_;
  bool ha_oggetti_ = false;
  bool letto_tutto_ = true;  // read to the end, not stopped by code 15
  // For the warnings: the gradient line in force, the last curve.
  std::optional<model::Sorgente> pendenza_precedente_;
  std::optional<model::Sorgente> curva_precedente_;
  std::int64_t fine_curva_precedente_ = 0;

 public:
  // The kinds in the order a field is tested against them: the route text's
  // registry of line kinds (tipi_riga_linea) is made from these.
  static constexpr VoceGenerale voci_generali[] = {
      {&tipo::lunghezza_percorso,
       &CompilatoreLinea::lunghezza_percorso,
       model::record_treno,
       {&model::RecordStazione::fine_stazione}},
      {&tipo::progressiva_tre,
       &CompilatoreLinea::progressiva,
       model::record_progressiva_tre,
       {&model::RecordStazione::inizio_stazione, &model::RecordStazione::fine_stazione,
        &model::RecordStazione::posizione_stazione}},
      {&tipo::progressiva_due,
       &CompilatoreLinea::progressiva,
       model::record_progressiva_due,
       {&model::RecordStazione::inizio_stazione, &model::RecordStazione::fine_stazione,
        &model::RecordStazione::posizione_stazione}},
      {&tipo::progressiva_uno,
       &CompilatoreLinea::progressiva,
       model::record_progressiva_uno,
       {&model::RecordStazione::inizio_stazione, &model::RecordStazione::fine_stazione,
        &model::RecordStazione::posizione_stazione}},
      {&tipo::sfondo_uno,
       &CompilatoreLinea::sfondo,
       model::record_sfondi,
       {&model::RecordStazione::inizio_stazione}},
      {&tipo::sfondo_due,
       &CompilatoreLinea::sfondo,
       model::record_sfondi,
       {&model::RecordStazione::posizione_stazione}},
      {&tipo::sfondo_tre,
       &CompilatoreLinea::sfondo,
       model::record_sfondi,
       {&model::RecordStazione::fine_stazione}},
      // The third member holds the number of codes, from the keyword.
      {&tipo::ripetizione_segnali,
       &CompilatoreLinea::ripetizione_segnali,
       model::record_servizio,
       {&model::RecordStazione::inizio_stazione, &model::RecordStazione::fine_stazione,
        &model::RecordStazione::posizione_stazione}},
  };
  static constexpr VoceOggetto voci_oggetti[] = {
      {&tipo::pendenza, &CompilatoreLinea::pendenza, false},
      {&tipo::curva, &CompilatoreLinea::curva, true},
      {&tipo::montagna, &CompilatoreLinea::montagna, false},
      {&tipo::indicatori_vmax, &CompilatoreLinea::indicatore, false},
      {&tipo::cartello_indicatore, &CompilatoreLinea::cartello, false},
  };
};

// The failure exit: close everything, delete whatever text is left, code 25.
void uscita_per_errore(Compilazione& c, std::size_t offset, textio::Span campo, std::string dettaglio) {
  const Testo testo = c.testo_aperto();
  const model::Sorgente riga = c.sorgente_chiave();
  // Told while the text is still at hand, to see which line the field is on.
  if (!dettaglio.empty()) c.errore_esecuzione(testo, riga, campo, std::move(dettaglio));
  c.chiudi();
  c.elimina_se_esiste(Testo::linea);
  c.elimina_se_esiste(Testo::servizio);
  model::rifiuta(c.dati, codice::lettura_o_esecuzione, testo, offset);
}

std::string descrivi_lettura(const textio::ErroreLettura& errore) {
  const char* atteso = !errore.numero() ? "un campo di testo" : "un numero";
  switch (errore.motivo()) {
    case textio::ErroreLettura::Motivo::fine_testo:
      return fmt::format("atteso {}, trovata la fine del testo", atteso);
    case textio::ErroreLettura::Motivo::non_numero:
      return fmt::format("atteso un numero, trovato \"{}\"", textio::from_cp1252(errore.trovato()));
    case textio::ErroreLettura::Motivo::fuori_limiti:
      return fmt::format("atteso un numero da {} a {}, trovato {}", textio::minimo_di(errore.larghezza()),
                         textio::massimo_di(errore.larghezza()), textio::from_cp1252(errore.trovato()));
  }
  return errore.what();
}

}  // namespace

std::span<const model::TipoRiga* const> tipi_riga_linea() {
  static const auto tipi = [] {
    constexpr std::size_t generali = std::size(CompilatoreLinea::voci_generali);
    std::array<const model::TipoRiga*, generali + std::size(CompilatoreLinea::voci_oggetti)> t{};
    for (std::size_t i = 0; i < generali; ++i) t[i] = CompilatoreLinea::voci_generali[i].tipo;
    for (std::size_t i = 0; i < std::size(CompilatoreLinea::voci_oggetti); ++i)
      t[generali + i] = CompilatoreLinea::voci_oggetti[i].tipo;
    return t;
  }();
  return tipi;
}

void memorizza_dati(model::DatiScenario& dati, model::TestiDescrizione& testi, const MetaServizio& servizio) {
  Compilazione c(dati, testi);
  try {
    if (CompilatoreLinea(c).esegui()) servizio(c);
  } catch (const textio::ErroreLettura& errore) {
    textio::Span campo = errore.campo();
    uscita_per_errore(c, errore.posizione(), campo,
                      dati.osservatore ? descrivi_lettura(errore) : std::string());
  } catch (const model::TestoMancante& errore) {
    uscita_per_errore(c, c.inizio_riga(), {}, "");
    if (dati.osservatore) {
      dati.osservatore->rifiuto({codice::lettura_o_esecuzione,
                                 std::nullopt,
                                 nullptr,
                                 {errore.testo(), model::senza_riga},
                                 "il file non esiste",
                                 {},
                                 -1,
                                 -1,
                                 false});
    }
  } catch (const model::ErroreEsecuzione& errore) {
    uscita_per_errore(c, c.inizio_riga(), {}, errore.what());
  }
}

}  // namespace scenario::route
