/*
 * Checks a compiled set (stations, cells and plan) against the rules of the compile and returns
 * the problems found. verifica_set runs one Verifica, whose passes go in a fixed order: the
 * station file leaves its table and the route length, the cell pass uses both and leaves its
 * cells, and the cross checks need the two tables. The plan takes its expected size from the
 * length or, failing that, from the cells. Problems gather in one list, counted per file and kind,
 * and the summaries of repeated ones are put in at the end.
 */
#include "model/verifica_compilati.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "impostazioni.h"
#include "model/aritmetica.h"
#include "model/blocco_generale.h"
#include "model/codici_gara.h"
#include "model/file_compilati.h"
#include "model/tabelle.h"
#include "textio/cp1252.h"

namespace scenario::model {
namespace {

constexpr std::int64_t lunghezza_massima = 1'000'000;
// Of one kind of problem along a file, this many are told one by one.
constexpr std::size_t ripetizioni_dette = 10;

std::string testo(std::string_view cp1252) { return textio::from_cp1252(cp1252); }

bool vuoto(const RecordStazione& r) { return r == RecordStazione{}; }

// Works on a copy with its text cleared, so it is true both for an empty record and for one that
// holds just a text. The passes use it to tell stations, which have numbers, from both of these.
bool numeri_a_zero(const RecordStazione& r) {
  RecordStazione senza_testo = r;
  senza_testo.nome_stazione.clear();
  return vuoto(senza_testo);
}

// The members of a general-block record that carry a value; every other
// member stays 0 and empty.
bool membro_generale(int record, std::string_view membro) {
  for (const auto& m : membri_generali()) {
    if (m.record == record && membro == m.membro) return true;
  }
  return false;
}

// Good for one run, since esegui moves the problem list out; the set is held by reference and must
// outlive it.
class Verifica {
 public:
  explicit Verifica(const SetCompilato& set) : set_(set) {}

  // The order matters. stazioni() fills stazioni_ and lunghezza_, which celle() reads;
  // incrociati() dereferences both tables, so both must have been decoded; piano() falls back on
  // celle_ when there is no length. chiudi_ripetuti() must come last because it inserts at
  // positions counted in the finished list.
  std::vector<ProblemaSet> esegui() {
    stazioni();
    celle();
    if (stazioni_ && celle_) incrociati();
    piano();
    chiudi_ripetuti();
    return std::move(problemi_);
  }

