#include "viewer/vedi_dati.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <unordered_map>

#include <fmt/format.h>

#include "json/formato_json.h"
#include "model/descrizioni_membri.h"
#include "model/orario.h"
#include "route/profilo.h"
#include "route/righe_linea.h"
#include "service/righe_servizio.h"
#include "textio/cp1252.h"
#include "textio/markup.h"
#include "viewer/pagina/risorse.h"

namespace scenario::tool {
namespace {

using json = nlohmann::ordered_json;
using model::Testo;

constexpr std::size_t npos = static_cast<std::size_t>(-1);

double vettoriale(const Direzione& a, const Direzione& b) {
  return a.laterale * b.lungo - a.lungo * b.laterale;
}

// A metre as the page writes it: "km 6,000", "km −0,050".
std::string km_pagina(std::int64_t metri) {
  const std::int64_t assoluti = metri < 0 ? -metri : metri;
  return fmt::format("km {}{},{:03}", metri < 0 ? "−" : "", assoluti / 1000, assoluti % 1000);
}

}  // namespace

Semplificatore::Semplificatore(double tolleranza, Tieni tieni)
    : tolleranza_(tolleranza), tolleranza2_(tolleranza * tolleranza), tieni_(std::move(tieni)) {}

void Semplificatore::tieni(const Visto& v) {
  ultimo_tenuto_ = v.first;
  tieni_(v.first, v.second);
}

void Semplificatore::aggiungi(std::size_t metro, const PuntoPiano& punto) {
  ultimo_visto_ = {metro, punto};
  if (!iniziato_) {
    iniziato_ = true;
    ancora_ = ultimo_visto_;
    tieni(ancora_);
    return;
  }
  if (tutti_) return tieni(ultimo_visto_);
  sguardi_ += 8;
  guarda(ultimo_visto_);
  vedi_ancora();
}

// The points a new anchor has to see again, in order.
void Semplificatore::vedi_ancora() {
  while (!da_vedere_.empty() && !tutti_) {
    const Visto v = da_vedere_.front();
    da_vedere_.pop_front();
    guarda(v);
  }
}

// The direction from the anchor to a point: inside the corridor it narrows
// it and is its last point, outside it ends it. `vicini_` holds the points
// since the corridor's last one (or since the anchor, without a corridor):
// they lie near the anchor and are seen again from a new one.
void Semplificatore::guarda(const Visto& v) {
  if (sguardi_-- == 0) {
    // Points are seen again only after a new anchor; past this many looks
    // the rest is kept as it is.
    tutti_ = true;
    if (corridoio_) tieni(ultimo_);
    for (const auto& w : vicini_) tieni(w);
    tieni(v);
    for (const auto& w : da_vedere_) tieni(w);
    vicini_.clear();
    da_vedere_.clear();
    return;
  }
  const double dl = v.second.laterale - ancora_.second.laterale;
  const double dv = v.second.lungo - ancora_.second.lungo;
  const double d2 = dl * dl + dv * dv;
  if (d2 <= tolleranza2_) {
    vicini_.push_back(v);
    if (vicini_.size() < punti_in_attesa) return;
    if (corridoio_) return rompi();
    // Every point since the anchor lies near it: the newest becomes the next.
    ancora_ = vicini_.back();
    tieni(ancora_);
    vicini_.clear();
    return;
  }
  // Directions are compared by the sign of their cross product alone, so
  // none is made a unit vector: the point's own wedge is the direction
  // (dl, dv) turned either way by asin(tolleranza / d), scaled by d * d.
  const Direzione u{dl, dv};
  if (corridoio_ && (vettoriale(destra_, u) < 0 || vettoriale(u, sinistra_) < 0)) {
    vicini_.push_back(v);
    return rompi();
  }
  const double r = std::sqrt(d2 - tolleranza2_), t = tolleranza_;
  const Direzione a_destra{dl * r + dv * t, -dl * t + dv * r};
  const Direzione a_sinistra{dl * r - dv * t, dl * t + dv * r};
  if (!corridoio_) {
    destra_ = a_destra, sinistra_ = a_sinistra, corridoio_ = true;
  } else {
    if (vettoriale(destra_, a_destra) > 0) destra_ = a_destra;
    if (vettoriale(a_sinistra, sinistra_) > 0) sinistra_ = a_sinistra;
  }
  ultimo_ = v;
  vicini_.clear();
}

// The corridor's last point is kept, and what follows it is seen again
// from there.
void Semplificatore::rompi() {
  ancora_ = ultimo_;
  tieni(ancora_);
  da_vedere_.insert(da_vedere_.begin(), vicini_.begin(), vicini_.end());
  vicini_.clear();
  corridoio_ = false;
}

void Semplificatore::fine() {
  if (!iniziato_ || tutti_) return;
  // The last points may lie near the anchor, not along the corridor: they
  // are seen again from the corridor's end.
  while (corridoio_ && !tutti_ && !vicini_.empty()) {
    rompi();
    vedi_ancora();
  }
  if (!tutti_ && ultimo_tenuto_ != ultimo_visto_.first) tieni(ultimo_visto_);
}

std::vector<std::size_t> semplifica(const std::vector<PuntoPiano>& punti, double tolleranza) {
  std::vector<std::size_t> tenuti;
  Semplificatore s(tolleranza, [&](std::size_t metro, const PuntoPiano&) { tenuti.push_back(metro); });
  for (std::size_t m = 0; m < punti.size(); ++m) s.aggiungi(m, punti[m]);
  s.fine();
  return tenuti;
}

LivelliInCammino::LivelliInCammino() {
  const std::size_t n = std::size(tolleranze_livelli);
  livelli_.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    livelli_[k].tenuti.tolleranza = tolleranze_livelli[k];
    const double prima = k == 0 ? 0 : tolleranze_livelli[k - 1];
    base_.push_back(std::make_unique<Semplificatore>(tolleranze_livelli[k] - prima,
                                                     [this, k](std::size_t metro, const PuntoPiano& punto) {
                                                       if (k + 1 < base_.size())
                                                         base_[k + 1]->aggiungi(metro, punto);
                                                       if (livelli_[k].ripassi.empty())
                                                         return tieni(k, metro, punto);
                                                       livelli_[k].ripassi.front()->aggiungi(metro, punto);
                                                     }));
  }
}

