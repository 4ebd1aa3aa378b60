// `scenario vedi`: one HTML page of a compiled scenario that an author opens
// straight from disk and explores: plan, profiles, curves and objects on one
// kilometre axis with zoom, pan, search and a hover that tells every member
// of an object. Given the author's texts, the page also holds their
// diagnostics and the line behind every object, from the one check of the
// texts every command runs. With --segui the page is served live by
// scenario-anteprima (src/anteprima), which it becomes.
#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>

#include <fmt/format.h>

#if SCENARIO_ANTEPRIMA
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif
#include "diagnostics/controllo.h"
#include "platform/visible_text.h"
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
  bool segui = false;
  int porta = 0;
};

// Whether the texts compile to the very tables of the folder; the lines the
// page names for the objects are those of the texts' compile. The plan is
// compared as the page's walk goes through it.
bool stesse_tabelle(const ScenarioCompilato& s, const Controllo& controllo) {
  const auto& dati = controllo.dati;
  return dati.celle_percorso.celle() == s.celle && dati.tabella_stazioni == s.stazioni;
}

// An author's text, no larger than a compile takes; false after telling
// that it is larger. A text that cannot be read throws platform::FileError.
bool leggi_testo(Contesto& contesto, const std::string& percorso, TestoAutore& testo) {
  testo.percorso = percorso;
  testo.contenuto = leggi_ingresso(contesto.piattaforma.file_system(), percorso, platform::largest_text);
  if (testo.contenuto) return true;
  contesto.err << "scenario vedi: " << platform::visible(percorso) << ": il testo supera "
               << (platform::largest_text >> 20) << " MiB (" << platform::largest_text
               << " byte): non lo compilo\n";
  return false;
}

// Where the collector stopped keeping the lines, for the page's notes.
std::string dettaglio_fermo(const Controllo& controllo, const model::Punto& fermo) {
  const auto& raccolta = controllo.raccolta;
  const auto& testo = raccolta.testo(fermo.testo);
  const auto riga = raccolta.posizione(fermo.testo, fermo.campo.inizio).riga;
  return fmt::format(
      "Il dettaglio delle righe si ferma a {}:{}: oltre {} MiB di righe registrate, gli oggetti non dicono "
      "più la riga che li ha posti.",
      testo.percorso, riga, Raccolta::byte_dettaglio_massimi >> 20);
}

int vedi(const OpzioniVedi& o, Contesto& contesto) {
  auto& fs = contesto.piattaforma.file_system();
  Nomi nomi = o.nomi;
  nomi_dalla_cartella(nomi, o.cartella);
  ScenarioCompilato s = nomina_file(contesto.piattaforma, o.cartella, nomi);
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
    OpzioniControllo opzioni;
    opzioni.j = s.piano ? 1 : 0;
    opzioni.nome = nomi.nome;
    opzioni.treno = nomi.treno;
    opzioni.registra_campi = true;  // the values every line read, for the hover
    controllo = controlla_testi(linea, servizio, opzioni);
    if (const auto& fermo = controllo->raccolta.dettaglio_fermo())
      note.push_back(dettaglio_fermo(*controllo, *fermo));
  }
  std::optional<PianoVisto> visto;
  bool piano_uguale = true;
  if (s.piano) {
    visto = guarda_piano(
        [&](const PianoLetto::Blocco& blocco) {
          if (!controllo) return s.piano->percorri(blocco);
          piano_uguale = percorri_confrontando(*s.piano, controllo->dati.profilo_linea, blocco);
        },
        controllo == nullptr);
  }
  if (controllo) {
    if (!stesse_tabelle(s, *controllo) || !piano_uguale) {
      const std::string avviso = fmt::format(
          "i testi non si compilano nei file di {}: le righe indicate per gli oggetti sono quelle della "
          "compilazione dei testi (ricompilare con 'scenario compila'?)",
          o.cartella);
      contesto.err << "scenario vedi: avviso: " << platform::visible(avviso) << "\n";
      note.push_back("Attenzione: " + avviso + ".");
    }
  }

  const std::string pagina = pagina_vedi(s, controllo.get(), note, visto ? &*visto : nullptr);
  if (scrivi_uscita(contesto, o.uscita, [&](platform::ByteSink& out) { out.append(pagina); })) {
    contesto.out << "scritto: " << platform::visible(o.uscita) << "\n";
  }
  return platform::exit_ok;
}

#if SCENARIO_ANTEPRIMA

}  // namespace

std::string programma_anteprima(platform::Platform& piattaforma) {
  const std::string qui = piattaforma.program_folder();
  const std::string accanto = piattaforma.join(qui, "scenario-anteprima");
  if (piattaforma.file_system().file_exists(accanto)) return accanto;
  return piattaforma.join(piattaforma.join(qui, SCENARIO_CARTELLA_ANTEPRIMA), "scenario-anteprima");
}