 private:
  // A problem of kind `tipo`; past the first few of a kind only their number
  // is kept.
  void problema(FileDelSet file, std::string tipo, std::string dove, std::string messaggio) {
    // The count goes on past the limit, while dopo stays at the list size right after the last
    // told one. With 13 problems of a kind, 10 enter the list and volte ends at 13, which gives
    // the closing "3 altri problemi".
    auto& conta = ripetuti_[{file, tipo}];
    if (++conta.volte <= ripetizioni_dette) {
      problemi_.push_back({file, std::move(dove), std::move(messaggio)});
      conta.dopo = problemi_.size();
    }
  }
  void chiudi_ripetuti() {
    // Told after the last of their kind that was told, in file order.
    std::vector<std::pair<std::size_t, ProblemaSet>> altri;
    for (const auto& [chiave, conta] : ripetuti_) {
      if (conta.volte <= ripetizioni_dette) continue;
      altri.push_back(
          {conta.dopo,
           {chiave.first, "",
            fmt::format("{} altri problemi come quello sopra", conta.volte - ripetizioni_dette)}});
    }
    std::stable_sort(altri.begin(), altri.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Inserting from the highest position down keeps the lower ones valid: an insertion at 25 does
    // not move what sits at 12.
    for (auto i = altri.rbegin(); i != altri.rend(); ++i) {
      problemi_.insert(problemi_.begin() + static_cast<std::ptrdiff_t>(i->first), i->second);
    }
  }

  void stazione(std::string tipo, int record, std::string messaggio) {
    problema(FileDelSet::stazioni, std::move(tipo), fmt::format("record {}", record), std::move(messaggio));
  }
  void cella(std::string tipo, std::size_t indice, std::string messaggio) {
    problema(FileDelSet::celle, std::move(tipo), fmt::format("cella {} ({} m)", indice, indice * 50),
             std::move(messaggio));
  }

  // A file of the set decoded, or nullopt once its problem is told: it is
  // missing (and must be there), or it does not fit its layout.
  template <typename Decodifica>
  auto decodificato(FileDelSet file, const std::optional<std::string_view>& bytes, bool dovuto,
                    Decodifica decodifica) -> decltype(decodifica(*bytes).valore) {
    if (!bytes) {
      if (dovuto) problema(file, "mancante", "", "il file manca");
      return std::nullopt;
    }
    auto d = decodifica(*bytes);
    if (!d.valore) problema(file, "formato", "", d.errore);
    return std::move(d.valore);
  }

  void stazioni() {
    stazioni_ = decodificato(FileDelSet::stazioni, set_.stazioni, true, decodifica_stazioni);
    if (!stazioni_) return;
    const auto& s = *stazioni_;
    if (!vuoto(s[0])) stazione("record-0", 0, "non è vuoto: nessuna compilazione scrive il record 0");
    blocco_generale(s);
    // Records whose numbers are all 0 are passed over: they are empty or hold a text alone, and
    // incrociati() judges them against the cells. Whatever has a number is held to the rules of a
    // station.
    for (int r = 1; r < record_progressiva_tre; ++r) {
      if (!numeri_a_zero(s[r])) zona(s, r);
    }
  }

  void blocco_generale(const TabellaStazioni& s) {
    for (int r = record_progressiva_tre; r < numero_record; ++r) {
      membri_record([&](const char* nome, auto membro) {
        const auto& valore = s[r].*membro;
        if (membro_generale(r, nome) || valore == std::decay_t<decltype(valore)>{}) return;
        stazione("generale", r,
                 fmt::format("{} non è 0 o vuoto: il blocco generale non usa questo membro", nome));
      });
    }
    const std::int64_t l = s[record_treno].fine_stazione;
    if (l < 0 || l > lunghezza_massima) {
      stazione("lunghezza", record_treno,
               fmt::format("lunghezza_percorso (fine_stazione) {} m: la lunghezza va da 0 a 1000000 m", l));
    } else {
      // Set just for a length in range; otherwise lunghezza_ stays empty, the cell count is not
      // checked and piano() compares itself with the cells.
      lunghezza_ = l;
    }
    const auto& sfondi = s[record_sfondi];
    const auto& servizio = s[record_servizio];
    if (sfondi.terna_a1 != impostazioni::timbro_stazioni) {
      stazione("timbro", record_sfondi,
               fmt::format("timbro_stazioni (terna_a1) {}, il timbro di questa build è {}", sfondi.terna_a1,
                           impostazioni::timbro_stazioni));
    }
    if (sfondi.nome_stazione != set_.nome_scenario) {
      stazione("nome", record_sfondi,
               fmt::format("nome_scenario \"{}\", atteso \"{}\"", testo(sfondi.nome_stazione),
                           testo(set_.nome_scenario)));
    }
    if (servizio.nome_stazione != set_.numero_treno) {
      stazione("nome", record_servizio,
               fmt::format("numero_treno \"{}\", atteso \"{}\"", testo(servizio.nome_stazione),
                           testo(set_.numero_treno)));
    }
    // Computed from the names in the file itself, not from those of the set, so a file with
    // another name but a matching code gets the name problem alone.
    const std::int32_t st = codice_gara_st(servizio.nome_stazione, sfondi.nome_stazione);
    if (sfondi.orario != st) {
      stazione("codice", record_sfondi,
               fmt::format("codice_gara_st (orario) {}, ricalcolato dai nomi dei record 86 e 85: {}",
                           sfondi.orario, st));
    }
    for (const int r : {record_progressiva_tre, record_progressiva_due, record_progressiva_uno}) {
      if (!multiplo(s[r].inizio_stazione, 50) || !multiplo(s[r].fine_stazione, 50)) {
        stazione(
            "progressiva", r,
            fmt::format("progressiva ({}, {}) non multipla di 50", s[r].inizio_stazione, s[r].fine_stazione));
      }
    }
    const std::int32_t codici = servizio.posizione_stazione;
    // Count and end must be 0 together: end 0 with 0 codes passes, while end 500 with 0 codes and
    // end 0 with 4 codes are both told.
    if (!multiplo(servizio.inizio_stazione, 50) || !multiplo(servizio.fine_stazione, 50) ||
        (codici != 0 && codici != 4 && codici != 9) || ((codici == 0) != (servizio.fine_stazione == 0))) {
      stazione("ripetizione", record_servizio,
               fmt::format(
                   "ripetizione dei segnali da {} a {} m con {} codici: inizio e fine multipli di 50, 4 o 9 "
                   "codici, 0 solo con la fine 0",
                   servizio.inizio_stazione, servizio.fine_stazione, codici));
    }
  }

  // A station's zone as its kind and length make it, its options, and its
  // distance from the previous station.
  void zona(const TabellaStazioni& s, int r) {
    const auto& st = s[r];
    const std::int64_t p = st.posizione_stazione;
    const std::int64_t prima = p - st.inizio_stazione;
    const std::int64_t dopo = st.fine_stazione - p;
    bool giusta = multiplo(p, 50);
    std::int64_t lunghezza = prima;
    switch (st.tipo_stazione) {
      case 5:
      // The zone ends 150 m past the station's position and its length is the part before it. At
      // 1000 m with a zone from 400 to 1150 m, prima is 600 and dopo 150, which passes with a
      // length of 600 m.
      case 6: giusta = giusta && dopo == 150 && multiplo(prima, 100) && prima >= 0; break;
      case 7:
      case 8: giusta = giusta && dopo == prima && multiplo(prima, 100) && prima >= 0; break;
      default:
        // Here both sides count. A station at 1000 m with its zone from 700 m has prima 300 and
        // length 600; the zone must end at 1300 m, or at 1350 m when opzione_c is set. For record
        // 1 opzione_c has to be 0, so it cannot say which end applies and either one passes.
        lunghezza = 2 * prima;
        giusta =
            giusta && multiplo(prima, 50) && prima >= 0 &&
            (r == 1 ? (dopo == prima || dopo == prima + 50) : dopo == prima + (st.opzione_c != 0 ? 50 : 0));
        break;
    }
    if (!giusta) {
      stazione("zona", r,
               fmt::format(
                   "zona da {} a {} m per una stazione di tipo {} a {} m: non è la zona che la compilazione "
                   "dà",
                   st.inizio_stazione, st.fine_stazione, st.tipo_stazione, p));
    }
    const bool senza_c = st.tipo_stazione >= 5 && st.tipo_stazione <= 8;
    if ((r == 1 || lunghezza < 600) && st.opzione_b != 0) {
      stazione("opzioni", r,
               fmt::format("opzione_b {}: è 0 per la prima stazione e sotto i 600 m", st.opzione_b));
    }
    if ((r == 1 || senza_c) && st.opzione_c != 0) {
      stazione("opzioni", r,
               fmt::format("opzione_c {}: è 0 per la prima stazione e per i tipi da 5 a 8", st.opzione_c));
    }
    // A gap of exactly 350 m passes: after a zone ending at 1300 m, a start at 1650 m is accepted
    // and one at 1600 m is told. A previous record without numbers is no station and gives no end
    // to measure from.
    if (r > 1 && !numeri_a_zero(s[r - 1]) &&
        std::int64_t{st.inizio_stazione} - 350 < s[r - 1].fine_stazione) {
      stazione(
          "distanza", r,
          fmt::format("la zona comincia a {} m, meno di 350 m dopo la fine della stazione precedente ({} m)",
                      st.inizio_stazione, s[r - 1].fine_stazione));
    }
  }

  void celle() {
    celle_ = decodificato(FileDelSet::celle, set_.celle, true, decodifica_celle);
    if (!celle_) return;
    const auto& c = *celle_;
    const std::size_t n = c.size() - 1;
    if (lunghezza_) {
      // Cells are numbered from 0 up to the one of metre length + 7000, hence the + 1. That metre
      // is also the plan's last one, so the two files are held to the same end.
      const auto attese = static_cast<std::size_t>(cella_di(*lunghezza_ + 7000)) + 1;
      if (c.size() != attese) {
        problema(FileDelSet::celle, "numero", "",
                 fmt::format("{} celle (0-{}); il percorso di {} m del record 84 ne ha {} (0-{})", c.size(),
                             n, *lunghezza_, attese, attese - 1));
      }
    }
    if (c.size() < 2) return;
    if (c[1].valore_1 != impostazioni::timbro_celle) {
      cella("timbro", 1,
            fmt::format("timbro_celle (valore_1) {}, il timbro di questa build è {}", c[1].valore_1,
                        impostazioni::timbro_celle));
    }
    // The names the codes come from: the station file's, else the set's.
    const std::string_view treno =
        stazioni_ ? (*stazioni_)[record_servizio].nome_stazione : set_.numero_treno;
    const std::string_view nome = stazioni_ ? (*stazioni_)[record_sfondi].nome_stazione : set_.nome_scenario;
    const std::int16_t og = codice_gara_og(treno, nome);
    if (c[1].valore_2 != og) {
      cella("codice", 1,
            fmt::format("codice_gara_og (valore_2) {}, ricalcolato da \"{}\" e \"{}\": {}", c[1].valore_2,
                        testo(treno), testo(nome), og));
    }
    for (std::size_t i = 0; i < c.size(); ++i) {
      contenuto(i, c[i]);
      annunciato(c, i);
    }
    // Indices n - 2 to n are the last three cells. With two cells n is 1, and starting at 0 keeps
    // the unsigned subtraction from wrapping round.
    for (std::size_t i = n >= 2 ? n - 2 : 0; i <= n; ++i) {
      if (c[i].limite_velocita != 0 || c[i].coeff_aderenza != 0) {
        cella("coda", i,
              fmt::format(
                  "limite_velocita {} e coeff_aderenza {}: i profili finiscono alla cella N - 3, le ultime "
                  "tre celle restano 0",
                  c[i].limite_velocita, c[i].coeff_aderenza));
      }
    }
  }

  // A repeat code announces what lies ahead of its cell: a signal of its
  // pair 2, 4, 6 or 8 cells on (kind 1, or a stopping point that took the
  // signal's cell and kept its values), or a stopping point 1 to 4 cells on
  // (81 to 84, which a signal of pair 8 also gives). Whatever wrote it last
  // is still there, since nothing else takes a signal's or a stopping
  // point's cell.
  void annunciato(const std::vector<Cella>& c, std::size_t i) {
    // Tens are the signal's pair, units the distance in steps. Code 23 in cell 100 wants a signal
    // of pair 2 in cell 106; code 82 there is met by a signal of pair 8 in cell 104 or by a
    // stopping point in cell 102.
    const std::uint8_t r = c[i].ripetizione;
    const int passo = r % 10;
    if (r == 0 || passo < 1 || passo > 4 || r / 10 > 8) return;  // told by contenuto
    const auto tipo = [&c](std::size_t j) { return j < c.size() ? c[j].tipo_cella : -1; };
    const std::size_t segnale = i + 2 * static_cast<std::size_t>(passo);
    const bool da_segnale = (tipo(segnale) == cella_segnale || tipo(segnale) == cella_fermata) &&
                            c[segnale].valore_4 % 10 == r / 10;
    const bool da_fermata = r > 80 && tipo(i + static_cast<std::size_t>(passo)) == cella_fermata;
    if (!da_segnale && !da_fermata) {
      cella("ripetizione", i,
            fmt::format("ripetizione {}: la cella {} non ha un segnale di coppia {}{}", r, segnale, r / 10,
                        r > 80 ? fmt::format(" e la cella {} non è un punto di fermata", i + passo) : ""));
    }
  }

  // What a cell of each kind can hold.
  void contenuto(std::size_t i, const Cella& c) {
    // Cell 1 carries the stamp and the code whatever it holds.
    const std::int16_t v1 = i == 1 ? 0 : c.valore_1;
    // In cell 1 the two values are the stamp and the code, already compared in celle(). Taking
    // them as 0 keeps the tests by kind from judging them as contents.
    const std::int16_t v2 = i == 1 ? 0 : c.valore_2;
    const auto zero = [&](std::initializer_list<std::pair<const char*, std::int64_t>> membri) {
      std::string diversi;
      for (const auto& [nome, valore] : membri) {
        if (valore != 0) diversi += fmt::format("{}{} {}", diversi.empty() ? "" : ", ", nome, valore);
      }
      const char* cosa = nome_tipo_cella(c.tipo_cella);
      if (!diversi.empty()) {
        cella("valori", i,
              fmt::format("{} non è 0 in una cella di tipo {} ({})", diversi, c.tipo_cella, cosa));
      }
    };
    const std::uint8_t r = c.ripetizione;
    // 0 means no code. 45 fails because its units are above 4, and 91 because its tens are above
    // 8. annunciato() returns early on these same codes, so they are told once.
    if (r != 0 && (r % 10 < 1 || r % 10 > 4 || r / 10 > 8)) {
      cella("ripetizione", i,
            fmt::format("ripetizione {}: un codice di ripetizione è 10 × coppia (0-8) + 1-4", r));
    }
    switch (c.tipo_cella) {
      case cella_vuota:
      case cella_marca_montagna:
        zero({{"valore_1", v1},
              {"valore_2", v2},
              {"valore_3", c.valore_3},
              {"valore_4", c.valore_4},
              {"tempo_segnale", c.tempo_segnale}});
        break;
      case cella_segnale: segnale(i, c, v1, v2); break;
      case cella_fine_rallentamento:
      case cella_inizio_rallentamento:
        zero({{"valore_4", c.valore_4}, {"tempo_segnale", c.tempo_segnale}});
        break;
      case cella_avviso_rallentamento:
        zero({{"valore_3", c.valore_3}, {"valore_4", c.valore_4}, {"tempo_segnale", c.tempo_segnale}});
        break;
      case cella_preavviso_rallentamento:
        zero({{"valore_3", c.valore_3}, {"valore_4", c.valore_4}, {"tempo_segnale", c.tempo_segnale}});
        // Cell 1 is left out because v1 was replaced by 0 there and would fail the range.
        // Elsewhere (3, 0) and (3, 3) pass, while (3, 2) and (5, 0) are told.
        if (i != 1 && (v1 < 1 || v1 > 4 || (v2 != 0 && v2 != v1))) {
          cella(
              "preavviso", i,
              fmt::format("preavviso con valore_1 {} e valore_2 {}: da 1 a 4, valore_2 0 o uguale", v1, v2));
        }
        break;
      case cella_indicatore_velocita: zero({{"tempo_segnale", c.tempo_segnale}}); break;
      case cella_fermata: break;  // a stopping point keeps what it overwrote
      case cella_abbattimento:
        zero({{"valore_2", v2},
              {"valore_3", c.valore_3},
              {"valore_4", c.valore_4},
              {"tempo_segnale", c.tempo_segnale}});
        break;
      case cella_abbattimento_nullo:
        zero({{"valore_1", v1},
              {"valore_2", v2},
              {"valore_3", c.valore_3},
              {"valore_4", c.valore_4},
              {"tempo_segnale", c.tempo_segnale}});
        break;
      case cella_cartello:
        zero({{"valore_2", v2},
              {"valore_3", c.valore_3},
              {"valore_4", c.valore_4},
              {"tempo_segnale", c.tempo_segnale}});
        break;
      default: cella("tipo", i, fmt::format("tipo_cella {} sconosciuto", c.tipo_cella)); break;
    }
  }

  // A signal's digits: three pairs of digits, a digit and a pair code, the
  // time only with a left group of code 2.
  void segnale(std::size_t i, const Cella& c, std::int16_t v1, std::int16_t v2) {
    // The units of valore_4 are the pair code and its tens a digit: 47 is digit 4 with pair 7. The
    // bound 98 is digit 9 with pair 8, the highest that fits.
    const std::int64_t coppia = c.valore_4 % 10;
    const bool cifre = v1 >= 0 && v1 <= 99 && v2 >= 0 && v2 <= 99 && c.valore_3 >= 0 && c.valore_3 <= 99 &&
                       c.valore_4 >= 0 && c.valore_4 <= 98 && coppia <= 8;
    if (!cifre) {
      cella("segnale", i,
            fmt::format(
                "segnale con valore_1 {}, valore_2 {}, valore_3 {}, valore_4 {}: non sono coppie di cifre "
                "e un codice di coppia da 0 a 8",
                c.valore_1, c.valore_2, c.valore_3, c.valore_4));
    }
    // Dividing the pair code by 3 gives the left group's code: pairs 6, 7 and 8 give 2 and may
    // carry a time, pair 5 gives 1 and must have 0.
    const bool tempo = c.tempo_segnale == 0 || (c.tempo_segnale >= 101 && coppia / 3 == 2);
    if (!tempo) {
      cella("segnale", i,
            fmt::format("tempo_segnale {}: 0, o da 101 a 255 con il gruppo sinistro di codice 2",
                        c.tempo_segnale));
    }
  }

  // The records of signs and stations against the cells that point to them.
  void incrociati() {
    const auto cartelli = cartelli_ai_record();
    // Walks down while the next record below is in the map, and ends on the lowest one of the
    // unbroken run. With signs in 80, 79 and 77 it stops at 79, and 77 is told with 78 as the gap.
    // Without signs it stays one above primo_record_cartelli.
    int piu_basso = primo_record_cartelli + 1;
    while (cartelli.count(piu_basso - 1)) --piu_basso;
    for (const auto& [r, i] : cartelli) {
      if (r < piu_basso) {
        stazione("cartelli", r,
                 fmt::format(
                     "testo del cartello della cella {}: i cartelli prendono i record dall'80 in giù senza "
                     "salti, e il record {} è vuoto",
                     i, piu_basso - 1));
      }
    }
    fermate(stazioni_sotto_i_cartelli(cartelli, piu_basso));
  }

  // Every sign cell's record, each a sign's own: record -> its cell.
  std::map<int, std::size_t> cartelli_ai_record() {
    const auto& s = *stazioni_;
    const auto& c = *celle_;
    std::map<int, std::size_t> cartelli;
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (c[i].tipo_cella != cella_cartello || i == 1) continue;
      const int r = c[i].valore_1;
      // The range is tested first, so s[r] is not read for a number outside it. A record with
      // numbers is refused because a sign's has nothing but text.
      if (r < 1 || r > primo_record_cartelli || !numeri_a_zero(s[r])) {
        cella("cartello", i,
              fmt::format(
                  "cartello che punta al record {}, che non è un record di cartello (dall'80 in giù, solo "
                  "un testo)",
                  r));
      } else if (!cartelli.emplace(r, i).second) {
        cella("cartello", i,
              fmt::format("cartello che punta al record {}, come la cella {}", r, cartelli.at(r)));
      }
    }
    return cartelli;
  }

