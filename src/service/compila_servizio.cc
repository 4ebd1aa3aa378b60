#include "service/compila_servizio.h"

#include "model/aritmetica.h"
#include "service/memo_rallentamento.h"
#include "service/memo_segnale.h"
#include "service/stazioni.h"

namespace scenario::service {
namespace {

using model::contiene;
using model::contiene_senza_maiuscole;
using model::Testo;

enum class Seguito { continua, fine_testo, fermata };

// A running profile value (speed limit or adhesion) and the next cell it fills.
struct Profilo {
  std::int32_t indice = 0;
  std::int32_t valore = 0;
};

std::uint8_t byte_velocita(std::int32_t velocita) {
  return model::a_byte(model::arrotonda(velocita, 5), "limite_velocita");
}
std::uint8_t byte_aderenza(std::int32_t aderenza) { return model::bassi_8(aderenza); }

class CompilatoreServizio {
 public:
  explicit CompilatoreServizio(model::Compilazione& c) : c_(c), dati_(c.dati) {}

  void esegui() {
    c_.apri(Testo::servizio);
    do {
      c_.leggi_campo_chiave();
    } while (!contiene_senza_maiuscole(c_.campo_corrente, "[generale]") && !c_.fine_file());
    for (;;) {
      if (c_.fine_file()) break;
      c_.leggi_campo_chiave();
      if (c_.fine_file()) break;
      bool finito = false;
      for (int volta = 0; volta < 2 && contiene(c_.campo_corrente, "-"); ++volta) {
        c_.leggi_campo_chiave();
        if (c_.fine_file()) {
          finito = true;
          break;
        }
      }
      if (finito) break;
      const Seguito seguito = chiavi(c_.campo_corrente);
      if (seguito == Seguito::fermata) return;
      if (seguito == Seguito::fine_testo) break;
    }
    fine_testo();
  }

 private:
  Seguito fermata(std::int32_t codice, std::int32_t posizione) {
    c_.chiudi_ed_elimina(Testo::servizio);
    c_.rifiuta(codice, posizione);
    return Seguito::fermata;
  }

  // Range test: a line beyond the cells ends the reading with code 15.
  bool fuori(std::int32_t posizione) {
    if (!c_.fuori_dalle_celle(posizione)) return false;
    c_.rifiuta(15, posizione);
    return true;
  }

  Seguito chiavi(const std::string& campo) {
    auto& treno = dati_.tabella_stazioni[model::record_treno];
    auto& servizio = dati_.tabella_stazioni[model::record_servizio];
    if (contiene_senza_maiuscole(campo, "frenata") && contiene_senza_maiuscole(campo, "massa")) {
      treno.inizio_stazione = c_.leggi_32();
    }
    if (contiene_senza_maiuscole(campo, "vetture")) treno.posizione_stazione = c_.leggi_32();
    if (contiene_senza_maiuscole(campo, "velocit")) {
      if (!riga_profilo(velocita_, &model::Cella::limite_velocita, byte_velocita)) return Seguito::fine_testo;
    }
    if (contiene_senza_maiuscole(campo, "aderenza")) {
      if (!riga_profilo(aderenza_, &model::Cella::coeff_aderenza, byte_aderenza)) return Seguito::fine_testo;
    }
    if (contiene_senza_maiuscole(campo, "orologio")) {
      servizio.terna_b1 = c_.leggi_16();
      servizio.terna_b2 = c_.leggi_16();
      servizio.terna_b3 = c_.leggi_16();
    }
    if (contiene_senza_maiuscole(campo, "sabbia")) servizio.terna_a1 = c_.leggi_16();
    if (contiene_senza_maiuscole(campo, "segnale")) {
      if (auto seguito = segnale(); seguito != Seguito::continua) return seguito;
    }
    if (contiene_senza_maiuscole(campo, "rallentamento")) {
      if (auto seguito = rallentamento(); seguito != Seguito::continua) return seguito;
    }
    if (contiene_senza_maiuscole(campo, "abbattimento")) {
      if (auto seguito = abbattimento(); seguito != Seguito::continua) return seguito;
    }
    if (contiene_senza_maiuscole(campo, "stazione")) {
      switch (memo_stazione(c_, contatore_stazioni_)) {
        case EsitoStazione::continua: break;
        case EsitoStazione::fine_testo: return Seguito::fine_testo;
        case EsitoStazione::fermata: return Seguito::fermata;
      }
    }
    return Seguito::continua;
  }

