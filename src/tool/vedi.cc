// `scenario vedi`: one HTML page of a compiled scenario that an author opens
// straight from disk and explores: plan, profiles, curves and objects on one
// kilometre axis with zoom, pan, search and a hover that tells every member
// of an object. Given the author's texts, the page also holds their
// diagnostics and the line behind every object, from the one check of the
// texts every command runs. With --segui it compiles the texts in memory
// and serves the page to a browser on this machine, updating it in place at
// every save of a text.
#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>

#include <fmt/format.h>

#if SCENARIO_ANTEPRIMA
#include "anteprima/osserva_testi.h"
#include "anteprima/server_anteprima.h"
#endif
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
  testo.contenuto = contesto.piattaforma.file_system().read_at_most(percorso, platform::largest_text);
  if (testo.contenuto) return true;
  contesto.err << "scenario vedi: " << percorso << ": il testo supera " << (platform::largest_text >> 20)
               << " MiB (" << platform::largest_text << " byte): non lo compilo\n";
  return false;
}

int vedi(const OpzioniVedi& o, Contesto& contesto) {
  auto& fs = contesto.piattaforma.file_system();
  ScenarioCompilato s = nomina_file(contesto.piattaforma, o.cartella, o.nomi);
  const bool con_testi = !o.linea.empty();
  const bool su_uscita_standard = o.uscita == "-";
  if (!su_uscita_standard) {
    auto ingressi = file_letti(s);
    if (con_testi) {
      ingressi.push_back({o.linea, "il testo della linea"});
      ingressi.push_back({o.servizio, "il testo del servizio"});
    }
    verifica_uscite(fs, ingressi, {{o.uscita, "la pagina"}});
  }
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
      contesto.err << "scenario vedi: avviso: " << avviso << "\n";
      note.push_back("Attenzione: " + avviso + ".");
    }
  }

  const std::string pagina = pagina_html(testo_dati(s, controllo.get(), note, visto ? &*visto : nullptr),
                                         s.nome_scenario, s.numero_treno);
  if (su_uscita_standard) {
    contesto.out << pagina;
    return platform::exit_ok;
  }
  platform::replace_file(fs, o.uscita, pagina);
  contesto.out << "scritto: " << o.uscita << "\n";
  return platform::exit_ok;
}

#if SCENARIO_ANTEPRIMA

// A save is told once the texts' folders have been quiet this long: an
// editor's save is a few events within a few milliseconds.
constexpr std::chrono::milliseconds quiete_dopo_salvataggio{25};

// One compile of the texts in memory, as the page's data; nullopt after
// telling why a text could not be read.
struct Compilazione {
  std::string dati;
  std::string riassunto;
};
// The first compile lets a text that cannot be read end the command; a
// later one waits for the next save (an editor may be between writing and
// renaming).
std::optional<Compilazione> compila_dal_vivo(const OpzioniVedi& o, Contesto& contesto, bool primo) {
  TestoAutore linea, servizio;
  try {
    if (!leggi_testo(contesto, o.linea, linea) || !leggi_testo(contesto, o.servizio, servizio))
      return std::nullopt;
  } catch (const platform::FileError& errore) {
    if (primo) throw;
    contesto.err << "scenario vedi: " << platform::describe(errore) << "\n";
    return std::nullopt;
  }
  OpzioniControllo opzioni{1, o.nomi.nome, o.nomi.treno};
  opzioni.registra_campi = true;
  const auto controllo = controlla_testi(linea, servizio, opzioni);
  const auto s = scenario_della_compilazione(controllo->dati);
  std::vector<std::string> note{"Anteprima dal vivo dei testi " + o.linea + " e " + o.servizio +
                                ": nessun file è scritto; la pagina segue ogni salvataggio."};
  std::size_t avvisi = 0, rifiuti = 0;
  for (const auto& d : controllo->raccolta.diagnostiche()) {
    avvisi += d.gravita == Gravita::avviso;
    rifiuti += d.gravita == Gravita::errore;
  }
  return Compilazione{testo_dati(s, controllo.get(), note),
                      fmt::format("{} {}, codice_errore {}", avvisi, avvisi == 1 ? "avviso" : "avvisi",
                                  controllo->dati.codice_errore) +
                          (rifiuti ? " (rifiuto)" : "")};
}