  // Stations: records 1 up, without gaps, below the signs (from
  // `piu_basso`); the last station's record.
  int stazioni_sotto_i_cartelli(const std::map<int, std::size_t>& cartelli, int piu_basso) {
    const auto& s = *stazioni_;
    int ultima = 0;
    while (ultima + 1 < piu_basso && !numeri_a_zero(s[ultima + 1])) ++ultima;
    // Two records stay free between the stations and the signs. With no signs piu_basso is 81 and
    // 78 stations fit; with signs in 80 and 79 it is 79 and 76 fit.
    const int massimo = (piu_basso - 1) - 2;
    if (ultima > massimo) {
      stazione("stazioni", ultima,
               fmt::format("{} stazioni con {} cartelli: ne stanno al più {}", ultima,
                           primo_record_cartelli + 1 - piu_basso, std::max(0, massimo)));
    }
    for (int r = ultima + 1; r < piu_basso; ++r) {
      // Records that a sign cell points to are passed over: being below piu_basso, they have
      // already been told as signs after a gap. Of the rest, text alone is a sign no cell points
      // to, and numbers are a station past a gap.
      if (!vuoto(s[r]) && !cartelli.count(r)) {
        stazione(
            "fuori-posto", r,
            numeri_a_zero(s[r])
                ? fmt::format("testo \"{}\" a cui nessuna cella di cartello punta", testo(s[r].nome_stazione))
                : fmt::format("stazione dopo un record vuoto: le stazioni prendono i record da 1 "
                              "in su senza salti"));
      }
    }
    return ultima;
  }

