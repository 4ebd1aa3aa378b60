#include "tool/mostra.h"

#include <map>
#include <memory>

#include <fmt/format.h>

#include "textio/cp1252.h"
#include "tool/formato_json.h"
#include "tool/sottocomandi.h"

namespace scenario::tool {
namespace {

using model::Cella;
using model::RecordStazione;

bool finisce_con(const std::string& testo, std::string_view fine) {
  return testo.size() >= fine.size() && testo.compare(testo.size() - fine.size(), fine.size(), fine) == 0;
}

// A cell that holds anything besides its profile values.
bool ha_oggetto(const Cella& c) {
  return c.tipo_cella != 0 || c.valore_1 != 0 || c.valore_2 != 0 || c.valore_3 != 0 || c.valore_4 != 0 ||
         c.tempo_segnale != 0 || c.ripetizione != 0;
}

std::string riga_oggetto(std::size_t indice, const Cella& c) {
  const char* nome = model::nome_tipo_cella(c.tipo_cella);
  return fmt::format(
      "  cella {:>5} ({:>7} m): {} (tipo_cella {}), valore_1 {}, valore_2 {}, valore_3 {}, valore_4 {}, "
      "tempo_segnale {}, ripetizione {}\n",
      indice, indice * 50, nome ? nome : "tipo sconosciuto", c.tipo_cella, c.valore_1, c.valore_2, c.valore_3,
      c.valore_4, c.tempo_segnale, c.ripetizione);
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
std::string righe_profilo(const std::vector<Cella>& celle, const Profilo& profilo) {
  std::string testo = fmt::format("{}:\n", profilo.nome);
  std::size_t inizio = 0;
  for (std::size_t i = 1; i <= celle.size(); ++i) {
    const int valore = celle[inizio].*profilo.membro;
    if (i < celle.size() && celle[i].*profilo.membro == valore) continue;
    testo += fmt::format("  celle {:<9} ({:>13} m): {}{}\n", fmt::format("{}-{}", inizio, i - 1),
                         fmt::format("{}-{}", inizio * 50, (i - 1) * 50), valore, profilo.leggibile(valore));
    inizio = i;
  }
  return testo;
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

std::string righe_tag(const std::vector<model::ElementoPiano>& riga) {
  std::string testo;
  std::size_t inizio = 0;
  for (std::size_t i = 1; i <= riga.size(); ++i) {
    if (i < riga.size() && riga[i].tag == riga[inizio].tag) continue;
    testo += fmt::format("  metri {:<13}: {} (tag {})", fmt::format("{}-{}", inizio, i - 1),
                         nome_tag(riga[inizio].tag), riga[inizio].tag);
    if (riga[inizio].tag != 0) testo += fmt::format(", da {} a {}", riga[inizio].valore, riga[i - 1].valore);
    testo += "\n";
    inizio = i;
  }
  return testo;
}

constexpr std::size_t passo_punti = 1000;

}  // namespace

std::optional<TipoFile> tipo_dal_nome(const std::string& percorso) {
  if (finisce_con(percorso, ".sim")) return TipoFile::stazioni;
  if (finisce_con(percorso, "_linea.dat")) return TipoFile::piano;
  if (finisce_con(percorso, ".dat")) return TipoFile::celle;
  return std::nullopt;
}

std::string testo_celle(const std::vector<Cella>& celle) {
  std::string testo = fmt::format("File di celle: {} celle (0-{}), una ogni 50 m\n\nOggetti:\n", celle.size(),
                                  celle.size() - 1);
  for (std::size_t i = 0; i < celle.size(); ++i) {
    if (ha_oggetto(celle[i])) testo += riga_oggetto(i, celle[i]);
  }
  for (const auto& profilo : profili) testo += "\n" + righe_profilo(celle, profilo);
  return testo;
}

std::string testo_stazioni(const model::TabellaStazioni& stazioni) {
  std::string elenco_stazioni, elenco_cartelli, altri;
  std::vector<std::size_t> vuoti;
  for (std::size_t i = 0; i < model::record_progressiva_tre; ++i) {
    const auto& r = stazioni[i];
    if (vuoto(r)) {
      vuoti.push_back(i);
    } else if (solo_testo(r)) {
      elenco_cartelli += fmt::format("  record {:>2}: \"{}\"\n", i, testo_leggibile(r));
    } else {
      elenco_stazioni += riga_stazione(i, r);
    }
  }
  std::string testo = "File delle stazioni: 87 record\n\nStazioni:\n" + elenco_stazioni + "\nCartelli:\n" +
                      elenco_cartelli + "\nBlocco generale (record 81-86):\n";
  int record_corrente = 0;
  for (const auto& m : membri_generali()) {
    if (m.record != record_corrente) {
      record_corrente = m.record;
      testo += fmt::format("  record {}:\n", m.record);
    }
    testo += fmt::format("    {:<27} {}\n", m.nome, m.valore(stazioni[static_cast<std::size_t>(m.record)]));
    if (m.nome == std::string_view("codice_gara_st")) {
      testo += fmt::format("    {:<27} \"{}\"\n", "nome_scenario",
                           testo_leggibile(stazioni[model::record_sfondi]));
    }
  }
  testo +=
      fmt::format("    {:<27} \"{}\"\n", "numero_treno", testo_leggibile(stazioni[model::record_servizio]));
  testo += "\nRecord vuoti: " + intervalli(vuoti) + "\n";
  return testo;
}

std::string testo_piano(const model::PianoDecodificato& piano) {
  const auto& r0 = piano.righe[0];
  const auto& r1 = piano.righe[1];
  std::string testo = fmt::format("File del piano: due righe di {} metri (0-{})\n", r0.size(), r0.size() - 1);
  testo += "\nRiga 0 (coordinata laterale, m):\n" + righe_tag(r0);
  testo += "\nRiga 1 (coordinata lungo la direzione di partenza, m):\n" + righe_tag(r1);
  testo += fmt::format("\nPunti ogni {} m (metro: riga 0, riga 1):\n", passo_punti);
  for (std::size_t m = 0; m < r0.size() && m < r1.size(); m += passo_punti) {
    if (r0[m].tag == 0 || r1[m].tag == 0) continue;
    testo += fmt::format("  {:>7}: {:.3f}, {:.3f}\n", m, r0[m].valore, r1[m].valore);
  }
  return testo;
}

namespace {

struct OpzioniMostra {
  std::string file;
  bool json = false;
  std::string tipo;
};

template <typename T>
int stampa(Contesto& contesto, const std::string& file, const model::Decodifica<T>& decodifica, bool json,
           nlohmann::ordered_json (*in_json)(const T&), std::string (*in_testo)(const T&)) {
  if (!decodifica.valore) {
    contesto.err << "scenario mostra: " << file << ": " << decodifica.errore << "\n";
    return platform::exit_refused;
  }
  if (json) {
    contesto.out << in_json(*decodifica.valore).dump(1) << "\n";
  } else {
    contesto.out << in_testo(*decodifica.valore);
  }
  return platform::exit_ok;
}

int mostra(const OpzioniMostra& o, Contesto& contesto) {
  static const std::map<std::string, TipoFile> tipi = {
      {"celle", TipoFile::celle}, {"stazioni", TipoFile::stazioni}, {"piano", TipoFile::piano}};
  const auto tipo = o.tipo.empty() ? tipo_dal_nome(o.file) : std::optional(tipi.at(o.tipo));
  if (!tipo) {
    contesto.err << "scenario mostra: " << o.file
                 << ": il nome non dice il tipo (atteso .sim, _linea.dat o .dat)\n"
                 << "Per l'uso: scenario mostra --help\n";
    return platform::exit_usage;
  }
  std::string bytes;
  try {
    bytes = contesto.piattaforma.file_system().read_file(o.file);
  } catch (const platform::FileError& errore) {
    contesto.err << "scenario mostra: " << platform::describe(errore) << "\n";
    return platform::exit_file_failure;
  }
  switch (*tipo) {
    case TipoFile::celle:
      return stampa(contesto, o.file, model::decodifica_celle(bytes), o.json, celle_in_json, testo_celle);
    case TipoFile::stazioni:
      return stampa(contesto, o.file, model::decodifica_stazioni(bytes), o.json, stazioni_in_json,
                    testo_stazioni);
    case TipoFile::piano:
      return stampa(contesto, o.file, model::decodifica_piano(bytes), o.json, piano_in_json, testo_piano);
  }
  return platform::exit_usage;
}

}  // namespace

Azione registra_mostra(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniMostra>();
  comando.add_option("FILE", opzioni->file, "Il file compilato da decodificare")->required();
  comando.add_flag("--json", opzioni->json, "Scrive tutti i valori in JSON, esatti, per gli script");
  comando.add_option("--tipo", opzioni->tipo, "Il tipo del file, quando il nome non lo dice")
      ->check(CLI::IsMember({"celle", "stazioni", "piano"}));
  comando.footer("Il tipo viene dal nome: .sim le stazioni, _linea.dat il piano, ogni altro .dat le celle.");
  return [opzioni](Contesto& contesto) { return mostra(*opzioni, contesto); };
}

}  // namespace scenario::tool
