#include "service/stazioni.h"

#include <algorithm>

#include <fmt/format.h>

#include "model/aritmetica.h"
#include "model/codici_errore.h"
#include "model/orario.h"
#include "service/righe_servizio.h"
#include "textio/cp1252.h"
#include "textio/spazi.h"

namespace scenario::service {
namespace {

using model::a_32;

// Station zone by kind; opzione_c is cleared for kinds 5 to 8.
void zona(model::RecordStazione& r, std::int64_t p, std::int64_t l) {
  switch (r.tipo_stazione) {
    case 5:
    case 6:
      r.fine_stazione = a_32(p + 150, "fine_stazione");
      r.inizio_stazione = a_32(p - l, "inizio_stazione");
      r.opzione_c = 0;
      break;
    case 7:
    case 8:
      r.inizio_stazione = a_32(p - l, "inizio_stazione");
      r.fine_stazione = a_32(p + l, "fine_stazione");
      r.opzione_c = 0;
      break;
    default:
      r.inizio_stazione = a_32(p - l / 2, "inizio_stazione");
      r.fine_stazione = a_32(p + l / 2, "fine_stazione");
      if (r.opzione_c != 0) r.fine_stazione = a_32(std::int64_t{r.fine_stazione} + 50, "fine_stazione");
      break;
  }
}

// The cell fine_stazione / 50 - scarto, rounded.
std::int64_t cella_prima_della_fine(const model::RecordStazione& r, std::int64_t scarto) {
  return model::arrotonda(std::int64_t{r.fine_stazione} - 50 * scarto, 50);
}

// fine_stazione / 50 - scarto > 1, as an exact fraction.
bool oltre_la_cella_1(const model::RecordStazione& r, std::int64_t scarto) {
  return std::int64_t{r.fine_stazione} - 50 * scarto > 50;
}

// A field that has a member in the record goes there as read.
template <typename Campo>
void memorizza_campo(model::Compilazione& c, model::RecordStazione& r, int numero, const RigaStazione& riga,
                     const Campo& campo) {
  if constexpr (requires { campo.destinazione; }) {
    const auto& valore = riga.*campo.membro;
    if constexpr (std::is_same_v<std::decay_t<decltype(valore)>, std::string>) {
      if (valore.size() > model::lunghezza_massima_testo) {
        throw model::ErroreEsecuzione("nome della stazione oltre 65535 caratteri");
      }
    }
    r.*campo.destinazione = valore;
    c.scritto_record(numero, campo.destinazione, riga.sorgente);
  }
}

// Field i of a station line into its member of the record, if it has one.
void memorizza(model::Compilazione& c, model::RecordStazione& r, int numero, const RigaStazione& riga,
               std::size_t i) {
  std::size_t k = 0;
  std::apply(
      [&](const auto&... campo) { ((k++ == i ? memorizza_campo(c, r, numero, riga, campo) : void()), ...); },
      campi_stazione);
}

std::string hms(std::int64_t ore, std::int64_t minuti, std::int64_t secondi) {
  return fmt::format("{:02}:{:02}:{:02}", ore, minuti, secondi);
}

bool stessa_parola(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return textio::lower_cp1252(static_cast<unsigned char>(x)) ==
                  textio::lower_cp1252(static_cast<unsigned char>(y));
         });
}

