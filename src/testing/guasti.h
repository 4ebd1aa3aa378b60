// Test support for the fault sweeps: every file operation of a clean run,
// read from the fake file system's log, made to fail in turn; and the check
// that a failed run left every file either as it was or whole and new.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/memory_file_system.h"

namespace scenario::testing {

using Cartella = std::map<std::string, std::string>;

// One operation to fail: the `volta`-th call of its kind, and the file the
// failure's report must name.
struct Guasto {
  platform::MemoryFileSystem::Operation operazione;
  int volta;
  std::string file;
};

inline std::string descrivi(const Guasto& g) {
  return std::string(platform::operation_name(g.operazione)) + " #" + std::to_string(g.volta) + " for " +
         g.file;
}

// Every operation of a clean run, each kind counted in call order.
inline std::vector<Guasto> guasti_di(const std::vector<platform::MemoryFileSystem::Record>& log) {
  std::map<platform::MemoryFileSystem::Operation, int> volte;
  std::vector<Guasto> guasti;
  for (const auto& r : log) guasti.push_back({r.operation, ++volte[r.operation], r.file});
  return guasti;
}

// Every file of `dopo` is one of `iniziale` unchanged or one of `interi`
// (the whole contents a run may leave) whole; nothing of `iniziale` is gone.
inline void solo_file_interi(const Cartella& iniziale, const Cartella& interi, const Cartella& dopo) {
  for (const auto& [file, bytes] : dopo) {
    const auto prima = iniziale.find(file);
    const auto intero = interi.find(file);
    EXPECT_TRUE(prima != iniziale.end() || intero != interi.end()) << "unexpected file left: " << file;
    const bool come_prima = prima != iniziale.end() && prima->second == bytes;
    const bool come_nuovo = intero != interi.end() && intero->second == bytes;
    EXPECT_TRUE(come_prima || come_nuovo) << file << " holds " << bytes.size()
                                          << " bytes that are neither the earlier file nor the whole new one";
  }
  for (const auto& [file, _] : iniziale) EXPECT_EQ(dopo.count(file), 1u) << "deleted: " << file;
}

}  // namespace scenario::testing