void LivelliInCammino::tieni(std::size_t k, std::size_t metro, const PuntoPiano& punto) {
  auto& l = livelli_[k].tenuti;
  l.metri.push_back(metro);
  l.punti.push_back(punto);
  if (l.metri.size() > punti_massimi_livello) ripassa(k);
}

// One more pass over what the level kept, at the level's whole tolerance.
void LivelliInCammino::ripassa(std::size_t k) {
  auto& livello = livelli_[k];
  const std::size_t indice = livello.ripassi.size();
  livello.ripassi.push_back(std::make_unique<Semplificatore>(
      livello.tenuti.tolleranza, [this, k, indice](std::size_t metro, const PuntoPiano& punto) {
        auto& ripassi = livelli_[k].ripassi;
        if (indice + 1 < ripassi.size()) return ripassi[indice + 1]->aggiungi(metro, punto);
        tieni(k, metro, punto);
      }));
  livello.tenuti.tolleranza *= 2;
  const auto metri = std::exchange(livello.tenuti.metri, {});
  const auto punti = std::exchange(livello.tenuti.punti, {});
  auto& ultimo = *livello.ripassi.back();
  for (std::size_t i = 0; i < metri.size(); ++i) ultimo.aggiungi(metri[i], punti[i]);
}

std::vector<LivelloPiano> LivelliInCammino::fine() {
  std::vector<LivelloPiano> fuori;
  for (std::size_t k = 0; k < livelli_.size(); ++k) {
    base_[k]->fine();
    for (std::size_t r = 0; r < livelli_[k].ripassi.size(); ++r) livelli_[k].ripassi[r]->fine();
    fuori.push_back(std::move(livelli_[k].tenuti));
  }
  return fuori;
}

std::vector<LivelloPiano> livelli_piano(const std::vector<PuntoPiano>& punti) {
  LivelliInCammino livelli;
  for (std::size_t m = 0; m < punti.size(); ++m) livelli.aggiungi(m, punti[m]);
  return livelli.fine();
}

std::vector<CurvaVista> curve_dai_testi(const Raccolta& raccolta) {
  std::vector<CurvaVista> curve;
  std::size_t luogo = npos;  // the line of the last curve
  for (const auto& campo : raccolta.campi()) {
    if (campo.tipo != &route::tipo::curva || campo.presa != model::Presa::riga) continue;
    if (campo.indice == npos) {
      luogo = campo.riga;
      CurvaVista c;
      c.classe = route::classe_curva(campo.valore);
      c.sinistra = route::curva_a_sinistra(campo.valore);
      c.sorgente = &raccolta.luoghi()[campo.riga];
      curve.push_back(c);
    } else if (campo.riga == luogo && !curve.empty()) {
      if (campo.indice == 0) curve.back().inizio = campo.numero;
      if (campo.indice == 1) curve.back().fine = curve.back().inizio + campo.numero;
    }
  }
  return curve;
}

void CurveInCammino::aggiungi(std::size_t m, const PuntoPiano& punto) {
  const PuntoPiano prima = prima_[0], ora = prima_[1];
  prima_[0] = ora, prima_[1] = punto;
  if (m < 2 || troncate) return;
  // Metre m is curved when its step turned from the one before:
  // P(m) - P(m - 1) against P(m - 1) - P(m - 2) turns by -k radians.
  const Direzione da{ora.laterale - prima.laterale, ora.lungo - prima.lungo};
  const Direzione a{punto.laterale - ora.laterale, punto.lungo - ora.lungo};
  const double lunghezza2 = da.laterale * da.laterale + da.lungo * da.lungo;
  const double k = lunghezza2 > 0 ? -vettoriale(da, a) / lunghezza2 : 0.0;
  constexpr double dritto = 1e-5;  // far above rounding, far below class 1 (0.0001)
  if (std::abs(k) < dritto) return;
  int classe = 0;
  for (int c = 1; c <= 6 && classe == 0; ++c) {
    const double rapporto = std::abs(k) / route::curvatura_classe(c);
    if (rapporto > 0.8 && rapporto < 1.25) classe = c;
  }
  const bool sinistra = k < 0;
  const auto metro = static_cast<std::int64_t>(m);
  if (!curve.empty() && curve.back().fine == metro - 1 && curve.back().classe == classe &&
      curve.back().sinistra == sinistra) {
    curve.back().fine = metro;
    return;
  }
  if (curve.size() == massime_) {
    troncate = true;
    return;
  }
  curve.push_back({metro - 1, metro, classe, sinistra, nullptr});
}