// What only the diagnostics look for in a station line once it is read:
// its time against the day and the station before, its name, its options.
void avvisi_stazione(model::Compilazione& c, int numero, const RigaStazione& riga, std::int32_t lunghezza) {
  const auto& stazioni = c.dati.tabella_stazioni;
  const auto& r = stazioni[static_cast<std::size_t>(numero)];
  controlla_ora(c, riga.sorgente, 13, riga.ore, riga.minuti, riga.secondi, "l'orario",
                fmt::format("orario conserva {} s, cioè {}", r.orario,
                            hms(r.orario / 3600, r.orario / 60 % 60, r.orario % 60)),
                {{-1, numero, "/orario", r.orario}});
  const auto precedente = c.stazioni_lette.find(numero - 1);
  if (numero > 1 && precedente != c.stazioni_lette.end()) {
    const auto da = model::orario_stazione(stazioni, numero - 1);
    const auto a = model::orario_stazione(stazioni, numero);
    if (model::orario_indietro(da, a)) {
      const auto ora = [](std::int64_t s) { return hms(s / 3600, s / 60 % 60, s % 60); };
      c.avvisa(model::CodiceAvviso::orario_indietro, riga.sorgente, 13,
               fmt::format("il treno arriva alle {}, prima di partire dalla stazione precedente lungo la "
                           "linea ({})",
                           ora(a.arrivo), ora(da.partenza)),
               {{{precedente->second.testo, precedente->second.chiave}, "la stazione precedente"}});
    }
  }
  const std::string_view nome = textio::senza_spazi(r.nome_stazione);
  for (int altra = 1; altra < numero && !nome.empty(); ++altra) {
    const auto letta = c.stazioni_lette.find(altra);
    const std::string_view altro =
        textio::senza_spazi(stazioni[static_cast<std::size_t>(altra)].nome_stazione);
    // "Tarsio" and "TARSIO" are one name to whoever reads the timetable.
    if (letta == c.stazioni_lette.end() || !stessa_parola(altro, nome)) continue;
    c.avvisa(
        model::CodiceAvviso::stazione_doppia, riga.sorgente, 16,
        fmt::format("una stazione di nome `{}` c'è già, nel record {}", textio::from_cp1252(nome), altra),
        {{{letta->second.testo, letta->second.chiave}, "la stazione con lo stesso nome"}});
    break;
  }
  c.controlla_spazi_finali(riga.sorgente, 16, "il nome della stazione");
  const auto persa = [&](std::size_t campo, const char* membro, int valore, const char* perche) {
    model::Avviso a;
    a.codice = model::CodiceAvviso::opzione_persa;
    a.messaggio =
        fmt::format("{} {} non è conservata: {}, e il record ha {} 0", membro, valore, perche, membro);
    a.conservati.push_back({-1, numero, fmt::format("/{}", membro), 0});
    c.avvisa(std::move(a), riga.sorgente, campo);
  };
  if (riga.opzione_b != 0 && numero == 1)
    persa(4, "opzione_b", riga.opzione_b, "la prima stazione non la tiene");
  if (riga.opzione_b != 0 && numero != 1 && lunghezza < 600) {
    persa(4, "opzione_b", riga.opzione_b, "una stazione lunga meno di 600 m non la tiene");
  }
  if (riga.opzione_c != 0 && r.tipo_stazione >= 5 && r.tipo_stazione <= 8) {
    persa(5, "opzione_c", riga.opzione_c,
          "le stazioni di tipo da 5 a 8 non la tengono, e la zona non si allunga");
  }
}

// A member of cell `indice` that this station writes over what another line
// wrote there: the collector names that line.
void sovrascritta(model::Compilazione& c, const RigaStazione& riga, std::int64_t indice, std::uint16_t membro,
                  std::int64_t k) {
  const auto& cella = c.dati.celle_percorso[indice];
  model::Avviso a;
  a.codice = model::CodiceAvviso::membro_sovrascritto;
  a.cella = indice;
  a.membri = membro;
  if (membro == model::membro::tipo_cella) {
    const char* oggetto = model::oggetto_tipo_cella(cella.tipo_cella);
    a.messaggio = fmt::format(
        "il punto di fermata prende la cella {} (da {} m) senza guardare se è libera: vi stava {}, che si "
        "perde",
        indice, indice * 50, oggetto ? oggetto : "un oggetto");
    a.conservati.push_back({indice, -1, "/tipo_cella", model::cella_fermata});
  } else {
    a.messaggio = fmt::format(
        "il codice di avvicinamento {} della stazione va nella cella {}, che aveva già il codice di "
        "ripetizione {}: "
        "vale quello della stazione",
        80 + k, indice, cella.ripetizione);
    a.conservati.push_back({indice, -1, "/ripetizione", 80 + k});
  }
  c.avvisa(std::move(a), riga.sorgente, 0);
}

std::int32_t orario(std::int32_t ore, std::int32_t minuti, std::int32_t secondi) {
  const std::int32_t in_minuti =
      a_32(std::int64_t{a_32(std::int64_t{ore} * 60, "orario")} + minuti, "orario");
  return a_32(std::int64_t{a_32(std::int64_t{in_minuti} * 60, "orario")} + secondi, "orario");
}

}  // namespace

namespace {

// One station line into record `numero`, in the steps the compile takes:
// each step either goes on (nullopt) or ends the line with what follows.
class LineaStazione {
 public:
  LineaStazione(model::Compilazione& c, std::int32_t numero)
      : c_(c), numero_(numero), r_(c.dati.tabella_stazioni.at(static_cast<std::size_t>(numero))) {}

