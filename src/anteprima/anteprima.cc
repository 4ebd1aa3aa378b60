#include "anteprima/anteprima.h"

#include <chrono>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "anteprima/osserva_testi.h"
#include "anteprima/server_anteprima.h"
#include "diagnostics/controllo.h"
#include "platform/visible_text.h"
#include "viewer/vedi_dati.h"

namespace scenario::anteprima {
namespace {

// A save is told once the texts' folders have been quiet this long: an
// editor's save is a few events within a few milliseconds.
constexpr std::chrono::milliseconds quiete_dopo_salvataggio{25};

struct Compilazione {
  std::string dati;
  std::string riassunto;
};

enum class Lettura { letto, troppo_grande };

Lettura leggi(platform::FileSystem& fs, const std::string& percorso, tool::TestoAutore& testo,
              std::ostream& err) {
  testo.percorso = percorso;
  testo.contenuto = fs.read_at_most(percorso, platform::largest_text);
  if (testo.contenuto) return Lettura::letto;
  err << "scenario vedi: " << platform::visible(percorso) << ": il testo supera "
      << (platform::largest_text >> 20) << " MiB (" << platform::largest_text << " byte): non lo compilo\n";
  return Lettura::troppo_grande;
}

// One compile of the texts in memory, as the page's data. The first lets a
// text that cannot be read end the preview; a later one waits for the next
// save (an editor may be between writing and renaming).
std::optional<Compilazione> compila(const OpzioniAnteprima& o, platform::FileSystem& fs, std::ostream& err,
                                    bool prima) {
  tool::TestoAutore linea, servizio;
  try {
    if (leggi(fs, o.linea, linea, err) != Lettura::letto ||
        leggi(fs, o.servizio, servizio, err) != Lettura::letto) {
      return std::nullopt;
    }
  } catch (const platform::FileError& errore) {
    if (prima) throw;
    err << "scenario vedi: " << platform::visible(platform::describe(errore)) << "\n";
    return std::nullopt;
  }
  tool::OpzioniControllo opzioni;
  opzioni.nome = o.nome;
  opzioni.treno = o.treno;
  opzioni.registra_campi = true;  // the values every line read, for the hover
  const auto controllo = tool::controlla_testi(linea, servizio, opzioni);
  const auto s = tool::scenario_della_compilazione(controllo->dati);
  const std::vector<std::string> note{"Anteprima dal vivo dei testi " + o.linea + " e " + o.servizio +
                                      ": nessun file è scritto; la pagina segue ogni salvataggio."};
  std::size_t avvisi = 0, rifiuti = 0;
  for (const auto& d : controllo->raccolta.diagnostiche()) {
    avvisi += d.gravita == tool::Gravita::avviso;
    rifiuti += d.gravita == tool::Gravita::errore;
  }
  return Compilazione{tool::testo_dati(s, controllo.get(), note),
                      fmt::format("{} {}, codice_errore {}{}", avvisi, avvisi == 1 ? "avviso" : "avvisi",
                                  controllo->dati.codice_errore, rifiuti ? " (rifiuto)" : "")};
}

}  // namespace

int segui(const OpzioniAnteprima& o, std::ostream& out, std::ostream& err, platform::Platform& piattaforma) {
  auto& fs = piattaforma.file_system();
  std::unique_ptr<ServerAnteprima> server;
  try {
    server = std::make_unique<ServerAnteprima>(o.porta);
  } catch (const ErrorePorta& errore) {
    err << "scenario vedi: " << platform::visible(errore.what()) << "\n";
    return platform::exit_file_failure;
  }
  OsservaTesti osserva({o.linea, o.servizio});
  int versione = 0;
  // False when the first compile could not read a text.
  const auto pubblica = [&] {
    const auto inizio = std::chrono::steady_clock::now();
    auto c = compila(o, fs, err, versione == 0);
    if (!c) return versione > 0;
    ++versione;
    std::string pagina = tool::pagina_html(c->dati, o.nome, o.treno, versione);
    server->pubblica(versione, std::move(pagina), std::move(c->dati));
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inizio).count();
    out << fmt::format("compilazione {}: {} ({:.0f} ms)", versione, c->riassunto, ms) << std::endl;
    return true;
  };
  if (!pubblica()) return platform::exit_refused;
  out << "anteprima: " << server->indirizzo() << "\n"
      << "solo da questa macchina; Ctrl-C per finire" << std::endl;
  while (osserva.aspetta(quiete_dopo_salvataggio) == OsservaTesti::Evento::salvato) pubblica();
  out << "anteprima finita" << std::endl;
  return platform::exit_ok;
}

}  // namespace scenario::anteprima
