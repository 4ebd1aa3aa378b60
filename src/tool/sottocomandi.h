// What every subcommand of the tool shares: where it writes, the machine it
// works on, and how it joins the command table.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command.h"
#include "cli/english.h"
#include "model/nomi_scenario.h"
#include "platform/platform.h"

namespace scenario::tool {

struct Contesto {
  // Text for people: every control character from a file, a text or an
  // argument arrives as a visible escape (platform::VisibleStream); a single
  // value that may hold a line end goes through platform::visible first.
  std::ostream& out;
  std::ostream& err;
  platform::Platform& piattaforma;
  // Standard output exactly as written, for JSON, SARIF, SVG, the page and
  // the language server's frames.
  std::ostream& esatto;
  // The command line as it was given, the program's name first.
  std::vector<std::string> riga_di_comando = {};
  // Standard error exactly as written, for a compiled file sent there
  // (`--uscita /dev/stderr`); `err` when none is given.
  std::ostream* esatto_err = nullptr;
};

// Runs a subcommand once its options are parsed; returns the exit status. A
// platform::FileError it lets through ends it with status 3 and a message,
// an UsoErrato with status 64 and the usage hint; both are told by the
// dispatcher.
using Azione = std::function<int(Contesto&)>;

// Adds a subcommand's options to `comando` and returns what runs it.
using Registra = Azione (*)(CLI::App& comando);

// One row of the command table. Every subcommand states its exit statuses:
// its help, its manual page section and the tests read them from here.
struct Sottocomando {
  Sottocomando(const char* nome, std::string aiuto, Registra registra, std::vector<cli::ExitStatus> stati)
      : nome(nome), aiuto(std::move(aiuto)), registra(registra), stati(std::move(stati)) {}

  const char* nome;
  std::string aiuto;
  Registra registra;
  std::vector<cli::ExitStatus> stati;
};

Azione registra_compila(CLI::App& comando);
Azione registra_controlla(CLI::App& comando);
Azione registra_mostra(CLI::App& comando);
Azione registra_disegna(CLI::App& comando);
Azione registra_vedi(CLI::App& comando);
Azione registra_testi(CLI::App& comando);
Azione registra_spiega(CLI::App& comando);
Azione registra_verifica(CLI::App& comando);
Azione registra_codifica(CLI::App& comando);
Azione registra_decompila(CLI::App& comando);
Azione registra_confronta(CLI::App& comando);
Azione registra_lsp(CLI::App& comando);
Azione registra_help(CLI::App& comando);
Azione registra_correggi(CLI::App& comando);

// Arguments that parse but ask for what cannot be done, found once the
// subcommand looks at them (two outputs with one name, an input given as an
// output).
class UsoErrato : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using model::verifica_nome;

// Checks a path given to write into: an empty one would mean the system's
// root folder once a file name is joined to it.
std::string verifica_percorso(const std::string& valore);

// The scenario's two names and their options.
// The program `vedi --segui` becomes: beside this one in the build, in the
// package's libexec folder once installed.
std::string programma_anteprima(platform::Platform& piattaforma);

struct Nomi {
  std::string nome;
  std::string treno;
  bool nome_dato = false;  // given with --nome
  bool treno_dato = false;
};

// The names of an author's texts: those given with --nome and --treno, else
// those the texts' file names carry when they follow the generator's pattern
// ("NOME_linea.txt", "NOME_TRENO-.txt"), else the built-in ones. Two texts
// whose names disagree are an UsoErrato naming both.
void nomi_dai_testi(platform::Platform& piattaforma, Nomi& nomi, const std::string& linea,
                    const std::string& servizio);
// --codifica cp1252|utf-8: how the author's texts are saved (the simulator's
// and the generator's code page by default).
void registra_codifica_testi(CLI::App& comando, std::string& codifica);
// --colore auto|sempre|mai, and what it gives on this platform: auto is
// colour on a terminal, never in a pipe or a file, and never with NO_COLOR
// set to anything but "".
void registra_colore(CLI::App& comando, std::string& colore);
// `out` must be the real standard output for auto to give colour.
bool usa_colore(const std::string& colore, const platform::Platform& piattaforma, const std::ostream& out);

// The names of the compiled set of a folder: those given, else those of
// the one compiled set it holds (a station file and a cell file named as
// the generator names them). False when it holds none the names given
// allow, the names left as they were; an UsoErrato naming the sets when it
// holds several.
bool nomi_dalla_cartella(Nomi& nomi, const std::string& cartella);

// Adds --nome and --treno, with the built-in scenario's names as defaults
// and verifica_nome as their check, each with its help text.
void registra_nomi(CLI::App& comando, Nomi& nomi, const std::string& aiuto_nome,
                   const std::string& aiuto_treno);

// A file the subcommand reads or writes, with what it is to the author
// ("il testo della linea", "il piano"), for the messages.
struct FileDelComando {
  std::string percorso;
  std::string ruolo;
};

// Refuses, as an UsoErrato naming both, two outputs with the same path and
// an output that is one of the inputs (by its path or, when it exists, by
// the file it is). An output that is a stream (see scrivi_uscita) is no
// file and is not compared.
void verifica_uscite(platform::FileSystem& fs, const std::vector<FileDelComando>& ingressi,
                     const std::vector<FileDelComando>& uscite);

// A file `nome` in the folder `cartella` as the tool names it, with one
// separator: none added after a folder that ends in one, and on Windows '/'
// after a folder written with '/' only (so "mio/compilati" gives
// "mio/compilati/X.dat", not "mio/compilati\\X.dat"). The generator keeps
// the platform's join, as its folder comes from the system.
std::string percorso_in(const platform::Platform& piattaforma, const std::string& cartella,
                        std::string_view nome);

// Why --linea and --servizio cannot both be "-".
inline constexpr const char* testi_da_un_solo_ingresso =
    "--linea e --servizio non possono essere entrambi '-': l'ingresso standard è uno solo";

// The bytes of an input named on the command line: "-" is the standard
// input, anything else a file (a pipe, /dev/stdin) read to its end. nullopt
// past `limite`, as FileSystem::read_at_most.
std::optional<std::string> leggi_ingresso(platform::FileSystem& fs, const std::string& percorso,
                                          std::size_t limite);

// Writes a subcommand's one output. "-" and the names of this process's
// streams ("/dev/stdout", "/dev/stderr", "/dev/fd/N", or a link that leads
// to one of them) are written as the stream they name, where it stands:
// nothing is replaced, the link stays. Any other path is a file, replaced
// safely. Returns true for a file, which the caller then names
// ("scritto: FILE"); a stream gets no such line mixed into it.
bool scrivi_uscita(Contesto& contesto, const std::string& percorso,
                   const std::function<void(platform::ByteSink&)>& scrivi);

// Whether `percorso`, given as an output, is a stream (see scrivi_uscita).
bool uscita_su_stream(platform::FileSystem& fs, const std::string& percorso);

}  // namespace scenario::tool