  EsitoStazione esegui(std::int32_t& contatore) {
    if (auto fine = posizione()) return *fine;
    if (auto fine = lunghezza()) return *fine;
    leggi_fino_a(&RigaStazione::secondi);
    r_.orario = orario(riga_.ore, riga_.minuti, riga_.secondi);
    c_.scritto_record(numero_, &model::RecordStazione::orario, riga_.sorgente);
    leggi_fino_a(&RigaStazione::nome);
    if (c_.osservatore()) c_.stazioni_lette[numero_] = riga_.sorgente;
    zona_e_opzioni();
    if (auto fine = punto_di_fermata()) return *fine;
    if (auto fine = distanza_dalla_precedente()) return *fine;
    ++contatore;
    if (auto fine = record_rimasti(contatore)) return *fine;
    return EsitoStazione::continua;
  }

 private:
  using Fine = std::optional<EsitoStazione>;

  EsitoStazione fermata(std::int32_t codice, std::optional<std::int32_t> posizione, std::size_t campo,
                        model::Compilazione::Dettagli dettagli) {
    c_.chiudi_ed_elimina(model::Testo::servizio);
    c_.rifiuta(codice, posizione, &riga_.sorgente, campo, std::move(dettagli));
    return EsitoStazione::fermata;
  }

  // The values go into the record as they are read, so a read that fails
  // leaves the ones before it there. Each step reads on up to a field.
  template <typename M>
  void leggi_fino_a(M membro) {
    const std::size_t a = model::indice_campo(campi_stazione, membro) + 1;
    c_.leggi(riga_, tipo::stazione, campi_stazione, letti_, a,
             [&](std::size_t i) { memorizza(c_, r_, numero_, riga_, i); });
    letti_ = a;
  }

  // Within the cells (else the text ends, code 15) and a multiple of 50.
  Fine posizione() {
    leggi_fino_a(&RigaStazione::posizione);
    const std::int32_t p = r_.posizione_stazione;
    if (c_.fuori_dalle_celle(p, 800)) {
      c_.fuori_percorso(p, 800, riga_.sorgente, 0);
      return EsitoStazione::fine_testo;
    }
    if (c_.osservatore()) {
      c_.controlla_ordine(tipo::stazione, riga_.sorgente, 0, p);
      c_.controlla_oltre_fine(riga_.sorgente, 0, p, "la stazione");
    }
    if (!model::multiplo(p, 50)) {
      return fermata(model::codice::posizione_stazione_non_multipla, p, 0,
                     {fmt::format("{} m non è multiplo di 50", p)});
    }
    return std::nullopt;
  }

  Fine lunghezza() {
    leggi_fino_a(&RigaStazione::lunghezza);
    if (!model::multiplo(riga_.lunghezza, 100)) {
      return fermata(model::codice::lunghezza_stazione_non_multipla, r_.posizione_stazione, 2,
                     {fmt::format("{} m non è multiplo di 100", riga_.lunghezza)});
    }
    c_.controlla_lunghezza(riga_.sorgente, 2, riga_.lunghezza, "una stazione");
    return std::nullopt;
  }

  void zona_e_opzioni() {
    zona(r_, r_.posizione_stazione, riga_.lunghezza);
    if (riga_.lunghezza < 600) r_.opzione_b = 0;
    if (numero_ == 1) {
      r_.opzione_c = 0;
      r_.opzione_b = 0;
    }
    for (const char* membro : {"inizio_stazione", "fine_stazione", "opzione_b", "opzione_c"}) {
      c_.scritto_record(numero_, membro, riga_.sorgente);
    }
    if (c_.avvisi()) avvisi_stazione(c_, numero_, riga_, riga_.lunghezza);
  }