std::vector<CurvaVista> curve_dal_piano(const std::vector<PuntoPiano>& punti, std::size_t massime,
                                        bool& troncate) {
  CurveInCammino c(massime);
  for (std::size_t m = 0; m < punti.size(); ++m) c.aggiungi(m, punti[m]);
  troncate = c.troncate;
  return std::move(c.curve);
}

PianoVisto guarda_piano(const std::function<void(const PianoLetto::Blocco&)>& cammina, bool con_curve) {
  PianoVisto visto;
  LivelliInCammino livelli;
  if (con_curve) visto.curve.emplace(curve_massime);
  cammina([&](const PuntoPiano* punti, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, ++visto.metri) {
      livelli.aggiungi(visto.metri, punti[i]);
      if (visto.curve) visto.curve->aggiungi(visto.metri, punti[i]);
    }
  });
  visto.livelli = livelli.fine();
  return visto;
}

namespace {

// A member of the data already written as JSON text.
struct Grezzo {
  std::string testo;
};

// A JSON string of UTF-8 text; a '<' as \\u003c, so that no text ends or
// bends the script element the data stands in.
void stringa_json(std::string& fuori, std::string_view utf8) {
  fuori += '"';
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      fuori += '\\';
      fuori += c;
    } else if (u < 0x20 || c == '<') {
      fmt::format_to(std::back_inserter(fuori), "\\u{:04x}", u);
    } else {
      fuori += c;
    }
  }
  fuori += '"';
}

std::string nome_gravita(Gravita g) {
  switch (g) {
    case Gravita::errore: return "errore";
    case Gravita::avviso: return "avviso";
    case Gravita::nota: return "nota";
  }
  return "";
}

class Costruttore {
 public:
  Costruttore(const ScenarioCompilato& s, const Controllo* controllo, const PianoVisto* visto)
      : s_(s), controllo_(controllo), visto_(visto) {
    if (!controllo_) return;
    const auto& raccolta = controllo_->raccolta;
    const auto& luoghi = raccolta.luoghi();
    indice_luogo_.reserve(luoghi.size());
    for (std::size_t i = 0; i < luoghi.size(); ++i) {
      indice_luogo_.emplace(chiave_luogo(luoghi[i]), i);
      per_testo_[luoghi[i].testo].push_back({luoghi[i].chiave.inizio, i});
    }
    for (auto& [testo, lista] : per_testo_) std::sort(lista.begin(), lista.end());
    // The fields each line read, in one array by line: a long route has
    // tens of thousands of lines.
    const auto letto = [&](const Raccolta::CampoLetto& c) {
      return c.tipo && c.indice != npos && c.riga < luoghi.size();
    };
    inizio_campi_.assign(luoghi.size() + 1, 0);
    for (const auto& c : raccolta.campi()) {
      if (letto(c)) ++inizio_campi_[c.riga + 1];
    }
    for (std::size_t i = 1; i < inizio_campi_.size(); ++i) inizio_campi_[i] += inizio_campi_[i - 1];
    campi_.resize(inizio_campi_.back());
    std::vector<std::size_t> posto(inizio_campi_.begin(), inizio_campi_.end() - 1);
    for (const auto& c : raccolta.campi()) {
      if (letto(c)) campi_[posto[c.riga]++] = &c;
    }
    for (const auto elenco : {route::tipi_riga_linea(), service::tipi_riga_servizio()}) {
      for (const auto* t : elenco) indice_tipo_.emplace(t, indice_tipo_.size());
    }
  }

  // Hands each member of the data to `emetti(nome, valore)` as soon as it
  // is made, so that a writer can let it go before the next.
  template <typename F>
  void costruisci(const std::vector<std::string>& note, F&& emetti) {
    json tutte_le_note = note;
    json curve_viste = curve(tutte_le_note);
    emetti("versione", 1);
    emetti("scenario", scenario());
    emetti("note", std::move(tutte_le_note));
    emetti("membri_cella", membri(model::descrizioni_membri_cella()));
    emetti("membri_record", membri(model::descrizioni_membri_record()));
    emetti("tipi_cella", tipi_cella());
    emetti("corsie", corsie());
    emetti("generale", generale());
    emetti("profili", profili());
    emetti("piano", piano());
    emetti("oggetti", oggetti());
    emetti("ripetizioni", ripetizioni());
    emetti("stazioni", stazioni());
    emetti("rallentamenti", tratti_rallentamento());
    emetti("indicatori", indicatori());
    emetti("orario", orario());
    emetti("curve", std::move(curve_viste));
    emetti("diagnostiche", diagnostiche());
    emetti("testi", testi());
    emetti("tipi_riga", tipi_riga());
    emetti("sorgenti", Grezzo{"[" + sorgenti_ + "]"});
  }

