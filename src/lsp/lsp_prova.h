// Test support for the language server: a disk held in memory.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lsp/lsp_server.h"
#include "lsp/lsp_testi.h"

namespace scenario::tool::lsp {

class DiscoInMemoria : public Disco {
 public:
  std::optional<std::string> leggi(const std::string& percorso) override {
    const auto it = file.find(percorso);
    if (it == file.end()) return std::nullopt;
    return it->second;
  }
  std::vector<std::string> nomi(const std::string& cartella) override {
    std::vector<std::string> n;
    for (const auto& [percorso, byte] : file) {
      const auto [in, nome] = dividi_percorso(percorso);
      if (in == cartella) n.push_back(nome);
    }
    return n;
  }

  std::map<std::string, std::string> file;  // bytes by path
};

}  // namespace scenario::tool::lsp
