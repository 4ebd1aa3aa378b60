// The service text back from the set: stations from their records,
// slowdowns, signals and abbattimento points from their cells, and the
// objects stopping points hid; the spacing pass's points are in passo.cc,
// the order of the lines that write repeat codes in ripetizioni.cc.
#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "decompile/servizio.h"
#include "model/aritmetica.h"

namespace scenario::decompile {
namespace {

using model::Cella;

std::string riga_stazione(const model::RecordStazione& s, std::int64_t lunghezza, int opzione_c,
                          int opzione_b) {
  const std::int32_t o = s.orario;
  return fmt::format("stazione, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}",
                     s.posizione_stazione, s.tipo_stazione, lunghezza, s.opzione_a, opzione_b, opzione_c,
                     s.terna_a1, s.terna_a2, s.terna_a3, s.terna_b1, s.terna_b2, s.terna_b3, s.sosta,
                     o / 3600, o % 3600 / 60, o % 60, s.nome_stazione);
}

// A station record as its whole line leaves it: the zone its kind and
// length give, the options the compile clears cleared.
bool record_intero(const model::RecordStazione& s, int n, std::int64_t lunghezza) {
  const std::int64_t p = s.posizione_stazione;
  if (p % 50 != 0 || lunghezza % 100 != 0) return false;
  const bool tipo_5_8 = s.tipo_stazione >= 5 && s.tipo_stazione <= 8;
  if (tipo_5_8 && s.opzione_c != 0) return false;
  if ((n == 1 || lunghezza < 600) && s.opzione_b != 0) return false;
  if (n == 1 && s.opzione_c != 0) return false;
  std::int64_t fine = 0;
  if (s.tipo_stazione == 5 || s.tipo_stazione == 6) {
    fine = p + 150;
  } else if (tipo_5_8) {
    fine = p + lunghezza;
  } else {
    const std::int64_t resto = s.fine_stazione - (p + lunghezza / 2);
    return resto == 0 ? (n == 1 || s.opzione_c == 0) : resto == 50 && (n == 1 || s.opzione_c != 0);
  }
  return s.fine_stazione == fine;
}

// The line of a station whose read failed after its last stored member:
// the fields read, then one that does not fit its width. Nullopt when no
// such cut gives the record.
std::optional<std::string> riga_tagliata(const model::RecordStazione& s, bool& dopo_la_fine) {
  if (s.inizio_stazione != 0 || s.fine_stazione != 0) return std::nullopt;
  // The fields in line order: the record member each fills, and a value too
  // wide for it.
  const std::int64_t o = s.orario;
  const std::int64_t valori[] = {
      s.posizione_stazione, s.tipo_stazione, 0,          s.opzione_a, s.opzione_b, s.opzione_c, s.terna_a1,
      s.terna_a2,           s.terna_a3,      s.terna_b1, s.terna_b2,  s.terna_b3,  s.sosta,     o / 3600,
      o % 3600 / 60,        o % 60};
  const char* troppo[] = {"99999999999", "256",         "99999999999", "256",        "256",   "256",
                          "32768",       "32768",       "256",         "32768",      "32768", "32768",
                          "256",         "99999999999", "99999999999", "99999999999"};
  if (!s.nome_stazione.empty()) return std::nullopt;
  std::size_t ultimo = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    if (valori[i] != 0) ultimo = i;
  }
  // The time is stored only once all three are read: the cut is then at the name.
  if (o != 0) ultimo = 15;
  std::string riga = "stazione";
  for (std::size_t i = 0; i <= ultimo; ++i) riga += fmt::format(", {}", valori[i]);
  dopo_la_fine = ultimo == 15;
  if (!dopo_la_fine) riga += fmt::format(", {}", troppo[ultimo + 1]);
  return riga;
}

}  // namespace