 private:
  json scenario() const {
    const auto lunghezza = lunghezza_scritta(s_.stazioni);
    const auto celle = static_cast<std::int64_t>(s_.celle.size());
    std::int64_t fine = celle * 50;
    if (visto_) fine = std::max<std::int64_t>(fine, static_cast<std::int64_t>(visto_->metri) - 1);
    json j;
    j["nome"] = s_.nome_scenario;
    j["treno"] = s_.numero_treno;
    j["lunghezza"] = lunghezza;
    j["fine_estesa"] = std::int64_t{lunghezza} + 7000;
    j["celle"] = celle;
    // The files leave the profiles of the last three cells at 0: the data
    // ends before them.
    j["fine_dati"] = std::max<std::int64_t>(celle - 3, 0) * 50;
    j["fine_asse"] = std::max<std::int64_t>(fine, 1000);
    j["file"] = {s_.file_celle, s_.file_stazioni, s_.file_piano};
    j["con_testi"] = controllo_ != nullptr;
    if (controllo_) {
      j["codice_errore"] = controllo_->dati.codice_errore;
      j["posizione_errore"] = controllo_->dati.posizione_errore;
    }
    return j;
  }

  static json membri(std::span<const model::DescrizioneMembro> descrizioni) {
    json lista = json::array();
    for (const auto& m : descrizioni) {
      lista.push_back({{"nome", m.nome}, {"unita", m.unita}, {"descrizione", m.descrizione}});
    }
    return lista;
  }

  // The kinds as model/tipi_cella.def has them: the page keeps no table
  // of its own.
  static json tipi_cella() {
    json tipi = json::object();
    for (const auto& t : model::tipi_cella()) {
      json valori = json::array();
      for (const auto& v : t.valori) valori.push_back(v.significato ? json(v.significato) : json());
      tipi[std::to_string(t.numero)] = {{"nome", t.nome},
                                        {"oggetto", t.oggetto},
                                        {"titolo", t.titolo},
                                        {"corsia", model::corsie()[static_cast<std::size_t>(t.corsia)].id},
                                        {"valori", valori}};
    }
    return tipi;
  }

  static json corsie() {
    json lista = json::array();
    for (const auto& c : model::corsie()) lista.push_back({{"id", c.id}, {"titolo", c.titolo}});
    return lista;
  }

  // The general block by meaning, one name per value, a group's with a
  // dot ("orologio.ore"), as docs/compiled-files.md names them.
  json generale() const {
    const json blocco = blocco_generale_in_json(s_.stazioni);
    json lista = json::array();
    for (const auto& m : membri_generali()) {
      lista.push_back({{"nome", m.gruppo ? fmt::format("{}.{}", m.gruppo, m.nome) : std::string(m.nome)},
                       {"record", m.record},
                       {"valore", m.gruppo ? blocco[m.gruppo][m.nome] : blocco[m.nome]}});
    }
    return lista;
  }

  // The index of a line in "sorgenti", added on first use; -1 for none.
  std::int64_t sorgente(const model::Sorgente* riga) {
    if (!controllo_ || !riga) return -1;
    // Lines are told apart by their keyword: the collector may hand out a
    // copy of a line's place.
    const auto trovato = indice_luogo_.find(chiave_luogo(*riga));
    if (trovato == indice_luogo_.end()) return -1;
    const auto [gia, nuovo] = sorgenti_usate_.try_emplace(trovato->second, sorgenti_usate_.size());
    if (!nuovo) return static_cast<std::int64_t>(gia->second);
    // Thousands of lines on a long route: each is written as JSON text at
    // once, never held as a tree, and as an array, its members by place:
    // [text (0 route, 1 service), line number, line, kind, values read].
    auto& t = sorgenti_;
    t += sorgenti_usate_.size() == 1 ? "[" : ",[";
    fmt::format_to(std::back_inserter(t), "{},{},", riga->testo == Testo::servizio ? 1 : 0,
                   riga_del_testo(riga->testo, riga->chiave.inizio));
    stringa_json(t, linea_del_testo(riga->testo, riga->chiave.inizio));
    const auto campi = campi_di(trovato->second);
    if (!campi.empty()) {
      const auto* tipo = campi.front()->tipo;
      std::vector<const Raccolta::CampoLetto*> valori(tipo->campi.size(), nullptr);
      for (const auto* c : campi) {
        if (c->tipo == tipo && c->indice < tipo->campi.size()) valori[c->indice] = c;
      }
      fmt::format_to(std::back_inserter(t), ",{},[", indice_tipo_.at(tipo));
      for (std::size_t k = 0; k < valori.size(); ++k) {
        if (k > 0) t += ',';
        if (!valori[k]) {
          t += "null";
        } else if (tipo->campi[k].formato == model::Formato::testo) {
          stringa_json(t, textio::from_cp1252(valori[k]->valore));
        } else {
          fmt::format_to(std::back_inserter(t), "{}", valori[k]->numero);
        }
      }
      t += ']';
    }
    t += ']';
    return static_cast<std::int64_t>(gia->second);
  }

  // The 1-based line of a place in a text, and that line as the page shows
  // it (a long one cut around the place).
  std::size_t riga_del_testo(Testo testo, std::size_t offset) const {
    const auto& t = controllo_->raccolta.testo(testo);
    return t.contenuto ? controllo_->raccolta.posizione(testo, offset).riga : 1;
  }
  std::string linea_del_testo(Testo testo, std::size_t offset) const {
    const auto& raccolta = controllo_->raccolta;
    if (!raccolta.testo(testo).contenuto) return "";
    return estratto_utf8(raccolta.riga(testo, offset), raccolta.posizione(testo, offset).colonna);
  }

