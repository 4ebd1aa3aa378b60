#include "service/stazioni.h"

#include "model/aritmetica.h"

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
  const auto fermata = [&](std::int32_t codice, auto... posizione) {
    c.chiudi_ed_elimina(model::Testo::servizio);
    c.rifiuta(codice, posizione...);
    return EsitoStazione::fermata;
  };

  r.posizione_stazione = c.leggi_32();
  const std::int32_t p = r.posizione_stazione;
  if (c.fuori_dalle_celle(p, 800)) {
    c.rifiuta(15, p);
    return EsitoStazione::fine_testo;
  }
  if (!model::multiplo(p, 50)) return fermata(8, p);
  r.tipo_stazione = c.leggi_byte();
  const std::int32_t lunghezza = c.leggi_32();
  if (!model::multiplo(lunghezza, 100)) return fermata(9, p);
  r.opzione_a = c.leggi_byte();
  r.opzione_b = c.leggi_byte();
  r.opzione_c = c.leggi_byte();
  r.terna_a1 = c.leggi_16();
  r.terna_a2 = c.leggi_16();
  r.terna_a3 = c.leggi_byte();
  r.terna_b1 = c.leggi_16();
  r.terna_b2 = c.leggi_16();
  r.terna_b3 = c.leggi_16();
  r.sosta = c.leggi_byte();
  const std::int32_t ore = c.leggi_32();
  const std::int32_t minuti = c.leggi_32();
  const std::int32_t secondi = c.leggi_32();
  r.orario = orario(ore, minuti, secondi);
  std::string nome = c.leggi_testo();
  if (nome.size() > model::lunghezza_massima_testo) {
    throw model::ErroreEsecuzione("nome della stazione oltre 65535 caratteri");
  }
  r.nome_stazione = std::move(nome);

  zona(r, p, lunghezza);
  if (lunghezza < 600) r.opzione_b = 0;
  if (r_numero == 1) {
    r.opzione_c = 0;
    r.opzione_b = 0;
  }

  const bool ferma = r.tipo_stazione < 25;
  if (ferma) {
    // A stopping point before cell 2 or beyond the last cell has no place.
    if (!oltre_la_cella_1(r, 1) || cella_prima_della_fine(r, 1) > celle.ultima_cella()) {
      return fermata(24);
    }
    if (r.tipo_stazione != 5 && r.tipo_stazione != 6) {
      for (std::int64_t k = 1; k <= 4; ++k) {
        if (oltre_la_cella_1(r, k + 1)) {
          celle[cella_prima_della_fine(r, k + 1)].ripetizione = static_cast<std::uint8_t>(80 + k);
        }
      }
    }
    auto& punto = celle[cella_prima_della_fine(r, 1)];
    punto.tipo_cella = model::cella_fermata;
    punto.valore_1 = static_cast<std::int16_t>(r_numero);
  }

  if (r_numero > 1 && a_32(std::int64_t{r.inizio_stazione} - 350, "inizio_stazione - 350") <
                          dati.tabella_stazioni[static_cast<std::size_t>(r_numero - 1)].fine_stazione) {
    return fermata(22, p);
  }
  ++contatore;
  if (contatore >= c.indice_cartelli) return fermata(10);
  return EsitoStazione::continua;
}

}  // namespace scenario::service