void Servizio::stazioni() {
  int ultima = 0;
  for (int n = 1; n < model::record_progressiva_tre; ++n) {
    auto senza_testo = r.stazioni[static_cast<std::size_t>(n)];
    senza_testo.nome_stazione.clear();
    if (senza_testo == model::RecordStazione{}) break;
    ultima = n;
  }
  int piu_basso_cartelli = model::primo_record_cartelli + 1;
  for (const auto& c : r.celle) {
    if (c.tipo_cella == model::cella_cartello)
      piu_basso_cartelli = std::min<int>(piu_basso_cartelli, c.valore_1);
  }
  for (int n = 1; n <= ultima; ++n) stazione(n, ultima, piu_basso_cartelli);
  for (int n = ultima + 1; n < model::record_progressiva_tre; ++n) {
    const auto& s = r.stazioni[static_cast<std::size_t>(n)];
    if (!s.nome_stazione.empty() && !r.record_cartelli.count(n)) {
      rifiuta(luogo_record(n), "un testo in un record che non è di una stazione né di un cartello");
    }
  }
}

// Station `n` of stations 1 to `ultima`: its line, and its stopping point
// and approach codes. The last may be the line that stopped the compile.
void Servizio::stazione(int n, int ultima, int piu_basso_cartelli) {
  const auto& s = r.stazioni[static_cast<std::size_t>(n)];
  const auto luogo = luogo_record(n);
  if (s.nome_stazione.find_first_of(",\n") != std::string::npos ||
      (!s.nome_stazione.empty() && (s.nome_stazione[0] == ' ' || s.nome_stazione[0] == '\t'))) {
    rifiuta(luogo, "il nome della stazione ha una virgola, un a capo o uno spazio in testa");
  }
  const std::int64_t p = s.posizione_stazione;
  const bool tipo_5_8 = s.tipo_stazione >= 5 && s.tipo_stazione <= 8;
  const std::int64_t lunghezza = tipo_5_8 ? p - s.inizio_stazione : 2 * (p - s.inizio_stazione);
  if (!record_intero(s, n, lunghezza)) {
    // Only the last station can be cut short: its line stopped the compile.
    bool dopo = false;
    const auto tagliata = n == ultima ? riga_tagliata(s, dopo) : std::nullopt;
    if (!tagliata) rifiuta(luogo, "la zona e le opzioni non sono quelle che una riga della stazione dà");
    r.scelta(r.sezione_stazioni,
             fmt::format("la stazione del record {} ha fermato la compilazione a metà della "
                         "sua riga: la riga finale si ferma allo stesso campo",
                         n));
    // Only a position out of the cells (code 15) still fills the tails.
    fermo = Fermo{*tagliata, dopo, std::int64_t{s.posizione_stazione} + 800 > 50 * r.ultima, std::nullopt};
    return;
  }
  int opzione_c = s.opzione_c;
  // The first station's opzione_c is cleared after its zone used it.
  if (!tipo_5_8 && n == 1 && s.fine_stazione - (p + lunghezza / 2) == 50) {
    opzione_c = 1;
    r.scelta(r.sezione_stazioni,
             "stazione del record 1: opzione_c 1 allunga la zona di 50 m; la compilazione la "
             "azzera nel record");
  }
  righe_stazioni.push_back(riga_stazione(s, lunghezza, opzione_c, s.opzione_b));
  const std::int64_t fermata = model::arrotonda(std::int64_t{s.fine_stazione} - 50, 50);
  // A stopping point before cell 2 or past the last cell (code 24), a zone
  // too near the one before (22), the records run out (10): the last
  // station's line stopped the compile.
  const bool senza_fermata = s.tipo_stazione < 25 && (s.fine_stazione - 50 <= 50 || fermata > r.ultima);
  const bool ferma = senza_fermata ||
                     (n > 1 && std::int64_t{s.inizio_stazione} - 350 <
                                   r.stazioni[static_cast<std::size_t>(n - 1)].fine_stazione) ||
                     n + 1 >= piu_basso_cartelli - 1;
  if (ferma && n != ultima) rifiuta(luogo, "una stazione che la compilazione rifiuta prima dell'ultima");
  Scrittore w;
  w.stazione = true;
  w.record = n;
  if (s.tipo_stazione < 25 && !senza_fermata) w.scritte = punto_di_fermata(n, ultima, fermata);
  if (ferma) {
    r.scelta(r.sezione_stazioni,
             fmt::format("la stazione del record {} ha fermato la compilazione: la sua riga è "
                         "l'ultima",
                         n));
    fermo = Fermo{righe_stazioni.back(), false, false, scrittori.size()};
  }
  scrittori.push_back(std::move(w));
}

