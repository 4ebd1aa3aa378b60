#include "model/distanzia_segnali.h"

#include <fmt/format.h>

#include "model/codici_errore.h"
#include "model/osservatore.h"

namespace scenario::model {
namespace {

constexpr std::int16_t valore_punto = 180;

class Passo {
 public:
  explicit Passo(DatiScenario& dati) : dati_(dati), celle_(dati.celle_percorso), n_(celle_.ultima_cella()) {}

  void esegui() {
    for (std::int32_t i = 1; i <= n_ - 2; ++i) {
      if (tipo(i) == cella_avviso_rallentamento) guarda_indietro(i);
      if (tipo(i) != cella_inizio_rallentamento) continue;
      punti_di_avvicinamento(i);
      std::int32_t k;
      if (celle_[i].valore_1 < 110) {
        k = punti_nel_rallentamento(i);
      } else {
        k = fine_rallentamento_dopo(i);
      }
      punto_prima_del_segnale(k);
    }
  }

 private:
  std::uint8_t tipo(std::int64_t c) const { return celle_[c].tipo_cella; }
  bool libera(std::int64_t c) const { return celle_.contiene(c) && celle_[c].libera(); }
  void metti_punto(std::int64_t c) {
    celle_[c].tipo_cella = cella_abbattimento;
    celle_[c].valore_1 = valore_punto;
    if (dati_.osservatore) dati_.osservatore->celle(c, c, membro::tipo_cella | membro::valore_1, nullptr);
  }
  void abbassa_punto(std::int64_t c) {
    celle_[c].valore_1 = minimo(valore_punto, celle_[c].valore_1);
    if (dati_.osservatore) dati_.osservatore->celle(c, c, membro::valore_1, nullptr);
  }
  // `c` is the cell the refusal is reported at, `oggetto` the signal or
  // board it is about.
  void rifiuto(std::int32_t codice, std::int32_t c, std::int32_t oggetto) {
    rifiuta(dati_, codice, c * 50);
    dati_.origine_errore.cella = c;
    if (!dati_.osservatore) return;
    Rifiuto r;
    r.codice = codice;
    r.posizione = c * 50;
    r.cella = oggetto;
    r.dettaglio = dettaglio(codice, c);
    dati_.osservatore->rifiuto(r);
  }
  static std::string dettaglio(std::int32_t codice, std::int32_t c) {
    switch (codice) {
      case codice::abbattimento_segnale:
        return fmt::format("le celle {} e {} davanti al segnale della cella {} sono occupate", c - 1, c - 2,
                           c);
      case codice::abbattimento_avvicinamento:
        return fmt::format(
            "una finestra di tre celle davanti all'inizio del rallentamento (cella {}) è tutta "
            "occupata",
            c);
      default: return fmt::format("nessuna cella libera vicino alla cella {}", c);
    }
  }

  // A: every signal in the 20 cells ahead of a warning board gets a point in
  // one of the two cells just ahead of it.
  void guarda_indietro(std::int32_t i) {
    for (std::int32_t k = 1; k <= 20; ++k) {
      const std::int32_t d = i - k;
      if (d < 3) return;
      if (tipo(d) != cella_segnale) continue;
      if (libera(d - 1)) {
        metti_punto(d - 1);
      } else if (libera(d - 2)) {
        metti_punto(d - 2);
      } else if (tipo(d - 1) == cella_abbattimento) {
        abbassa_punto(d - 1);
      } else if (tipo(d - 2) == cella_abbattimento) {
        abbassa_punto(d - 2);
      } else {
        rifiuto(codice::abbattimento_segnale, d, d);
      }
    }
  }

  // B: a point in the first free cell of each window ahead of a start board.
  void punti_di_avvicinamento(std::int32_t i) {
    static constexpr struct { std::int32_t soglia, primo; } finestre[] = {{7, 5}, {13, 11}, {20, 18}};
    for (const auto& f : finestre) {
      if (i <= f.soglia) continue;
      bool messo = false;
      for (std::int32_t c = i - f.primo; c >= i - f.primo - 2 && !messo; --c) {
        if (libera(c)) {
          metti_punto(c);
          messo = true;
        }
      }
      if (!messo) rifiuto(codice::abbattimento_avvicinamento, i, i);
    }
  }

  // C: a point every 8 cells from the start board to the end board. Returns
  // the cell where the walk ended: the end board, or N when there is none.
  std::int32_t punti_nel_rallentamento(std::int32_t i) {
    std::int32_t contatore_passo = 0;
    std::int32_t k = i;
    do {
      if (k >= n_) return k;
      ++k;
      ++contatore_passo;
      if (contatore_passo != 8) continue;
      if (libera(k)) {
        metti_punto(k);
        contatore_passo = 0;
      } else if (libera(k - 1)) {
        metti_punto(k - 1);
        contatore_passo = 1;
      } else if (libera(k + 1)) {
        metti_punto(k + 1);
        contatore_passo = -1;
      } else {
        rifiuto(codice::abbattimento_rallentamento, k, k);
      }
    } while (tipo(k) != cella_fine_rallentamento);
    return k;
  }

  // The first end board after i, or N when there is none.
  std::int32_t fine_rallentamento_dopo(std::int32_t i) const {
    for (std::int32_t c = i + 1; c <= n_; ++c) {
      if (tipo(c) == cella_fine_rallentamento) return c;
    }
    return n_;
  }

  // D: the first signal within 12 cells of the end board gets a point in one
  // of the two cells just ahead of it.
  void punto_prima_del_segnale(std::int32_t k) {
    const std::int32_t ultimo = std::min(k + 12, n_);
    for (std::int32_t m = k; m <= ultimo; ++m) {
      if (tipo(m) != cella_segnale) continue;
      if (m - 1 <= 0) return;
      if (libera(m - 1)) {
        metti_punto(m - 1);
      } else if (libera(m - 2)) {
        metti_punto(m - 2);
      } else {
        rifiuto(codice::abbattimento_rallentamento, k, m);
      }
      return;
    }
  }

  DatiScenario& dati_;
  TabellaCelle& celle_;
  const std::int32_t n_;
};

}  // namespace

void distanzia_segnali(DatiScenario& dati) {
  if (!dati.celle_percorso.dimensionata()) return;
  Passo(dati).esegui();
}

}  // namespace scenario::model
