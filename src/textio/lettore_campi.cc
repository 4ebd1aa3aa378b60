#include "textio/lettore_campi.h"

namespace scenario::textio {
namespace {

bool spazio(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::int64_t minimo_di(Larghezza larghezza) {
  switch (larghezza) {
    case Larghezza::byte8: return 0;
    case Larghezza::intero16: return INT16_MIN;
    case Larghezza::intero32: break;
  }
  return INT32_MIN;
}

std::int64_t massimo_di(Larghezza larghezza) {
  switch (larghezza) {
    case Larghezza::byte8: return 255;
    case Larghezza::intero16: return INT16_MAX;
    case Larghezza::intero32: break;
  }
  return INT32_MAX;
}

namespace {

std::string motivo_in_testo(ErroreLettura::Motivo motivo, const std::string& trovato) {
  switch (motivo) {
    case ErroreLettura::Motivo::fine_testo: return "lettura oltre la fine del testo";
    case ErroreLettura::Motivo::non_numero: return "numero non valido: " + trovato;
    case ErroreLettura::Motivo::fuori_limiti: return "numero fuori dai limiti: " + trovato;
  }
  return "errore di lettura";
}

}  // namespace

ErroreLettura::ErroreLettura(Motivo motivo, std::size_t posizione, Span campo, std::string trovato,
                             Larghezza larghezza, bool numero)
    : std::runtime_error(motivo_in_testo(motivo, trovato)),
      motivo_(motivo),
      posizione_(posizione),
      campo_(campo),
      trovato_(std::move(trovato)),
      larghezza_(larghezza),
      numero_(numero) {}

void LettoreCampi::inizia_lettura(bool numero, Larghezza larghezza) {
  if (fine_file()) {
    throw ErroreLettura(ErroreLettura::Motivo::fine_testo, posizione_, {posizione_, posizione_}, "",
                        larghezza, numero);
  }
  salta_spazi();
  campo_ = {posizione_, posizione_};
}

void LettoreCampi::salta_spazi() {
  while (posizione_ < testo_.size() && spazio(testo_[posizione_])) ++posizione_;
}

bool LettoreCampi::a_fine_riga() const {
  if (posizione_ >= testo_.size()) return false;
  if (testo_[posizione_] == '\n') return true;
  return testo_[posizione_] == '\r' && posizione_ + 1 < testo_.size() && testo_[posizione_ + 1] == '\n';
}

void LettoreCampi::consuma_fine_riga() {
  posizione_ += testo_[posizione_] == '\r' ? 2 : 1;
  ++fini_riga_;
}

std::string LettoreCampi::leggi_testo() {
  inizia_lettura(false, Larghezza::intero32);
  const std::size_t inizio = posizione_;
  while (posizione_ < testo_.size() && testo_[posizione_] != ',' && !a_fine_riga()) ++posizione_;
  campo_.fine = posizione_;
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
  inizia_lettura(true, larghezza);
  seguito_da_spazi_ = false;
  if (posizione_ < testo_.size() && testo_[posizione_] == ',') {
    ++posizione_;
    return 0;
  }
  const std::size_t inizio = posizione_;
  while (posizione_ < testo_.size() && testo_[posizione_] != ',' && !spazio(testo_[posizione_]) &&
         !a_fine_riga()) {
    ++posizione_;
  }
  campo_.fine = posizione_;
  const std::string_view cifre = testo_.substr(inizio, posizione_ - inizio);
  salta_spazi();
  if (posizione_ < testo_.size()) {
    if (testo_[posizione_] == ',') {
      ++posizione_;
    } else if (a_fine_riga()) {
      consuma_fine_riga();
    } else {
      seguito_da_spazi_ = true;
    }
  }

  bool ha_cifre = false;
  for (const char c : cifre) ha_cifre = ha_cifre || (c >= '0' && c <= '9');
  if (!ha_cifre) return 0;  // empty, letters only, a lone "-"

  // The failure names the token; its position is where the read started, so
  // a caller can tell the blanks before it from the field itself.
  const auto fallisce = [&](ErroreLettura::Motivo motivo) {
    return ErroreLettura(motivo, inizio_lettura, campo_, std::string(cifre), larghezza, true);
  };
  std::size_t i = 0;
  const bool negativo = cifre[0] == '-';
  if (negativo) i = 1;
  if (i == cifre.size()) throw fallisce(ErroreLettura::Motivo::non_numero);
  std::int64_t valore = 0;
  for (; i < cifre.size(); ++i) {
    const char c = cifre[i];
    if (c < '0' || c > '9') throw fallisce(ErroreLettura::Motivo::non_numero);
    // Past the widest range by a digit is enough to know it overflows.
    if (valore <= INT64_C(10000000000)) valore = valore * 10 + (c - '0');
  }
  if (negativo) valore = -valore;
  if (valore < minimo_di(larghezza) || valore > massimo_di(larghezza)) {
    throw fallisce(ErroreLettura::Motivo::fuori_limiti);
  }
  return static_cast<std::int32_t>(valore);
}

}  // namespace scenario::textio
