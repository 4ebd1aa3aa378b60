/*
 * Runs one compile over the author's two texts held in memory and gathers its outcome, data and
 * diagnostics in a single heap object. The collector is attached to the data before the compile
 * and closed after it, also when writing a file failed, so the caller still gets what was said up
 * to then.
 */
#include "diagnostics/controllo.h"

namespace scenario::tool {
namespace {

// The author's two texts as the compile sees them: read where they are,
// deleted only in the compile's eyes, so that the diagnostics still have
// them afterwards.
class TestiDellAutore : public model::TestiDescrizione {
 public:
  TestiDellAutore(const TestoAutore& linea, const TestoAutore& servizio)
      : testi_{&linea.contenuto, &servizio.contenuto} {}

  bool esiste(model::Testo testo) override { return leggi(testo).has_value(); }
  std::optional<std::string_view> leggi(model::Testo testo) override {
    const int i = indice(testo);
    // An absent text and one the compile has deleted look the same from here on, also to `esiste`.
    if (eliminato_[i] || !*testi_[i]) return std::nullopt;
    return **testi_[i];
  }
  void elimina(model::Testo testo) override { eliminato_[indice(testo)] = true; }

 private:
  static int indice(model::Testo testo) { return testo == model::Testo::linea ? 0 : 1; }

  const std::optional<std::string>* testi_[2];
  bool eliminato_[2] = {false, false};
};

}  // namespace

std::unique_ptr<Controllo> controlla_testi(const TestoAutore& linea, const TestoAutore& servizio,
                                           const OpzioniControllo& opzioni,
                                           const compile::ScriviFile& scrivi_file) {
  auto c = std::make_unique<Controllo>(linea, servizio, opzioni.registra_campi);
  TestiDellAutore testi(linea, servizio);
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
    // `esito` keeps its initial file_scritti on this path, so `guasto` is what tells a caller that
    // writing failed.
    c->guasto = guasto;
  }
  // `concludi` keeps the address of `dati`, which stays valid because only the pointer to the
  // Controllo is returned.
  c->raccolta.concludi(c->dati, c->controllo_finale);
  c->dati.osservatore = nullptr;
  return c;
}

}  // namespace scenario::tool
