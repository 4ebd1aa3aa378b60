#include "model/compilazione.h"

#include <algorithm>

#include <fmt/format.h>

#include "model/aritmetica.h"
#include "model/codici_errore.h"
#include "textio/cp1252.h"
#include "textio/maiuscole.h"
#include "textio/spazi.h"

namespace scenario::model {

using textio::senza_spazi;
using textio::uguali_senza_maiuscole;

std::string citazione(std::string_view campo) {
  constexpr std::size_t massimo = 256;
  return textio::from_cp1252(campo.substr(0, massimo));
}

void Compilazione::apri(Testo testo) {
  const auto bytes = testi.leggi(testo);
  if (!bytes) throw TestoMancante(testo);
  contenuto_ = *bytes;
  lettore_.emplace(contenuto_);
  vuoti_[static_cast<int>(testo)] = contenuto_.find_first_not_of(" \t\r\n") == std::string::npos;
  aperto_ = testo;
  ultimo_letto_ = testo;
  chiave_ = {};
  riga_chiave_ = 0;
  generale_ = {};
  // What the warnings remember of a line belongs to its own text.
  riga_ignorata_.reset();
  riga_curva_saltata_.reset();
  riga_commento_.reset();
  commento_avvisato_ = static_cast<std::size_t>(-1);
  forma_avvisata_ = static_cast<std::size_t>(-1);
  fine_.reset();
  dopo_fine_avvisato_ = false;
  generale_simile_.reset();
  prima_avvisata_ = false;
}

void Compilazione::chiudi() {
  lettore_.reset();
  contenuto_ = {};
  aperto_ = Testo::nessuno;
}

void Compilazione::chiudi_ed_elimina(Testo testo) {
  chiudi();
  testi.elimina(testo);
}

void Compilazione::elimina_se_esiste(Testo testo) {
  if (esiste(testo)) testi.elimina(testo);
}

textio::LettoreCampi& Compilazione::lettore() {
  if (!lettore_) throw ErroreEsecuzione("nessun testo aperto");
  return *lettore_;
}

void Compilazione::leggi_campo_chiave() {
  auto& in = lettore();
  riga_chiave_ = in.fini_riga();
  campo_corrente = in.leggi_testo();
  chiave_ = in.campo();
  spezzata_ = false;
}

void Compilazione::presa(Presa presa, const TipoRiga* tipo) {
  if (!dati.osservatore) return;
  dati.osservatore->campo_chiave(ultimo_letto_, chiave_, campo_corrente, presa, tipo);
  if (presa == Presa::commento) riga_commento_ = riga_chiave_;
  // A comment line's commas end its fields: what follows one is a keyword.
  if (!avvisi()) return;
  if (presa == Presa::commento) avviso_trattino();
  if (presa == Presa::riga && tipo) {
    avvisi_forma_chiave(*tipo);
    ultima_riga_ = UltimaRiga{tipo, riga_chiave_};
  }
  if (presa == Presa::sezione && !fine_ && uguali_senza_maiuscole(senza_spazi(campo_corrente), "[fine]")) {
    fine_ = sorgente_chiave();
  }
  if (presa == Presa::riga && tipo && riga_commento_ == riga_chiave_ && !contiene(campo_corrente, "-") &&
      commento_avvisato_ != chiave_.inizio) {
    commento_avvisato_ = chiave_.inizio;
    avvisa(CodiceAvviso::commento_letto, sorgente_chiave(), npos,
           fmt::format("`{}` segue una virgola in un commento: è letto come riga `{}`",
                       citazione(campo_corrente), tipo->nome));
  }
  // A field holding "-" reaches the keyword tests only once the comments
  // passed over in a row are used up.
  if (presa == Presa::riga && tipo && contiene(campo_corrente, "-") && commento_avvisato_ != chiave_.inizio) {
    commento_avvisato_ = chiave_.inizio;
    avvisa(CodiceAvviso::commento_letto, sorgente_chiave(), npos,
           fmt::format("`{}` ha un \"-\" ma segue troppi commenti di fila: è letto come riga `{}`",
                       citazione(campo_corrente), tipo->nome));
  }
}

Sorgente Compilazione::sorgente_chiave() const {
  Sorgente s;
  s.testo = ultimo_letto_;
  s.chiave = chiave_;
  s.riga = riga_chiave_;
  return s;
}

std::string Compilazione::leggi_testo() { return lettore().leggi_testo(); }

void Compilazione::dopo_valore(const TipoRiga& tipo, std::size_t indice, Sorgente& sorgente,
                               std::size_t fini_prima, std::int64_t numero, std::string_view testo) {
  const auto& in = *lettore_;
  if (indice < sorgente.campi.size()) sorgente.campi[indice] = in.campo();
  sorgente.letti = std::max(sorgente.letti, indice + 1);
  auto* o = dati.osservatore;
  if (!o) return;
  o->valore(tipo, indice, sorgente, numero, testo);
  if (!avvisi()) return;
  const char* nome = indice < tipo.campi.size() ? tipo.campi[indice].nome : "valore";
  const bool qui_spezzata = fini_prima > sorgente.riga && !spezzata_;
  if (qui_spezzata) {
    spezzata_ = true;
    avvisa(
        CodiceAvviso::riga_spezzata, sorgente, npos,
        fmt::format("alla riga `{}` mancano dei valori: dal {}° (`{}`) in poi sono letti dalla riga seguente",
                    tipo.nome, indice + 1, nome),
        {{{sorgente.testo, sorgente.campi[std::min(indice, sorgente.campi.size() - 1)]},
          fmt::format("`{}` è letto da qui", nome)}});
  }
  const textio::Span campo = in.campo();
  const std::string_view token(contenuto_.data() + campo.inizio, campo.fine - campo.inizio);
  const bool numerico = indice >= tipo.campi.size() || tipo.campi[indice].formato != Formato::testo;
  if (numerico && !qui_spezzata && !token.empty() &&
      token.find_first_of("0123456789") == std::string_view::npos) {
    avvisa(CodiceAvviso::valore_non_numerico, sorgente, indice,
           fmt::format("`{}` non ha cifre: `{}` vale 0", citazione(token), nome));
  }
  if (numerico && in.seguito_da_spazi() && !tipo.separati_da_spazi) {
    avvisa(CodiceAvviso::valori_separati, sorgente, indice,
           std::string("dopo `") + nome + "` segue un altro valore senza virgola: è letto come campo a sé");
  }
}

bool Compilazione::fuori_dalle_celle(std::int64_t posizione, std::int64_t margine) const {
  const std::int64_t ultima = dati.celle_percorso.ultima_cella();
  // Positions before the route start have no cell either.
  return posizione < 0 || posizione + margine > 50 * ultima;
}

namespace {

Punto punto_di(const Sorgente* riga, std::size_t campo, Testo testo, textio::Span chiave) {
  if (!riga) return {testo, chiave};
  if (campo < riga->campi.size() && campo < riga->letti) return {riga->testo, riga->campi[campo]};
  return {riga->testo, riga->chiave};
}

}  // namespace

void Compilazione::rifiuta(std::int32_t codice, std::optional<std::int32_t> posizione, const Sorgente* riga,
                           std::size_t campo, Dettagli dettagli) {
  if (posizione) {
    model::rifiuta(dati, codice, *posizione, ultimo_letto_, chiave_.inizio);
  } else {
    model::rifiuta(dati, codice, ultimo_letto_, chiave_.inizio);
  }
  if (!dati.osservatore) return;
  Rifiuto r;
  r.codice = codice;
  r.posizione = posizione;
  r.riga = riga;
  r.punto = punto_di(riga, campo, ultimo_letto_, chiave_);
  r.dettaglio = std::move(dettagli.dettaglio);
  r.cella = dettagli.cella;
  r.record = dettagli.record;
  r.propagato = dettagli.propagato;
  r.note = std::move(dettagli.note);
  dati.osservatore->rifiuto(r);
}

void Compilazione::avvisa(CodiceAvviso codice, const Sorgente& riga, std::size_t campo, std::string messaggio,
                          std::vector<Nota> note, std::vector<Correzione> correzioni) {
  if (!avvisi()) return;
  Avviso a;
  a.codice = codice;
  a.messaggio = std::move(messaggio);
  a.note = std::move(note);
  a.correzioni = std::move(correzioni);
  avvisa(std::move(a), riga, campo);
}

void Compilazione::avvisa(Avviso avviso, const Sorgente& riga, std::size_t campo) {
  if (!avvisi()) return;
  avviso.punto = punto_di(&riga, campo, riga.testo, riga.chiave);
  dati.osservatore->avviso(avviso);
}

}  // namespace scenario::model

