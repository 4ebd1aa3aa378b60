// The checks of a set of compiled files as the simulator needs them: each
// file's size fits its layout, the route plan's metres, the cells and the
// written route length agree, the stamps are this build's, the two codes
// recomputed from the names in the station file are the stored ones, and
// the records of signs and stations agree with the cells that point to them.
// A set the compile wrote from texts it accepted passes every check; a cut,
// flipped or mixed-up one does not.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario::model {

enum class FileDelSet { piano, stazioni, celle };

struct ProblemaSet {
  FileDelSet file;
  std::string dove;  // "cella 1", "record 85", "byte 30002, riga 0, metro 3000"; empty: the file
  std::string messaggio;
};

struct SetCompilato {
  // Each file's bytes; nullopt for a file that is not there.
  std::optional<std::string_view> piano, stazioni, celle;
  // The two names as the records hold them (code page 1252).
  std::string nome_scenario, numero_treno;
  // False when the set was compiled without a route plan, which then must
  // be missing.
  bool con_piano = true;
};

// Every problem, in the order of the files (stations, cells, plan) and,
// within a file, of its bytes. A problem that repeats along a file (a plan
// with every metre empty) is told once, at its first place, with how many
// more there are.
std::vector<ProblemaSet> verifica_set(const SetCompilato& set);

}  // namespace scenario::model
