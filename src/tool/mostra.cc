#include "tool/mostra.h"

#include <map>
#include <memory>

#include <fmt/format.h>

#include "json/formato_json.h"
#include "model/limiti_file.h"
#include "textio/cp1252.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

using model::Cella;
using model::RecordStazione;

// Where the author wrote the object of a cell, for the people who read
// the cells: the position of a point object, the start of the slowdown a
// warning board belongs to, the end of a station's zone.
std::string posizione_autore(std::size_t indice, const Cella& c) {
  if (const auto p = posizione_scritta(indice, c)) return fmt::format(", scritto a {} m", *p);
  const auto o = oggetto_in_json(indice, c);
  if (o.contains("inizio_rallentamento")) {
    return fmt::format(", rallentamento scritto a {} m", o["inizio_rallentamento"].get<std::int64_t>());
  }
  if (o.contains("fine_stazione")) {
    return fmt::format(", zona della stazione fino a {} m", o["fine_stazione"].get<std::int64_t>());
  }
  return "";
}

std::string riga_oggetto(std::size_t indice, const Cella& c) {
  const char* nome = model::nome_tipo_cella(c.tipo_cella);
  return fmt::format(
      "  cella {:>5} ({:>7} m{}): {} (tipo_cella {}), valore_1 {}, valore_2 {}, valore_3 {}, valore_4 {}, "
      "tempo_segnale {}, ripetizione {}\n",
      indice, indice * 50, posizione_autore(indice, c), nome ? nome : "tipo sconosciuto", c.tipo_cella,
      c.valore_1, c.valore_2, c.valore_3, c.valore_4, c.tempo_segnale, c.ripetizione);
}

// The values a cell without an object still holds; cell 1's stamp and
// code are told on their own.
std::string valori_senza_oggetto(std::size_t indice, const Cella& c) {
  std::string t;
  const auto metti = [&](const char* nome, std::int64_t v) {
    if (v != 0) t += fmt::format("{}{} {}", t.empty() ? "" : ", ", nome, v);
  };
  if (indice != 1) {
    metti("valore_1", c.valore_1);
    metti("valore_2", c.valore_2);
  }
  metti("valore_3", c.valore_3);
  metti("valore_4", c.valore_4);
  metti("tempo_segnale", c.tempo_segnale);
  return t;
}

struct Profilo {
  const char* nome;
  std::uint8_t Cella::*membro;
  std::string (*leggibile)(int valore);
};

const Profilo profili[] = {
    {"tipo_montagna", &Cella::tipo_montagna, [](int) { return std::string(); }},
    {"limite_velocita", &Cella::limite_velocita, [](int v) { return fmt::format(" ({} km/h)", v * 5); }},
    {"valore_pendenza", &Cella::valore_pendenza,
     [](int v) { return fmt::format(" (pendenza {})", v - 100); }},
    {"coeff_aderenza", &Cella::coeff_aderenza, [](int) { return std::string(); }},
};

// Runs of equal values of one profile member, one line each.
void righe_profilo(std::ostream& out, const std::vector<Cella>& celle, const Profilo& profilo) {
  out << fmt::format("{}:\n", profilo.nome);
  std::size_t inizio = 0;
  for (std::size_t i = 1; i <= celle.size() && out; ++i) {
    const int valore = celle[inizio].*profilo.membro;
    if (i < celle.size() && celle[i].*profilo.membro == valore) continue;
    out << fmt::format("  celle {:<9} ({:>13} m): {}{}\n", fmt::format("{}-{}", inizio, i - 1),
                       fmt::format("{}-{}", inizio * 50, (i - 1) * 50), valore, profilo.leggibile(valore));
    inizio = i;
  }
}

bool vuoto(const RecordStazione& r) { return r == RecordStazione{}; }

bool solo_testo(const RecordStazione& r) {
  RecordStazione senza_testo = r;
  senza_testo.nome_stazione.clear();
  return vuoto(senza_testo) && !r.nome_stazione.empty();
}

std::string testo_leggibile(const RecordStazione& r) { return textio::from_cp1252(r.nome_stazione); }

std::string riga_stazione(std::size_t numero, const RecordStazione& r) {
  return fmt::format(
      "  record {:>2}: \"{}\": tipo_stazione {}, inizio_stazione {}, fine_stazione {}, posizione_stazione "
      "{}, "
      "opzione_a {}, opzione_b {}, opzione_c {}, terna_a1 {}, terna_a2 {}, terna_a3 {}, terna_b1 {}, "
      "terna_b2 {}, terna_b3 {}, sosta {}, orario {} ({:02}:{:02}:{:02})\n",
      numero, testo_leggibile(r), r.tipo_stazione, r.inizio_stazione, r.fine_stazione, r.posizione_stazione,
      r.opzione_a, r.opzione_b, r.opzione_c, r.terna_a1, r.terna_a2, r.terna_a3, r.terna_b1, r.terna_b2,
      r.terna_b3, r.sosta, r.orario, r.orario / 3600, r.orario / 60 % 60, r.orario % 60);
}