  // A speed-limit or adhesion line; false when its position is out of range.
  template <typename Converti>
  bool riga_profilo(Profilo& profilo, std::uint8_t model::Cella::*membro, Converti converti) {
    const std::int32_t p = c_.leggi_32();
    const std::int32_t valore = c_.leggi_32();
    if (fuori(p)) return false;
    const std::int64_t n = model::cella_di(p);
    if (n > 0) {
      auto& celle = dati_.celle_percorso;
      const std::int32_t ultima = celle.ultima_cella();
      do {
        if (profilo.indice >= ultima) break;
        celle[profilo.indice++].*membro = converti(profilo.valore);
      } while (profilo.indice < n);
    }
    profilo.valore = valore;
    return true;
  }

  template <typename Converti>
  void coda(Profilo& profilo, std::uint8_t model::Cella::*membro, Converti converti) {
    auto& celle = dati_.celle_percorso;
    const std::int32_t ultima = celle.ultima_cella();
    do {
      celle[profilo.indice++].*membro = converti(profilo.valore);
    } while (profilo.indice < ultima - 2);
  }

  Seguito segnale() {
    std::int32_t v[11];
    for (auto& valore : v) valore = c_.leggi_32();
    if (fuori(v[0])) return Seguito::fine_testo;
    memo_segnale(dati_, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
    if (dati_.codice_errore > 0) return fermata(dati_.codice_errore, v[0]);
    return Seguito::continua;
  }

  Seguito rallentamento() {
    std::int32_t v[6];
    for (auto& valore : v) valore = c_.leggi_32();
    if (fuori(v[0])) return Seguito::fine_testo;
    memo_rallentamento(dati_, v[0], v[1], v[2], v[3], v[4], v[5]);
    if (dati_.codice_errore > 0) return fermata(dati_.codice_errore, v[0]);
    return Seguito::continua;
  }

  Seguito abbattimento() {
    const std::int32_t p = c_.leggi_32();
    const std::int32_t valore = c_.leggi_32();
    if (fuori(p)) return Seguito::fine_testo;
    auto& cella = dati_.celle_percorso[model::cella_di(p)];
    if (!cella.libera()) return fermata(7, p);
    if (valore > 0) {
      cella.tipo_cella = model::cella_abbattimento;
      cella.valore_1 = model::bassi_16(valore);
    } else {
      cella.tipo_cella = model::cella_abbattimento_nullo;
    }
    return Seguito::continua;
  }

  void fine_testo() {
    c_.chiudi_ed_elimina(Testo::servizio);
    coda(velocita_, &model::Cella::limite_velocita, byte_velocita);
    coda(aderenza_, &model::Cella::coeff_aderenza, byte_aderenza);
    const int records[] = {model::record_progressiva_tre, model::record_progressiva_due,
                           model::record_progressiva_uno};
    for (const int numero : records) {
      const auto& r = dati_.tabella_stazioni[numero];
      if (!model::multiplo(r.inizio_stazione, 50) || !model::multiplo(r.fine_stazione, 50)) {
        model::rifiuta(dati_, 2, Testo::linea);
      }
    }
  }

  model::Compilazione& c_;
  model::DatiScenario& dati_;
  Profilo velocita_;
  Profilo aderenza_;
  std::int32_t contatore_stazioni_ = 1;
};

}  // namespace

void compila_servizio(model::Compilazione& c) { CompilatoreServizio(c).esegui(); }

}  // namespace scenario::service
