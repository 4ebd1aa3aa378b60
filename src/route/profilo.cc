#include "route/profilo.h"

#include <algorithm>

#include "model/aritmetica.h"
#include "model/tipo_riga.h"

namespace scenario::route {
namespace {

constexpr std::int64_t ultimo_metro_consentito = 1'000'000;

// Computes the points of metres `da` to `a` in one forward pass, each
// P(m) from P(m - 1) and the direction d(m) = P(m - 1) - P(m - 2). The two
// previous points stay in registers; the expressions are the same, in the
// same order, as for a single point, so every bit of the plan is the same.
void punti(model::ProfiloLinea& piano, std::int64_t da, std::int64_t a, double k, bool in_curva) {
  const std::int32_t m = piano.metri_pieni();
  double x0 = piano.valore(0, m - 2), y0 = piano.valore(1, m - 2);
  double x1 = piano.valore(0, m - 1), y1 = piano.valore(1, m - 1);
  for (std::int64_t metro = da; metro <= a; ++metro) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double x = in_curva ? x1 + (dx + k * dy) : x1 + dx;
    const double y = in_curva ? y1 + (dy - k * dx) : y1 + dy;
    piano.aggiungi_punto(x, y);
    x0 = x1;
    y0 = y1;
    x1 = x;
    y1 = y;
  }
}

// The points of metres contatore_metri to `fino`, but none past metre
// 1,000,000 once at least one is computed: false when the counter has
// passed that metre.
bool avanza_fino(model::ProfiloLinea& piano, StatoLinea& stato, std::int64_t fino, double k, bool in_curva) {
  if (stato.contatore_metri > fino) return true;
  const std::int64_t ultimo = std::max(std::min(fino, ultimo_metro_consentito), stato.contatore_metri);
  punti(piano, stato.contatore_metri, ultimo, k, in_curva);
  stato.contatore_metri = ultimo + 1;
  return stato.contatore_metri <= ultimo_metro_consentito;
}

std::uint8_t byte_pendenza(std::int32_t pendenza) { return model::bassi_8(std::int64_t{pendenza} + 100); }

}  // namespace

double curvatura_classe(int classe) {
  static constexpr double curvature[] = {0.0001, 0.0002, 0.0004, 0.001, 0.002, 0.003};
  return curvature[classe - 1];
}

int classe_curva(std::string_view campo) {
  for (char cifra = '1'; cifra <= '6'; ++cifra) {
    if (campo.find(cifra) != std::string_view::npos) return cifra - '0';
  }
  return 0;
}

bool curva_a_sinistra(std::string_view campo) { return model::contiene_senza_maiuscole(campo, "s"); }

bool passo_curva(model::DatiScenario& dati, StatoLinea& stato, std::int64_t s, std::int64_t n, double k) {
  auto& piano = dati.profilo_linea;
  const std::int64_t ultimo = piano.ultimo_metro() - 2;
  return avanza_fino(piano, stato, std::min(s, ultimo), k, false) &&
         avanza_fino(piano, stato, std::min(s + n, ultimo), k, true);
}

void riempimento_finale_piano(model::DatiScenario& dati, StatoLinea& stato) {
  auto& piano = dati.profilo_linea;
  const std::int64_t ultimo = piano.ultimo_metro() - 2;
  if (stato.contatore_metri > ultimo) return;
  punti(piano, stato.contatore_metri, ultimo, 0, false);
  stato.contatore_metri = ultimo + 1;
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