// "0, 9-77": a list of numbers with runs joined.
std::string intervalli(const std::vector<std::size_t>& numeri) {
  std::string testo;
  for (std::size_t i = 0; i < numeri.size();) {
    std::size_t j = i;
    while (j + 1 < numeri.size() && numeri[j + 1] == numeri[j] + 1) ++j;
    if (!testo.empty()) testo += ", ";
    testo += i == j ? fmt::format("{}", numeri[i]) : fmt::format("{}-{}", numeri[i], numeri[j]);
    i = j + 1;
  }
  return testo.empty() ? "nessuno" : testo;
}

const char* nome_tag(std::uint16_t tag) {
  switch (tag) {
    case 0: return "vuoto";
    case 2: return "intero";
    case 5: return "reale";
    default: return "sconosciuto";
  }
}

// Runs of one tag, one line each, with the first and last value of the run.
void righe_tag(std::ostream& out, model::VistaPiano::Cursore riga) {
  const auto una_corsa = [&](std::size_t inizio, std::size_t fine, const model::ElementoPiano& primo,
                             const model::ElementoPiano& ultimo) {
    out << fmt::format("  metri {:<13}: {} (tag {})", fmt::format("{}-{}", inizio, fine), nome_tag(primo.tag),
                       primo.tag);
    if (primo.tag != 0) out << fmt::format(", da {} a {}", primo.valore, ultimo.valore);
    out << "\n";
  };
  if (riga.finito()) return;
  std::size_t inizio = 0;
  std::size_t metro = 0;
  model::ElementoPiano primo = riga.prossimo();
  model::ElementoPiano ultimo = primo;
  while (!riga.finito() && out) {
    const model::ElementoPiano e = riga.prossimo();
    ++metro;
    if (e.tag != primo.tag) {
      una_corsa(inizio, metro - 1, primo, ultimo);
      inizio = metro;
      primo = e;
    }
    ultimo = e;
  }
  una_corsa(inizio, metro, primo, ultimo);
}

constexpr std::size_t passo_punti = 1000;

}  // namespace

void scrivi_testo_celle(std::ostream& out, const std::vector<Cella>& celle) {
  out << fmt::format("File di celle: {} celle (0-{}), una ogni 50 m\n", celle.size(), celle.size() - 1);
  if (celle.size() > 1) {
    out << fmt::format("\nCella 1: timbro_celle {}, codice_gara_og {}\n", celle[1].valore_1,
                       celle[1].valore_2);
  }
  out << "\nOggetti:\n";
  for (std::size_t i = 0; i < celle.size() && out; ++i) {
    if (celle[i].tipo_cella != model::cella_vuota) out << riga_oggetto(i, celle[i]);
  }
  out << "\nRipetizioni in celle senza oggetto:\n";
  for (std::size_t i = 0; i < celle.size() && out; ++i) {
    const auto& c = celle[i];
    if (c.tipo_cella == model::cella_vuota && c.ripetizione != 0) {
      out << fmt::format("  cella {:>5} ({:>7} m): ripetizione {}\n", i, i * 50, c.ripetizione);
    }
  }
  // A compile leaves none: a file that has them was changed.
  bool intestato = false;
  for (std::size_t i = 0; i < celle.size() && out; ++i) {
    if (celle[i].tipo_cella != model::cella_vuota) continue;
    const std::string valori = valori_senza_oggetto(i, celle[i]);
    if (valori.empty()) continue;
    if (!intestato) out << "\nValori in celle senza oggetto:\n";
    intestato = true;
    out << fmt::format("  cella {:>5} ({:>7} m): {}\n", i, i * 50, valori);
  }
  for (const auto& profilo : profili) {
    out << "\n";
    righe_profilo(out, celle, profilo);
  }
}

void scrivi_testo_stazioni(std::ostream& out, const model::TabellaStazioni& stazioni) {
  // Stations first, then the signs: one pass over the records for each.
  const auto elenco = [&](bool cartelli) {
    for (std::size_t i = 0; i < model::record_progressiva_tre && out; ++i) {
      const auto& r = stazioni[i];
      if (vuoto(r) || solo_testo(r) != cartelli) continue;
      out << (cartelli ? fmt::format("  record {:>2}: \"{}\"\n", i, testo_leggibile(r))
                       : riga_stazione(i, r));
    }
  };
  out << "File delle stazioni: 87 record\n\nStazioni:\n";
  elenco(false);
  out << "\nCartelli:\n";
  elenco(true);
  out << "\nBlocco generale (record 81-86):\n";
  // By meaning, as the JSON nests it: a group's values on one line.
  const auto blocco = blocco_generale_in_json(stazioni);
  int record_corrente = 0;
  const char* gruppo_corrente = nullptr;
  for (const auto& m : membri_generali()) {
    if (m.record != record_corrente) {
      record_corrente = m.record;
      out << fmt::format("  record {}:\n", m.record);
    }
    if (m.gruppo && gruppo_corrente && std::string_view(m.gruppo) == gruppo_corrente) continue;
    gruppo_corrente = m.gruppo;
    if (!m.gruppo) {
      const auto& v = blocco[m.nome];
      out << fmt::format("    {:<27} {}\n", m.nome,
                         v.is_string() ? "\"" + v.get<std::string>() + "\"" : v.dump());
      continue;
    }
    std::string valori;
    for (const auto& [nome, v] : blocco[m.gruppo].items()) {
      valori += fmt::format("{}{} {}", valori.empty() ? "" : ", ", nome, v.dump());
    }
    out << fmt::format("    {:<27} {}\n", m.gruppo, valori);
  }
  std::vector<std::size_t> vuoti;
  for (std::size_t i = 0; i < model::record_progressiva_tre; ++i) {
    if (vuoto(stazioni[i])) vuoti.push_back(i);
  }
  out << "\nRecord vuoti: " << intervalli(vuoti) << "\n";
}

