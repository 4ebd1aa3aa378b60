// A compiled set back to the two texts an author edits: a route text and a
// service text that the one compile turns into the very same bytes. The
// decompiler reads the three files as the compile would have left them,
// rebuilds every line (and the objects a stopping point or a later writer
// hid), and checks its own result by compiling it in memory: it gives the
// texts only when their compile gives back every byte of the set, and
// otherwise names the cell, record, plan metre or byte it cannot produce.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario::decompile {

// The three files of a set, as bytes, and the two names they were compiled
// under (UTF-8, as the file names hold them).
struct SetCompilato {
  std::string_view celle;
  std::string_view stazioni;
  std::optional<std::string_view> piano;  // absent: compiled without the plan
  std::string nome_scenario;
  std::string numero_treno;
};

// The three files' bytes after a compile of two texts.
struct FileDelSet {
  std::string celle;
  std::string stazioni;
  std::optional<std::string> piano;
  bool operator==(const FileDelSet&) const = default;
};

// A place of a set and why no text gives it, in the author's terms.
struct Irriproducibile {
  std::string
      luogo;  // "cella 305 (15250 m)", "record 3", "metro 1201 del piano", "byte 14 del file delle celle"
  std::string motivo;  // Italian, one sentence
};

struct TestiDecompilati {
  std::string linea;  // code page 1252, CR LF, as the generator writes its texts
  std::string servizio;
  bool con_piano = true;  // false: compile with --senza-piano
  // What their compile leaves in codice_errore: not 0 for a set from a
  // refused compile, which only texts that stop at the same place give.
  std::int32_t codice_errore = 0;
  // Each choice the files could not tell (also a comment line in the texts).
  std::vector<std::string> scelte;
};

struct EsitoDecompila {
  std::optional<TestiDecompilati> testi;
  std::optional<Irriproducibile> rifiuto;
};

EsitoDecompila decompila(const SetCompilato& set);

// What `scenario compila` writes for two texts, compiled in memory: the
// files by role; nullopt when the compile writes none (no route length, a
// failed final check).
std::optional<FileDelSet> compila_in_memoria(const std::string& linea, const std::string& servizio,
                                             bool con_piano, const std::string& nome_scenario,
                                             const std::string& numero_treno);

// Compiles the two texts in memory and checks their files against `set`
// as they are made: nullopt when they are its very bytes, else the first
// place where they differ.
// `codice`, when given, gets the compile's refusal code.
std::optional<Irriproducibile> verifica_in_memoria(const std::string& linea, const std::string& servizio,
                                                   const SetCompilato& set, std::int32_t* codice = nullptr);

// The first place where two sets differ, in the author's terms (a cell and
// its member, a record and its member, a plan metre and row, or a byte);
// nullopt when they are the same bytes.
std::optional<Irriproducibile> prima_differenza(const FileDelSet& atteso, const FileDelSet& trovato);

}  // namespace scenario::decompile