  // The stopping point of stations 1 to `ultima` in its cell, and no
  // stopping point without its station.
  void fermate(int ultima) {
    const auto& s = *stazioni_;
    const auto& c = *celle_;
    std::map<std::size_t, int> fermate;  // cell -> station
    for (int r = 1; r <= ultima; ++r) {
      if (s[r].tipo_stazione >= 25) continue;
      // The point lies 50 m before the zone's end and t is its cell: a zone ending at 1300 m gives
      // 1250 m, cell 25.
      const std::int64_t t = arrotonda(std::int64_t{s[r].fine_stazione} - 50, 50);
      if (t < 2 || t >= static_cast<std::int64_t>(c.size())) {
        stazione("fermata", r,
                 fmt::format("il punto di fermata cadrebbe nella cella {}, fuori dalle celle da 2 a {}", t,
                             c.size() - 1));
        continue;
      }
      const auto& f = c[static_cast<std::size_t>(t)];
      if (f.tipo_cella != cella_fermata || f.valore_1 != r) {
        stazione(
            "fermata", r,
            fmt::format(
                "il punto di fermata della stazione va nella cella {}, che ha tipo_cella {} e valore_1 {}", t,
                f.tipo_cella, f.valore_1));
      }
      // Entered even after a mismatch, so the loop below does not tell the same cell a second
      // time.
      fermate[static_cast<std::size_t>(t)] = r;
    }
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (c[i].tipo_cella != cella_fermata || fermate.count(i)) continue;
      cella("fermata", i,
            fmt::format("punto di fermata del record {}, che non ha il suo punto di fermata qui",
                        c[i].valore_1));
    }
  }

