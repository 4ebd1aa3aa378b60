// Waits for an author to save a text: the folders of the texts are watched
// through the system's notifications (a file closed after writing, or
// renamed or linked over a text, as editors save), and a save is told once
// the folder has been quiet for a while, so that the few events of one
// save make one compile. Ctrl-C (or SIGTERM) ends the wait too.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace scenario::anteprima {

class OsservaTesti {
 public:
  // Throws platform::FileError when a folder cannot be watched.
  explicit OsservaTesti(const std::vector<std::string>& percorsi);
  ~OsservaTesti();
  OsservaTesti(const OsservaTesti&) = delete;
  OsservaTesti& operator=(const OsservaTesti&) = delete;

  enum class Evento { salvato, interrotto };
  // The next save of a text, told `quiete` after its last event.
  Evento aspetta(std::chrono::milliseconds quiete);

 private:
  struct Osservato {
    int descrittore;
    std::string nome;
  };
  bool riguarda_un_testo(int descrittore, const char* nome) const;
  // Reads the events there are; true when one is about a text.
  bool leggi_eventi();
  int inotify_ = -1;
  std::vector<Osservato> osservati_;
};

}  // namespace scenario::anteprima
