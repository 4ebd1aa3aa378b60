#include "shell/riga_di_comando.h"

#include "platform/platform.h"

namespace scenario::shell {

std::unique_ptr<cli::Command> riga_di_comando() {
  auto app = std::make_unique<cli::Command>(
      "genera_scenario",
      "Scrive lo scenario predefinito nella cartella che contiene il programma: i due testi di descrizione, "
      "i tre documenti per il macchinista e i tre file compilati che il simulatore carica.",
      std::vector<cli::ExitStatus>{
          {platform::exit_ok, "la compilazione ha accettato ogni riga"},
          {platform::exit_refused,
           "la compilazione ha rifiutato una riga (il messaggio dice il codice, il suo significato e la "
           "posizione); i file compilati sono scritti lo stesso, se il percorso ha avuto una lunghezza"},
          {platform::exit_error_box,
           "un controllo finale non è superato (\" Errore n. 1250\" o \" Errore n. 1251\"): nessun file "
           "compilato scritto"},
          {platform::exit_file_failure,
           "un'operazione su un file è fallita (il messaggio dice il file e il motivo), o il programma è "
           "una copia installata"},
          {platform::exit_usage, "uso errato: un argomento che non è --help né --version"}});
  app->footer(
      "Senza argomenti fa il suo lavoro e finisce: mostra \"Attendere\" mentre lavora e, dopo un'esecuzione "
      "pulita, non dice altro. Scrive i testi della linea e del servizio, le note, l'ordine di "
      "rallentamento, "
      "la scheda treno, li compila (cancellando i due testi) e scrive il piano della linea, il file delle "
      "stazioni e il file delle celle. Ogni file è sostituito in modo atomico.\n\n"
      "Lavora sempre nella cartella del programma. Una copia installata (in /usr/bin, /usr/local/bin, /opt, "
      "nella cartella di Windows o in Programmi, o nella cartella bin di un'installazione) non scrive nulla "
      "ed "
      "esce con stato 3: copiarla prima in una cartella propria e avviarla da lì.");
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
