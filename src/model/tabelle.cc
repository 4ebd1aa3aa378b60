#include "model/tabelle.h"

#include <fmt/format.h>

#include "model/aritmetica.h"

namespace scenario::model {

const char* nome_tipo_cella(std::uint8_t tipo) {
  switch (tipo) {
    case cella_vuota: return "nessuno";
    case cella_segnale: return "cella_segnale";
    case cella_fine_rallentamento: return "cella_fine_rallentamento";
    case cella_inizio_rallentamento: return "cella_inizio_rallentamento";
    case cella_avviso_rallentamento: return "cella_avviso_rallentamento";
    case cella_preavviso_rallentamento: return "cella_preavviso_rallentamento";
    case cella_indicatore_velocita: return "cella_indicatore_velocita";
    case cella_fermata: return "cella_fermata";
    case cella_marca_montagna: return "cella_marca_montagna";
    case cella_abbattimento: return "cella_abbattimento";
    case cella_abbattimento_nullo: return "cella_abbattimento_nullo";
    case cella_cartello: return "cella_cartello";
    default: return nullptr;
  }
}

void TabellaCelle::dimensiona(std::int32_t ultima) {
  celle_.assign(static_cast<std::size_t>(ultima) + 1, cella{});
}

std::int32_t TabellaCelle::ultima_cella() const {
  if (celle_.empty()) throw ErroreEsecuzione("celle_percorso non dimensionata");
  return static_cast<std::int32_t>(celle_.size()) - 1;
}

cella& TabellaCelle::operator[](std::int64_t indice) {
  if (!contiene(indice)) {
    throw ErroreEsecuzione(fmt::format("cella {} fuori da celle_percorso", indice));
  }
  return celle_[static_cast<std::size_t>(indice)];
}

const cella& TabellaCelle::operator[](std::int64_t indice) const {
  return const_cast<TabellaCelle&>(*this)[indice];
}

void ProfiloLinea::dimensiona(std::int32_t ultimo_metro) {
  dimensionato_ = true;
  ultimo_metro_ = ultimo_metro;
  metri_pieni_ = 0;
  for (auto& riga : righe_) {
    riga.clear();
    riga.reserve(static_cast<std::size_t>(ultimo_metro) + 1);
  }
}

void ProfiloLinea::svuota() {
  dimensionato_ = false;
  ultimo_metro_ = -1;
  metri_pieni_ = 0;
  for (auto& riga : righe_) riga = {};
}

void ProfiloLinea::imposta_primi_punti() {
  for (auto& riga : righe_) riga.clear();
  metri_pieni_ = 0;
  aggiungi_punto(0, 0);
  aggiungi_punto(0, 1);
}

void ProfiloLinea::aggiungi_punto(double riga0, double riga1) {
  if (!dimensionato_ || metri_pieni_ > ultimo_metro_) {
    throw ErroreEsecuzione(fmt::format("metro {} fuori da profilo_linea", metri_pieni_));
  }
  righe_[0].push_back(riga0);
  righe_[1].push_back(riga1);
  ++metri_pieni_;
}

ProfiloLinea::Tipo ProfiloLinea::tipo(int, std::int32_t metro) const {
  if (metro >= metri_pieni_) return Tipo::vuoto;
  return metro < 2 ? Tipo::intero16 : Tipo::reale64;
}

}  // namespace scenario::model