  void piano() {
    const auto vista = decodificato(FileDelSet::piano, set_.piano, set_.con_piano, vista_piano);
    if (!vista) return;
    const auto& v = *vista;
    const std::size_t metri = v.metri();
    if (lunghezza_ && metri != static_cast<std::size_t>(*lunghezza_ + 7001)) {
      problema(FileDelSet::piano, "metri", "",
               fmt::format("due righe di {} metri; il percorso di {} m del record 84 ne ha {} (0-{})", metri,
                           *lunghezza_, *lunghezza_ + 7001, *lunghezza_ + 7000));
    } else if (!lunghezza_ && celle_ &&
               celle_->size() !=
                   static_cast<std::size_t>(cella_di(static_cast<std::int64_t>(metri) - 1)) + 1) {
      // Without a usable length the two files are still compared with each other: the plan's last
      // metre, metri - 1, has to fall in the last cell.
      problema(FileDelSet::piano, "metri", "",
               fmt::format("due righe di {} metri, che vogliono {} celle; il file di celle ne ha {}", metri,
                           cella_di(static_cast<std::int64_t>(metri) - 1) + 1, celle_->size()));
    }
    forma_piano(v);
  }

  // Metres 0 and 1 integers (0, 0) and (0, 1), computed points up to E - 2,
  // E - 1 and E empty; each step follows the one before as a straight
  // metre or a curve of class 1 to 6 does.
  // A run of elements of one row whose tag is not the one the plan has
  // there: told once, from its first metre to its last.
  struct CorsaSbagliata {
    std::size_t da = 0, a = 0, byte = 0;
    std::uint16_t trovato = 0, atteso = 0;
  };