// Station n's stopping point in cell `fermata`, checked, and the approach
// codes it writes before it.
std::vector<std::pair<std::int64_t, std::uint8_t>> Servizio::punto_di_fermata(int n, int ultima,
                                                                              std::int64_t fermata) {
  const auto& s = r.stazioni[static_cast<std::size_t>(n)];
  // The last station, stopped with code 22, may have put its stopping point
  // over this one's.
  const auto& ultima_s = r.stazioni[static_cast<std::size_t>(ultima)];
  const bool coperta = n < ultima && nella_tabella(r, fermata) && cella(r, fermata).valore_1 == ultima &&
                       model::arrotonda(std::int64_t{ultima_s.fine_stazione} - 50, 50) == fermata;
  if (!nella_tabella(r, fermata) || cella(r, fermata).tipo_cella != model::cella_fermata ||
      (cella(r, fermata).valore_1 != n && !coperta)) {
    rifiuta(luogo_record(n), fmt::format("il punto di fermata della stazione non è nella cella {}", fermata));
  }
  fermate[fermata] = n;
  r.spiegate.insert(fermata);
  std::vector<std::pair<std::int64_t, std::uint8_t>> scritte;
  if (s.tipo_stazione == 5 || s.tipo_stazione == 6) return scritte;
  for (std::int64_t k = 1; k <= 4; ++k) {
    if (std::int64_t{s.fine_stazione} - 50 * (k + 1) > 50) {
      scritte.push_back({model::arrotonda(std::int64_t{s.fine_stazione} - 50 * (k + 1), 50),
                         static_cast<std::uint8_t>(80 + k)});
    }
  }
  return scritte;
}

namespace {

// A cell a slowdown wants of kind `tipo` with values v1 and v2, or a
// stopping point that overwrote such a cell (it keeps v2 and what else the
// cell held, all 0).
enum class Trovata { no, si, nascosta };
Trovata cerca(const Ricostruzione& r, std::int64_t i, std::uint8_t tipo, std::int64_t v1, std::int64_t v2) {
  if (!nella_tabella(r, i)) return Trovata::no;
  const auto& c = cella(r, i);
  if (c.tipo_cella == tipo && c.valore_1 == v1 && c.valore_2 == v2 && !r.spiegate.count(i))
    return Trovata::si;
  if (c.tipo_cella == model::cella_fermata && c.valore_2 == v2 && c.valore_3 == 0 && c.valore_4 == 0 &&
      c.tempo_segnale == 0 && !r.fermate_con_nascosto.count(i)) {
    return Trovata::nascosta;
  }
  return Trovata::no;
}

}  // namespace

void Servizio::rallentamenti() {
  const auto n = static_cast<std::int64_t>(r.celle.size());
  for (std::int64_t is = 0; is < n; ++is) {
    const auto& inizio = cella(r, is);
    if (inizio.tipo_cella == model::cella_inizio_rallentamento) {
      rallentamento(is, inizio.valore_1, inizio.valore_2, inizio.valore_3, false);
    }
  }
  // A start board a stopping point overwrote keeps d_v and f_tt in its cell:
  // found from its warning board 24 cells ahead, or from its end board.
  const auto inizio_sotto = [&](std::int64_t is, std::int64_t d_v) {
    if (!nella_tabella(r, is)) return false;
    const auto& c = cella(r, is);
    return c.tipo_cella == model::cella_fermata && c.valore_2 == d_v && c.valore_4 == 0 &&
           c.tempo_segnale == 0 && !r.fermate_con_nascosto.count(is);
  };
  for (std::int64_t iw = 0; iw < n; ++iw) {
    const auto& a = cella(r, iw);
    if (a.tipo_cella != model::cella_avviso_rallentamento || r.spiegate.count(iw)) continue;
    if (inizio_sotto(iw + 24, a.valore_2)) {
      r.fermate_con_nascosto.insert(iw + 24);
      rallentamento(iw + 24, a.valore_1, a.valore_2, cella(r, iw + 24).valore_3, true);
    }
  }
  for (std::int64_t ie = 0; ie < n; ++ie) {
    const auto& f = cella(r, ie);
    if (f.tipo_cella != model::cella_fine_rallentamento || r.spiegate.count(ie)) continue;
    for (std::int64_t is = std::min<std::int64_t>(ie, 31); is >= 0; --is) {
      if (inizio_sotto(is, f.valore_2) && cella(r, is).valore_3 == f.valore_3) {
        r.fermate_con_nascosto.insert(is);
        rallentamento(is, f.valore_1, f.valore_2, f.valore_3, true);
        break;
      }
    }
  }
}

