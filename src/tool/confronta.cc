// `scenario confronta`: what two compiled sets differ in, in the author's
// terms (decompile/differenze.h); with --testi, what two pairs of texts
// compile to. Exit 0 when they are the same bytes, 1 when they differ, as
// diff and cmp do.
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/english.h"
#include "decompile/differenze.h"
#include "model/file_compilati.h"
#include "model/limiti_file.h"
#include "model/nomi_scenario.h"
#include "tool/cartella_compilata.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

struct OpzioniConfronta {
  std::string a;
  std::string b;
  bool testi = false;
  bool senza_piano = false;
  Nomi nomi;
  std::string diagnostica = "testo";
};

// The names of the one pair of texts in `cartella`, as the generator names
// them (NOME_linea.txt and NOME_TRENO-.txt), among those the names given
// allow; false when there is none.
bool nomi_dei_testi(Nomi& nomi, const std::string& cartella) {
  const auto file = file_della_cartella(cartella, 10000);
  std::vector<Nomi> coppie;
  for (const auto& l : file) {
    const auto linea = model::nomi_del_testo(l);
    if (linea.genere != model::GenereTesto::linea || (nomi.nome_dato && linea.scenario != nomi.nome))
      continue;
    for (const auto& t : file) {
      const auto servizio = model::nomi_del_testo(t);
      if (servizio.genere != model::GenereTesto::servizio || servizio.scenario != linea.scenario) continue;
      if (!nomi.treno_dato || servizio.treno == nomi.treno)
        coppie.push_back({linea.scenario, servizio.treno});
    }
  }
  if (coppie.size() > 1) {
    throw UsoErrato(
        fmt::format("la cartella '{}' ha più coppie di testi: --nome e --treno dicono quale", cartella));
  }
  if (coppie.empty()) return false;
  nomi.nome = coppie.front().nome;
  nomi.treno = coppie.front().treno;
  return true;
}

// The names for the files of `cartella`: those given, or those of the
// folder's one set (with --testi, its one pair of texts).
Nomi nomi_per(const OpzioniConfronta& o, const std::string& cartella) {
  Nomi nomi = o.nomi;
  if (!(o.testi ? nomi_dei_testi(nomi, cartella) : nomi_dalla_cartella(nomi, cartella))) {
    throw platform::FileError("read", cartella, o.testi ? "nessuna coppia di testi" : "nessun set compilato")
        .mark_not_found();
  }
  return nomi;
}

// A file that must be there, no larger than its kind allows. Found by its
// name, it is read only when it is a file: a FIFO there would wait for ever.
std::string leggi(platform::FileSystem& fs, const std::string& percorso, std::size_t limite,
                  const char* cosa) {
  auto bytes = fs.read_regular_at_most(percorso, limite);
  if (!bytes) throw UsoErrato(fmt::format("{} '{}' è più grande di quanto si compila", cosa, percorso));
  return std::move(*bytes);
}

decompile::FileDelSet set_compilato(Contesto& contesto, const OpzioniConfronta& o,
                                    const std::string& cartella) {
  auto& p = contesto.piattaforma;
  auto& fs = p.file_system();
  const auto n = nomi_per(o, cartella);
  decompile::FileDelSet set;
  set.celle = leggi(fs, p.join(cartella, model::nome_file_celle(n.nome, n.treno)),
                    model::byte_massimi(model::TipoFile::celle), "il file delle celle");
  set.stazioni = leggi(fs, p.join(cartella, model::nome_file_stazioni(n.nome, n.treno)),
                       model::byte_massimi(model::TipoFile::stazioni), "il file delle stazioni");
  const auto piano = p.join(cartella, model::nome_file_piano(n.nome));
  if (fs.file_exists(piano))
    set.piano = leggi(fs, piano, model::byte_massimi(model::TipoFile::piano), "il piano");
  return set;
}

// The set two texts compile to, as `scenario compila` would write it.
decompile::FileDelSet set_dei_testi(Contesto& contesto, const OpzioniConfronta& o,
                                    const std::string& cartella) {
  auto& p = contesto.piattaforma;
  auto& fs = p.file_system();
  const auto n = nomi_per(o, cartella);
  const auto linea = leggi(fs, p.join(cartella, model::nome_file_linea_txt(n.nome)), platform::largest_text,
                           "il testo della linea");
  const auto servizio = leggi(fs, p.join(cartella, model::nome_file_servizio_txt(n.nome, n.treno)),
                              platform::largest_text, "il testo del servizio");
  auto set = decompile::compila_in_memoria(linea, servizio, !o.senza_piano, n.nome, n.treno);
  if (!set) throw UsoErrato(fmt::format("i testi di '{}' non si compilano in un set", cartella));
  return std::move(*set);
}

int confronta(const OpzioniConfronta& o, Contesto& contesto) {
  const auto leggi_set = [&](const std::string& c) {
    return o.testi ? set_dei_testi(contesto, o, c) : set_compilato(contesto, o, c);
  };
  const auto a = leggi_set(o.a);
  const auto b = leggi_set(o.b);
  const auto differenze = decompile::differenze(a, b);
  for (const auto& d : differenze) {
    if (o.diagnostica == "json") {
      const nlohmann::ordered_json j = {
          {"luogo", d.luogo}, {"cosa", d.cosa}, {"prima", d.prima}, {"dopo", d.dopo}};
      contesto.esatto << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
      contesto.out << decompile::in_testo(d) << "\n";
    }
  }
  return a == b ? platform::exit_ok : platform::exit_refused;
}

}  // namespace

Azione registra_confronta(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniConfronta>();
  comando.add_option("A", opzioni->a, cli::testo("La cartella del primo set", "The folder of the first set"))
      ->required();
  comando
      .add_option("B", opzioni->b, cli::testo("La cartella del secondo set", "The folder of the second set"))
      ->required();
  comando.add_flag("--testi", opzioni->testi,
                   cli::testo("A e B tengono due testi ciascuna: si confronta quel che compilano",
                              "A and B hold two texts each: what they compile to is compared"));
  comando.add_flag(
      "--senza-piano", opzioni->senza_piano,
      cli::testo("Con --testi: compila senza il piano", "With --testi: compiles without the plan"));
  registra_nomi(comando, opzioni->nomi,
                cli::testo("Il nome dello scenario, quando una cartella tiene più set",
                           "The scenario's name, when a folder holds more than one set"),
                cli::testo("Il numero del treno, quando una cartella tiene più set",
                           "The train number, when a folder holds more than one set"));
  comando
      .add_option(
          "--diagnostica", opzioni->diagnostica,
          cli::testo("testo, o json: un oggetto per riga", "testo (text), or json: one object a line"))
      ->capture_default_str()
      ->transform(CLI::IsMember({"testo", "json"}, CLI::ignore_case));
  comando.footer(cli::testo(
      "Una riga per differenza: celle e oggetti, record delle stazioni e dei cartelli per nome, il blocco "
      "generale per membro, il piano per curva, le dimensioni. Esce con 0 se i set sono gli stessi byte, con "
      "1 se differiscono.",
      "One line a difference: cells and objects, station and sign records by name, the general block by "
      "member, the plan by curve, the sizes. Exits with 0 when the sets are the same bytes, with 1 when "
      "they differ."));
  return [opzioni](Contesto& contesto) { return confronta(*opzioni, contesto); };
}

}  // namespace scenario::tool