int segui(const OpzioniVedi& o, Contesto& contesto) {
  std::unique_ptr<anteprima::ServerAnteprima> server;
  try {
    server = std::make_unique<anteprima::ServerAnteprima>(o.porta);
  } catch (const anteprima::ErrorePorta& errore) {
    contesto.err << "scenario vedi: " << errore.what() << "\n";
    return platform::exit_file_failure;
  }
  anteprima::OsservaTesti osserva({o.linea, o.servizio});
  int versione = 0;
  const auto pubblica = [&] {
    const auto inizio = std::chrono::steady_clock::now();
    auto c = compila_dal_vivo(o, contesto, versione == 0);
    if (!c) return versione > 0;
    ++versione;
    std::string pagina = pagina_html(c->dati, o.nomi.nome, o.nomi.treno, versione);
    server->pubblica(versione, std::move(pagina), std::move(c->dati));
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inizio).count();
    contesto.out << fmt::format("compilazione {}: {} ({:.0f} ms)", versione, c->riassunto, ms) << std::endl;
    return true;
  };
  if (!pubblica()) return platform::exit_refused;
  contesto.out << "anteprima: " << server->indirizzo() << "\n"
               << "solo da questa macchina; Ctrl-C per finire" << std::endl;
  while (osserva.aspetta(quiete_dopo_salvataggio) == anteprima::OsservaTesti::Evento::salvato) pubblica();
  contesto.out << "anteprima finita" << std::endl;
  return platform::exit_ok;
}

#endif

int vedi_o_segui(const OpzioniVedi& o, Contesto& contesto) {
  if (!o.segui) {
    if (o.cartella.empty()) throw UsoErrato("manca CARTELLA: la cartella dei file compilati (o --segui)");
    if (o.uscita.empty()) throw UsoErrato("manca --uscita: la pagina da scrivere (o --segui)");
    return vedi(o, contesto);
  }
  if (o.linea.empty()) throw UsoErrato("--segui vuole --linea e --servizio: i testi da seguire");
#if SCENARIO_ANTEPRIMA
  return segui(o, contesto);
#else
  throw UsoErrato("--segui non è disponibile su questo sistema");
#endif
}

}  // namespace

Azione registra_vedi(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniVedi>();
  auto* cartella = comando.add_option("CARTELLA", opzioni->cartella, "La cartella dei file compilati");
  auto* uscita =
      comando.add_option("--uscita", opzioni->uscita, "La pagina HTML da scrivere ('-': l'uscita standard)")
          ->type_name("FILE")
          ->check(verifica_percorso);
  auto* linea =
      comando
          .add_option("--linea", opzioni->linea,
                      "Il testo della linea da cui vengono i file: la pagina mostra avvisi, rifiuto e "
                      "la riga di ogni oggetto")
          ->type_name("FILE");
  auto* servizio = comando.add_option("--servizio", opzioni->servizio, "Il testo del servizio, con --linea")
                       ->type_name("FILE");
  linea->needs(servizio);
  servizio->needs(linea);
  auto* segui = comando.add_flag(
      "--segui", opzioni->segui,
      "Anteprima dal vivo: compila in memoria i testi di --linea e --servizio (senza scrivere nulla), serve "
      "la pagina su 127.0.0.1 e la aggiorna a ogni salvataggio; Ctrl-C per finire");
  segui->excludes(cartella)->excludes(uscita);
  comando.add_option("--porta", opzioni->porta, "La porta dell'anteprima su 127.0.0.1 (0: una libera)")
      ->type_name("N")
      ->check(CLI::Range(0, 65535))
      ->needs(segui);
  registra_nomi(comando, opzioni->nomi, "Il nome dello scenario nei nomi dei file e nei record",
                "Il numero del treno nei nomi dei file e nei record");
  comando.footer(
      "Una sola pagina, con stile e script dentro: si apre dal disco e non chiede nulla alla rete. Con "
      "--segui l'indirizzo dell'anteprima porta un gettone casuale: una richiesta senza, o non da questa "
      "macchina, non ha risposta.");
  return [opzioni](Contesto& contesto) { return vedi_o_segui(*opzioni, contesto); };
}

}  // namespace scenario::tool