  const model::Sorgente* scrittore(std::size_t cella, std::uint16_t membro) const {
    return controllo_ ? controllo_->raccolta.scrittore_cella(static_cast<std::int64_t>(cella), membro)
                      : nullptr;
  }

  // A profile as runs: the first cell of each run, its value and its line.
  json profilo(int (*valore)(const model::Cella&), std::uint16_t membro) {
    json celle = json::array(), valori = json::array(), righe = json::array();
    int ultimo = 0;
    std::int64_t ultima_sorgente = -1;
    const model::Sorgente* ultimo_scrittore = nullptr;
    for (std::size_t i = 0; i < s_.celle.size(); ++i) {
      const int v = valore(s_.celle[i]);
      // A run's cells mostly share the very place of their line.
      const auto* scrittore_cella = scrittore(i, membro);
      if (i > 0 && v == ultimo && scrittore_cella == ultimo_scrittore) continue;
      ultimo_scrittore = scrittore_cella;
      const std::int64_t sorgente_cella = sorgente(scrittore_cella);
      if (i > 0 && v == ultimo && sorgente_cella == ultima_sorgente) continue;
      celle.push_back(i);
      valori.push_back(v);
      righe.push_back(sorgente_cella);
      ultimo = v;
      ultima_sorgente = sorgente_cella;
    }
    return {{"celle", celle}, {"valori", valori}, {"sorgenti", righe}};
  }

  json profili() {
    namespace m = model::membro;
    json j;
    j["pendenza"] =
        profilo([](const model::Cella& c) { return c.valore_pendenza - 100; }, m::valore_pendenza);
    j["velocita"] = profilo([](const model::Cella& c) { return c.limite_velocita * 5; }, m::limite_velocita);
    j["aderenza"] = profilo([](const model::Cella& c) { return int{c.coeff_aderenza}; }, m::coeff_aderenza);
    j["paesaggio"] = profilo([](const model::Cella& c) { return int{c.tipo_montagna}; }, m::tipo_montagna);
    return j;
  }

  // Whole centimetres, each from the point before: finer than any
  // tolerance, and short numbers, written as JSON text as they are made. A
  // file's wildest values are held to a billion kilometres, which the page
  // still adds up exactly.
  Grezzo piano() const {
    if (!visto_) return {"null"};
    const auto cm = [](double metri) {
      constexpr double limite = 1e12;
      return static_cast<std::int64_t>(std::llround(std::clamp(metri, -limite, limite) * 100));
    };
    std::string t = fmt::format("{{\"metri\":{},\"livelli\":[", visto_->metri);
    for (std::size_t l = 0; l < visto_->livelli.size(); ++l) {
      const auto& livello = visto_->livelli[l];
      std::string m, lungo, laterale;
      std::int64_t metro = 0, x = 0, y = 0;
      for (std::size_t k = 0; k < livello.metri.size(); ++k) {
        const auto metro_i = static_cast<std::int64_t>(livello.metri[k]);
        const auto& p = livello.punti[k];
        const auto x_i = cm(p.lungo), y_i = cm(p.laterale);
        for (auto [testo, numero] :
             {std::pair{&m, metro_i - metro}, {&lungo, x_i - x}, {&laterale, y_i - y}}) {
          if (k > 0) *testo += ',';
          const fmt::format_int cifre(numero);
          testo->append(cifre.data(), cifre.size());
        }
        metro = metro_i, x = x_i, y = y_i;
      }
      fmt::format_to(std::back_inserter(t),
                     "{}{{\"tolleranza\":{},\"m\":[{}],\"lungo\":[{}],\"laterale\":[{}]}}", l == 0 ? "" : ",",
                     livello.tolleranza, m, lungo, laterale);
    }
    return {t + "]}"};
  }

  static json valori_cella(const model::Cella& c) {
    json v = json::array();
    model::membri_cella([&](const char*, auto membro) { v.push_back(c.*membro); });
    return v;
  }

  json oggetti() {
    json lista = json::array();
    for (std::size_t i = 0; i < s_.celle.size(); ++i) {
      const auto& c = s_.celle[i];
      if (c.tipo_cella == model::cella_vuota) continue;
      json o;
      o["cella"] = i;
      o["tipo"] = c.tipo_cella;
      o["metro"] = metro_cella(i, c.tipo_cella);
      o["valori"] = valori_cella(c);
      if (c.tipo_cella == model::cella_cartello || c.tipo_cella == model::cella_fermata) {
        o["testo"] = testo_record(s_.stazioni, c.valore_1);
        if (sembra_utf8(c.valore_1)) o["utf8"] = true;
      }
      if (auto etichetta = etichetta_oggetto(i, c, s_.stazioni, km_pagina))
        o["etichetta"] = std::move(*etichetta);
      const auto riga = sorgente(scrittore(i, model::membro::tipo_cella));
      if (riga >= 0) o["sorgente"] = riga;
      lista.push_back(std::move(o));
    }
    return lista;
  }

