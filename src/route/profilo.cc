#include "route/profilo.h"

#include <algorithm>

#include "model/aritmetica.h"

namespace scenario::route {
namespace {

constexpr std::int64_t ultimo_metro_consentito = 1'000'000;

// P(m) from P(m - 1) and the direction d(m) = P(m - 1) - P(m - 2).
void punto(model::ProfiloLinea& piano, double k, bool in_curva) {
  const std::int32_t m = piano.metri_pieni();
  const double x1 = piano.valore(0, m - 1), y1 = piano.valore(1, m - 1);
  const double dx = x1 - piano.valore(0, m - 2);
  const double dy = y1 - piano.valore(1, m - 2);
  if (in_curva) {
    piano.aggiungi_punto(x1 + (dx + k * dy), y1 + (dy - k * dx));
  } else {
    piano.aggiungi_punto(x1 + dx, y1 + dy);
  }
}

std::uint8_t byte_pendenza(std::int32_t pendenza) { return model::bassi_8(std::int64_t{pendenza} + 100); }

}  // namespace

double curvatura_classe(int classe) {
  static constexpr double curvature[] = {0.0001, 0.0002, 0.0004, 0.001, 0.002, 0.003};
  return curvature[classe - 1];
}

bool passo_curva(model::DatiScenario& dati, StatoLinea& stato, std::int64_t s, std::int64_t n,
                 double k) {
  auto& piano = dati.profilo_linea;
  const std::int64_t ultimo = piano.ultimo_metro() - 2;
  const auto avanza = [&](bool in_curva) {
    punto(piano, k, in_curva);
    return ++stato.contatore_metri <= ultimo_metro_consentito;
  };
  while (stato.contatore_metri <= std::min(s, ultimo)) {
    if (!avanza(false)) return false;
  }
  while (stato.contatore_metri <= std::min(s + n, ultimo)) {
    if (!avanza(true)) return false;
  }
  return true;
}

void riempimento_finale_piano(model::DatiScenario& dati, StatoLinea& stato) {
  auto& piano = dati.profilo_linea;
  const std::int64_t ultimo = piano.ultimo_metro() - 2;
  for (; stato.contatore_metri <= ultimo; ++stato.contatore_metri) punto(piano, 0, false);
}

void passo_pendenza(model::DatiScenario& dati, StatoLinea& stato, std::int32_t p, std::int32_t g) {
  auto& celle = dati.celle_percorso;
  const std::int64_t c = model::cella_di(p);
  if (c > 0) {
    const std::int32_t n = celle.ultima_cella();
    do {
      if (stato.indice_pendenza >= n) break;
      celle[stato.indice_pendenza++].valore_pendenza = byte_pendenza(stato.pendenza_corrente);
    } while (stato.indice_pendenza < c);
  }
  stato.pendenza_corrente = g;
}

void riempimento_finale_pendenza(model::DatiScenario& dati, StatoLinea& stato) {
  auto& celle = dati.celle_percorso;
  const std::int32_t n = celle.ultima_cella();
  do {
    celle[stato.indice_pendenza++].valore_pendenza = byte_pendenza(stato.pendenza_corrente);
  } while (stato.indice_pendenza < n - 2);
}

}  // namespace scenario::route
