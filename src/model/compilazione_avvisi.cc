// The warnings on the form of the texts' fields: what an author wrote that
// the reader takes for something else (a header that holds a keyword, the
// comment marker of another language, values without commas, a decimal
// comma, a "-" inside a keyword), each with its remedy when there is one
// obvious remedy. They only look at the fields: nothing here reaches the
// tables.
#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "model/compilazione.h"
#include "textio/cp1252.h"
#include "textio/maiuscole.h"
#include "textio/spazi.h"

namespace scenario::model {
namespace {

using textio::senza_spazi;
using textio::uguali_senza_maiuscole;

bool forma_di_sezione(std::string_view t) { return t.size() >= 2 && t.front() == '[' && t.back() == ']'; }

bool cifra(char c) { return c >= '0' && c <= '9'; }
bool lettera(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// An optional minus sign and at least one digit, nothing else.
bool numero(std::string_view t) {
  if (!t.empty() && t.front() == '-') t.remove_prefix(1);
  return !t.empty() && std::all_of(t.begin(), t.end(), cifra);
}

// The comment marker of another language a field starts with, or nullptr.
const char* marca_commento(std::string_view t) {
  for (const char* marca : {"//", "#", ";"}) {
    if (t.substr(0, std::strlen(marca)) == marca) return marca;
  }
  return nullptr;
}

// The words of a field, separated by blanks or by the semicolons some
// authors write for commas.
std::vector<std::string_view> parole(std::string_view t) {
  std::vector<std::string_view> p;
  std::size_t i = 0;
  while (i < t.size()) {
    const auto inizio = t.find_first_not_of(" \t;", i);
    if (inizio == std::string_view::npos) break;
    const auto fine = std::min(t.find_first_of(" \t;", inizio), t.size());
    p.push_back(t.substr(inizio, fine - inizio));
    i = fine;
  }
  return p;
}

const char* del_testo(Testo t) { return t == Testo::linea ? "testo della linea" : "testo del servizio"; }

}  // namespace

std::string_view Compilazione::byte_di(textio::Span campo) const {
  if (campo.inizio >= contenuto_.size() || campo.fine < campo.inizio) return {};
  return std::string_view(contenuto_)
      .substr(campo.inizio, std::min(campo.fine, contenuto_.size()) - campo.inizio);
}

Punto Compilazione::senza_spazi_ai_lati(Testo testo, textio::Span campo) const {
  const std::string_view b = byte_di(campo);
  const auto primo = b.find_first_not_of(" \t");
  if (primo == std::string_view::npos) return {testo, {campo.inizio, campo.inizio}};
  const auto ultimo = b.find_last_not_of(" \t");
  return {testo, {campo.inizio + primo, campo.inizio + ultimo + 1}};
}

void Compilazione::controlla_ripetuta(const TipoRiga& tipo, const Sorgente& riga) {
  if (!avvisi()) return;
  const auto [prima, nuova] = uniche_.try_emplace(&tipo, riga);
  if (nuova) return;
  avvisa(
      CodiceAvviso::riga_ripetuta, riga, npos,
      fmt::format("seconda riga `{}`: vale una volta sola, e i suoi valori sostituiscono quelli della prima",
                  tipo.nome),
      {{{prima->second.testo, prima->second.chiave}, fmt::format("la prima riga `{}`", tipo.nome)}});
}

void Compilazione::controlla_spazi_finali(const Sorgente& riga, std::size_t campo, const char* cosa) {
  if (!avvisi() || campo >= riga.letti) return;
  const textio::Span s = riga.campi[campo];
  const std::string_view b = byte_di(s);
  const auto ultimo = b.find_last_not_of(" \t");
  if (ultimo == std::string_view::npos || ultimo + 1 == b.size()) return;
  const std::size_t quanti = b.size() - ultimo - 1;
  const bool tab = b.substr(ultimo + 1).find('\t') != std::string_view::npos;
  avvisa(CodiceAvviso::spazi_finali, riga, campo,
         fmt::format("{} finisce con {} {}: il record li conserva come parte del testo", cosa, quanti,
                     tab ? (quanti == 1 ? "tabulazione" : "spazi e tabulazioni")
                         : (quanti == 1 ? "spazio" : "spazi")),
         {}, {{"togli gli spazi in fondo", {{{riga.testo, {s.inizio + ultimo + 1, s.fine}}, ""}}}});
}

void Compilazione::avvisi_forma_chiave(const TipoRiga& tipo) {
  const Sorgente riga = sorgente_chiave();
  if (fine_ && !dopo_fine_avvisato_ && fine_->testo == ultimo_letto_) {
    dopo_fine_avvisato_ = true;
    avvisa(CodiceAvviso::dopo_fine, riga, npos,
           fmt::format("la riga `{}` viene dopo [fine]: [fine] non ferma la lettura, e questa riga e le "
                       "seguenti sono compilate",
                       tipo.nome),
           {{{fine_->testo, fine_->chiave}, "[fine] è qui"}});
  }
  // A field may be the keyword of several kinds: its form is told once.
  if (forma_avvisata_ == chiave_.inizio) return;
  const std::string_view t = senza_spazi(campo_corrente);
  const Punto intero = senza_spazi_ai_lati(ultimo_letto_, chiave_);
  const std::string leggibile = textio::from_cp1252(t);
  if (forma_di_sezione(t)) {
    forma_avvisata_ = chiave_.inizio;
    const char* vicina = nullptr;
    int minima = 4;
    for (const char* s : sezioni_) {
      const bool riga_anche = std::any_of(tipi_testo_.begin(), tipi_testo_.end(),
                                          [&](const TipoRiga* k) { return riconosce(*k, s); });
      const int d = distanza(t, s, 3);
      if (!riga_anche && d < minima) {
        minima = d;
        vicina = s;
      }
    }
    std::vector<Correzione> correzioni;
    if (vicina) correzioni.push_back({fmt::format("scrivi l'intestazione `{}`", vicina), {{intero, vicina}}});
    avvisa(
        CodiceAvviso::intestazione_letta, riga, npos,
        fmt::format("`{}` è fra parentesi quadre ma contiene `{}`: non è un'intestazione, è letto come riga "
                    "`{}` e i suoi valori vengono dalle righe seguenti{}",
                    leggibile, tipo.pezzi[0], tipo.nome, vicina ? fmt::format("; forse `{}`?", vicina) : ""),
        {}, std::move(correzioni));
    return;
  }
  if (const char* marca = marca_commento(t)) {
    forma_avvisata_ = chiave_.inizio;
    const textio::Span span{intero.campo.inizio, intero.campo.inizio + std::strlen(marca)};
    avvisa(
        CodiceAvviso::commento_sbagliato, riga, npos,
        fmt::format("`{}` comincia con `{}`, ma nei testi è un commento un campo che contiene \"-\": è letto "
                    "come riga `{}`",
                    leggibile, marca, tipo.nome),
        {}, {{"comincia il commento con \"-\"", {{{ultimo_letto_, span}, "-"}}}});
    return;
  }
  // Values after the keyword with no comma: they are part of its field.
  const auto p = parole(t);
  std::size_t k = 0;
  while (k < p.size() && !numero(p[k])) ++k;
  if (k == 0 || k == p.size() || !std::all_of(p.begin() + static_cast<std::ptrdiff_t>(k), p.end(), numero))
    return;
  std::string_view chiave = senza_spazi(t.substr(0, static_cast<std::size_t>(p[k].data() - t.data())));
  while (!chiave.empty() && (chiave.back() == ';' || chiave.back() == ' ' || chiave.back() == '\t')) {
    chiave.remove_suffix(1);
  }
  const std::size_t valori = p.size() - k;
  // As many numbers as the kind reads: a curve's class digit is no value.
  if (!riconosce(tipo, chiave) || valori != tipo.campi.size()) return;
  forma_avvisata_ = chiave_.inizio;
  std::vector<Correzione> correzioni;
  {
    std::string scritto(chiave);
    for (std::size_t i = k; i < p.size(); ++i) {
      scritto += tipo.separati_da_spazi && i > k ? " " : ", ";
      scritto += p[i];
    }
    correzioni.push_back({"separa i valori con virgole", {{intero, scritto}}});
  }
  avvisa(
      CodiceAvviso::senza_virgole, riga, npos,
      fmt::format(
          "`{}` non ha una virgola dopo la parola chiave{}: {} parte del suo campo, e la riga `{}` legge i "
          "suoi dalle righe seguenti",
          leggibile, contiene(t, ";") ? " (il punto e virgola non separa i campi)" : "",
          valori == 1 ? "il valore fa" : "i valori fanno", tipo.nome),
      {}, std::move(correzioni));
}

void Compilazione::avviso_trattino() {
  const std::string_view t = senza_spazi(campo_corrente);
  if (t.empty() || t.front() == '-' || marca_commento(t)) return;
  std::size_t trattino = npos;
  for (std::size_t i = 1; i + 1 < t.size(); ++i) {
    if (t[i] == '-' && lettera(t[i - 1]) && lettera(t[i + 1])) {
      trattino = i;
      break;
    }
  }
  if (trattino == npos) return;
  for (const char* con : {" ", "_", ""}) {
    std::string prova(t);
    prova.replace(trattino, 1, con);
    if (contiene(prova, "-")) return;
    for (const TipoRiga* tipo : tipi_testo_) {
      if (tipo->sezione != sezione_ || !riconosce(*tipo, prova)) continue;
      // What follows on its line is this comment's consequence.
      riga_ignorata_ = riga_chiave_;
      const Punto intero = senza_spazi_ai_lati(ultimo_letto_, chiave_);
      const textio::Span span{intero.campo.inizio + trattino, intero.campo.inizio + trattino + 1};
      avvisa(CodiceAvviso::trattino_in_chiave, sorgente_chiave(), npos,
             fmt::format("`{}` contiene \"-\": è un commento, saltato, e non la riga `{}`; i suoi valori "
                         "sono letti come parole chiave",
                         textio::from_cp1252(t), tipo->nome),
             {}, {{fmt::format("scrivi `{}`", textio::from_cp1252(prova)), {{{ultimo_letto_, span}, con}}}});
      return;
    }
  }
}

bool Compilazione::avvisi_ignorato(std::string_view t) {
  const Sorgente riga = sorgente_chiave();
  const std::string leggibile = textio::from_cp1252(t);
  const Punto intero = senza_spazi_ai_lati(ultimo_letto_, chiave_);
  if (const char* marca = marca_commento(t)) {
    const textio::Span span{intero.campo.inizio, intero.campo.inizio + std::strlen(marca)};
    avvisa(CodiceAvviso::commento_sbagliato, riga, npos,
           fmt::format(
               "`{}` comincia con `{}`, ma nei testi è un commento un campo che contiene \"-\": il campo "
               "è ignorato solo perché nessuna parola chiave lo riconosce",
               leggibile, marca),
           {}, {{"comincia il commento con \"-\"", {{{ultimo_letto_, span}, "-"}}}});
    return true;
  }
  const Testo altro = ultimo_letto_ == Testo::linea ? Testo::servizio : Testo::linea;
  for (const TipoRiga* tipo : altro == Testo::linea ? tipi_linea : tipi_servizio) {
    if (!riconosce(*tipo, t)) continue;
    avvisa(CodiceAvviso::campo_ignorato, riga, npos,
           fmt::format("`{}` non è una riga del {}: le righe `{}` vanno nel {}", leggibile,
                       del_testo(ultimo_letto_), tipo->nome, del_testo(altro)));
    return true;
  }
  // "12,5": the comma ends the number, the decimals are a field of their own.
  const std::size_t inizio = intero.campo.inizio;
  if (numero(t) && t.front() != '-' && inizio >= 2 && contenuto_[inizio - 1] == ',' &&
      cifra(contenuto_[inizio - 2])) {
    std::size_t a = inizio - 2;
    while (a > 0 && cifra(contenuto_[a - 1])) --a;
    if (a > 0 && contenuto_[a - 1] == '-') --a;
    const std::string_view intera(contenuto_.data() + a, inizio - 1 - a);
    avvisa(
        CodiceAvviso::virgola_decimale, riga, npos,
        fmt::format("`{},{}`: i numeri dei testi sono interi e la virgola separa i campi: il valore letto è "
                    "{} e `{}` è un campo in più, ignorato",
                    intera, t, intera, t),
        {},
        {{fmt::format("scrivi {}, il valore che la compilazione legge", intera),
          {{{ultimo_letto_, {inizio - 1, intero.campo.fine}}, ""}}}});
    return true;
  }
  return false;
}

bool Compilazione::avviso_generale_simile() {
  std::string senza;
  for (const char c : campo_corrente) {
    if (c != ' ' && c != '\t') senza += c;
  }
  if (!uguali_senza_maiuscole(senza, "[generale]")) return false;
  const Punto p = senza_spazi_ai_lati(ultimo_letto_, chiave_);
  generale_simile_ = p;
  avvisa(
      CodiceAvviso::intestazione_generale, sorgente_chiave(), npos,
      fmt::format("`{}` non apre la sezione generale: la compilazione cerca `[generale]` senza spazi fra le "
                  "parentesi, e ignora tutto ciò che viene prima",
                  textio::from_cp1252(senza_spazi(campo_corrente))),
      {}, {{"scrivi `[generale]`", {{p, "[generale]"}}}});
  return true;
}

}  // namespace scenario::model