  json ripetizioni() {
    json lista = json::array();
    for (std::size_t i = 0; i < s_.celle.size(); ++i) {
      const auto codice = s_.celle[i].ripetizione;
      if (codice == 0) continue;
      json r{{"cella", i}, {"codice", codice}};
      const auto* chi = scrittore(i, model::membro::ripetizione);
      const auto riga = sorgente(chi);
      if (riga >= 0) r["sorgente"] = riga;
      // A station's approach codes are 81 to 84; a signal's end in 1 to 4
      // after its pair code. The line that wrote them tells, when known.
      const bool da_stazione =
          chi ? tipo_del_luogo(*chi) == &service::tipo::stazione : codice >= 81 && codice <= 84;
      r["scrittore"] = da_stazione ? "stazione" : "segnale";
      lista.push_back(std::move(r));
    }
    return lista;
  }

  json stazioni() {
    json lista = json::array();
    for (const int r : record_stazioni(s_.stazioni)) {
      const auto& rec = s_.stazioni[static_cast<std::size_t>(r)];
      json valori = json::array();
      model::membri_record([&](const char*, auto membro) {
        if constexpr (std::is_same_v<decltype(membro), std::string model::RecordStazione::*>) {
          valori.push_back(testo_record(s_.stazioni, r));
        } else {
          valori.push_back(rec.*membro);
        }
      });
      json s{{"record", r}, {"valori", valori}};
      const auto orario = model::orario_stazione(s_.stazioni, r);
      s["arrivo"] = orario.arrivo;
      s["partenza"] = orario.partenza;
      if (sembra_utf8(r)) s["utf8"] = true;
      if (controllo_) {
        const auto riga = sorgente(controllo_->raccolta.scrittore_record(r, "posizione_stazione"));
        if (riga >= 0) s["sorgente"] = riga;
      }
      lista.push_back(std::move(s));
    }
    return lista;
  }

  bool sembra_utf8(std::int64_t record) const {
    return record >= 0 && record < static_cast<std::int64_t>(s_.stazioni.size()) &&
           textio::sembra_utf8(s_.stazioni[static_cast<std::size_t>(record)].nome_stazione);
  }

  // The kind of the line at a place, when the collector read one there.
  const model::TipoRiga* tipo_del_luogo(const model::Sorgente& riga) const {
    const auto trovato = indice_luogo_.find(chiave_luogo(riga));
    if (trovato == indice_luogo_.end() || campi_di(trovato->second).empty()) return nullptr;
    return campi_di(trovato->second).front()->tipo;
  }

  // The timetable's stretches between the stations, in record order.
  json orario() const {
    json lista = json::array();
    for (const auto& t : model::tratti_orario(s_.stazioni, record_stazioni(s_.stazioni), s_.celle)) {
      lista.push_back({{"da", t.da.record},
                       {"a", t.a.record},
                       {"metri", t.metri},
                       {"secondi", t.secondi},
                       {"chiesta", t.velocita_chiesta},
                       {"consentita", t.velocita_consentita},
                       {"indietro", t.indietro},
                       {"troppo_veloce", t.troppo_veloce}});
    }
    return lista;
  }

  // What each speed board announces, category by category, left and right,
  // beside the limit in force in its cell.
  json indicatori() const {
    json lista = json::array();
    for (std::size_t i = 0; i < s_.celle.size(); ++i) {
      const auto& c = s_.celle[i];
      if (c.tipo_cella != model::cella_indicatore_velocita) continue;
      json velocita = json::array();
      bool concorda = false;
      const int limite = c.limite_velocita * 5;
      for (const int v : {c.valore_1, c.valore_2, c.valore_3}) {
        const int sinistra = v / 100 * 5, destra = v % 100 * 5;
        velocita.push_back({sinistra, destra});
        concorda = concorda || sinistra == limite;
      }
      lista.push_back({{"cella", i},
                       {"metro", metro_cella(i, c.tipo_cella)},
                       {"velocita", std::move(velocita)},
                       {"limite", limite},
                       {"concorda", concorda}});
    }
    return lista;
  }

  json tratti_rallentamento() const {
    json lista = json::array();
    for (const auto& r : rallentamenti(s_.celle)) {
      lista.push_back({{"inizio", r.inizio},
                       {"fine", r.fine},
                       {"velocita", r.velocita},
                       {"cella_inizio", r.cella_inizio},
                       {"cella_fine", r.cella_fine ? json(*r.cella_fine) : json()}});
    }
    return lista;
  }

  json curve(json& note) {
    std::vector<CurvaVista> curve;
    json j;
    bool troncate = false;
    if (controllo_) {
      curve = curve_dai_testi(controllo_->raccolta);
      troncate = curve.size() > curve_massime;
      if (troncate) curve.resize(curve_massime);
      j["origine"] = "testi";
    } else if (visto_ && visto_->curve) {
      curve = visto_->curve->curve;
      troncate = visto_->curve->troncate;
      j["origine"] = "piano";
    } else {
      j["origine"] = nullptr;
    }
    if (troncate) {
      note.push_back(
          fmt::format("Ci sono più di {} curve: la fascia delle curve mostra le prime.", curve_massime));
    }
    json lista = json::array();
    for (const auto& c : curve) {
      json k{{"inizio", c.inizio}, {"fine", c.fine}, {"classe", c.classe}, {"sinistra", c.sinistra}};
      const auto riga = sorgente(c.sorgente);
      if (riga >= 0) k["sorgente"] = riga;
      lista.push_back(std::move(k));
    }
    j["elenco"] = std::move(lista);
    return j;
  }

