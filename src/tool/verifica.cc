// `scenario verifica`: a set of compiled files checked as the simulator needs
// it (model/verifica_compilati.h), one line per problem with the file and the
// cell, record or offset.
#include <memory>

#include <fmt/format.h>

#include "model/file_compilati.h"
#include "model/verifica_compilati.h"
#include "textio/cp1252.h"
#include "tool/mostra.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

struct OpzioniVerifica {
  std::string cartella;
  Nomi nomi;
  bool senza_piano = false;
};

// Three states: `bytes` set for a file that was read, `bytes` empty with `troppo_grande` false for
// a missing one, and `bytes` empty with `troppo_grande` true for one over the limit.
struct FileLetto {
  std::string percorso;
  std::optional<std::string> bytes;  // nullopt: missing, or larger than its kind allows
  bool troppo_grande = false;
};

// A file of the set, read no further than its kind allows.
FileLetto leggi(platform::FileSystem& fs, std::string percorso, model::TipoFile tipo) {
  FileLetto f{std::move(percorso), std::nullopt, false};
  try {
    // An empty result with no exception means the file is there but over its kind's limit. When
    // the file is not found the exception skips the next line, and `f` keeps the state of a
    // missing file it started with.
    f.bytes = fs.read_at_most(f.percorso, model::byte_massimi(tipo));
    f.troppo_grande = !f.bytes;
  } catch (const platform::FileError& errore) {
    // A missing file is a finding for the checks to tell. Another read error, such as a file that
    // cannot be opened, says nothing about the set and goes up to the caller.
    if (!errore.not_found()) throw;
  }
  return f;
}

int verifica(const OpzioniVerifica& o, Contesto& contesto) {
  auto& piattaforma = contesto.piattaforma;
  auto& fs = piattaforma.file_system();
  const auto& n = o.nomi;
  // The three files stay in these locals until the end of the function, because the set below
  // holds views into their bytes and the messages take their paths.
  const FileLetto piano =
      leggi(fs, percorso_in(piattaforma, o.cartella, model::nome_file_piano(n.nome)), model::TipoFile::piano);
  const FileLetto stazioni =
      leggi(fs, percorso_in(piattaforma, o.cartella, model::nome_file_stazioni(n.nome, n.treno)),
            model::TipoFile::stazioni);
  const FileLetto celle =
      leggi(fs, percorso_in(piattaforma, o.cartella, model::nome_file_celle(n.nome, n.treno)),
            model::TipoFile::celle);

  std::vector<std::string> righe;
  model::SetCompilato set;
  // The set takes the two names in CP1252, while the file names above are built from the names as
  // they were given.
  set.nome_scenario = textio::to_cp1252(n.nome);
  set.numero_treno = textio::to_cp1252(n.treno);
  set.con_piano = !o.senza_piano;
  // Leaves `dove` unset for a missing file, so the checks can tell a missing file from an empty
  // one. The view points into `f.bytes`, so `f` must outlive the set.
  const auto prendi = [&](const FileLetto& f, model::TipoFile tipo, std::optional<std::string_view>& dove) {
    if (f.troppo_grande) {
      righe.push_back(fmt::format("{}: {}", f.percorso, model::troppo_grande(tipo)));
      // Too large is no file of the kind: its checks cannot run, but it is there.
      dove = std::string_view();
    } else if (f.bytes) {
      dove = *f.bytes;
    }
  };
  prendi(piano, model::TipoFile::piano, set.piano);
  prendi(stazioni, model::TipoFile::stazioni, set.stazioni);
  prendi(celle, model::TipoFile::celle, set.celle);

  // Lines about files too large are already in `righe`, so they come out before what the checks
  // find.
  for (const auto& p : model::verifica_set(set)) {
    const FileLetto& f = p.file == model::FileDelSet::piano      ? piano
                         : p.file == model::FileDelSet::stazioni ? stazioni
                                                                 : celle;
    // A file too large to read was told above; what its empty stand-in
    // fails says nothing more.
    if (f.troppo_grande) continue;
    // A problem of the whole file, such as a missing one, has no place within it, and its line is
    // then just the path and the message.
    righe.push_back(p.dove.empty() ? fmt::format("{}: {}", f.percorso, p.messaggio)
                                   : fmt::format("{}: {}: {}", f.percorso, p.dove, p.messaggio));
  }
  for (const auto& r : righe) contesto.out << r << "\n";
  if (righe.empty()) {
    contesto.out << "verifica: nessun problema\n";
    return platform::exit_ok;
  }
  // Counts the lines printed and not the problems found: what was skipped for a file too large is
  // left out, and its one line about the size counts as one.
  contesto.out << fmt::format("verifica: {} {}\n", righe.size(), righe.size() == 1 ? "problema" : "problemi");
  return platform::exit_refused;
}

}  // namespace

Azione registra_verifica(CLI::App& comando) {
  // The parser fills these fields after this function has returned, so they live on the heap, and
  // the action returned below shares them to keep them alive until it runs.
  auto opzioni = std::make_shared<OpzioniVerifica>();
  comando
      .add_option("CARTELLA", opzioni->cartella,
                  cli::testo("La cartella dei tre file compilati", "The folder of the three compiled files"))
      ->required();
  registra_nomi(comando, opzioni->nomi,
                cli::testo("Il nome dello scenario, nei nomi dei file e nel record 85",
                           "The scenario's name, in the file names and in record 85"),
                cli::testo("Il numero del treno, nei nomi dei file e nel record 86",
                           "The train number, in the file names and in record 86"));
  comando.add_flag("--senza-piano", opzioni->senza_piano,
                   cli::testo("Il set è compilato senza piano della linea: il piano può mancare",
                              "The set is compiled without a route plan: the plan may be missing"));
  comando.footer(cli::testo(
      "Controlla che ogni file abbia la dimensione del suo formato, che i metri del piano, le celle e la "
      "lunghezza del percorso si accordino, che i timbri siano quelli di questa build, che i due codici "
      "ricalcolati dai nomi siano quelli scritti, e che i record dei cartelli e delle stazioni si accordino "
      "con le celle che li indicano. Ogni problema su una riga: il file, poi la cella, il record o il byte; "
      "l'ultima riga dice quanti sono.",
      "Checks that every file has the size of its format, that the plan's metres, the cells and the route's "
      "length agree, that the stamps are this build's, that the two codes computed again from the names are "
      "those written, and that the records of the signs and stations agree with the cells that point at "
      "them. Each problem on a line: the file, then the cell, the record or the byte; the last line says how "
      "many there are."));
  return [opzioni](Contesto& contesto) { return verifica(*opzioni, contesto); };
}

}  // namespace scenario::tool
