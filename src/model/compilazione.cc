#include "model/compilazione.h"

#include <algorithm>

#include "model/aritmetica.h"

namespace scenario::model {
namespace {

char minuscola(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

bool contiene_senza_maiuscole(std::string_view campo, std::string_view pezzo) {
  const auto trovato = std::search(campo.begin(), campo.end(), pezzo.begin(), pezzo.end(),
                                   [](char a, char b) { return minuscola(a) == minuscola(b); });
  return pezzo.empty() || trovato != campo.end();
}

const std::string& Compilazione::percorso(Testo testo) const {
  return testo == Testo::linea ? testi.percorso_linea : testi.percorso_servizio;
}

bool Compilazione::esiste(Testo testo) const { return testi.fs->file_exists(percorso(testo)); }

void Compilazione::apri(Testo testo) {
  try {
    contenuto_ = testi.fs->read_file(percorso(testo));
  } catch (const platform::FileError& errore) {
    if (!errore.not_found()) throw;
    throw ErroreEsecuzione("testo mancante: " + percorso(testo));
  }
  lettore_.emplace(contenuto_);
  aperto_ = testo;
  ultimo_letto_ = testo;
  inizio_riga_ = 0;
}

void Compilazione::chiudi() {
  lettore_.reset();
  contenuto_.clear();
  contenuto_.shrink_to_fit();
  aperto_ = Testo::nessuno;
}

void Compilazione::chiudi_ed_elimina(Testo testo) {
  chiudi();
  testi.fs->remove_file(percorso(testo));
}

void Compilazione::elimina_se_esiste(Testo testo) {
  if (esiste(testo)) testi.fs->remove_file(percorso(testo));
}

textio::LettoreCampi& Compilazione::lettore() {
  if (!lettore_) throw ErroreEsecuzione("nessun testo aperto");
  return *lettore_;
}

void Compilazione::leggi_campo_chiave() {
  campo_corrente = lettore().leggi_testo();
  inizio_riga_ = lettore_->inizio_campo();
}

bool Compilazione::fuori_dalle_celle(std::int64_t posizione, std::int64_t margine) const {
  const std::int64_t ultima = dati.celle_percorso.ultima_cella();
  // Positions before the route start have no cell either.
  return posizione < 0 || posizione + margine > 50 * ultima;
}

void Compilazione::rifiuta(std::int32_t codice) { model::rifiuta(dati, codice, ultimo_letto_, inizio_riga_); }

void Compilazione::rifiuta(std::int32_t codice, std::int32_t posizione) {
  model::rifiuta(dati, codice, posizione, ultimo_letto_, inizio_riga_);
}

}  // namespace scenario::model