  void dici_corsa(int riga, const CorsaSbagliata& c) {
    const auto nome = [](std::uint16_t tag) {
      return tag == 2 ? "interi (tipo 2)" : tag == 5 ? "punti calcolati (tipo 5)" : "elementi vuoti (tipo 0)";
    };
    const std::string metri =
        c.da == c.a ? fmt::format("metro {}", c.da) : fmt::format("metri {}-{}", c.da, c.a);
    // The row is part of the kind, so each row has its own count and a broken row 0 does not use
    // up the ten problems of row 1.
    problema(FileDelSet::piano, fmt::format("tag-{}", riga),
             fmt::format("byte {}, riga {}, {}", c.byte, riga, metri),
             fmt::format("elementi di tipo {} dove il piano ha {}", c.trovato, nome(c.atteso)));
  }

  void forma_piano(const VistaPiano& v) {
    const std::size_t metri = v.metri();
    // The two cursors move together: prossimo() has to be called once per row at each metre, also
    // for elements that are refused, or the rows would drift apart.
    std::array<VistaPiano::Cursore, 2> righe{v.riga(0), v.riga(1)};
    std::array<std::optional<CorsaSbagliata>, 2> corse;
    std::array<double, 2> prima_prima{}, prima{}, ora{};
    int noti = 0;  // how many of the two metres before have a point
    std::size_t dopo_errore = 0;
    for (std::size_t m = 0; m < metri; ++m) {
      const std::size_t byte = righe[0].posizione();
      const std::size_t byte_1 = righe[1].posizione();
      bool punto = true;
      for (int k = 0; k < 2; ++k) {
        const std::size_t byte_k = righe[k].posizione();
        const ElementoPiano e = righe[k].prossimo();
        // With 100 metres, 0 and 1 expect tag 2, 2 to 97 expect tag 5, and 98 and 99 expect tag 0.
        const std::uint16_t atteso = m < 2 ? 2 : m + 2 < metri ? 5 : 0;
        auto& corsa = corse[k];
        const bool sbagliato = e.tag != atteso;
        // A run ends at a right element or when either tag changes. If tag 0 is found from metre 1
        // to 5, two runs come out: metre 1, where 2 was expected, and metres 2-5, where 5 was.
        if (corsa && (!sbagliato || corsa->trovato != e.tag || corsa->atteso != atteso)) {
          dici_corsa(k, *corsa);
          corsa.reset();
        }
        if (sbagliato) {
          if (!corsa) corsa = CorsaSbagliata{m, m, byte_k, e.tag, atteso};
          corsa->a = m;
          punto = false;
          continue;
        }
        const auto dove = fmt::format("byte {}, riga {}, metro {}", byte_k, k, m);
        // The value 1 is expected in row 1 at metre 1 alone; the other three integers are 0. A
        // different one is told but still counts as a point, so the first steps are judged from
        // what the file holds.
        if (m < 2 && e.valore != (m == 1 && k == 1 ? 1 : 0)) {
          problema(FileDelSet::piano, "inizio", dove,
                   fmt::format("{}, dove il piano comincia da (0, 0) e (0, 1)", e.valore));
        }
        if (atteso == 5 && !std::isfinite(e.valore)) {
          problema(FileDelSet::piano, "finito", dove, fmt::format("{}: non è un numero finito", e.valore));
          punto = false;
        }
        ora[k] = e.valore;
        punto = punto && atteso != 0;
      }
      if (!punto) {
        // A step needs two points in a row before it, so after a metre without a point the next
        // step tested is the one at the third good metre.
        noti = 0;
        continue;
      }
      // One wrong point breaks its own step and the two after it: it is
      // told once.
      if (noti == 2 && m >= dopo_errore && !segue(prima_prima, prima, ora)) {
        problema(FileDelSet::piano, "passo", fmt::format("metro {} (byte {} e {})", m, byte, byte_1),
                 fmt::format(
                     "il punto ({}, {}) dopo ({}, {}) non segue il passo prima: né diritto né una curva di "
                     "classe da 1 a 6",
                     ora[0], ora[1], prima[0], prima[1]));
        // A wrong point at metre 500 also enters the steps at 501 and 502, so 503 is the next one
        // judged.
        dopo_errore = m + 3;
      }
      prima_prima = prima;
      prima = ora;
      noti = std::min(noti + 1, 2);
    }
    // A run that reaches the last metre has no later element to close it.
    for (int k = 0; k < 2; ++k) {
      if (corse[k]) dici_corsa(k, *corse[k]);
    }
  }

