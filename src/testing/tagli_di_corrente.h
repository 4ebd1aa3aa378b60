// Test support for the crash simulation: a run recorded on the in-memory
// file system, and at every point of it every state a power cut may leave
// (MemoryFileSystem::after_power_cut: unflushed writes dropped, unflushed
// changes of names undone, in any combination), checked against the rule
// each file is given; then the next run started from such a state, which
// must leave every file whole and new.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/memory_file_system.h"

namespace scenario::testing {

using Cartella = std::map<std::string, std::string>;

// A file a run replaces: what was there before it (nullopt: nothing) and
// what it writes.
struct Sostituito {
  std::optional<std::string> prima;
  std::string dopo;
};

// What the simulation went through, for the record.
struct Tagli {
  std::size_t punti = 0;        // points of the run a power cut may fall at
  std::size_t stati = 0;        // states of the set checked, over all points
  std::size_t stati_misti = 0;  // of those, the ones with old and new files together
  std::size_t punti_misti = 0;  // points at which such a state is possible
  std::size_t ripartenze = 0;   // runs started from a state a power cut left
};

// At every point of the recorded run: each file of `insieme` holds its old
// bytes or its new bytes, whole (never missing where it was, never cut);
// each file of `brevi` (written and never flushed) is missing or a start of
// its bytes; the set is all old before the run replaces anything and all
// new once the run has ended. Every combination of the set's files is
// counted, those that mix old and new files apart. With `riparti`, the run
// is started again from three states at every point (all unflushed changes
// lost, all kept, every other one) and must say it ended well.
inline Tagli verifica_tagli(
    const platform::MemoryFileSystem& fs, const std::map<std::string, Sostituito>& insieme,
    const std::map<std::string, std::string>& brevi,
    const std::function<void(const std::map<std::string, std::string>&)>& riparti = {}) {
  Tagli t;
  for (std::size_t punto = 0; punto <= fs.recorded_changes(); ++punto) {
    SCOPED_TRACE("power cut after change " + std::to_string(punto) + " of " +
                 std::to_string(fs.recorded_changes()));
    ++t.punti;
    // For each file of the set: can it be old, can it be new.
    std::size_t vecchi = 0, nuovi = 0, entrambi = 0;
    for (const auto& [nome, file] : insieme) {
      bool vecchio = false, nuovo = false;
      for (const auto& contenuto : fs.after_power_cut(punto, nome)) {
        if (contenuto == file.prima) {
          vecchio = true;
        } else if (contenuto == file.dopo) {
          nuovo = true;
        } else {
          ADD_FAILURE() << nome << ": neither its old nor its new bytes, but "
                        << (contenuto ? std::to_string(contenuto->size()) + " bytes" : "missing");
        }
      }
      if (vecchio && nuovo) {
        ++entrambi;
      } else if (nuovo) {
        ++nuovi;
      } else {
        ++vecchi;
      }
    }
    // Every combination: 2 to the number of files that may be either.
    const std::size_t stati = std::size_t{1} << entrambi;
    t.stati += stati;
    // All old, or all new, are two of them at most; the rest mix.
    const std::size_t puri = (nuovi == 0 ? 1 : 0) + (vecchi == 0 ? 1 : 0);
    const std::size_t misti = stati - std::min(stati, puri);
    t.stati_misti += misti;
    t.punti_misti += misti > 0;
    if (punto == 0) {
      EXPECT_EQ(nuovi + entrambi, 0u) << "the run has replaced nothing yet";
    }
    if (punto == fs.recorded_changes()) {
      EXPECT_EQ(vecchi + entrambi, 0u) << "the run has ended";
    }

    for (const auto& [nome, bytes] : brevi) {
      for (const auto& contenuto : fs.after_power_cut(punto, nome)) {
        if (contenuto) {
          EXPECT_EQ(bytes.compare(0, contenuto->size(), *contenuto), 0) << nome;
        }
      }
    }
    if (!riparti) continue;
    for (const auto perdita : {platform::MemoryFileSystem::Loss::all, platform::MemoryFileSystem::Loss::none,
                               platform::MemoryFileSystem::Loss::alternate}) {
      riparti(fs.power_cut_state(punto, perdita));
      ++t.ripartenze;
    }
  }
  return t;
}

}  // namespace scenario::testing
