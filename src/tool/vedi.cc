// `scenario vedi`: one HTML page of a compiled scenario that an author opens
// straight from disk and explores: plan, profiles, curves and objects on one
// kilometre axis with zoom, pan, search and a hover that tells every member
// of an object. Given the author's texts, the page also holds their
// diagnostics and the line behind every object, from the one check of the
// texts every command runs.
#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "diagnostics/controllo.h"
#include "tool/cartella_compilata.h"
#include "tool/sottocomandi.h"
#include "viewer/vedi_dati.h"

namespace scenario::tool {
namespace {

struct OpzioniVedi {
  std::string cartella;
  std::string uscita;
  std::string linea;
  std::string servizio;
  Nomi nomi;
};

// Whether the texts compile to the very tables of the folder; the lines the
// page names for the objects are those of the texts' compile.
bool stessi_file(const ScenarioCompilato& s, const Controllo& controllo) {
  const auto& dati = controllo.dati;
  if (dati.celle_percorso.celle() != s.celle || dati.tabella_stazioni != s.stazioni) return false;
  if (!s.piano) return true;
  const auto& piano = dati.profilo_linea;
  const auto& punti = *s.piano;
  if (!piano.dimensionato() || static_cast<std::size_t>(piano.metri_pieni()) != punti.size()) return false;
  const auto uguale = [&](std::size_t m, double laterale, double lungo) {
    return laterale == punti[m].laterale && lungo == punti[m].lungo;
  };
  for (std::size_t m = 0; m < std::min<std::size_t>(2, punti.size()); ++m) {
    const auto p = piano.punto(static_cast<std::int32_t>(m));
    if (!uguale(m, p.riga0, p.riga1)) return false;
  }
  // The compile's points, made again from its stretches.
  bool uguali = true;
  std::size_t m = 2;
  piano.ripercorri([&](const double* riga0, const double* riga1, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, ++m) uguali = uguali && uguale(m, riga0[i], riga1[i]);
  });
  return uguali;
}

// An author's text, no larger than a compile takes; false after telling
// that it is larger. A text that cannot be read throws platform::FileError.
bool leggi_testo(Contesto& contesto, const std::string& percorso, TestoAutore& testo) {
  testo.percorso = percorso;
  testo.contenuto = leggi_ingresso(contesto.piattaforma.file_system(), percorso, platform::largest_text);
  if (testo.contenuto) return true;
  contesto.err << "scenario vedi: " << percorso << ": il testo supera " << (platform::largest_text >> 20)
               << " MiB (" << platform::largest_text << " byte): non lo compilo\n";
  return false;
}

int vedi(const OpzioniVedi& o, Contesto& contesto) {
  auto& fs = contesto.piattaforma.file_system();
  ScenarioCompilato s = nomina_file(contesto.piattaforma, o.cartella, o.nomi);
  const bool con_testi = !o.linea.empty();
  auto ingressi = file_letti(s);
  if (con_testi) {
    if (o.linea == "-" && o.servizio == "-") throw UsoErrato(testi_da_un_solo_ingresso);
    ingressi.push_back({o.linea, "il testo della linea"});
    ingressi.push_back({o.servizio, "il testo del servizio"});
  }
  verifica_uscite(fs, ingressi, {{o.uscita, "la pagina"}});
  if (const int stato = leggi_scenario_compilato(contesto, "vedi", s); stato != platform::exit_ok)
    return stato;
  std::vector<std::string> note;
  if (!s.piano)
    note.push_back("Piano della linea assente: " + s.file_piano + " non c'è (compilato con --senza-piano?).");

  TestoAutore linea, servizio;
  std::unique_ptr<Controllo> controllo;
  if (con_testi) {
    if (!leggi_testo(contesto, o.linea, linea) || !leggi_testo(contesto, o.servizio, servizio)) {
      return platform::exit_refused;
    }
    OpzioniControllo opzioni{s.piano ? 1 : 0, o.nomi.nome, o.nomi.treno};
    opzioni.registra_campi = true;  // the values every line read, for the hover
    controllo = controlla_testi(linea, servizio, opzioni);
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
  if (scrivi_uscita(contesto, o.uscita, [&](platform::ByteSink& out) { out.append(pagina); })) {
    contesto.out << "scritto: " << o.uscita << "\n";
  }
  return platform::exit_ok;
}

}  // namespace

Azione registra_vedi(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniVedi>();
  comando
      .add_option("CARTELLA", opzioni->cartella,
                  cli::testo("La cartella dei file compilati", "The folder of the compiled files"))
      ->required();
  comando
      .add_option("-o,--uscita", opzioni->uscita,
                  cli::testo("La pagina HTML da scrivere ('-': l'uscita standard)",
                             "The HTML page to write ('-': standard output)"))
      ->required()
      ->type_name("FILE")
      ->check(verifica_percorso);
  auto* linea =
      comando
          .add_option(
              "--linea", opzioni->linea,
              cli::testo("Il testo della linea da cui vengono i file: la pagina mostra avvisi, rifiuto e "
                         "la riga di ogni oggetto",
                         "The route text the files come from: the page shows warnings, refusal and the line "
                         "of every object"))
          ->type_name("FILE");
  auto* servizio =
      comando
          .add_option("--servizio", opzioni->servizio,
                      cli::testo("Il testo del servizio, con --linea", "The service text, with --linea"))
          ->type_name("FILE");
  linea->needs(servizio);
  servizio->needs(linea);
  registra_nomi(comando, opzioni->nomi,
                cli::testo("Il nome dello scenario nei nomi dei file e nei record",
                           "The scenario's name in the file names and the records"),
                cli::testo("Il numero del treno nei nomi dei file e nei record",
                           "The train number in the file names and the records"));
  comando.footer(cli::testo(
      "Una sola pagina, con stile e script dentro: si apre dal disco e non chiede nulla alla rete.",
      "One page, with its style and script inside: it opens from disk and asks the network for nothing."));
  return [opzioni](Contesto& contesto) { return vedi(*opzioni, contesto); };
}

}  // namespace scenario::tool