namespace scenario::model {

void Compilazione::controlla_arrotondata(const Sorgente& riga, std::size_t campo, std::int64_t p,
                                         bool oggetto, const char* cosa) {
  if (!avvisi() || multiplo(p, 50)) return;
  const std::int64_t cella = oggetto ? cella_oggetto(p) : cella_di(p);
  const std::int64_t come = oggetto ? (cella - 1) * 50 : cella * 50;
  avvisa(CodiceAvviso::posizione_arrotondata, riga, campo,
         fmt::format("{} m non è multiplo di 50: {} va nella cella {} (da {} m), come per {} m", p, cosa,
                     cella, cella * 50, come));
}

void Compilazione::controlla_ordine(const TipoRiga& tipo, const Sorgente& riga, std::size_t campo,
                                    std::int64_t p) {
  if (!avvisi()) return;
  auto [precedente, nuovo] = precedenti_.try_emplace(&tipo, Precedente{p, riga});
  if (nuovo) return;
  if (p < precedente->second.posizione) {
    avvisa(CodiceAvviso::fuori_ordine, riga, campo,
           fmt::format("riga `{}` a {} m dopo una a {} m: le righe di questo tipo vanno in ordine crescente",
                       tipo.nome, p, precedente->second.posizione),
           {{{precedente->second.riga.testo, precedente->second.riga.chiave}, "la riga precedente"}});
  }
  precedente->second = Precedente{p, riga};
}

void Compilazione::controlla_oltre_fine(const Sorgente& riga, std::size_t campo, std::int64_t p,
                                        const char* cosa) {
  if (!avvisi()) return;
  const std::int64_t lunghezza = dati.tabella_stazioni[record_treno].fine_stazione;
  if (p <= lunghezza) return;
  avvisa(CodiceAvviso::oltre_fine_percorso, riga, campo,
         fmt::format("{} a {} m è oltre la fine del percorso ({} m), nei 7000 m di prolungamento", cosa, p,
                     lunghezza));
}

void Compilazione::controlla_troncato(const Sorgente& riga, std::size_t campo, std::int64_t valore, int bit,
                                      const char* dove, std::int64_t cella, const char* membro) {
  if (!avvisi()) return;
  const bool sta = bit == 8 ? valore >= 0 && valore <= 255 : valore >= INT16_MIN && valore <= INT16_MAX;
  if (sta) return;
  const std::int64_t resta = bit == 8 ? bassi_8(valore) : bassi_16(valore);
  Avviso a;
  a.codice = CodiceAvviso::valore_troncato;
  a.messaggio = fmt::format("{} non sta in {} ({}): {} conserva {}", valore, bit == 8 ? "un byte" : "16 bit",
                            bit == 8 ? "da 0 a 255" : "da -32768 a 32767", dove, resta);
  if (cella >= 0 && membro) a.conservati.push_back({cella, -1, membro, resta});
  avvisa(std::move(a), riga, campo);
}

void Compilazione::controlla_velocita(const Sorgente& riga, std::size_t campo, std::int64_t velocita,
                                      const char* dove, std::int64_t cella) {
  if (!avvisi() || multiplo(velocita, 5)) return;
  Avviso a;
  a.codice = CodiceAvviso::valore_arrotondato;
  a.messaggio = fmt::format("{} km/h non è multiplo di 5: {} conserva {} km/h", velocita, dove,
                            5 * arrotonda(velocita, 5));
  if (cella >= 0) a.conservati.push_back({cella, -1, "/limite_velocita_kmh", 5 * arrotonda(velocita, 5)});
  avvisa(std::move(a), riga, campo);
}

void Compilazione::controlla_limiti(const Sorgente& riga, std::size_t campo, std::int64_t valore,
                                    std::int64_t da, std::int64_t a, const char* cosa) {
  if (!avvisi() || (valore >= da && valore <= a)) return;
  avvisa(CodiceAvviso::valore_fuori_limiti, riga, campo,
         fmt::format("{} = {} è fuori dai limiti da {} a {}: impacchettato si mescola ai valori vicini", cosa,
                     valore, da, a));
}

void Compilazione::controlla_lunghezza(const Sorgente& riga, std::size_t campo, std::int64_t lunghezza,
                                       const char* cosa) {
  if (!avvisi() || lunghezza > 0) return;
  avvisa(CodiceAvviso::lunghezza_non_positiva, riga, campo,
         fmt::format("{} di {} m non occupa nulla", cosa, lunghezza));
}

}  // namespace scenario::model