  // The line a place is on: the last line whose keyword starts at or before it.
  std::optional<std::size_t> luogo_di(const model::Punto& punto) const {
    if (punto.testo == Testo::nessuno || punto.campo.inizio == npos) return std::nullopt;
    const auto trovato = per_testo_.find(punto.testo);
    if (trovato == per_testo_.end()) return std::nullopt;
    const auto& lista = trovato->second;
    auto dopo = std::upper_bound(lista.begin(), lista.end(), std::pair{punto.campo.inizio, npos});
    if (dopo == lista.begin()) return std::nullopt;
    const std::size_t luogo = std::prev(dopo)->second;
    // The place must be on the line itself: its keyword or a field it read.
    const auto& riga = controllo_->raccolta.luoghi()[luogo];
    std::size_t fine = riga.chiave.fine;
    for (std::size_t c = 0; c < riga.letti && c < riga.campi.size(); ++c)
      fine = std::max(fine, riga.campi[c].fine);
    if (punto.campo.inizio > fine) return std::nullopt;
    return luogo;
  }

  // The metre a line is about: its first field, when that is a position.
  std::optional<std::int64_t> metro_del_luogo(std::size_t luogo) const {
    for (const auto* c : campi_di(luogo)) {
      if (c->indice != 0 || c->tipo->sezione == model::Sezione::generale) continue;
      if (std::string_view(c->tipo->campi[0].unita) == "m") return c->numero;
    }
    return std::nullopt;
  }

  json diagnostiche() {
    json lista = json::array();
    if (!controllo_) return lista;
    const auto& raccolta = controllo_->raccolta;
    const auto& dati = controllo_->dati;
    const auto righe = in_json(raccolta, SceltaAvvisi{});
    const auto& tutte = raccolta.diagnostiche();
    for (std::size_t i = 0; i < tutte.size() && i < righe.size(); ++i) {
      const auto& d = tutte[i];
      json j = righe[i];
      j["gravita"] = nome_gravita(d.gravita);
      std::optional<std::int64_t> metro;
      if (const auto luogo = luogo_di(d.punto)) {
        metro = metro_del_luogo(*luogo);
        j["sorgente"] = sorgente(&raccolta.luoghi()[*luogo]);
      }
      if (!metro && d.gravita == Gravita::errore && d.codice == dati.codice_errore &&
          dati.origine_errore.con_posizione) {
        metro = dati.posizione_errore;
      }
      j["metro"] = metro ? json(*metro) : json();
      if (d.punto.testo != Testo::nessuno && d.punto.campo.inizio != npos) {
        j["linea"] = linea_del_testo(d.punto.testo, d.punto.campo.inizio);
      }
      lista.push_back(std::move(j));
    }
    return lista;
  }

  json testi() const {
    if (!controllo_) return json::array();
    return {controllo_->raccolta.testo(Testo::linea).percorso,
            controllo_->raccolta.testo(Testo::servizio).percorso};
  }

  json tipi_riga() const {
    json lista(indice_tipo_.size(), nullptr);
    for (const auto& [tipo, indice] : indice_tipo_) {
      json campi = json::array();
      for (const auto& c : tipo->campi) {
        campi.push_back({{"nome", c.nome}, {"unita", c.unita}, {"descrizione", c.descrizione}});
      }
      lista[indice] = {{"nome", tipo->nome}, {"descrizione", tipo->descrizione}, {"campi", campi}};
    }
    return lista;
  }

  const ScenarioCompilato& s_;
  const Controllo* controllo_;
  const PianoVisto* visto_;
  // A line by its text and the offset of its keyword: the collector may
  // hand out a copy of a line's place.
  static std::uint64_t chiave_luogo(const model::Sorgente& riga) {
    return (static_cast<std::uint64_t>(riga.testo) << 56) ^ static_cast<std::uint64_t>(riga.chiave.inizio);
  }
  std::span<const Raccolta::CampoLetto* const> campi_di(std::size_t luogo) const {
    return {campi_.data() + inizio_campi_[luogo], campi_.data() + inizio_campi_[luogo + 1]};
  }
  std::unordered_map<std::uint64_t, std::size_t> indice_luogo_;
  std::map<Testo, std::vector<std::pair<std::size_t, std::size_t>>> per_testo_;
  std::vector<std::size_t>
      inizio_campi_;  // the fields of line i: campi_[inizio_campi_[i], inizio_campi_[i + 1])
  std::vector<const Raccolta::CampoLetto*> campi_;
  std::map<const model::TipoRiga*, std::size_t> indice_tipo_;
  std::unordered_map<std::size_t, std::size_t> sorgenti_usate_;
  std::string sorgenti_;  // the lines named so far, as JSON arrays between commas
};

// Replaces every `segno` of `testo` by `valore`.
std::string sostituisci(std::string testo, std::string_view segno, std::string_view valore) {
  for (auto at = testo.find(segno); at != std::string::npos; at = testo.find(segno, at + valore.size())) {
    testo.replace(at, segno.size(), valore);
  }
  return testo;
}

}  // namespace

