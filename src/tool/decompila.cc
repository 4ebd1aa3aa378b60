// `scenario decompila`: a compiled set back to the two texts an author
// edits (decompile/decompila.h). The texts are written only when their
// compile gives back every byte of the set; otherwise the command names the
// place no text gives and writes nothing.
#include <memory>

#include <fmt/format.h>

#include "cli/english.h"
#include "decompile/decompila.h"
#include "model/codici_errore.h"
#include "model/file_compilati.h"
#include "model/limiti_file.h"
#include "platform/visible_text.h"
#include "textio/cp1252.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

struct OpzioniDecompila {
  std::string cartella;
  std::string uscita;
  Nomi nomi;
  bool senza_piano = false;
};

// A compiled file of the set, no larger than its kind allows; nullopt when
// it is missing.
std::optional<std::string> leggi(platform::FileSystem& fs, const std::string& percorso,
                                 model::TipoFile tipo) {
  try {
    // Found by its name: read only when it is a file (a FIFO would wait).
    auto bytes = fs.read_regular_at_most(percorso, model::byte_massimi(tipo));
    if (!bytes) throw UsoErrato(percorso + ": " + model::troppo_grande(tipo));
    return bytes;
  } catch (const platform::FileError& errore) {
    if (!errore.not_found()) throw;
    return std::nullopt;
  }
}

std::string tra_apici(const std::string& testo) {
  std::string t = "'";
  for (const char c : testo) t += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return t + "'";
}

int decompila(OpzioniDecompila& o, Contesto& contesto) {
  auto& piattaforma = contesto.piattaforma;
  auto& fs = piattaforma.file_system();
  if (!nomi_dalla_cartella(o.nomi, o.cartella)) {
    if (fs.kind(o.cartella) == platform::FileKind::missing)
      throw platform::FileError("read", o.cartella, "la cartella non c'è").mark_not_found();
    contesto.err << "scenario decompila: " << platform::visible(o.cartella)
                 << ": nessun set compilato (un file delle stazioni e un file delle celle con i nomi che dà "
                 << "il generatore)\n";
    return platform::exit_refused;
  }
  const auto& n = o.nomi;
  const std::string file_celle = piattaforma.join(o.cartella, model::nome_file_celle(n.nome, n.treno));
  const std::string file_stazioni = piattaforma.join(o.cartella, model::nome_file_stazioni(n.nome, n.treno));
  const std::string file_piano = piattaforma.join(o.cartella, model::nome_file_piano(n.nome));
  const std::string linea = piattaforma.join(o.uscita, model::nome_file_linea_txt(n.nome));
  const std::string servizio = piattaforma.join(o.uscita, model::nome_file_servizio_txt(n.nome, n.treno));
  verifica_uscite(fs,
                  {{file_celle, "il file delle celle"},
                   {file_stazioni, "il file delle stazioni"},
                   {file_piano, "il piano"}},
                  {{linea, "il testo della linea"}, {servizio, "il testo del servizio"}});

  const auto celle = leggi(fs, file_celle, model::TipoFile::celle);
  const auto stazioni = leggi(fs, file_stazioni, model::TipoFile::stazioni);
  const auto piano = o.senza_piano ? std::nullopt : leggi(fs, file_piano, model::TipoFile::piano);
  for (const auto& [bytes, percorso] :
       {std::pair{&celle, &file_celle}, std::pair{&stazioni, &file_stazioni}}) {
    if (!*bytes) {
      contesto.err << "scenario decompila: " << platform::visible(*percorso) << ": manca\n";
      return platform::exit_refused;
    }
  }
  const decompile::SetCompilato set{
      *celle, *stazioni, piano ? std::optional<std::string_view>(*piano) : std::nullopt, n.nome, n.treno};
  const auto esito = decompile::decompila(set);
  if (!esito.testi) {
    contesto.err << "scenario decompila: " << platform::visible(o.cartella) << ": " << esito.rifiuto->luogo
                 << ": " << esito.rifiuto->motivo << ": nessun testo lo dà, nulla è scritto\n";
    return platform::exit_refused;
  }
  const auto& testi = *esito.testi;
  fs.make_folder(o.uscita);
  platform::replace_files(fs, {{linea, [&](platform::ByteSink& out) { out.append(testi.linea); }},
                               {servizio, [&](platform::ByteSink& out) { out.append(testi.servizio); }}});
  for (const auto& scelta : testi.scelte) contesto.out << "scelta: " << scelta << "\n";
  if (testi.codice_errore != 0) {
    const char* significato = model::significato_codice(testi.codice_errore);
    contesto.out
        << "il set viene da una compilazione rifiutata: i testi si fermano allo stesso punto e danno il "
        << "codice " << testi.codice_errore << (significato ? std::string(" (") + significato + ")" : "")
        << "\n";
  }
  contesto.out << "scritto: " << platform::visible(linea) << "\n"
               << "scritto: " << platform::visible(servizio) << "\n"
               << "li compila nello stesso set: scenario compila --linea " << tra_apici(linea)
               << " --servizio " << tra_apici(servizio) << " --nome " << tra_apici(n.nome) << " --treno "
               << tra_apici(n.treno) << (testi.con_piano ? "" : " --senza-piano") << " --uscita CARTELLA\n";
  return platform::exit_ok;
}

}  // namespace

Azione registra_decompila(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniDecompila>();
  comando
      .add_option("CARTELLA", opzioni->cartella,
                  cli::testo("La cartella del set compilato", "The folder of the compiled set"))
      ->required();
  comando
      .add_option("-o,--uscita", opzioni->uscita,
                  cli::testo("La cartella dei due testi (creata se manca)",
                             "The folder of the two texts (made when missing)"))
      ->required()
      ->check(verifica_percorso);
  registra_nomi(comando, opzioni->nomi,
                cli::testo("Il nome dello scenario, quando la cartella tiene più set",
                           "The scenario's name, when the folder holds more than one set"),
                cli::testo("Il numero del treno, quando la cartella tiene più set",
                           "The train number, when the folder holds more than one set"));
  comando.add_flag("--senza-piano", opzioni->senza_piano,
                   cli::testo("Non legge il piano della cartella: testi da compilare senza il piano",
                              "Does not read the folder's plan: texts to compile without the plan"));
  comando.footer(cli::testo(
      "I testi sono scritti solo se la loro compilazione ridà ogni byte del set; altrimenti il comando dice "
      "quale cella, record, metro del piano o byte nessun testo può dare, ed esce con 1 senza scrivere "
      "nulla. Senza il piano nella cartella i testi si compilano con --senza-piano.",
      "The texts are written only when their compile gives back every byte of the set; otherwise the "
      "command says which cell, record, plan metre or byte no text can give, and exits with 1 writing "
      "nothing. Without the plan in the folder the texts compile with --senza-piano."));
  return [opzioni](Contesto& contesto) { return decompila(*opzioni, contesto); };
}

}  // namespace scenario::tool