// One slowdown from its start board in cell `is` (or the stopping point that
// covers it), with its speed, d_v and f_tt.
void Servizio::rallentamento(std::int64_t is, std::int64_t v, std::int64_t d_v, std::int64_t f_tt,
                             bool inizio_nascosto) {
  const auto n = static_cast<std::int64_t>(r.celle.size());
  {
    if (is + 1 > r.ultima)
      rifiuta(luogo_cella(is), "un rallentamento oltre l'ultima posizione che una riga può scrivere");
    // The end board: the nearest after the start with the same values.
    std::int64_t ie = is;
    for (std::int64_t j = is + 1; j < n; ++j) {
      const auto& c = cella(r, j);
      if (c.tipo_cella == model::cella_fine_rallentamento && c.valore_1 == v && c.valore_2 == d_v &&
          c.valore_3 == f_tt && !r.spiegate.count(j)) {
        ie = j;
        break;
      }
    }
    r.spiegate.insert(is);
    r.spiegate.insert(ie);
    bool nascosto = inizio_nascosto;
    int f_ta = 0;
    std::int64_t x = 50 * (is - 1);
    // A start of 1501 to 1524 m still lands in cell 31, with a warning board.
    if (is == 31 && cerca(r, 7, model::cella_avviso_rallentamento, v, d_v) != Trovata::no) x = 1510;
    if (x > 1500) {
      // Beyond 1500 m: a warning board 24 cells ahead and maybe four pre-warning cells.
      const std::int64_t iw = is - 24;
      const auto avviso = cerca(r, iw, model::cella_avviso_rallentamento, v, d_v);
      if (avviso == Trovata::no) {
        rifiuta(luogo_cella(iw),
                fmt::format("manca il cartello d'avviso del rallentamento della cella {}", is));
      }
      nascosto = nascosto || avviso == Trovata::nascosta;
      if (avviso == Trovata::nascosta) r.fermate_con_nascosto.insert(iw);
      r.spiegate.insert(iw);
      // The four pre-warning cells from h outwards, each as it stands or
      // under a stopping point.
      const auto corsa = [&](std::int64_t h) {
        bool vista = false;
        for (std::int64_t k = 0; k < 4; ++k) {
          const auto c = cerca(r, h - k, model::cella_preavviso_rallentamento, k + 1, d_v != 0 ? k + 1 : 0);
          if (c == Trovata::no) return false;
          vista = vista || c == Trovata::si;
        }
        return vista;
      };
      std::int64_t h = iw - 1;
      if (corsa(h)) {
        f_ta = 1;
      } else if (is % 2 == 0 && is >= 32 && corsa(iw - 2)) {
        // A start at 25 past a multiple of 50 rounds its warning board and
        // its first pre-warning cell apart: one cell between them.
        f_ta = 1;
        h = iw - 2;
        x = 50 * (is - 2) + 25;
      }
      for (std::int64_t k = 0; f_ta && k < 4; ++k) {
        const auto pre = cerca(r, h - k, model::cella_preavviso_rallentamento, k + 1, d_v != 0 ? k + 1 : 0);
        if (pre == Trovata::nascosta) {
          nascosto = true;
          r.fermate_con_nascosto.insert(h - k);
        }
        r.spiegate.insert(h - k);
      }
    }
    auto& sezione = nascosto ? r.rallentamenti_prima : r.rallentamenti;
    if (nascosto) {
      r.scelta(sezione, fmt::format("il rallentamento della cella {} viene prima delle stazioni: un punto di "
                                    "fermata copre una sua cella",
                                    is));
    }
    // The end board at 50 (ie - 1), where a point object of cell ie stands.
    sezione.riga(
        fmt::format("rallentamento, {}, {}, {}, {}, {}, {}", x, v, 50 * (ie - 1) - x, f_tt, f_ta, d_v));
  }
}

