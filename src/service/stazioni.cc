#include "service/stazioni.h"

#include <fmt/format.h>

#include "model/aritmetica.h"
#include "model/codici_errore.h"
#include "service/righe_servizio.h"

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

std::int32_t orario(std::int32_t ore, std::int32_t minuti, std::int32_t secondi) {
  const std::int32_t in_minuti =
      a_32(std::int64_t{a_32(std::int64_t{ore} * 60, "orario")} + minuti, "orario");
  return a_32(std::int64_t{a_32(std::int64_t{in_minuti} * 60, "orario")} + secondi, "orario");
}

}  // namespace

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
  // leaves the ones before it there. Each step reads on up to a field.
  std::size_t letti = 0;
  const auto leggi_fino_a = [&](auto membro) {
    const std::size_t a = model::indice_campo(campi_stazione, membro) + 1;
    c.leggi(riga, tipo::stazione, campi_stazione, letti, a,
            [&](std::size_t i) { memorizza(c, r, r_numero, riga, i); });
    letti = a;
  };

  leggi_fino_a(&RigaStazione::posizione);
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
  leggi_fino_a(&RigaStazione::lunghezza);
  const std::int32_t lunghezza = riga.lunghezza;
  if (!model::multiplo(lunghezza, 100)) {
    return fermata(model::codice::lunghezza_stazione_non_multipla, p, 2,
                   {fmt::format("{} m non è multiplo di 100", lunghezza)});
  }
  c.controlla_lunghezza(riga.sorgente, 2, lunghezza, "una stazione");
  leggi_fino_a(&RigaStazione::secondi);
  r.orario = orario(riga.ore, riga.minuti, riga.secondi);
  c.scritto_record(r_numero, "orario", riga.sorgente);
  leggi_fino_a(&RigaStazione::nome);

  zona(r, p, lunghezza);
  if (lunghezza < 600) r.opzione_b = 0;
  if (r_numero == 1) {
    r.opzione_c = 0;
    r.opzione_b = 0;
  }
  for (const char* membro : {"inizio_stazione", "fine_stazione", "opzione_b", "opzione_c"}) {
    c.scritto_record(r_numero, membro, riga.sorgente);
  }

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
          celle[indice].ripetizione = static_cast<std::uint8_t>(80 + k);
          c.scritte(indice, indice, model::membro::ripetizione, riga.sorgente);
        }
      }
    }
    const std::int64_t indice = cella_prima_della_fine(r, 1);
    auto& punto = celle[indice];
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