namespace {

template <typename F>
void costruisci(const ScenarioCompilato& scenario, const Controllo* controllo,
                const std::vector<std::string>& note, PianoVisto* visto, F&& emetti) {
  std::optional<PianoVisto> qui;
  if (!visto && scenario.piano) {
    qui =
        guarda_piano([&](const PianoLetto::Blocco& b) { scenario.piano->percorri(b); }, controllo == nullptr);
    visto = &*qui;
  }
  Costruttore(scenario, controllo, visto).costruisci(note, emetti);
}

// Inside a script element only "</script" or "<!--" could end or bend it; a
// '<' appears in JSON only inside strings, where \u003c is the same
// character.
void aggiungi_json(std::string& fuori, const json& valore) {
  const std::string testo = valore.dump(-1, ' ', false, json::error_handler_t::replace);
  fuori.reserve(fuori.size() + testo.size());
  std::size_t da = 0;
  for (auto at = testo.find('<'); at != std::string::npos; at = testo.find('<', da)) {
    fuori.append(testo, da, at - da).append("\\u003c");
    da = at + 1;
  }
  fuori.append(testo, da);
}

}  // namespace

json dati_pagina(const ScenarioCompilato& scenario, const Controllo* controllo,
                 const std::vector<std::string>& note, PianoVisto* visto) {
  json d;
  costruisci(scenario, controllo, note, visto, [&](const char* nome, auto&& valore) {
    if constexpr (std::is_same_v<std::decay_t<decltype(valore)>, Grezzo>) {
      d[nome] = json::parse(valore.testo);
    } else {
      d[nome] = json(std::move(valore));
    }
  });
  return d;
}

namespace {

// The data as JSON text, written at the end of `fuori` a member at a time.
void scrivi_dati(std::string& fuori, const ScenarioCompilato& scenario, const Controllo* controllo,
                 const std::vector<std::string>& note, PianoVisto* visto) {
  fuori += '{';
  bool primo = true;
  costruisci(scenario, controllo, note, visto, [&](const char* nome, const auto& valore) {
    if (!primo) fuori += ',';
    primo = false;
    aggiungi_json(fuori, nome);
    fuori += ':';
    if constexpr (std::is_same_v<std::decay_t<decltype(valore)>, Grezzo>) {
      fuori += valore.testo;
    } else {
      aggiungi_json(fuori, valore);
    }
  });
  fuori += '}';
}

// The template with its markers filled, each once and in order; what is
// put in is never searched. `dati(pagina)` writes the data in its place.
template <typename F>
std::string componi(std::string_view nome, std::string_view treno, int versione_dal_vivo, std::size_t stima,
                    F&& dati) {
  std::string modello(vedi::modello_html);
  // The live page asks its own server for the data of each new compile.
  if (versione_dal_vivo > 0) {
    modello =
        sostituisci(std::move(modello), "default-src 'none';", "default-src 'none'; connect-src 'self';");
    modello = sostituisci(
        std::move(modello), "<html lang=\"it\">",
        fmt::format("<html lang=\"it\" data-dal-vivo=\"1\" data-versione=\"{}\">", versione_dal_vivo));
  }
  const std::string titolo = textio::in_markup(fmt::format("{} – treno {}", nome, treno));
  std::string pagina;
  pagina.reserve(modello.size() + vedi::stile_css.size() + vedi::script_js.size() + stima);
  std::string_view resto = modello;
  for (const std::string_view segno : {"@TITOLO@", "@STILE@", "@DATI@", "@SCRIPT@"}) {
    const auto at = resto.find(segno);
    if (at == std::string_view::npos) continue;
    pagina.append(resto.substr(0, at));
    if (segno == "@TITOLO@") pagina += titolo;
    if (segno == "@STILE@") pagina += vedi::stile_css;
    if (segno == "@DATI@") dati(pagina);
    if (segno == "@SCRIPT@") pagina += vedi::script_js;
    resto.remove_prefix(at + segno.size());
  }
  return pagina.append(resto);
}

}  // namespace

// Room for the data of the largest scenario's page, so that it is never
// copied as it grows: what the data does not fill is never touched.
constexpr std::size_t stima_dati = std::size_t{8} << 20;

std::string testo_dati(const ScenarioCompilato& scenario, const Controllo* controllo,
                       const std::vector<std::string>& note, PianoVisto* visto) {
  std::string testo;
  testo.reserve(stima_dati);
  scrivi_dati(testo, scenario, controllo, note, visto);
  return testo;
}

std::string pagina_vedi(const ScenarioCompilato& scenario, const Controllo* controllo,
                        const std::vector<std::string>& note, PianoVisto* visto) {
  return componi(scenario.nome_scenario, scenario.numero_treno, 0, stima_dati,
                 [&](std::string& pagina) { scrivi_dati(pagina, scenario, controllo, note, visto); });
}

std::string pagina_html(const json& dati) {
  std::string testo;
  aggiungi_json(testo, dati);
  return pagina_html(testo, dati["scenario"].value("nome", ""), dati["scenario"].value("treno", ""));
}

std::string pagina_html(std::string_view testo_dati, std::string_view nome, std::string_view treno,
                        int versione_dal_vivo) {
  return componi(nome, treno, versione_dal_vivo, testo_dati.size(),
                 [&](std::string& pagina) { pagina += testo_dati; });
}

}  // namespace scenario::tool
