// `scenario confronta`: what two compiled sets differ in, in the author's
// terms (decompile/differenze.h); with --testi, what two pairs of texts
// compile to. Exit 0 when they are the same bytes, 1 when they differ, as
// diff and cmp do.
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "decompile/differenze.h"
#include "model/file_compilati.h"
#include "tool/mostra.h"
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

// A file that must be there, no larger than its kind allows.
std::string leggi(platform::FileSystem& fs, const std::string& percorso, std::size_t limite,
                  const char* cosa) {
  auto bytes = fs.read_at_most(percorso, limite);
  if (!bytes) throw UsoErrato(fmt::format("{} '{}' è più grande di quanto si compila", cosa, percorso));
  return std::move(*bytes);
}

decompile::FileDelSet set_compilato(Contesto& contesto, const OpzioniConfronta& o,
                                    const std::string& cartella) {
  auto& p = contesto.piattaforma;
  auto& fs = p.file_system();
  const auto& n = o.nomi;
  decompile::FileDelSet set;
  set.celle = leggi(fs, p.join(cartella, model::nome_file_celle(n.nome, n.treno)),
                    byte_massimi(TipoFile::celle), "il file delle celle");
  set.stazioni = leggi(fs, p.join(cartella, model::nome_file_stazioni(n.nome, n.treno)),
                       byte_massimi(TipoFile::stazioni), "il file delle stazioni");
  const auto piano = p.join(cartella, model::nome_file_piano(n.nome));
  if (fs.file_exists(piano)) set.piano = leggi(fs, piano, byte_massimi(TipoFile::piano), "il piano");
  return set;
}

// The set two texts compile to, as `scenario compila` would write it.
decompile::FileDelSet set_dei_testi(Contesto& contesto, const OpzioniConfronta& o,
                                    const std::string& cartella) {
  auto& p = contesto.piattaforma;
  auto& fs = p.file_system();
  const auto& n = o.nomi;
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
      contesto.out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
      contesto.out << decompile::in_testo(d) << "\n";
    }
  }
  return a == b ? platform::exit_ok : platform::exit_refused;
}

}  // namespace

Azione registra_confronta(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniConfronta>();
  comando.add_option("A", opzioni->a, "La cartella del primo set")->required();
  comando.add_option("B", opzioni->b, "La cartella del secondo set")->required();
  comando.add_flag("--testi", opzioni->testi,
                   "A e B tengono due testi ciascuna: si confronta quel che compilano");
  comando.add_flag("--senza-piano", opzioni->senza_piano, "Con --testi: compila senza il piano");
  registra_nomi(comando, opzioni->nomi, "Il nome dello scenario nei nomi dei file",
                "Il numero del treno nei nomi dei file");
  comando.add_option("--diagnostica", opzioni->diagnostica, "testo, o json: un oggetto per riga")
      ->check(CLI::IsMember({"testo", "json"}))
      ->capture_default_str();
  comando.footer(
      "Una riga per differenza: celle e oggetti, record delle stazioni e dei cartelli per nome, il blocco "
      "generale per membro, il piano per curva, le dimensioni. Esce con 0 se i set sono gli stessi byte, con "
      "1 "
      "se differiscono.");
  return [opzioni](Contesto& contesto) { return confronta(*opzioni, contesto); };
}

}  // namespace scenario::tool