namespace scenario::model {
namespace {

bool ha_forma_di_sezione(std::string_view campo) {
  const auto t = senza_spazi(campo);
  return t.size() >= 2 && t.front() == '[' && t.back() == ']';
}

std::string elenco(std::span<const char* const> sezioni) {
  std::string testo;
  for (const char* s : sezioni) {
    if (!testo.empty()) testo += ", ";
    testo += s;
  }
  return testo;
}

const char* nome_sezione(Sezione sezione) {
  switch (sezione) {
    case Sezione::generale: return "nella sezione [generale]";
    case Sezione::oggetti: return "dopo la sezione [generale]";
    case Sezione::servizio: return "nel testo del servizio";
  }
  return "";
}

}  // namespace

void Compilazione::rifiuta_testo(std::int32_t codice, Testo testo, Dettagli dettagli) {
  model::rifiuta(dati, codice, testo);
  if (!dati.osservatore) return;
  Rifiuto r;
  r.codice = codice;
  r.punto = {testo, senza_riga};
  r.dettaglio = std::move(dettagli.dettaglio);
  r.note = std::move(dettagli.note);
  dati.osservatore->rifiuto(r);
}

void Compilazione::fuori_percorso(std::int64_t p, std::int64_t margine, const Sorgente& riga,
                                  std::size_t campo) {
  Dettagli d;
  if (dati.osservatore) {
    const std::int64_t ultima = dati.celle_percorso.ultima_cella();
    const std::int64_t lunghezza = dati.tabella_stazioni[record_treno].fine_stazione;
    d.dettaglio = p < 0 ? fmt::format("{} m è prima dell'inizio del percorso", p)
                        : fmt::format(
                              "il percorso finisce a {} m e le celle a {} m (cella {}): qui le posizioni "
                              "arrivano al più a {} m",
                              lunghezza, 50 * ultima, ultima, 50 * ultima - margine);
    if (lunghezza_ripetuta && p >= 0) {
      d.note.push_back(
          {{lunghezza_ripetuta->testo, lunghezza_ripetuta->chiave},
           fmt::format("la lunghezza di {} m viene da questa seconda riga `lunghezza percorso`", lunghezza)});
    }
  }
  rifiuta(codice::oltre_fine_percorso, static_cast<std::int32_t>(p), &riga, campo, std::move(d));
}

void Compilazione::errore_esecuzione(Testo testo, const Sorgente& riga, textio::Span campo,
                                     std::string dettaglio) {
  if (!dati.osservatore) return;
  Rifiuto r;
  r.codice = codice::lettura_o_esecuzione;
  r.riga = &riga;
  r.dettaglio = std::move(dettaglio);
  if (campo.fine > campo.inizio) {
    r.punto = {testo, campo};
    const auto a_capo = [&](std::size_t da, std::size_t a) {
      return std::find(contenuto_.begin() + static_cast<std::ptrdiff_t>(std::min(da, contenuto_.size())),
                       contenuto_.begin() + static_cast<std::ptrdiff_t>(std::min(a, contenuto_.size())),
                       '\n') !=
             contenuto_.begin() + static_cast<std::ptrdiff_t>(std::min(a, contenuto_.size()));
    };
    if (riga.testo == testo && campo.inizio > riga.chiave.fine && a_capo(riga.chiave.fine, campo.inizio)) {
      r.note.push_back({{riga.testo, riga.chiave}, "la riga comincia qui"});
    }
  } else {
    r.punto = {riga.testo == Testo::nessuno ? testo : riga.testo, riga.chiave};
  }
  dati.osservatore->rifiuto(r);
}

void Compilazione::sezione(std::span<const char* const> sezioni) {
  presa(Presa::sezione);
  if (!avvisi()) return;
  const auto t = senza_spazi(campo_corrente);
  for (const char* s : sezioni) {
    if (textio::uguali_senza_maiuscole(t, s)) return;
  }
  const Sorgente riga = sorgente_chiave();
  avvisa(CodiceAvviso::sezione_sconosciuta, riga, npos,
         fmt::format("sezione `{}` sconosciuta: questo testo usa {}", citazione(t), elenco(sezioni)));
}

void Compilazione::non_riconosciuto(std::span<const TipoRiga* const> tipi, Sezione sezione_corrente,
                                    std::span<const char* const> sezioni) {
  if (ha_forma_di_sezione(campo_corrente)) return sezione(sezioni);
  const auto t = senza_spazi(campo_corrente);
  if (t.empty() || (riga_curva_saltata_ && *riga_curva_saltata_ == riga_chiave_)) {
    presa(t.empty() ? Presa::ignorato : Presa::non_letto);
    return;
  }
  presa(Presa::ignorato);
  if (!avvisi() || (riga_ignorata_ && *riga_ignorata_ == riga_chiave_)) return;
  riga_ignorata_ = riga_chiave_;
  if (avvisi_ignorato(t)) return;
  const std::string leggibile = citazione(t);
  std::string messaggio = fmt::format("campo `{}` ignorato: nessuna parola chiave lo riconosce", leggibile);
  // A keyword of the text's other part, or a near miss.
  const TipoRiga* altrove = nullptr;
  const TipoRiga* vicino = nullptr;
  int distanza_minima = 3;
  for (const TipoRiga* tipo : tipi) {
    if (tipo->sezione != sezione_corrente && riconosce(*tipo, campo_corrente)) altrove = tipo;
    for (const char* parola : {tipo->scritta, tipo->pezzi[1] ? nullptr : tipo->pezzi[0]}) {
      if (!parola) continue;
      const int d = distanza(t, parola, 2);
      if (d < distanza_minima) {
        distanza_minima = d;
        vicino = tipo;
      }
    }
  }
  // Not at the start of its line: values beyond those the line takes.
  std::size_t i = chiave_.inizio;
  while (i > 0 && (contenuto_[i - 1] == ' ' || contenuto_[i - 1] == '\t')) --i;
  const bool a_inizio_riga = i == 0 || contenuto_[i - 1] == '\n';
  std::vector<Correzione> correzioni;
  const auto sostituisci_con = [&](const char* scritta) {
    correzioni.push_back(
        {fmt::format("scrivi `{}`", scritta), {{senza_spazi_ai_lati(ultimo_letto_, chiave_), scritta}}});
  };
  if (altrove) {
    messaggio = fmt::format("`{}` non è riconosciuto {}: le righe `{}` vanno {}", leggibile,
                            nome_sezione(sezione_corrente), altrove->nome, nome_sezione(altrove->sezione));
  } else if (vicino && distanza_minima == 0) {
    // Only the letter case differs: the kind compares it exactly.
    messaggio += fmt::format("; in `{}` le maiuscole contano: scrivi `{}`", vicino->nome, vicino->scritta);
    sostituisci_con(vicino->scritta);
  } else if (vicino) {
    messaggio += fmt::format("; forse `{}`?", vicino->scritta);
    if (a_inizio_riga) sostituisci_con(vicino->scritta);
  } else if (!a_inizio_riga) {
    messaggio = fmt::format("campo `{}` in più dopo i valori della riga: ignorato", leggibile);
    // After a line whose last value is a text (a station's name, a sign's
    // text), on its line: a comma inside the text.
    if (ultima_riga_ && ultima_riga_->tipo && !ultima_riga_->tipo->campi.empty() &&
        ultima_riga_->tipo->campi.back().formato == Formato::testo && ultima_riga_->riga == riga_chiave_) {
      messaggio = fmt::format(
          "campo `{}` in più dopo i valori della riga `{}`: un testo finisce alla prima virgola, e `{}` ne "
          "conserva solo la parte prima",
          leggibile, ultima_riga_->tipo->nome, ultima_riga_->tipo->campi.back().nome);
    }
  }
  avvisa(CodiceAvviso::campo_ignorato, sorgente_chiave(), npos, std::move(messaggio), {},
         std::move(correzioni));
}

void Compilazione::prima_di_generale(std::span<const TipoRiga* const> tipi) {
  presa(Presa::non_letto);
  if (!avvisi() || (riga_ignorata_ && *riga_ignorata_ == riga_chiave_)) return;
  // What follows a header like [generale], or a first keyword before it, is
  // the same mistake again: told once.
  if (generale_simile_ || prima_avvisata_) return;
  if (avviso_generale_simile()) return;
  for (const TipoRiga* tipo : tipi) {
    if (!riconosce(*tipo, campo_corrente)) continue;
    riga_ignorata_ = riga_chiave_;
    prima_avvisata_ = true;
    avvisa(CodiceAvviso::campo_ignorato, sorgente_chiave(), npos,
           fmt::format("`{}` viene prima di [generale]: tutto ciò che la precede è ignorato",
                       citazione(senza_spazi(campo_corrente))));
    return;
  }
}

void Compilazione::ultimo_campo() {
  presa(Presa::non_letto);
  const auto t = senza_spazi(campo_corrente);
  if (!avvisi() || t.empty() || ha_forma_di_sezione(t)) return;
  avvisa(CodiceAvviso::campo_ignorato, sorgente_chiave(), npos,
         fmt::format("`{}` è l'ultimo campo del testo: una parola chiave in fondo al testo non è mai letta",
                     citazione(t)));
}

void Compilazione::curva_senza_piano(const TipoRiga& tipo) {
  presa(Presa::non_letto, &tipo);
  riga_curva_saltata_ = riga_chiave_;
}

void Compilazione::testo_vuoto(Testo testo, std::string messaggio) {
  if (!avvisi()) return;
  Sorgente riga;
  riga.testo = testo;
  riga.chiave = generale_.fine > generale_.inizio ? generale_ : senza_riga;
  if (testo_senza_contenuto(testo)) {
    messaggio = fmt::format("il {} è vuoto: non ha nessuna riga",
                            testo == Testo::linea ? "testo della linea" : "testo del servizio");
  } else if (generale_.fine <= generale_.inizio) {
    messaggio += ": manca la sezione [generale]";
  }
  avvisa(CodiceAvviso::testo_vuoto, riga, npos, std::move(messaggio));
}

void Compilazione::controlla_profilo(const TipoRiga& tipo, const Sorgente& riga, std::int64_t p,
                                     std::int64_t da, std::int64_t a) {
  if (!avvisi()) return;
  auto [precedente, nuovo] = precedenti_.try_emplace(&tipo, Precedente{p, riga});
  if (nuovo) return;
  const std::int64_t cella = cella_di(p);
  const Nota nota{{precedente->second.riga.testo, precedente->second.riga.chiave}, "la riga precedente"};
  // Where this line's value now starts: the running index after its fill.
  const std::int64_t inizio = cella > 0 ? a : da;
  if (p < precedente->second.posizione) {
    avvisa(
        CodiceAvviso::fuori_ordine, riga, 0,
        fmt::format("riga `{}` a {} m dopo una a {} m: le celle si riempiono nell'ordine del testo e questo "
                    "valore vale dalla cella {} invece che dalla cella {}",
                    tipo.nome, p, precedente->second.posizione, inizio, cella),
        {nota});
  } else if (cella == cella_di(precedente->second.posizione)) {
    avvisa(CodiceAvviso::stessa_posizione, riga, 0,
           cella > 0
               ? fmt::format("riga `{}` nella stessa cella ({}) della precedente: questo valore vale dalla "
                             "cella {}",
                             tipo.nome, cella, inizio)
               : fmt::format("riga `{}` nella stessa cella (0) della precedente, che resta senza effetto",
                             tipo.nome),
           {nota});
  }
  precedente->second = Precedente{p, riga};
}

}  // namespace scenario::model
