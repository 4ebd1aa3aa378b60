#include "model/tabelle.h"

#include <cstdint>

#include <fmt/format.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

const char* oggetto_tipo_cella(std::uint8_t tipo) {
  switch (tipo) {
    case cella_vuota: return "nessun oggetto";
    case cella_segnale: return "un segnale";
    case cella_fine_rallentamento: return "il cartello di fine di un rallentamento";
    case cella_inizio_rallentamento: return "il cartello d'inizio di un rallentamento";
    case cella_avviso_rallentamento: return "il cartello d'avviso di un rallentamento";
    case cella_preavviso_rallentamento: return "una cella di preavviso di un rallentamento";
    case cella_indicatore_velocita: return "un cartello indicatore di velocità";
    case cella_fermata: return "il punto di fermata di una stazione";
    case cella_marca_montagna: return "un segno di paesaggio";
    case cella_abbattimento: return "un punto di abbattimento";
    case cella_abbattimento_nullo: return "un punto di abbattimento senza valore";
    case cella_cartello: return "un cartello";
    default: return nullptr;
  }
}

void prepara_memoria(const void* inizio, std::size_t byte) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  // Kernels before 5.14 do not know the advice and refuse it, which is
  // harmless. Large pages are not asked for: with the page cache full of
  // small pages, as after writing a large file, the system stops to compact
  // memory for them, which costs more than it saves.
  constexpr std::uintptr_t pagina = 4096;
  // Only whole pages inside the buffer can be advised.
  const auto da = (reinterpret_cast<std::uintptr_t>(inizio) + pagina - 1) & ~(pagina - 1);
  const auto a = (reinterpret_cast<std::uintptr_t>(inizio) + byte) & ~(pagina - 1);
  if (a > da) ::madvise(reinterpret_cast<void*>(da), a - da, MADV_POPULATE_WRITE);
#else
  (void)inizio;
  (void)byte;
#endif
}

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
  for (auto& riga : righe_) {
    riga.clear();
    riga.reserve(static_cast<std::size_t>(ultimo_metro) + 1);
    // The rows are filled whole when the compile completes.
    prepara_memoria(riga.data(), riga.capacity() * sizeof(double));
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

void ProfiloLinea::oltre_la_fine() const {
  throw ErroreEsecuzione(fmt::format("metro {} fuori da profilo_linea", metri_pieni_));
}

ProfiloLinea::Tipo ProfiloLinea::tipo(int, std::int32_t metro) const {
  if (metro >= metri_pieni_) return Tipo::vuoto;
  return metro < 2 ? Tipo::intero16 : Tipo::reale64;
}

}  // namespace scenario::model