void Servizio::segnali() {
  const auto n = static_cast<std::int64_t>(r.celle.size());
  for (std::int64_t i = 0; i < n; ++i) {
    const auto& c = cella(r, i);
    if (c.tipo_cella != model::cella_segnale) continue;
    if (i + 1 > r.ultima)
      rifiuta(luogo_cella(i), "un segnale oltre l'ultima posizione che una riga può scrivere");
    Scrittore w;
    w.cella = i;
    // valore_4 is rapp × 10 + the pair code, and the repeat codes want the
    // pair code × 10 + k in a byte: up to three ways.
    for (std::int64_t coppia = 0; coppia <= 25; ++coppia) {
      if ((c.valore_4 - coppia) % 10 == 0) w.coppie.push_back(coppia);
    }
    r.spiegate.insert(i);
    // A pair code above 25 leaves a repeat code out of its byte: the signal
    // is placed and the read of its repeats fails, which stops the compile.
    bool ripetute = false, vuote = true;
    for (std::int64_t k = 1; k <= 4 && i - 2 * k >= 0; ++k) {
      ripetute = true;
      vuote = vuote && cella(r, i - 2 * k).ripetizione == 0;
    }
    if (ripetute && vuote) {
      for (std::int64_t coppia = 26; coppia <= 35 && !fermo; ++coppia) {
        if ((c.valore_4 - coppia) % 10 != 0) continue;
        w.coppia = coppia;
        r.scelta(r.sezione_segnali, fmt::format("il segnale della cella {} non ha codici di ripetizione: con "
                                                "codice_coppia {} ferma la compilazione",
                                                i, coppia));
        if (fermo) rifiuta(luogo_cella(i), "due righe che fermano la compilazione");
        fermo = Fermo{riga_segnale(r, w), false, false, std::nullopt};
      }
      continue;
    }
    if (w.coppie.empty()) rifiuta(luogo_cella(i), "valore_4 non lascia un codice di coppia da 0 a 25");
    scrittori.push_back(std::move(w));
  }
}

std::string riga_segnale(const Ricostruzione& r, const Scrittore& w) {
  const auto& c = cella(r, w.cella);
  const auto f = model::Forma::cifre;
  const std::int64_t rapp = (c.valore_4 - w.coppia) / 10;
  std::int64_t sx = w.coppia / 3, dx = w.coppia % 3, tempo = 0;
  if (c.tempo_segnale != 0) {
    // The time is kept only with sx 2, and 1 to 100 become 101.
    sx = 2;
    dx = w.coppia - 6;
    tempo = c.tempo_segnale >= 101 ? c.tempo_segnale : c.tempo_segnale + 256;
  }
  return fmt::format("segnale, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}", 50 * (w.cella - 1), sx,
                     model::parte_alta(f, c.valore_1), model::parte_alta(f, c.valore_2),
                     model::parte_alta(f, c.valore_3), rapp, dx, model::parte_bassa(f, c.valore_1),
                     model::parte_bassa(f, c.valore_2), model::parte_bassa(f, c.valore_3), tempo);
}

