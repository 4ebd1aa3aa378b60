// `scenario lsp`: the language server on a pair of streams. A thread reads
// the frames as they arrive, so the server can wait for the next message and
// for the moment the diagnostics are due at the same time.
#pragma once

#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "lsp/lsp_server.h"
#include "platform/file_system.h"

namespace scenario::tool::lsp {

// Serves one editor until "exit" or the end of the input; returns the exit
// status. Messages already waiting are handled before a compile, so a burst
// of edits is compiled once. With `attendi_ingresso` the function returns
// only once the reader has reached the end of the input (tests, whose
// streams must outlive the reader); without, a reader still waiting on an
// input that stays open is left to the end of the process.
// `anteprime`, when given, starts the live previews the editor asks for.
int servi(std::istream& ingresso, std::ostream& uscita, Disco& disco, const OpzioniServer& opzioni,
          bool attendi_ingresso, Anteprime* anteprime = nullptr);

// Live previews as processes of their own (the program `vedi --segui`
// becomes), each until the server ends.
class AnteprimeNative : public Anteprime {
 public:
  explicit AnteprimeNative(std::string programma) : programma_(std::move(programma)) {}
  ~AnteprimeNative() override;
  std::optional<std::string> avvia(const std::string& linea, const std::string& servizio,
                                   const std::string& scenario, const std::string& treno,
                                   std::string& errore) override;

 private:
  struct Avviata {
    int processo;
    std::string indirizzo;
  };
  std::string programma_;
  std::map<std::pair<std::string, std::string>, Avviata> avviate_;
};

// The disk through the platform's file system; folders are listed directly.
class DiscoNativo : public Disco {
 public:
  explicit DiscoNativo(platform::FileSystem& fs) : fs_(fs) {}
  std::optional<std::string> leggi(const std::string& percorso) override;
  std::vector<std::string> nomi(const std::string& cartella) override;

 private:
  platform::FileSystem& fs_;
};

}  // namespace scenario::tool::lsp
