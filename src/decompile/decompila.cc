#include "decompile/decompila.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "decompile/ricostruzione.h"
#include "model/aritmetica.h"
#include "model/file_compilati.h"
#include "route/progressive_ordina.h"
#include "textio/cp1252.h"

namespace scenario::decompile {

void rifiuta(std::string luogo, std::string motivo) { throw Rifiuto{{std::move(luogo), std::move(motivo)}}; }
std::string luogo_cella(std::int64_t indice) { return fmt::format("cella {} ({} m)", indice, indice * 50); }
std::string luogo_record(int record) { return fmt::format("record {}", record); }

void Sezione::riga(std::string testo) {
  righe_.push_back(std::move(testo));
  ultima_commento_ = false;
}

void Sezione::commento(std::string testo) {
  // One field: a comma would make the next piece a keyword field.
  for (char& c : testo) {
    if (c == ',' || c == '\r' || c == '\n') c = ';';
  }
  if (ultima_commento_) {
    righe_.back() += "; " + testo;
  } else {
    righe_.push_back("-- " + testo);
  }
  ultima_commento_ = true;
}

void Ricostruzione::scelta(Sezione& sezione, std::string testo) {
  scelte.push_back(testo);
  sezione.commento(std::move(testo));
}

namespace {

using model::RecordStazione;

// Every numeric member but those listed is 0 in record `numero`.
void solo(const Ricostruzione& r, int numero, std::initializer_list<const char*> usati) {
  const auto& rec = r.stazioni[static_cast<std::size_t>(numero)];
  model::membri_numerici_record([&](const char* nome, auto membro) {
    for (const char* u : usati) {
      if (std::string_view(u) == nome) return;
    }
    if (rec.*membro != 0) {
      rifiuta(luogo_record(numero),
              fmt::format("{} {}: nessuna riga scrive questo membro del blocco generale", nome,
                          static_cast<std::int64_t>(rec.*membro)));
    }
  });
}

using Terna = std::array<std::int32_t, 3>;
Terna terna(const RecordStazione& r) { return {r.inizio_stazione, r.fine_stazione, r.posizione_stazione}; }

// The three progressive lines (tre, due, uno) whose ordering gives records
// 81 to 83: each way the entries can have come, tried with the compile's own
// ordering.
std::array<Terna, 3> progressive(const Ricostruzione& r) {
  const std::array<Terna, 3> dopo = {terna(r.stazioni[81]), terna(r.stazioni[82]), terna(r.stazioni[83])};
  std::array<int, 3> ordine = {0, 1, 2};
  do {
    std::array<Terna, 3> prima;
    for (int i = 0; i < 3; ++i) {
      prima[static_cast<std::size_t>(i)] =
          dopo[static_cast<std::size_t>(ordine[static_cast<std::size_t>(i)])];
      auto& t = prima[static_cast<std::size_t>(i)];
      if (t[2] == 1) t[1] = model::a_32(std::int64_t{t[1]} - 100, "progressiva");
    }
    model::DatiScenario prova;
    for (int i = 0; i < 3; ++i) {
      auto& rec = prova.tabella_stazioni[static_cast<std::size_t>(81 + i)];
      const auto& t = prima[static_cast<std::size_t>(i)];
      rec.inizio_stazione = t[0];
      rec.fine_stazione = t[1];
      rec.posizione_stazione = t[2];
    }
    route::progressive_ordina(prova);
    bool uguali = true;
    for (int i = 0; i < 3; ++i)
      uguali = uguali && terna(prova.tabella_stazioni[static_cast<std::size_t>(81 + i)]) ==
                             dopo[static_cast<std::size_t>(i)];
    if (uguali) return prima;
  } while (std::next_permutation(ordine.begin(), ordine.end()));
  rifiuta("record 81",
          "le tre progressive chilometriche dei record 81-83 non vengono da nessun ordine di tre righe");
}

}  // namespace

namespace {

// Records 0 and 81 to 86 hold only what general lines write.
void solo_il_generale(const Ricostruzione& r) {
  const auto& s = r.stazioni;
  if (!(s[0] == RecordStazione{}))
    rifiuta(luogo_record(0), "il record 0 non è vuoto: nessuna riga lo scrive");
  for (int n = 81; n <= 84; ++n) solo(r, n, {"inizio_stazione", "fine_stazione", "posizione_stazione"});
  solo(r, 85, {"inizio_stazione", "fine_stazione", "posizione_stazione", "terna_a1", "orario"});
  solo(r, 86,
       {"inizio_stazione", "fine_stazione", "posizione_stazione", "terna_a1", "terna_b1", "terna_b2",
        "terna_b3"});
  for (int n = 81; n <= 84; ++n) {
    if (!s[static_cast<std::size_t>(n)].nome_stazione.empty()) {
      rifiuta(luogo_record(n), "un testo che nessuna riga scrive");
    }
  }
}

// The three progressive lines: as read when the compile stopped in the
// general section, which never ordered them, else the lines the ordering
// turns into records 81 to 83. Without a plan to tell, empty cells and
// progressives no ordering gives are such a stop.
std::array<Terna, 3> righe_progressive(Ricostruzione& r) {
  const auto& s = r.stazioni;
  const std::array<Terna, 3> come_lette{terna(s[81]), terna(s[82]), terna(s[83])};
  if (r.fermata == Ricostruzione::Fermata::generale) return come_lette;
  try {
    return progressive(r);
  } catch (const Rifiuto&) {
    const bool vuote = std::all_of(r.celle.begin(), r.celle.end(),
                                   [](const model::Cella& c) { return c == model::Cella{}; });
    if (r.con_piano || !vuote) throw;
    r.fermata = Ricostruzione::Fermata::generale;
    return come_lette;
  }
}

}  // namespace

void ricostruisci_generale(Ricostruzione& r) {
  const auto& s = r.stazioni;
  solo_il_generale(r);
  // A signal-repetition line refused (a value not a multiple of 50, or no
  // count of codes) leaves its two values and no count: the compile stopped
  // there, in the general section.
  const auto& rip = s[model::record_servizio];
  const std::int32_t codici = rip.posizione_stazione;
  const bool ripetizione_rifiutata =
      (codici == 0 && rip.fine_stazione != 0) || rip.inizio_stazione % 50 != 0 || rip.fine_stazione % 50 != 0;
  if (ripetizione_rifiutata) r.fermata = Ricostruzione::Fermata::generale;
  if (!(codici == 4 || codici == 9 || codici == 0)) {
    rifiuta(luogo_record(86), fmt::format("codici_ripetizione {}: una riga dà 4, 9 o 0", codici));
  }

  auto& g = r.generale_linea;
  g.riga(fmt::format("lunghezza percorso, {}", r.lunghezza));
  const auto p = righe_progressive(r);
  const char* nomi[] = {"tre", "due", "uno"};
  for (int i = 2; i >= 0; --i) {
    const auto& t = p[static_cast<std::size_t>(i)];
    g.riga(fmt::format("progressiva chilometrica {}, {}, {}, {}", nomi[i], t[0], t[1], t[2]));
  }
  const auto& sfondi = s[model::record_sfondi];
  g.riga(fmt::format("sfondo uno, {}", sfondi.inizio_stazione));
  g.riga(fmt::format("sfondo due, {}", sfondi.posizione_stazione));
  g.riga(fmt::format("sfondo tre, {}", sfondi.fine_stazione));
  if (ripetizione_rifiutata) {
    // The keyword without its count: refused (3, 4 or 5) once both values are in.
    r.riga_ferma_generale =
        fmt::format("ripetizione segnali codici, {}, {}", rip.inizio_stazione, rip.fine_stazione);
  } else {
    g.riga(fmt::format("ripetizione segnali {} codici, {}, {}", codici == 9 ? 9 : 4, rip.inizio_stazione,
                       rip.fine_stazione));
  }

  const auto& treno = s[model::record_treno];
  auto& gs = r.generale_servizio;
  gs.riga(fmt::format("numero vetture, {}", treno.posizione_stazione));
  gs.riga(fmt::format("percentuale massa frenata, {}", treno.inizio_stazione));
  gs.riga(fmt::format("sabbia, {}", rip.terna_a1));
  gs.riga(fmt::format("orologio, {} {} {}", rip.terna_b1, rip.terna_b2, rip.terna_b3));
}

namespace {

// The running fill of a profile, inverted: for every cell the byte wanted,
// the lines (cell, byte) that leave it there. The fill starts at index 0
// with byte `iniziale` (the gradient's 0 is 100); a line at cell c fills from the running index up to c - 1
// (at least one cell, never N or beyond), the tail up to N - 3.
std::vector<std::pair<std::int64_t, std::uint8_t>> linee_profilo(const std::vector<std::uint8_t>& voluti,
                                                                 std::int64_t n, std::uint8_t iniziale) {
  std::vector<std::pair<std::int64_t, std::uint8_t>> linee;
  std::uint8_t corrente = iniziale;
  const auto valore = [&](std::int64_t c) { return voluti[static_cast<std::size_t>(c)]; };
  for (std::int64_t c = 0; c <= n - 3; ++c) {
    if (valore(c) != corrente) {
      linee.push_back({c, valore(c)});
      corrente = valore(c);
    }
  }
  // Cells N - 2 to N: each further line at N - 2 writes one more of them.
  std::int64_t ultima = -1;
  for (std::int64_t c = n - 2; c <= n; ++c) {
    if (c >= 0 && valore(c) != 0) ultima = c;
  }
  if (ultima >= 0) {
    for (std::int64_t c = n - 2; c <= ultima; ++c) linee.push_back({n - 2, valore(c)});
  }
  return linee;
}

// The same for a compile that stopped in the route text: no tail, the last
// line's fill ends the cells written.
std::vector<std::pair<std::int64_t, std::uint8_t>> linee_profilo_fermato(
    const std::vector<std::uint8_t>& voluti, std::int64_t n, std::uint8_t iniziale) {
  std::vector<std::pair<std::int64_t, std::uint8_t>> linee;
  const auto valore = [&](std::int64_t c) { return voluti[static_cast<std::size_t>(c)]; };
  std::int64_t e = n;
  while (e >= 0 && valore(e) == 0) --e;
  if (e < 0) return linee;
  std::uint8_t corrente = iniziale;
  for (std::int64_t c = 0; c <= std::min(e, n - 3); ++c) {
    if (valore(c) != corrente) {
      linee.push_back({c, valore(c)});
      corrente = valore(c);
    }
  }
  if (e <= n - 3) {
    linee.push_back({e + 1, corrente});
    return linee;
  }
  // Past N - 3 each line at N - 2 writes one more cell.
  for (std::int64_t c = n - 2; c <= e; ++c) linee.push_back({n - 2, valore(c)});
  linee.push_back({n - 2, valore(e)});
  return linee;
}

}  // namespace

void ricostruisci_profili(Ricostruzione& r) {
  const auto n = r.ultima;
  std::vector<std::uint8_t> pendenza;
  for (const auto& c : r.celle) pendenza.push_back(c.valore_pendenza);
  // A gradient line at cell c is written at 50 c: its byte is g + 100.
  const bool fermata = r.fermata == Ricostruzione::Fermata::linea;
  if (fermata) {
    r.scelta(r.pendenze,
             "la compilazione si è fermata nel testo della linea: le pendenze finiscono con "
             "l'ultima riga letta");
  }
  for (const auto& [c, b] :
       fermata ? linee_profilo_fermato(pendenza, n, 100) : linee_profilo(pendenza, n, 100)) {
    r.pendenze.riga(fmt::format("pendenza, {}, {}", 50 * c, static_cast<int>(b) - 100));
  }
}

void ricostruisci_profili_servizio(Ricostruzione& r, bool con_coda) {
  const auto n = r.ultima;
  std::vector<std::uint8_t> limite, aderenza;
  for (const auto& c : r.celle) {
    limite.push_back(c.limite_velocita);
    aderenza.push_back(c.coeff_aderenza);
  }
  // A compile that stopped in the service text filled no tail.
  const auto linee = [&](const std::vector<std::uint8_t>& v) {
    return con_coda ? linee_profilo(v, n, 0) : linee_profilo_fermato(v, n, 0);
  };
  for (const auto& [c, b] : linee(aderenza)) r.aderenze.riga(fmt::format("aderenza, {}, {}", 50 * c, b));
  for (const auto& [c, b] : linee(limite)) r.velocita.riga(fmt::format("velocita, {}, {}", 50 * c, 5 * b));
}

namespace {

// Lines whose value does not fit its width: the read fails and the compile
// leaves through its failure exit (code 25), as a refusal leaves the tables.
constexpr std::string_view riga_ferma_generale = "sfondo uno, 99999999999";
constexpr std::string_view riga_ferma_linea = "pendenza, 99999999999, 0";

std::string testo_decompilato(const Ricostruzione& r, bool linea, const SetCompilato& set) {
  std::vector<std::string> righe;
  righe.push_back(
      fmt::format("-- testo {} ricostruito da scenario decompila", linea ? "della linea" : "del servizio"));
  const auto sezione = [&](const char* testa, const Sezione& s) {
    righe.push_back(testa);
    righe.insert(righe.end(), s.righe().begin(), s.righe().end());
  };
  using Fermata = Ricostruzione::Fermata;
  if (linea && r.fermata == Fermata::generale) {
    sezione("[generale]", r.generale_linea);
    righe.push_back("-- qui si è fermata la compilazione che ha scritto il set: una lettura che non riesce");
    righe.push_back(r.riga_ferma_generale.empty() ? std::string(riga_ferma_generale) : r.riga_ferma_generale);
  } else if (linea) {
    sezione("[generale]", r.generale_linea);
    // A compile that stopped made its curves last: they may be what stopped it.
    if (r.fermata == Fermata::nessuna) sezione("[curve]", r.curve);
    sezione("[pendenze]", r.pendenze);
    sezione("[montagne]", r.montagne);
    sezione("[cartelli]", r.cartelli);
    sezione("[indicazioni]", r.indicazioni);
    if (r.fermata == Fermata::linea) {
      sezione("[curve]", r.curve);
      righe.push_back(
          "-- qui si è fermata la compilazione che ha scritto il set: una lettura che non riesce");
      righe.push_back(std::string(riga_ferma_linea));
    }
  } else if (r.fermata != Fermata::nessuna) {
    righe.push_back("-- mai letto: la compilazione si ferma nel testo della linea");
    sezione("[generale]", r.generale_servizio);
  } else {
    sezione("[generale]", r.generale_servizio);
    sezione("[aderenze]", r.aderenze);
    sezione("[vel_limite]", r.velocita);
    if (!r.rallentamenti_prima.vuota()) sezione("[rallentamenti]", r.rallentamenti_prima);
    sezione("[stazioni]", r.sezione_stazioni);
    sezione("[rallentamenti]", r.rallentamenti);
    sezione("[segnali]", r.sezione_segnali);
    sezione("[codici]", r.codici);
    if (!r.riga_fermo_servizio.empty() && !r.fermo_dopo_la_fine) {
      righe.push_back("-- qui si è fermata la compilazione che ha scritto il set");
      righe.push_back(r.riga_fermo_servizio);
    }
  }
  righe.push_back("[fine]");
  if (!linea && !r.riga_fermo_servizio.empty() && r.fermo_dopo_la_fine) {
    righe.push_back(
        "-- qui si è fermata la compilazione che ha scritto il set: la riga finisce con il testo");
    righe.push_back(r.riga_fermo_servizio);
  }
  (void)set;
  std::string testo;
  for (const auto& riga : righe) {
    testo += riga;
    testo += "\r\n";
  }
  return testo;
}

// The set decoded, checked against the route length it carries.
Ricostruzione decodifica(const SetCompilato& set) {
  Ricostruzione r;
  auto celle = model::decodifica_celle(set.celle);
  if (!celle.valore) rifiuta("file delle celle", celle.errore);
  auto stazioni = model::decodifica_stazioni(set.stazioni);
  if (!stazioni.valore) rifiuta("file delle stazioni", stazioni.errore);
  r.celle = std::move(*celle.valore);
  r.stazioni = *stazioni.valore;
  r.lunghezza = r.stazioni[model::record_treno].fine_stazione;
  if (r.lunghezza < 0 || r.lunghezza > 1'000'000) {
    rifiuta(luogo_record(84),
            fmt::format("lunghezza del percorso {} m: la compilazione la rifiuta", r.lunghezza));
  }
  r.ultima = model::arrotonda(r.lunghezza + 7000, 50);
  if (static_cast<std::int64_t>(r.celle.size()) != r.ultima + 1) {
    rifiuta("file delle celle", fmt::format("{} celle, ma la lunghezza del record 84 ({} m) ne dà {}",
                                            r.celle.size(), r.lunghezza, r.ultima + 1));
  }
  if (textio::try_to_cp1252(set.nome_scenario) != r.stazioni[model::record_sfondi].nome_stazione) {
    rifiuta(luogo_record(85), "il nome dello scenario nel record non è quello dei file (--nome)");
  }
  if (textio::try_to_cp1252(set.numero_treno) != r.stazioni[model::record_servizio].nome_stazione) {
    rifiuta(luogo_record(86), "il numero del treno nel record non è quello dei file (--treno)");
  }
  // The stamp and the code replace what cell 1 held, which the final checks
  // want 0.
  if (r.celle.size() > 1) r.celle[1].valore_1 = r.celle[1].valore_2 = 0;
  return r;
}

}  // namespace

EsitoDecompila decompila(const SetCompilato& set) {
  EsitoDecompila esito;
  try {
    Ricostruzione r = decodifica(set);
    r.con_piano = set.piano.has_value();
    if (set.piano) ricostruisci_piano(r, *set.piano);
    ricostruisci_generale(r);
    if (r.fermata == Ricostruzione::Fermata::generale) {
      const auto vuota = std::all_of(r.celle.begin(), r.celle.end(),
                                     [](const model::Cella& c) { return c == model::Cella{}; });
      if (!vuota)
        rifiuta("file delle celle",
                "il piano vuoto dice che la compilazione si è fermata nella sezione [generale], ma le celle "
                "non sono vuote");
    } else {
      ricostruisci_profili(r);
      ricostruisci_montagne(r);
      ricostruisci_oggetti_linea(r);
      if (r.fermata == Ricostruzione::Fermata::nessuna) ricostruisci_servizio(r);
    }
    TestiDecompilati testi;
    testi.linea = testo_decompilato(r, true, set);
    testi.servizio = testo_decompilato(r, false, set);
    testi.con_piano = r.con_piano;
    testi.scelte = r.scelte;
    // The texts are given only when they compile to these very bytes.
    if (auto d = verifica_in_memoria(testi.linea, testi.servizio, set, &testi.codice_errore)) {
      rifiuta(d->luogo, d->motivo);
    }
    esito.testi = std::move(testi);
  } catch (const Rifiuto& r) {
    esito.rifiuto = r.dove;
  } catch (const model::ErroreEsecuzione& e) {
    esito.rifiuto = Irriproducibile{"set", e.what()};
  }
  return esito;
}

}  // namespace scenario::decompile
