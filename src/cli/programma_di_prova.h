// Test support: a small program with every shape the command-line code
// meets: a required subcommand, a subcommand with its own subcommands, a
// positional argument, a flag, a value from a set, a default, a folder, a
// hidden option and a hidden subcommand, an option group, checks of our own.
#pragma once

#include <memory>
#include <string>

#include "cli/command.h"

namespace scenario::cli {

struct ProgrammaDiProva {
  std::string file;
  bool json = false;
  std::string tipo;
  int numero = 3;
  std::string cartella;
  std::string segreto;
  std::string nome;
  bool primo = false;
  bool secondo = false;
  bool terzo = false;
  std::string dove;
  std::unique_ptr<Command> app;

  ProgrammaDiProva() {
    app = std::make_unique<Command>(
        "prova",
        "Un programma di prova, con una descrizione lunga abbastanza da andare a capo sulla seconda riga.",
        std::vector<ExitStatus>{{0, "riuscito"}, {64, "uso errato"}});
    app->require_subcommand(1);

    Command* leggi =
        app->add_command("leggi", "Legge un file",
                         {{0, "letto"},
                          {1,
                           "rifiutato, con il messaggio \" Errore n. 1250\" che non va mai a capo "
                           "per quanto lunga sia la riga"},
                          {64, "uso errato"}});
    leggi->add_option("FILE", file, "Il file da leggere")->required();
    leggi->add_flag("--json", json, "Scrive in JSON");
    leggi->add_option("--tipo", tipo, "Il tipo del file")
        ->check(CLI::IsMember({"celle", "stazioni", "piano"}));
    leggi->add_option("-n,--numero", numero, "Quante volte")->capture_default_str();
    leggi->add_option("--nome", nome, "Un nome senza barre")->check([](const std::string& valore) {
      return valore.find('/') == std::string::npos ? std::string() : std::string("contiene una barra");
    });
    leggi->add_option("--segreto", segreto, "Mai mostrata")->group("");
    leggi->add_option("--cartella", cartella, "Dove scrivere")->type_name("CARTELLA")->group("Uscita");
    CLI::Option* primo_opt = leggi->add_flag("--primo", primo, "Il primo")->group("Uscita");
    leggi->add_flag("--secondo", secondo, "Il secondo")->group("Uscita")->excludes(primo_opt);
    leggi->add_flag("--terzo", terzo, "Il terzo")->group("Uscita")->needs(primo_opt);
    leggi->footer("Una nota sul comando.\n\nE un secondo paragrafo.");

    Command* gruppo = app->add_command("gruppo", "Comandi annidati", {{0, "fatto"}, {64, "uso errato"}});
    Command* dentro =
        gruppo->add_command("dentro", "Il comando più interno", {{0, "fatto"}, {64, "uso errato"}});
    dentro->add_option("--dove", dove, "La cartella")->type_name("CARTELLA")->required();

    app->add_command("nascosto", "Mai mostrato", {{0, "fatto"}})->group("");
  }
};

}  // namespace scenario::cli