  // The point is, bit for bit, the one the compile makes after the two
  // before: a straight metre or one of a curve of class 1 to 6 either way.
  // The kind of the metre before is tried first: a stretch holds many.
  bool segue(const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& c) {
    using Punto = ProfiloLinea::Punto;
    const Punto p0{a[0], a[1]}, p1{b[0], b[1]};
    const auto prova = [&](double k, bool in_curva) {
      const Punto p = ProfiloLinea::passo(p0, p1, k, in_curva);
      // Equal bits, with no tolerance: even 0.0 and -0.0 differ. A change to the order of
      // operations in ProfiloLinea::passo can therefore make plans written before it fail here.
      if (std::bit_cast<std::uint64_t>(p.riga0) != std::bit_cast<std::uint64_t>(c[0]) ||
          std::bit_cast<std::uint64_t>(p.riga1) != std::bit_cast<std::uint64_t>(c[1])) {
        return false;
      }
      passo_prima_ = {k, in_curva};
      return true;
    };
    // The order affects speed, not the answer: the remembered kind is itself the straight metre or
    // one of the curves tried below.
    if (prova(passo_prima_.first, passo_prima_.second) || prova(0, false)) return true;
    for (const double k : ProfiloLinea::curvature) {
      if (prova(k, true) || prova(-k, true)) return true;
    }
    return false;
  }

  const SetCompilato& set_;
  std::vector<ProblemaSet> problemi_;
  struct Conta {
    std::size_t volte = 0;
    std::size_t dopo = 0;  // where the last told one ends in problemi_
  };
  // The file is part of the key because kinds such as "formato" and "codice" occur in more than
  // one file and are limited separately.
  std::map<std::pair<FileDelSet, std::string>, Conta> ripetuti_;
  std::optional<TabellaStazioni> stazioni_;
  std::optional<std::vector<Cella>> celle_;
  std::optional<std::int64_t> lunghezza_;
  std::pair<double, bool> passo_prima_{0, false};  // k and curved, of the last point that followed
};

}  // namespace

std::vector<ProblemaSet> verifica_set(const SetCompilato& set) { return Verifica(set).esegui(); }

}  // namespace scenario::model
