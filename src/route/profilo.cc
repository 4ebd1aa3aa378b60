#include "route/profilo.h"

#include <algorithm>

#include "model/aritmetica.h"
#include "model/tipo_riga.h"

namespace scenario::route {
namespace {

constexpr std::int64_t ultimo_metro_consentito = 1'000'000;

// The points of metres contatore_metri to `fino`, but none past metre
// 1,000,000 once at least one is computed: false when the counter has
// passed that metre.
bool avanza_fino(model::ProfiloLinea& piano, StatoLinea& stato, std::int64_t fino, double k, bool in_curva) {
  if (stato.contatore_metri > fino) return true;
  const std::int64_t ultimo = std::max(std::min(fino, ultimo_metro_consentito), stato.contatore_metri);
  piano.aggiungi_tratto(static_cast<std::int32_t>(ultimo), k, in_curva);
  stato.contatore_metri = ultimo + 1;
  return stato.contatore_metri <= ultimo_metro_consentito;
}

std::uint8_t byte_pendenza(std::int32_t pendenza) { return model::bassi_8(std::int64_t{pendenza} + 100); }

}  // namespace

double curvatura_classe(int classe) { return model::ProfiloLinea::curvature[classe - 1]; }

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
  piano.aggiungi_tratto(static_cast<std::int32_t>(ultimo), 0, false);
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