namespace {

// The live preview is a program of its own beside this one, so that the
// HTTP library and what it loads (TLS, compression) weigh on no other
// command: the texts are read once here, so that what cannot be read is told
// the same way as everywhere, and the process becomes the preview.
int segui(const OpzioniVedi& o, Contesto& contesto) {
  TestoAutore linea, servizio;
  if (!leggi_testo(contesto, o.linea, linea) || !leggi_testo(contesto, o.servizio, servizio)) {
    return platform::exit_refused;
  }
  const std::string programma = programma_anteprima(contesto.piattaforma);
  std::vector<std::string> argomenti = {programma,   o.linea,      o.servizio,
                                        o.nomi.nome, o.nomi.treno, std::to_string(o.porta)};
  std::vector<char*> argv;
  for (auto& a : argomenti) argv.push_back(a.data());
  argv.push_back(nullptr);
  contesto.out.flush();
  contesto.err.flush();
  ::execv(programma.c_str(), argv.data());
  contesto.err << "scenario vedi: " << programma << ": " << std::strerror(errno)
               << " (l'anteprima è un programma installato accanto a scenario)\n";
  return platform::exit_file_failure;
}

#endif

int vedi_o_segui(const OpzioniVedi& o, Contesto& contesto) {
  if (!o.segui) {
    if (o.cartella.empty()) throw UsoErrato("manca CARTELLA: la cartella dei file compilati (o --segui)");
    if (o.uscita.empty()) throw UsoErrato("manca --uscita: la pagina da scrivere (o --segui)");
    return vedi(o, contesto);
  }
  if (o.linea.empty()) throw UsoErrato("--segui vuole --linea e --servizio: i testi da seguire");
  if (o.linea == "-" || o.servizio == "-") {
    throw UsoErrato("--segui segue due file sul disco: l'ingresso standard ('-') non si può seguire");
  }
#if SCENARIO_ANTEPRIMA
  return segui(o, contesto);
#else
  throw UsoErrato("--segui non è disponibile su questo sistema");
#endif
}

}  // namespace

Azione registra_vedi(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniVedi>();
  auto* cartella =
      comando.add_option("CARTELLA", opzioni->cartella,
                         cli::testo("La cartella dei file compilati", "The folder of the compiled files"));
  auto* uscita = comando
                     .add_option("-o,--uscita", opzioni->uscita,
                                 cli::testo("La pagina HTML da scrivere ('-': l'uscita standard)",
                                            "The HTML page to write ('-': standard output)"))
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
  auto* segui = comando.add_flag(
      "--segui", opzioni->segui,
      cli::testo(
          "Anteprima dal vivo: compila in memoria i testi di --linea e --servizio (senza scrivere nulla), "
          "serve la pagina su 127.0.0.1 e la aggiorna a ogni salvataggio; Ctrl-C per finire",
          "Live preview: compiles the texts of --linea and --servizio in memory (writing nothing), serves "
          "the page on 127.0.0.1 and updates it at every save; Ctrl-C to end"));
  segui->excludes(cartella)->excludes(uscita);
  comando
      .add_option("--porta", opzioni->porta,
                  cli::testo("La porta dell'anteprima su 127.0.0.1 (0: una libera)",
                             "The live preview's port on 127.0.0.1 (0: a free one)"))
      ->type_name("N")
      ->check(CLI::Range(0, 65535))
      ->needs(segui);
  registra_nomi(
      comando, opzioni->nomi,
      cli::testo("Il nome dello scenario nei nomi dei file e nei record; senza, dall'unico set della "
                 "cartella",
                 "The scenario's name in the file names and the records; without it, from the "
                 "folder's one set"),
      cli::testo("Il numero del treno nei nomi dei file e nei record; senza, dall'unico set della "
                 "cartella",
                 "The train number in the file names and the records; without it, from the folder's "
                 "one set"));
  comando.footer(cli::testo(
      "Una sola pagina, con stile e script dentro: si apre dal disco e non chiede nulla alla rete. Con "
      "--segui "
      "l'indirizzo dell'anteprima porta un gettone casuale: una richiesta senza, o non da questa macchina, "
      "non "
      "ha risposta.",
      "One page, with its style and script inside: it opens from disk and asks the network for nothing. With "
      "--segui the live preview's address carries a random token: a request without it, or not from this "
      "machine, gets no answer."));
  return [opzioni](Contesto& contesto) { return vedi_o_segui(*opzioni, contesto); };
}

}  // namespace scenario::tool
