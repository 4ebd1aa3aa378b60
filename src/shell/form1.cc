#include "shell/form1.h"

#include <chrono>

#include "compile/compila_scenario.h"
#include "compile/testi_predefiniti.h"
#include "compile/testi_su_file.h"
#include "documents/note.h"
#include "documents/rallentamenti.h"
#include "documents/scheda_treno.h"
#include "model/codici_errore.h"
#include "model/file_compilati.h"
#include "model/nomi_predefiniti.h"
#include "platform/installed_programs.h"

namespace scenario::shell {

platform::WindowSpec finestra_form1() {
  return {"Form1", "Attendere", 4200, 2688, 960, 960, 2652, 792, "MS Sans Serif", 24, true};
}

std::string testo_errore(std::string_view a) { return " Errore n. " + std::string(a); }

std::string testo_attesa(const std::string& cartella) {
  return "genera_scenario: la cartella '" + cartella + "' è in uso da un'altra esecuzione: attendo";
}

void Form1::Form_Load() {
  int stato;
  try {
    stato = esegui();
  } catch (const platform::FileError& errore) {
    salva_documenti();
    piattaforma_.report_failure("genera_scenario: " + platform::describe(errore));
    stato = platform::exit_file_failure;
  } catch (...) {
    salva_documenti();
    throw;
  }
  file_.reset();
  piattaforma_.end_process(stato);
}

void Form1::salva_documenti() noexcept {
  if (!file_) return;
  // The failure already in hand is the one to report.
  try {
    file_->commit();
  } catch (const platform::FileError&) {
  }
  file_.reset();
}

int Form1::esegui() {
  dati_.nome_scenario = model::nome_scenario_predefinito;
  dati_.numero_treno = model::numero_treno_predefinito;
  piattaforma_.show_window(finestra_form1());
  cartella_ = piattaforma_.program_folder();
  // Among installed programs the scenario's files would land beside the
  // system's own (as root) or fail one by one (as anybody else).
  if (piattaforma_.holds_installed_programs(cartella_)) {
    piattaforma_.report_failure(platform::installed_folder_refusal(cartella_));
    return platform::exit_file_failure;
  }
  // The run writes its texts, reads them back and deletes them: a second
  // run in the same folder must not come in between.
  auto& fs = piattaforma_.file_system();
  fs.set_lock_waiting({std::chrono::seconds(60),
                       [this](const std::string& cartella) { piattaforma_.report(testo_attesa(cartella)); }});
  const auto blocco = fs.lock_folder(cartella_);
  file_.emplace(fs);
  dati_linea();
  dati_treno();
  dati_note();
  dati_rallentamenti();
  dati_scheda();
  memorizza_percorso(1);
  // A compile that never sized the cells writes no compiled file: the
  // documents go alone.
  file_->commit();
  if (dati_.codice_errore == 0) return platform::exit_ok;
  piattaforma_.report("Compilazione rifiutata: " + model::descrivi_rifiuto(dati_));
  return platform::exit_refused;
}

std::string Form1::percorso(std::string_view nome) { return piattaforma_.join(cartella_, nome); }

// The compile reads both description texts back and deletes them: nobody
// keeps them, so they are not flushed.
void Form1::dati_linea() {
  compile::scrivi_testo_linea(piattaforma_.file_system(),
                              percorso(model::nome_file_linea_txt(dati_.nome_scenario)), platform::Flush::no);
}

void Form1::dati_treno() {
  compile::scrivi_testo_servizio(
      piattaforma_.file_system(),
      percorso(model::nome_file_servizio_txt(dati_.nome_scenario, dati_.numero_treno)), platform::Flush::no);
}

// Each document is a step of the run's set of files: written now, on its
// way to the device while the compile runs, and renamed with the compiled
// files (or alone, before the error box or a file failure ends the run).
void Form1::dati_note() {
  file_->add(
      {documents::file_note(percorso(documents::nome_file_note(dati_.nome_scenario, dati_.numero_treno)))});
}

void Form1::dati_rallentamenti() {
  file_->add({documents::file_rallentamenti(
      percorso(documents::nome_file_rallentamenti(dati_.nome_scenario, dati_.numero_treno)))});
}

void Form1::dati_scheda() {
  file_->add({documents::file_scheda_treno(
      percorso(documents::nome_file_scheda_treno(dati_.nome_scenario, dati_.numero_treno)))});
}

void Form1::memorizza_percorso(const std::int32_t& j) {
  compile::TestiSuFile testi(
      piattaforma_.file_system(), percorso(model::nome_file_linea_txt(dati_.nome_scenario)),
      percorso(model::nome_file_servizio_txt(dati_.nome_scenario, dati_.numero_treno)));
  // The compiled files are the set's last step, all or none; the whole set
  // then reaches the device and its names, with one flush of the folder.
  const auto scrivi_file = [&](const std::vector<model::FileCompilato>& file) {
    std::vector<platform::FileToWrite> da_scrivere;
    for (const auto& f : file) da_scrivere.push_back({percorso(f.nome), f.codifica});
    file_->add(da_scrivere);
    file_->commit();
  };
  compile::compila_scenario(dati_, testi, j, scrivi_file, [&](std::string_view numero) { errore(numero); });
}

void Form1::errore(std::string_view a) {
  // The documents are in place, durable, before the box ends the run (a
  // failure to make them so ends it with a report instead).
  if (file_) file_->commit();
  file_.reset();
  dati_.risposta_errore = piattaforma_.message_box(testo_errore(a));
  piattaforma_.end_process(platform::exit_error_box);
}

}  // namespace scenario::shell
