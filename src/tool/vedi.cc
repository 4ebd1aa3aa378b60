// `scenario vedi`: one HTML page of a compiled scenario that an author opens
// straight from disk and explores: plan, profiles, curves and objects on one
// kilometre axis with zoom, pan, search and a hover that tells every member
// of an object. Given the author's texts, the page also holds their
// diagnostics and the line behind every object, from the one check of the
// texts every command runs.
#include <memory>

#include <fmt/format.h>

#include "tool/controllo.h"
#include "tool/scenario_compilato.h"
#include "tool/sottocomandi.h"
#include "tool/vedi_dati.h"

namespace scenario::tool {
namespace {

struct OpzioniVedi {
  std::string cartella;
  std::string uscita;
  std::string linea;
  std::string servizio;
  std::string nome = "Vela_Colle Ombra";
  std::string treno = "40318";
};

// Whether the texts compile to the very tables of the folder; the lines the
// page names for the objects are those of the texts' compile.
bool stessi_file(const ScenarioCompilato& s, const Controllo& controllo) {
  const auto& dati = controllo.dati;
  if (dati.celle_percorso.celle() != s.celle || dati.tabella_stazioni != s.stazioni) return false;
  if (!s.piano) return true;
  const auto& piano = dati.profilo_linea;
  if (!piano.dimensionato() || static_cast<std::size_t>(piano.metri_pieni()) != s.piano->size()) return false;
  for (std::size_t m = 0; m < s.piano->size(); ++m) {
    const auto metro = static_cast<std::int32_t>(m);
    if (piano.valore(0, metro) != (*s.piano)[m].laterale || piano.valore(1, metro) != (*s.piano)[m].lungo) {
      return false;
    }
  }
  return true;
}

int vedi(const OpzioniVedi& o, Contesto& contesto) {
  auto& fs = contesto.piattaforma.file_system();
  ScenarioCompilato s;
  if (const int stato = leggi_scenario_compilato(contesto, "vedi", o.cartella, o.nome, o.treno, s);
      stato != platform::exit_ok) {
    return stato;
  }
  std::vector<std::string> note;
  if (!s.piano) note.push_back("Piano della linea assente: " + s.file_piano + " non c'è (compilato con --senza-piano?).");

  TestoAutore linea, servizio;
  std::unique_ptr<Controllo> controllo;
  if (!o.linea.empty()) {
    try {
      linea = {o.linea, fs.read_file(o.linea)};
      servizio = {o.servizio, fs.read_file(o.servizio)};
    } catch (const platform::FileError& errore) {
      contesto.err << "scenario vedi: " << platform::describe(errore) << "\n";
      return platform::exit_file_failure;
    }
    controllo = controlla_testi(linea, servizio, {s.piano ? 1 : 0, o.nome, o.treno});
    if (!stessi_file(s, *controllo)) {
      const std::string avviso = fmt::format(
          "i testi non si compilano nei file di {}: le righe indicate per gli oggetti sono quelle della "
          "compilazione dei testi (ricompilare con 'scenario compila'?)",
          o.cartella);
      contesto.err << "scenario vedi: avviso: " << avviso << "\n";
      note.push_back("Attenzione: " + avviso + ".");
    }
  }

  const std::string pagina = pagina_html(dati_pagina(s, controllo.get(), note));
  try {
    platform::replace_file(fs, o.uscita, pagina);
  } catch (const platform::FileError& errore) {
    contesto.err << "scenario vedi: " << platform::describe(errore) << "\n";
    return platform::exit_file_failure;
  }
  contesto.out << "scritto: " << o.uscita << "\n";
  return platform::exit_ok;
}

}  // namespace

Azione registra_vedi(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniVedi>();
  comando.add_option("CARTELLA", opzioni->cartella, "La cartella dei file compilati")->required();
  comando.add_option("--uscita", opzioni->uscita, "La pagina HTML da scrivere")->required();
  auto* linea = comando.add_option("--linea", opzioni->linea,
                                   "Il testo della linea da cui vengono i file: la pagina mostra avvisi, "
                                   "rifiuto e la riga di ogni oggetto");
  auto* servizio = comando.add_option("--servizio", opzioni->servizio, "Il testo del servizio, con --linea");
  linea->needs(servizio);
  servizio->needs(linea);
  comando.add_option("--nome", opzioni->nome, "Il nome dello scenario nei nomi dei file")
      ->capture_default_str()
      ->check(verifica_nome);
  comando.add_option("--treno", opzioni->treno, "Il numero del treno nei nomi dei file")
      ->capture_default_str()
      ->check(verifica_nome);
  comando.footer(
      "Una sola pagina, con stile e script dentro: si apre dal disco e non chiede nulla alla rete.\n"
      "Stato d'uscita: 0 pagina scritta, 1 file compilato non valido, 3 file mancante o illeggibile\n"
      "o pagina non scrivibile, 64 uso errato.");
  return [opzioni](Contesto& contesto) { return vedi(*opzioni, contesto); };
}

}  // namespace scenario::tool