  // A station where trains stop (kind below 25) marks its stopping point
  // and, before it, the repetition cells.
  Fine punto_di_fermata() {
    if (r_.tipo_stazione >= 25) return std::nullopt;
    auto& celle = c_.dati.celle_percorso;
    // A stopping point before cell 2 or beyond the last cell has no place.
    if (!oltre_la_cella_1(r_, 1) || cella_prima_della_fine(r_, 1) > celle.ultima_cella()) {
      return fermata(
          model::codice::fermata_fuori, std::nullopt, 0,
          {fmt::format("la zona finisce a {} m: il punto di fermata cadrebbe nella cella {}, fuori dalle "
                       "celle da 2 a {}",
                       r_.fine_stazione, cella_prima_della_fine(r_, 1), celle.ultima_cella())});
    }
    if (r_.tipo_stazione != 5 && r_.tipo_stazione != 6) {
      for (std::int64_t k = 1; k <= 4; ++k) {
        if (oltre_la_cella_1(r_, k + 1)) {
          const std::int64_t indice = cella_prima_della_fine(r_, k + 1);
          if (c_.avvisi() && celle[indice].ripetizione != 0) {
            sovrascritta(c_, riga_, indice, model::membro::ripetizione, k);
          }
          celle[indice].ripetizione = static_cast<std::uint8_t>(80 + k);
          c_.scritte(indice, indice, model::membro::ripetizione, riga_.sorgente);
        }
      }
    }
    const std::int64_t indice = cella_prima_della_fine(r_, 1);
    auto& punto = celle[indice];
    if (c_.avvisi() && !punto.libera()) sovrascritta(c_, riga_, indice, model::membro::tipo_cella, 0);
    punto.tipo_cella = model::cella_fermata;
    punto.valore_1 = static_cast<std::int16_t>(numero_);
    c_.scritte(indice, indice, model::membro::tipo_cella | model::membro::valore_1, riga_.sorgente);
    return std::nullopt;
  }

  // A zone starts at least 350 m after the previous station's ends.
  Fine distanza_dalla_precedente() {
    if (numero_ <= 1) return std::nullopt;
    const auto& precedente = c_.dati.tabella_stazioni[static_cast<std::size_t>(numero_ - 1)];
    if (a_32(std::int64_t{r_.inizio_stazione} - 350, "inizio_stazione - 350") >= precedente.fine_stazione) {
      return std::nullopt;
    }
    model::Compilazione::Dettagli d;
    d.dettaglio = fmt::format(
        "la zona comincia a {} m, meno di 350 m dopo la fine della stazione precedente "
        "({} m): deve cominciare almeno a {} m",
        r_.inizio_stazione, precedente.fine_stazione, std::int64_t{precedente.fine_stazione} + 350);
    d.record = numero_ - 1;
    return fermata(model::codice::stazione_vicina, r_.posizione_stazione, 0, std::move(d));
  }

  // The next station's record must stay below the signs'.
  Fine record_rimasti(std::int32_t contatore) {
    if (contatore < c_.indice_cartelli) return std::nullopt;
    // With 79 signs or more no station compiles at all.
    const std::string posto = c_.indice_cartelli > 2
                                  ? fmt::format("nei record da 1 a {}", c_.indice_cartelli - 2)
                                  : std::string("in nessun record");
    return fermata(
        model::codice::record_esauriti, std::nullopt, model::Compilazione::npos,
        {fmt::format("i record delle stazioni sono finiti: i cartelli usano i record da {} a 80, le "
                     "stazioni stanno al più {}",
                     c_.indice_cartelli + 1, posto)});
  }

  model::Compilazione& c_;
  const std::int32_t numero_;
  model::RecordStazione& r_;
  RigaStazione riga_;
  std::size_t letti_ = 0;
};

}  // namespace

void controlla_ora(model::Compilazione& c, const model::Sorgente& riga, std::size_t campo, std::int64_t ore,
                   std::int64_t minuti, std::int64_t secondi, const char* cosa, const std::string& conservato,
                   std::vector<model::Conservato> conservati) {
  if (!c.avvisi()) return;
  std::size_t sbagliato = campo;
  if (ore < 0 || ore > 23) {
    sbagliato = campo;
  } else if (minuti < 0 || minuti > 59) {
    sbagliato = campo + 1;
  } else if (secondi < 0 || secondi > 59) {
    sbagliato = campo + 2;
  } else {
    return;
  }
  model::Avviso a;
  a.codice = model::CodiceAvviso::orario_impossibile;
  a.messaggio = fmt::format("{} {} non è un'ora del giorno: {}", cosa, hms(ore, minuti, secondi), conservato);
  a.conservati = std::move(conservati);
  c.avvisa(std::move(a), riga, sbagliato);
}

EsitoStazione memo_stazione(model::Compilazione& c, std::int32_t& contatore) {
  return LineaStazione(c, contatore).esegui(contatore);
}

}  // namespace scenario::service
