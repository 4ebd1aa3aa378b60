#include "tool/controllo.h"

#include "platform/memory_file_system.h"

namespace scenario::tool {
namespace {

// Where the compile finds the texts; it never sees the author's paths.
constexpr const char* copia_linea = "/lavoro/linea.txt";
constexpr const char* copia_servizio = "/lavoro/servizio.txt";

}  // namespace

std::unique_ptr<Controllo> controlla_testi(const TestoAutore& linea, const TestoAutore& servizio,
                                           const OpzioniControllo& opzioni,
                                           const compile::ScriviFile& scrivi_file) {
  auto c = std::make_unique<Controllo>(linea, servizio);
  // The compile deletes the texts it reads: it works on copies.
  platform::MemoryFileSystem copie;
  if (linea.contenuto) copie.files()[copia_linea] = *linea.contenuto;
  if (servizio.contenuto) copie.files()[copia_servizio] = *servizio.contenuto;
  const model::TestiDescrizione testi{&copie, copia_linea, copia_servizio};
  c->dati.nome_scenario = opzioni.nome;
  c->dati.numero_treno = opzioni.treno;
  c->raccolta.osserva(c->dati);
  const auto errore = [&](std::string_view numero) { c->controllo_finale = std::string(numero); };
  const auto scrivi = [&](const std::vector<model::FileCompilato>& file) {
    if (scrivi_file) scrivi_file(file);
  };
  try {
    c->esito = compile::compila_scenario(c->dati, testi, opzioni.j, scrivi, errore);
  } catch (const platform::FileError& guasto) {
    c->guasto = guasto;
  }
  c->raccolta.concludi(c->dati, c->controllo_finale);
  c->dati.osservatore = nullptr;
  return c;
}

}  // namespace scenario::tool