void scrivi_testo_piano(std::ostream& out, const model::VistaPiano& piano) {
  const auto metri = piano.metri();
  out << fmt::format("File del piano: due righe di {} metri (0-{})\n", metri, metri - 1);
  out << "\nRiga 0 (coordinata laterale, m):\n";
  righe_tag(out, piano.riga(0));
  out << "\nRiga 1 (coordinata lungo la direzione di partenza, m):\n";
  righe_tag(out, piano.riga(1));
  out << fmt::format("\nPunti ogni {} m (metro: riga 0, riga 1):\n", passo_punti);
  auto r0 = piano.riga(0);
  auto r1 = piano.riga(1);
  for (std::size_t m = 0; !r0.finito() && !r1.finito() && out; ++m) {
    const auto e0 = r0.prossimo();
    const auto e1 = r1.prossimo();
    if (m % passo_punti != 0 || e0.tag == 0 || e1.tag == 0) continue;
    out << fmt::format("  {:>7}: {:.3f}, {:.3f}\n", m, e0.valore, e1.valore);
  }
}

namespace {

struct OpzioniMostra {
  std::string file;
  bool json = false;
  std::string tipo;
};

template <typename T>
int stampa(Contesto& contesto, const std::string& file, const model::Decodifica<T>& decodifica, bool json,
           void (*in_json)(std::ostream&, const T&), void (*in_testo)(std::ostream&, const T&)) {
  if (!decodifica.valore) {
    contesto.err << "scenario mostra: " << file << ": " << decodifica.errore << "\n";
    return platform::exit_refused;
  }
  (json ? in_json : in_testo)(contesto.out, *decodifica.valore);
  return platform::exit_ok;
}

int mostra(const OpzioniMostra& o, Contesto& contesto) {
  static const std::map<std::string, model::TipoFile> tipi = {{"celle", model::TipoFile::celle},
                                                              {"stazioni", model::TipoFile::stazioni},
                                                              {"piano", model::TipoFile::piano}};
  const auto tipo = o.tipo.empty() ? model::tipo_dal_nome(o.file) : std::optional(tipi.at(o.tipo));
  if (!tipo && o.file == "-")
    throw UsoErrato("l'ingresso standard non ha un nome che dica il tipo: manca --tipo");
  if (!tipo) {
    throw UsoErrato(o.file + ": il nome non dice il tipo (atteso .sim, _linea.dat o .dat)");
  }
  const auto bytes = leggi_ingresso(contesto.piattaforma.file_system(), o.file, model::byte_massimi(*tipo));
  if (!bytes) {
    contesto.err << "scenario mostra: " << o.file << ": " << model::troppo_grande(*tipo) << "\n";
    return platform::exit_refused;
  }
  switch (*tipo) {
    case model::TipoFile::celle:
      return stampa(contesto, o.file, model::decodifica_celle(*bytes), o.json, scrivi_json_celle,
                    scrivi_testo_celle);
    case model::TipoFile::stazioni:
      return stampa(contesto, o.file, model::decodifica_stazioni(*bytes), o.json, scrivi_json_stazioni,
                    scrivi_testo_stazioni);
    case model::TipoFile::piano:
      return stampa(contesto, o.file, model::vista_piano(*bytes), o.json, scrivi_json_piano,
                    scrivi_testo_piano);
  }
  return platform::exit_usage;
}

}  // namespace

Azione registra_mostra(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniMostra>();
  comando
      .add_option("FILE", opzioni->file,
                  cli::testo("Il file compilato da decodificare ('-': l'ingresso standard, con --tipo)",
                             "The compiled file to decode ('-': standard input, with --tipo)"))
      ->required();
  comando.add_flag("--json", opzioni->json,
                   cli::testo("Scrive tutti i valori in JSON, esatti, per gli script",
                              "Writes every value in JSON, exactly, for scripts"));
  comando
      .add_option("--tipo", opzioni->tipo,
                  cli::testo("Il tipo del file, quando il nome non lo dice",
                             "The file's kind, when its name does not tell it"))
      ->check(CLI::IsMember({"celle", "stazioni", "piano"}));
  comando.footer(cli::testo(
      "Il tipo viene dal nome: .sim le stazioni, _linea.dat il piano, ogni altro .dat le celle.",
      "The kind comes from the name: .sim the stations, _linea.dat the plan, any other .dat the cells."));
  return [opzioni](Contesto& contesto) { return mostra(*opzioni, contesto); };
}

}  // namespace scenario::tool
