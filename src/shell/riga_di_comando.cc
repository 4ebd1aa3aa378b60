#include "shell/riga_di_comando.h"

#include "platform/platform.h"

namespace scenario::shell {

std::unique_ptr<cli::Command> riga_di_comando() {
  auto app = std::make_unique<cli::Command>(
      "genera_scenario",
      cli::testo(
          "Scrive lo scenario predefinito nella cartella che contiene il programma: i due testi di "
          "descrizione, "
          "i tre documenti per il macchinista e i tre file compilati che il simulatore carica.",
          "Writes the built-in scenario into the folder that holds the program: the two description texts, "
          "the three documents for the driver and the three compiled files the simulator loads."),
      std::vector<cli::ExitStatus>{
          {platform::exit_ok,
           cli::testo("la compilazione ha accettato ogni riga", "the compile accepted every line")},
          {platform::exit_refused,
           cli::testo(
               "la compilazione ha rifiutato una riga (il messaggio dice il codice, il suo significato e la "
               "posizione); i file compilati sono scritti lo stesso, se il percorso ha avuto una lunghezza",
               "the compile refused a line (the message tells the code, its meaning and the position); the "
               "compiled files are written all the same, if the route got a length")},
          {platform::exit_error_box,
           cli::testo(
               "un controllo finale non è superato (\" Errore n. 1250\" o \" Errore n. 1251\"): nessun file "
               "compilato scritto",
               "a final check is not passed (\" Errore n. 1250\" or \" Errore n. 1251\"): no compiled file "
               "written")},
          {platform::exit_file_failure,
           cli::testo(
               "un'operazione su un file è fallita (il messaggio dice il file e il motivo), o il programma è "
               "una copia installata",
               "a file operation failed (the message tells the file and the reason), or the program is an "
               "installed copy")},
          {platform::exit_usage,
           cli::testo("uso errato: un argomento che non è --help né --version",
                      "wrong usage: an argument that is neither --help nor --version")}});
  app->footer(cli::testo(
      "Senza argomenti fa il suo lavoro e finisce: mostra \"Attendere\" mentre lavora e, dopo un'esecuzione "
      "pulita, non dice altro. Scrive i testi della linea e del servizio, le note, l'ordine di "
      "rallentamento, "
      "la scheda treno, li compila (cancellando i due testi) e scrive il piano della linea, il file delle "
      "stazioni e il file delle celle. Ogni file è sostituito in modo atomico.\n\n"
      "Lavora sempre nella cartella del programma. Una copia installata (in /usr/bin, /usr/local/bin, /opt, "
      "nella cartella di Windows o in Programmi, o nella cartella bin di un'installazione) non scrive nulla "
      "ed "
      "esce con stato 3: copiarla prima in una cartella propria e avviarla da lì.",
      "Without arguments it does its job and ends: it shows \"Attendere\" (please wait) while it works and, "
      "after a clean run, says nothing else. It writes the route and service texts, the notes, the slowdown "
      "order and the train card, compiles the texts (deleting them) and writes the route plan, the station "
      "file and the cell file. Every file is replaced atomically.\n\nIt always works in the program's "
      "folder. An installed copy (in /usr/bin, /usr/local/bin, /opt, in the Windows folder or in Program "
      "Files, or in the bin folder of an install) writes nothing and ends with status 3: copy it into a "
      "folder of your own first and start it there."));
  return app;
}

std::optional<int> esegui_riga_di_comando(const std::vector<std::string>& args, std::ostream& out,
                                          std::ostream& err) {
  // The run without arguments must not depend on the parser at all.
  if (args.empty()) return std::nullopt;
  const auto app = riga_di_comando();
  if (const auto stato = cli::parse(*app, args, out, err)) return stato;
  // The parser lets "--" through alone; it asks for no job either.
  return cli::usage_error(*app, "argomento inatteso \"" + args.front() + "\"", err);
}

}  // namespace scenario::shell
