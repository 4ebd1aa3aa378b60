#include "textio/lettore_campi.h"

namespace scenario::textio {
namespace {

bool spazio(char c) { return c == ' ' || c == '\t'; }

struct Limiti {
  std::int64_t minimo;
  std::int64_t massimo;
};

Limiti limiti_di(Larghezza larghezza) {
  switch (larghezza) {
    case Larghezza::byte8: return {0, 255};
    case Larghezza::intero16: return {-32768, 32767};
    case Larghezza::intero32: break;
  }
  return {INT32_MIN, INT32_MAX};
}

}  // namespace

void LettoreCampi::inizia_lettura() {
  if (fine_file()) throw ErroreLettura("lettura oltre la fine del testo", posizione_);
  salta_spazi();
  inizio_campo_ = posizione_;
}

void LettoreCampi::salta_spazi() {
  while (posizione_ < testo_.size() && spazio(testo_[posizione_])) ++posizione_;
}

bool LettoreCampi::a_fine_riga() const {
  if (posizione_ >= testo_.size()) return false;
  if (testo_[posizione_] == '\n') return true;
  return testo_[posizione_] == '\r' && posizione_ + 1 < testo_.size() && testo_[posizione_ + 1] == '\n';
}

void LettoreCampi::consuma_fine_riga() { posizione_ += testo_[posizione_] == '\r' ? 2 : 1; }

std::string LettoreCampi::leggi_testo() {
  inizia_lettura();
  const std::size_t inizio = posizione_;
  while (posizione_ < testo_.size() && testo_[posizione_] != ',' && !a_fine_riga()) ++posizione_;
  std::string campo(testo_.substr(inizio, posizione_ - inizio));
  if (posizione_ < testo_.size()) {
    if (testo_[posizione_] == ',') {
      ++posizione_;
    } else {
      consuma_fine_riga();
    }
  }
  return campo;
}

std::int32_t LettoreCampi::leggi_numero(Larghezza larghezza) {
  const std::size_t inizio_lettura = posizione_;
  inizia_lettura();
  if (posizione_ < testo_.size() && testo_[posizione_] == ',') {
    ++posizione_;
    return 0;
  }
  const std::size_t inizio = posizione_;
  while (posizione_ < testo_.size() && testo_[posizione_] != ',' && !spazio(testo_[posizione_]) &&
         !a_fine_riga()) {
    ++posizione_;
  }
  const std::string_view cifre = testo_.substr(inizio, posizione_ - inizio);
  salta_spazi();
  if (posizione_ < testo_.size()) {
    if (testo_[posizione_] == ',') {
      ++posizione_;
    } else if (a_fine_riga()) {
      consuma_fine_riga();
    }
  }

  bool ha_cifre = false;
  for (const char c : cifre) ha_cifre = ha_cifre || (c >= '0' && c <= '9');
  if (!ha_cifre) return 0;  // empty, letters only, a lone "-"

  std::size_t i = 0;
  const bool negativo = cifre[0] == '-';
  if (negativo) i = 1;
  if (i == cifre.size()) throw ErroreLettura("numero non valido", inizio_lettura);
  const Limiti limiti = limiti_di(larghezza);
  std::int64_t valore = 0;
  for (; i < cifre.size(); ++i) {
    const char c = cifre[i];
    if (c < '0' || c > '9') {
      throw ErroreLettura("numero non valido: " + std::string(cifre), inizio_lettura);
    }
    // Past the widest range by a digit is enough to know it overflows.
    if (valore <= INT64_C(10000000000)) valore = valore * 10 + (c - '0');
  }
  if (negativo) valore = -valore;
  if (valore < limiti.minimo || valore > limiti.massimo) {
    throw ErroreLettura("numero fuori dai limiti: " + std::string(cifre), inizio_lettura);
  }
  return static_cast<std::int32_t>(valore);
}

}  // namespace scenario::textio
