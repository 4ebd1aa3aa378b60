#include "model/tabelle.h"

#include <cstdint>

#include <fmt/format.h>

#include "model/aritmetica.h"

namespace scenario::model {

void TabellaCelle::dimensiona(std::int32_t ultima) {
  celle_.assign(static_cast<std::size_t>(ultima) + 1, Cella{});
}

std::int32_t TabellaCelle::ultima_cella() const {
  if (celle_.empty())
    throw ErroreEsecuzione(
        "le celle del percorso non esistono: manca la riga `lunghezza percorso` nella sezione [generale]");
  return static_cast<std::int32_t>(celle_.size()) - 1;
}

Cella& TabellaCelle::operator[](std::int64_t indice) {
  if (!contiene(indice)) {
    throw ErroreEsecuzione(fmt::format("cella {} fuori da celle_percorso", indice));
  }
  return celle_[static_cast<std::size_t>(indice)];
}

const Cella& TabellaCelle::operator[](std::int64_t indice) const {
  return const_cast<TabellaCelle&>(*this)[indice];
}

void ProfiloLinea::dimensiona(std::int32_t ultimo_metro) {
  dimensionato_ = true;
  ultimo_metro_ = ultimo_metro;
  metri_pieni_ = 0;
  tratti_.clear();
  if (osservatore_) osservatore_->azzerato();
}

void ProfiloLinea::svuota() {
  dimensionato_ = false;
  ultimo_metro_ = -1;
  metri_pieni_ = 0;
  tratti_ = {};
  if (osservatore_) osservatore_->azzerato();
}

void ProfiloLinea::imposta_primi_punti() {
  if (!dimensionato_ || ultimo_metro_ < 1) fuori(1);
  tratti_.clear();
  metri_pieni_ = 2;
  if (osservatore_) osservatore_->primi_punti(ultimo_metro_);
}

void ProfiloLinea::aggiungi_tratto(std::int32_t ultimo, double k, bool in_curva) {
  if (ultimo < metri_pieni_) return;
  if (!dimensionato_ || metri_pieni_ < 2 || ultimo > ultimo_metro_) fuori(ultimo);
  // Straight metres ignore k; a stretch like the one before lengthens it.
  if (!in_curva) k = 0;
  if (!tratti_.empty() && tratti_.back().in_curva == in_curva && tratti_.back().k == k) {
    tratti_.back().ultimo = ultimo;
  } else {
    tratti_.push_back({k, ultimo, in_curva});
  }
  metri_pieni_ = ultimo + 1;
  if (osservatore_) osservatore_->tratto(ultimo, k, in_curva);
}

void ProfiloLinea::fuori(std::int32_t metro) const {
  throw ErroreEsecuzione(fmt::format("metro {} fuori da profilo_linea", metro));
}

ProfiloLinea::Tipo ProfiloLinea::tipo(int, std::int32_t metro) const {
  if (metro >= metri_pieni_) return Tipo::vuoto;
  return metro < 2 ? Tipo::intero16 : Tipo::reale64;
}

ProfiloLinea::Punto ProfiloLinea::punto(std::int32_t metro) const {
  if (metro < 0 || metro >= metri_pieni_) fuori(metro);
  if (metro < 2) return {0, static_cast<double>(metro)};
  Punto p;
  std::int32_t visti = 2;
  ripercorri([&](const double* riga0, const double* riga1, std::size_t n) {
    const auto fine = visti + static_cast<std::int32_t>(n);
    if (metro >= visti && metro < fine) p = {riga0[metro - visti], riga1[metro - visti]};
    visti = fine;
  });
  return p;
}

}  // namespace scenario::model
