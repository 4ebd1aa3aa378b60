#include "route/compila_linea.h"

#include "model/aritmetica.h"
#include "route/montagne_indicatori.h"
#include "route/profilo.h"
#include "route/progressive_ordina.h"
#include "route/stato_linea.h"
#include "textio/cp1252.h"

namespace scenario::route {
namespace {

using model::contiene;
using model::contiene_senza_maiuscole;
using model::Testo;

constexpr std::int32_t lunghezza_massima = 1'000'000;

// What a line of the object part leads to.
enum class Seguito { continua, fine_testo, rifiuto };

class CompilatoreLinea {
 public:
  explicit CompilatoreLinea(model::Compilazione& c) : c_(c), dati_(c.dati) {}

  // True when the route text is done and the service half must run.
  bool esegui() {
    auto& stazioni = dati_.tabella_stazioni;
    stazioni[model::record_sfondi].nome_stazione = textio::to_cp1252(dati_.nome_scenario);
    stazioni[model::record_servizio].nome_stazione = textio::to_cp1252(dati_.numero_treno);
    if (!c_.esiste(Testo::linea)) {
      model::rifiuta(dati_, 101, Testo::linea);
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
  void rifiuto(std::int32_t codice) {
    c_.chiudi_ed_elimina(Testo::linea);
    c_.rifiuta(codice);
  }
  void rifiuto(std::int32_t codice, std::int32_t posizione) {
    c_.chiudi_ed_elimina(Testo::linea);
    c_.rifiuta(codice, posizione);
  }

  bool cerca_generale() {
    do {
      c_.leggi_campo_chiave();
      if (c_.fine_file()) {
        rifiuto(102);
        return false;
      }
    } while (!contiene_senza_maiuscole(c_.campo_corrente, "[generale]"));
    return true;
  }

  bool sezione_generale() {
    for (;;) {
      if (c_.fine_file()) return true;
      c_.leggi_campo_chiave();
      if (c_.fine_file()) return true;
      for (int volta = 0; volta < 10; ++volta) {
        if (contiene(c_.campo_corrente, "-")) c_.leggi_campo_chiave();
      }
      if (!chiavi_generali(c_.campo_corrente)) return false;
      if (chiude_sezione(c_.campo_corrente)) return true;
    }
  }

  static bool chiude_sezione(const std::string& campo) {
    const auto primo = campo.find_first_not_of(' ');
    const bool commento = primo != std::string::npos && campo[primo] == '-';
    return contiene(campo, "[") && contiene(campo, "]") && !commento;
  }

  // The general keywords; false after a refusal.
  bool chiavi_generali(const std::string& campo) {
    auto& stazioni = dati_.tabella_stazioni;
    if (contiene_senza_maiuscole(campo, "lunghezza") && contiene_senza_maiuscole(campo, "percorso")) {
      if (!lunghezza_percorso()) return false;
    }
    const struct {
      const char* parola;
      int record;
    } progressive[] = {{"tre", model::record_progressiva_tre},
                       {"due", model::record_progressiva_due},
                       {"uno", model::record_progressiva_uno}};
    for (const auto& p : progressive) {
      if (contiene(campo, "progressiva") && contiene(campo, p.parola)) {
        auto& r = stazioni[p.record];
        r.inizio_stazione = c_.leggi_32();
        r.fine_stazione = c_.leggi_32();
        r.posizione_stazione = c_.leggi_32();
      }
    }
    auto& sfondi = stazioni[model::record_sfondi];
    if (contiene(campo, "sfondo") && contiene(campo, "uno")) sfondi.inizio_stazione = c_.leggi_32();
    if (contiene(campo, "sfondo") && contiene(campo, "due")) sfondi.posizione_stazione = c_.leggi_32();
    if (contiene(campo, "sfondo") && contiene(campo, "tre")) sfondi.fine_stazione = c_.leggi_32();
    if (contiene(campo, "ripetizione") && contiene(campo, "segnali")) return ripetizione_segnali(campo);
    return true;
  }

  bool lunghezza_percorso() {
    const std::int32_t l = c_.leggi_32();
    dati_.tabella_stazioni[model::record_treno].fine_stazione = l;
    if (l > lunghezza_massima || l < 0) {
      rifiuto(1);
      return false;
    }
    const std::int32_t ultimo_metro = l + 7000;
    dati_.celle_percorso.dimensiona(static_cast<std::int32_t>(model::cella_di(ultimo_metro)));
    if (dati_.j != 0) dati_.profilo_linea.dimensiona(ultimo_metro);
    return true;
  }

  bool ripetizione_segnali(const std::string& campo) {
    auto& r = dati_.tabella_stazioni[model::record_servizio];
    r.inizio_stazione = c_.leggi_32();
    r.fine_stazione = c_.leggi_32();
    if (!model::multiplo(r.inizio_stazione, 50)) {
      rifiuto(3);
      return false;
    }
    if (!model::multiplo(r.fine_stazione, 50)) {
      rifiuto(4);
      return false;
    }
    if (contiene(campo, "4")) {
      r.posizione_stazione = 4;
    } else if (contiene(campo, "9")) {
      r.posizione_stazione = 9;
    } else {
      rifiuto(5);
      return false;
    }
    if (r.fine_stazione == 0) r.posizione_stazione = 0;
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
      if (c_.fine_file()) return true;
      for (int volta = 0; volta < 2 && contiene(c_.campo_corrente, "-"); ++volta) {
        c_.leggi_campo_chiave();
        if (c_.fine_file()) return true;
      }
      switch (oggetti(c_.campo_corrente)) {
        case Seguito::continua: break;
        case Seguito::fine_testo: return true;
        case Seguito::rifiuto: return false;
      }
    }
  }

  // Range test: an object beyond the cells stops the reading with code 15.
  bool fuori(std::int32_t posizione) {
    if (!c_.fuori_dalle_celle(posizione)) return false;
    c_.rifiuta(15, posizione);
    return true;
  }

  Seguito oggetti(const std::string& campo) {
    if (contiene_senza_maiuscole(campo, "pendenza")) {
      const std::int32_t p = c_.leggi_32();
      const std::int32_t g = c_.leggi_32();
      if (fuori(p)) return Seguito::fine_testo;
      passo_pendenza(dati_, stato_, p, g);
    }
    if (dati_.j != 0 && contiene_senza_maiuscole(campo, "curva")) {
      if (auto seguito = curva(campo); seguito != Seguito::continua) return seguito;
    }
    if (contiene_senza_maiuscole(campo, "montagna")) {
      std::int32_t inizio = c_.leggi_32();
      std::int32_t fine = c_.leggi_32();
      std::int32_t tipo = c_.leggi_32();
      if (fuori(inizio)) return Seguito::fine_testo;
      memo_montagna(dati_, stato_, inizio, fine, tipo);
      if (dati_.codice_errore > 0) return rifiuto_seguito(dati_.codice_errore, inizio);
    }
    if (contiene_senza_maiuscole(campo, "indicatori_v")) {
      std::int32_t v[9];
      for (auto& valore : v) valore = c_.leggi_32();
      if (fuori(v[0])) return Seguito::fine_testo;
      memo_indicatori_v_max(dati_, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
      if (dati_.codice_errore > 0) return rifiuto_seguito(dati_.codice_errore, v[0]);
    }
    if (contiene_senza_maiuscole(campo, "cartello") && contiene_senza_maiuscole(campo, "indicat")) {
      return cartello();
    }
    return Seguito::continua;
  }

  Seguito rifiuto_seguito(std::int32_t codice, std::int32_t posizione) {
    rifiuto(codice, posizione);
    return Seguito::rifiuto;
  }

  Seguito curva(const std::string& campo) {
    const std::int32_t s = c_.leggi_32();
    const std::int32_t n = c_.leggi_32();
    if (fuori(s)) return Seguito::fine_testo;
    int classe = 0;
    for (int cifra = 1; cifra <= 6 && classe == 0; ++cifra) {
      if (contiene(campo, std::string(1, static_cast<char>('0' + cifra)))) classe = cifra;
    }
    if (classe == 0) {
      rifiuto(103);
      return Seguito::rifiuto;
    }
    const bool sinistra = contiene_senza_maiuscole(campo, "s");
    const double k = sinistra ? -curvatura_classe(classe) : curvatura_classe(classe);
    if (!passo_curva(dati_, stato_, s, n, k)) {
      rifiuto(103);
      return Seguito::rifiuto;
    }
    return Seguito::continua;
  }

  Seguito cartello() {
    const std::int32_t p = c_.leggi_32();
    c_.campo_corrente = c_.leggi_testo();
    if (fuori(p)) return Seguito::fine_testo;
    auto& cella = dati_.celle_percorso[model::cella_oggetto(p)];
    if (!cella.libera()) return rifiuto_seguito(6, p);
    // More than 80 signs would reach record 0, which stays empty.
    if (c_.indice_cartelli <= 0) return rifiuto_seguito(10, p);
    cella.tipo_cella = model::cella_cartello;
    cella.valore_1 = static_cast<std::int16_t>(c_.indice_cartelli);
    if (c_.campo_corrente.size() > model::lunghezza_massima_testo) {
      throw model::ErroreEsecuzione("testo del cartello oltre 65535 caratteri");
    }
    dati_.tabella_stazioni[c_.indice_cartelli].nome_stazione = c_.campo_corrente;
    --c_.indice_cartelli;
    return Seguito::continua;
  }

  void fine_testo_linea() {
    c_.chiudi_ed_elimina(Testo::linea);
    riempimento_finale_pendenza(dati_, stato_);
    if (dati_.j != 0) riempimento_finale_piano(dati_, stato_);
  }

  model::Compilazione& c_;
  model::DatiScenario& dati_;
  StatoLinea stato_;
};

// The failure exit: close everything, delete whatever text is left, code 25.
void uscita_per_errore(model::Compilazione& c, std::size_t offset) {
  const Testo testo = c.testo_aperto();
  c.chiudi();
  c.elimina_se_esiste(Testo::linea);
  c.elimina_se_esiste(Testo::servizio);
  model::rifiuta(c.dati, 25, testo, offset);
}

}  // namespace

void memorizza_dati(model::DatiScenario& dati, const model::TestiDescrizione& testi,
                    const MetaServizio& servizio) {
  model::Compilazione c(dati, testi);
  try {
    if (CompilatoreLinea(c).esegui()) servizio(c);
  } catch (const textio::ErroreLettura& errore) {
    uscita_per_errore(c, errore.posizione());
  } catch (const model::ErroreEsecuzione&) {
    uscita_per_errore(c, c.inizio_riga());
  }
}

}  // namespace scenario::route