// The abbattimento points: those the spacing pass made (passo.cc) have no
// line, the others are the text's.
void Servizio::abbattimenti() {
  const auto del_passo = punti_del_passo(r);
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(r.celle.size()); ++i) {
    const auto& c = cella(r, i);
    if (del_passo.count(i)) r.spiegate.insert(i);
    const bool testo = c.tipo_cella == model::cella_abbattimento_nullo ||
                       (c.tipo_cella == model::cella_abbattimento && !del_passo.count(i));
    if (!testo) continue;
    if (i + 2 > r.ultima) {
      rifiuta(luogo_cella(i), "un punto di abbattimento oltre l'ultima posizione che una riga può scrivere");
    }
    // A value above 0 is kept as its low 16 bits; 0 or less marks a point without one.
    std::int64_t valore = 0;
    if (c.tipo_cella == model::cella_abbattimento) valore = c.valore_1 > 0 ? c.valore_1 : c.valore_1 + 65536;
    r.codici.riga(fmt::format("abbattimento, {}, {}", 50 * i, valore));
    r.spiegate.insert(i);
  }
}

// A signal that a stopping point overwrote left its values 2 to 4, its time
// and its repeat codes: one may stand under each stopping point that hides
// nothing else, needed when its time is kept, else only if the peel wants it.
void Servizio::nascosti() {
  for (const auto& [i, record] : fermate) {
    const auto& c = cella(r, i);
    if (r.fermate_con_nascosto.count(i) || i + 1 > r.ultima) continue;
    Scrittore w;
    w.cella = i;
    w.prima_di = record;
    w.opzionale = c.tempo_segnale == 0;
    for (std::int64_t coppia = 0; coppia <= 25; ++coppia) {
      if ((c.valore_4 - coppia) % 10 == 0) w.coppie.push_back(coppia);
    }
    if (!w.coppie.empty() && i >= 2) scrittori.push_back(std::move(w));
  }
}

// What a stopping point kept of the object it overwrote, rebuilt as a speed
// board of the route text (its values 2 to 4 are any 16-bit values).
void Servizio::fermate_nascoste() {
  for (const auto& [i, record] : fermate) {
    const auto& c = cella(r, i);
    if (r.fermate_con_nascosto.count(i)) continue;
    if (c.valore_2 == 0 && c.valore_3 == 0 && c.valore_4 == 0 && c.tempo_segnale == 0) continue;
    if (c.tempo_segnale != 0) {
      rifiuta(luogo_cella(i),
              "un punto di fermata che copre un segnale con il suo tempo: non so ancora ricostruirlo");
    }
    if (i + 1 > r.ultima)
      rifiuta(luogo_cella(i), "valori sotto un punto di fermata oltre l'ultima posizione");
    model::Cella nascosto = c;
    nascosto.tipo_cella = model::cella_indicatore_velocita;
    nascosto.valore_1 = 0;
    r.scelta(r.cartelli,
             fmt::format("cella {}: un indicatore nascosto dal punto di fermata della stazione {} ne "
                         "lascia valore_2 {} valore_3 {} valore_4 {}",
                         i, record, c.valore_2, c.valore_3, c.valore_4));
    r.cartelli.riga(riga_indicatore(i, nascosto));
  }
}

// The line that stopped the compile goes last, after every other.
void Servizio::fine() {
  // Only a station out of the cells (code 15) still ends the text's work.
  ricostruisci_profili_servizio(r, !fermo || fermo->con_coda);
  if (!fermo) return;
  r.riga_fermo_servizio = fermo->riga;
  r.fermo_dopo_la_fine = fermo->dopo_la_fine;
}

// Every object the set holds has its line now: anything left is a kind no
// line places.
void Servizio::resto() {
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(r.celle.size()); ++i) {
    const auto tipo = cella(r, i).tipo_cella;
    if (tipo == model::cella_vuota || tipo == model::cella_marca_montagna || r.spiegate.count(i)) continue;
    const char* nome = model::nome_tipo_cella(tipo);
    rifiuta(luogo_cella(i), nome ? fmt::format("{} che nessuna riga spiega", model::oggetto_tipo_cella(tipo))
                                 : fmt::format("tipo_cella {}, che nessuna riga scrive", tipo));
  }
}

void ricostruisci_servizio(Ricostruzione& r) {
  Servizio s{r, {}, {}, {}, {}};
  s.stazioni();
  s.rallentamenti();
  s.segnali();
  s.nascosti();
  s.abbattimenti();
  s.ordina_ripetizioni();
  s.fermate_nascoste();
  s.resto();
  s.fine();
}

}  // namespace scenario::decompile
