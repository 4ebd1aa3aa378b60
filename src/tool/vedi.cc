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

}  // namespace

Azione registra_vedi(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniVedi>();
  comando.add_option("CARTELLA", opzioni->cartella, "La cartella dei file compilati")->required();
  comando.add_option("--uscita", opzioni->uscita, "La pagina HTML da scrivere ('-': l'uscita standard)")
      ->required()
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
  registra_nomi(comando, opzioni->nomi, "Il nome dello scenario nei nomi dei file e nei record",
                "Il numero del treno nei nomi dei file e nei record");
  comando.footer(
      "Una sola pagina, con stile e script dentro: si apre dal disco e non chiede nulla alla rete.");
  return [opzioni](Contesto& contesto) { return vedi(*opzioni, contesto); };
}

}  // namespace scenario::tool
