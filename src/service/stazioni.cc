#include "service/stazioni.h"

#include <algorithm>

#include <fmt/format.h>

#include "model/aritmetica.h"
#include "model/codici_errore.h"
#include "service/righe_servizio.h"
#include "textio/cp1252.h"

namespace scenario::service {
namespace {

using model::a_32;

constexpr auto campi_stazione_descritti = model::descrizioni(campi_stazione);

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

// Field i of a station line into its member of the record.
void memorizza(model::Compilazione& c, model::RecordStazione& r, int numero, const RigaStazione& riga,
               std::size_t i) {
  switch (i) {
    case 0: r.posizione_stazione = riga.posizione; break;
    case 1: r.tipo_stazione = riga.tipo; break;
    case 3: r.opzione_a = riga.opzione_a; break;
    case 4: r.opzione_b = riga.opzione_b; break;
    case 5: r.opzione_c = riga.opzione_c; break;
    case 6: r.terna_a1 = riga.terna_a1; break;
    case 7: r.terna_a2 = riga.terna_a2; break;
    case 8: r.terna_a3 = riga.terna_a3; break;
    case 9: r.terna_b1 = riga.terna_b1; break;
    case 10: r.terna_b2 = riga.terna_b2; break;
    case 11: r.terna_b3 = riga.terna_b3; break;
    case 12: r.sosta = riga.sosta; break;
    case 16:
      if (riga.nome.size() > model::lunghezza_massima_testo) {
        throw model::ErroreEsecuzione("nome della stazione oltre 65535 caratteri");
      }
      r.nome_stazione = riga.nome;
      break;
    default: return;  // the length and the time are working values
  }
  c.scritto_record(numero, campi_stazione_descritti[i].nome, riga.sorgente);
}

std::string hms(std::int64_t ore, std::int64_t minuti, std::int64_t secondi) {
  return fmt::format("{:02}:{:02}:{:02}", ore, minuti, secondi);
}

std::string_view senza_spazi(std::string_view t) {
  const auto primo = t.find_first_not_of(" \t");
  if (primo == std::string_view::npos) return {};
  return t.substr(primo, t.find_last_not_of(" \t") - primo + 1);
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
    const auto& p = stazioni[static_cast<std::size_t>(numero - 1)];
    if (r.orario < p.orario) {
      c.avvisa(model::CodiceAvviso::orario_indietro, riga.sorgente, 13,
               fmt::format("la stazione è alle {}, prima della stazione precedente lungo la linea ({})",
                           hms(r.orario / 3600, r.orario / 60 % 60, r.orario % 60),
                           hms(p.orario / 3600, p.orario / 60 % 60, p.orario % 60)),
               {{{precedente->second.testo, precedente->second.chiave}, "la stazione precedente"}});
    }
  }
  const std::string_view nome = senza_spazi(r.nome_stazione);
  for (int altra = 1; altra < numero && !nome.empty(); ++altra) {
    const auto letta = c.stazioni_lette.find(altra);
    const std::string_view altro = senza_spazi(stazioni[static_cast<std::size_t>(altra)].nome_stazione);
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

std::int32_t orario(std::int32_t ore, std::int32_t minuti, std::int32_t secondi) {
  const std::int32_t in_minuti =
      a_32(std::int64_t{a_32(std::int64_t{ore} * 60, "orario")} + minuti, "orario");
  return a_32(std::int64_t{a_32(std::int64_t{in_minuti} * 60, "orario")} + secondi, "orario");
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
  auto& dati = c.dati;
  auto& celle = dati.celle_percorso;
  const std::int32_t r_numero = contatore;
  auto& r = dati.tabella_stazioni.at(static_cast<std::size_t>(r_numero));
  RigaStazione riga;
  const auto fermata = [&](std::int32_t codice, std::optional<std::int32_t> posizione, std::size_t campo,
                           model::Compilazione::Dettagli dettagli) {
    c.chiudi_ed_elimina(model::Testo::servizio);
    c.rifiuta(codice, posizione, &riga.sorgente, campo, std::move(dettagli));
    return EsitoStazione::fermata;
  };
  // The values go into the record as they are read, so a read that fails
  // leaves the ones before it there.
  const auto leggi = [&](std::size_t da, std::size_t a) {
    c.leggi(riga, tipo::stazione, campi_stazione, da, a,
            [&](std::size_t i) { memorizza(c, r, r_numero, riga, i); });
  };

  leggi(0, 1);
  const std::int32_t p = r.posizione_stazione;
  if (c.fuori_dalle_celle(p, 800)) {
    c.fuori_percorso(p, 800, riga.sorgente, 0);
    return EsitoStazione::fine_testo;
  }
  if (c.osservatore()) {
    c.controlla_ordine(tipo::stazione, riga.sorgente, 0, p);
    c.controlla_oltre_fine(riga.sorgente, 0, p, "la stazione");
  }
  if (!model::multiplo(p, 50)) {
    return fermata(model::codice::posizione_stazione_non_multipla, p, 0,
                   {fmt::format("{} m non è multiplo di 50", p)});
  }
  leggi(1, 3);
  const std::int32_t lunghezza = riga.lunghezza;
  if (!model::multiplo(lunghezza, 100)) {
    return fermata(model::codice::lunghezza_stazione_non_multipla, p, 2,
                   {fmt::format("{} m non è multiplo di 100", lunghezza)});
  }
  c.controlla_lunghezza(riga.sorgente, 2, lunghezza, "una stazione");
  leggi(3, 16);
  r.orario = orario(riga.ore, riga.minuti, riga.secondi);
  c.scritto_record(r_numero, "orario", riga.sorgente);
  leggi(16, 17);
  if (c.osservatore()) c.stazioni_lette[r_numero] = riga.sorgente;

  zona(r, p, lunghezza);
  if (lunghezza < 600) r.opzione_b = 0;
  if (r_numero == 1) {
    r.opzione_c = 0;
    r.opzione_b = 0;
  }
  for (const char* membro : {"inizio_stazione", "fine_stazione", "opzione_b", "opzione_c"}) {
    c.scritto_record(r_numero, membro, riga.sorgente);
  }
  if (c.avvisi()) avvisi_stazione(c, r_numero, riga, lunghezza);

  const bool ferma = r.tipo_stazione < 25;
  if (ferma) {
    // A stopping point before cell 2 or beyond the last cell has no place.
    if (!oltre_la_cella_1(r, 1) || cella_prima_della_fine(r, 1) > celle.ultima_cella()) {
      return fermata(
          model::codice::fermata_fuori, std::nullopt, 0,
          {fmt::format("la zona finisce a {} m: il punto di fermata cadrebbe nella cella {}, fuori dalle "
                       "celle da 2 a {}",
                       r.fine_stazione, cella_prima_della_fine(r, 1), celle.ultima_cella())});
    }
    if (r.tipo_stazione != 5 && r.tipo_stazione != 6) {
      for (std::int64_t k = 1; k <= 4; ++k) {
        if (oltre_la_cella_1(r, k + 1)) {
          const std::int64_t indice = cella_prima_della_fine(r, k + 1);
          if (c.avvisi() && celle[indice].ripetizione != 0) {
            sovrascritta(c, riga, indice, model::membro::ripetizione, k);
          }
          celle[indice].ripetizione = static_cast<std::uint8_t>(80 + k);
          c.scritte(indice, indice, model::membro::ripetizione, riga.sorgente);
        }
      }
    }
    const std::int64_t indice = cella_prima_della_fine(r, 1);
    auto& punto = celle[indice];
    if (c.avvisi() && !punto.libera()) sovrascritta(c, riga, indice, model::membro::tipo_cella, 0);
    punto.tipo_cella = model::cella_fermata;
    punto.valore_1 = static_cast<std::int16_t>(r_numero);
    c.scritte(indice, indice, model::membro::tipo_cella | model::membro::valore_1, riga.sorgente);
  }

  if (r_numero > 1) {
    const auto& precedente = dati.tabella_stazioni[static_cast<std::size_t>(r_numero - 1)];
    if (a_32(std::int64_t{r.inizio_stazione} - 350, "inizio_stazione - 350") < precedente.fine_stazione) {
      model::Compilazione::Dettagli d;
      d.dettaglio = fmt::format(
          "la zona comincia a {} m, meno di 350 m dopo la fine della stazione precedente "
          "({} m): deve cominciare almeno a {} m",
          r.inizio_stazione, precedente.fine_stazione, std::int64_t{precedente.fine_stazione} + 350);
      d.record = r_numero - 1;
      return fermata(model::codice::stazione_vicina, p, 0, std::move(d));
    }
  }
  ++contatore;
  if (contatore >= c.indice_cartelli) {
    // With 79 signs or more no station compiles at all.
    const std::string posto = c.indice_cartelli > 2
                                  ? fmt::format("nei record da 1 a {}", c.indice_cartelli - 2)
                                  : std::string("in nessun record");
    return fermata(
        model::codice::record_esauriti, std::nullopt, model::Compilazione::npos,
        {fmt::format("i record delle stazioni sono finiti: i cartelli usano i record da {} a 80, le "
                     "stazioni stanno al più {}",
                     c.indice_cartelli + 1, posto)});
  }
  return EsitoStazione::continua;
}

}  // namespace scenario::service
