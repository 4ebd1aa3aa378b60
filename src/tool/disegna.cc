#include "tool/disegna.h"
#include "platform/visible_text.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "route/profilo.h"
#include "textio/cp1252.h"
#include "textio/markup.h"
#include "tool/sottocomandi.h"
#include "viewer/vedi_dati.h"

namespace scenario::tool {
namespace {

using model::Cella;

constexpr double larghezza_pagina = 1600;
constexpr double margine_sinistro = 120;
constexpr double margine_destro = 40;
constexpr double destra_grafico = larghezza_pagina - margine_destro;
constexpr double larghezza_carattere = 0.6;  // of the font size, for a monospaced face
constexpr double altezza_corsia = 15;
constexpr double dimensione_etichetta = 11;
// Past this many lanes of labels under a track, a label is told on hover.
constexpr std::size_t corsie_etichette = 3;

using textio::in_markup;

std::size_t caratteri(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

double larghezza_testo(std::string_view utf8, double dimensione) {
  return static_cast<double>(caratteri(utf8)) * dimensione * larghezza_carattere;
}

std::string km(std::int64_t metri) {
  return fmt::format("km {},{:03}", metri / 1000, std::abs(metri % 1000));
}

struct Oggetto {
  std::int64_t posizione;
  std::int64_t fine = -1;  // a stretch (station zone, slowdown) ends here
  std::string etichetta;
  std::string dettaglio;  // data attribute, for scripts and tests
};

struct Traccia {
  const char* classe;
  const char* titolo;
  std::vector<Oggetto> oggetti;
};

class Disegnatore {
 public:
  explicit Disegnatore(const ScenarioCompilato& s) : s_(s) {
    lunghezza_ = lunghezza_scritta(s.stazioni);
    raccogli_oggetti();
    std::int64_t ultimo = lunghezza_ > 0 ? lunghezza_ : static_cast<std::int64_t>(s.celle.size() - 1) * 50;
    for (const auto& t : tracce_) {
      for (const auto& o : t.oggetti) ultimo = std::max({ultimo, o.posizione, o.fine});
    }
    fine_asse_ = std::max<std::int64_t>(ultimo, 1000);
  }

  Pagina disegna() {
    double y = 36;
    scritta(margine_sinistro, y, 20, fmt::format("Scenario {} – treno {}", s_.nome_scenario, s_.numero_treno),
            "titolo", "bold");
    y += 22;
    scritta(margine_sinistro, y, 12,
            fmt::format("lunghezza del percorso {} m · {} celle · {} stazioni · {} segnali", lunghezza_,
                        s_.celle.size(), tracce_[0].oggetti.size(), tracce_[1].oggetti.size()),
            "sottotitolo");
    y = piano(y + 20);
    y = fascia_curve(y + 20);
    y = profili(y + 30);
    y = oggetti(y + 30);
    const double altezza = y + 20;
    Pagina p;
    p.svg = fmt::format(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
        "font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\">\n"
        "<style>.asse{{stroke:#444;stroke-width:1}} .griglia{{stroke:#ddd;stroke-width:1}} "
        ".guida{{stroke:#bbb;stroke-width:0.7}} text{{fill:#222}}</style>\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n{2}</svg>\n",
        larghezza_pagina, std::ceil(altezza), corpo_);
    p.scritte = std::move(scritte_);
    return p;
  }

 private:
  double x_di(std::int64_t metri) const {
    return margine_sinistro +
           static_cast<double>(metri) / static_cast<double>(fine_asse_) * (destra_grafico - margine_sinistro);
  }

  void scritta(double x, double y, double dimensione, const std::string& testo, const char* classe,
               const char* peso = "normal") {
    corpo_ += fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"{}\" font-weight=\"{}\" class=\"{}\">{}</text>\n", x, y,
        dimensione, peso, classe, in_markup(testo));
    scritte_.push_back(
        {x, y - dimensione * 0.8, x + larghezza_testo(testo, dimensione), y + dimensione * 0.25, testo});
  }

  void raccogli_oggetti() {
    // The picture's tracks are the page's lanes with an object on the line.
    for (const auto& c : model::corsie()) {
      if (c.corsia != model::Corsia::paesaggio && c.corsia != model::Corsia::altri) {
        tracce_.push_back({c.classe, c.titolo, {}});
      }
    }
    const auto traccia = [&](model::Corsia c) -> Traccia& { return tracce_[static_cast<std::size_t>(c)]; };
    for (const int r : record_stazioni(s_.stazioni)) {
      const auto& rec = s_.stazioni[static_cast<std::size_t>(r)];
      traccia(model::Corsia::stazioni)
          .oggetti.push_back(
              {rec.posizione_stazione, -1, testo_record(s_.stazioni, r),
               fmt::format("record {}, zona {}-{} m", r, rec.inizio_stazione, rec.fine_stazione)});
      zone_.emplace_back(rec.inizio_stazione, rec.fine_stazione);
    }
    for (std::size_t i = 0; i < s_.celle.size(); ++i) {
      const Cella& c = s_.celle[i];
      const auto* tipo = model::tipo_cella(c.tipo_cella);
      if (!tipo) continue;
      const auto p = metro_cella(i, c.tipo_cella);
      if (c.tipo_cella == model::cella_avviso_rallentamento) avvisi_.push_back(p);
      // Slowdowns are drawn as stretches, stations from their records.
      if (tipo->corsia == model::Corsia::rallentamenti || tipo->corsia == model::Corsia::stazioni) continue;
      const auto etichetta = etichetta_oggetto(i, c, s_.stazioni, km);
      if (!etichetta || static_cast<std::size_t>(tipo->corsia) >= tracce_.size()) continue;
      traccia(tipo->corsia)
          .oggetti.push_back({p, -1, *etichetta,
                              tipo->etichetta == model::Etichetta::testo
                                  ? fmt::format("cella {}, record {}", i, c.valore_1)
                                  : fmt::format("cella {}", i)});
    }
    for (const auto& r : rallentamenti(s_.celle)) {
      traccia(model::Corsia::rallentamenti)
          .oggetti.push_back(
              {r.inizio, r.cella_fine ? r.fine : -1,
               etichetta_oggetto(r.cella_inizio, s_.celle[r.cella_inizio], s_.stazioni, km).value_or(""),
               fmt::format("cella {}", r.cella_inizio)});
    }
    for (auto& t : tracce_) {
      std::stable_sort(t.oggetti.begin(), t.oggetti.end(),
                       [](const Oggetto& a, const Oggetto& b) { return a.posizione < b.posizione; });
    }
  }

  // The route plan seen from above, scaled to fit with equal axes.
  double piano(double alto) {
    constexpr double altezza = 360;
    scritta(margine_sinistro, alto + 14, 14, "Piano della linea visto dall'alto (m)", "titolo-sezione",
            "bold");
    const double cima = alto + 26;
    corpo_ +=
        fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#fafafa\" stroke=\"#ccc\"/>\n",
                    margine_sinistro, cima, destra_grafico - margine_sinistro, altezza);
    std::vector<std::pair<double, double>> punti;  // (along, lateral) every 10 m
    if (s_.piano) {
      std::size_t m = 0;
      CurveInCammino curve(curve_massime);
      s_.piano->percorri([&](const PuntoPiano* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i, ++m) {
          if (m % 10 == 0) punti.emplace_back(p[i].lungo, p[i].laterale);
          curve.aggiungi(m, p[i]);
        }
      });
      curve_ = std::move(curve.curve);
      curve_troncate_ = curve.troncate;
    }
    if (punti.size() < 2) {
      const std::string nota = s_.piano ? "Il piano della linea non ha punti da disegnare."
                                        : "Piano della linea assente: " + s_.file_piano +
                                              " non c'è (compilato con --senza-piano?).";
      scritta(margine_sinistro + 20, cima + altezza / 2, 14, nota, "nota-piano");
      return cima + altezza;
    }
    double min_a = punti[0].first, max_a = min_a, min_l = punti[0].second, max_l = min_l;
    for (const auto& [a, l] : punti) {
      min_a = std::min(min_a, a), max_a = std::max(max_a, a);
      min_l = std::min(min_l, l), max_l = std::max(max_l, l);
    }
    const double bordo = 30;
    const double w = destra_grafico - margine_sinistro - 2 * bordo, h = altezza - 2 * bordo;
    const double scala = std::min(w / std::max(max_a - min_a, 1.0), h / std::max(max_l - min_l, 1.0));
    const double x0 = margine_sinistro + bordo + (w - (max_a - min_a) * scala) / 2;
    const double y0 = cima + bordo + (h - (max_l - min_l) * scala) / 2;
    const auto punto = [&](double a, double l) {
      return std::pair{x0 + (a - min_a) * scala, y0 + (l - min_l) * scala};
    };
    std::string tratto;
    for (const auto& [a, l] : punti) {
      const auto [x, y] = punto(a, l);
      tratto += fmt::format("{}{:.1f},{:.1f}", tratto.empty() ? "" : " ", x, y);
    }
    corpo_ += fmt::format(
        "<polyline class=\"piano\" points=\"{}\" fill=\"none\" stroke=\"#1f5fa8\" stroke-width=\"2\"/>\n",
        tratto);
    // Kilometre marks along the line and the stations on it.
    for (std::size_t m = 0; m / 10 < punti.size(); m += 5000) {
      const auto [x, y] = punto(punti[m / 10].first, punti[m / 10].second);
      corpo_ += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"2.5\" fill=\"#1f5fa8\"/>\n", x, y);
      scritta(x + 5, y - 5, 10, fmt::format("km {}", m / 1000), "km-piano");
    }
    for (const auto& o : tracce_[0].oggetti) {
      const auto m = static_cast<std::size_t>(std::max<std::int64_t>(o.posizione, 0)) / 10;
      if (m >= punti.size()) continue;
      const auto [x, y] = punto(punti[m].first, punti[m].second);
      corpo_ += fmt::format(
          "<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"4\" fill=\"#c0392b\"><title>{}</title></circle>\n", x, y,
          in_markup(o.etichetta));
    }
    scritta(margine_sinistro + 8, cima + altezza - 8, 10,
            fmt::format("scala: 1 km = {:.1f} px · punti rossi: stazioni", scala * 1000), "legenda-piano");
    return cima + altezza;
  }

  // Kilometre spacing of the labelled ticks, at least 60 px apart.
  std::int64_t passo_km() const {
    for (const std::int64_t passo : {1, 2, 5, 10, 20, 50, 100, 200, 500}) {
      if (x_di(passo * 1000) - x_di(0) >= 60) return passo;
    }
    return 1000;
  }

  // The kilometre lines and the station zones behind a panel.
  std::string griglia(double alto, double basso) const {
    std::string svg;
    const auto passo = passo_km();
    for (std::int64_t k = 0; k * 1000 <= fine_asse_; k += passo) {
      svg += fmt::format("<line class=\"griglia\" x1=\"{0:.1f}\" x2=\"{0:.1f}\" y1=\"{1}\" y2=\"{2}\"/>\n",
                         x_di(k * 1000), alto, basso);
    }
    for (const auto& [inizio, fine] : zone_) {
      svg += fmt::format(
          "<rect x=\"{:.1f}\" y=\"{}\" width=\"{:.1f}\" height=\"{}\" fill=\"#f3e3c3\" opacity=\"0.5\"/>\n",
          x_di(inizio), alto, std::max(x_di(fine) - x_di(inizio), 1.0), basso - alto);
    }
    return svg;
  }

  double asse_km(double y) {
    corpo_ += fmt::format("<line class=\"asse\" x1=\"{}\" x2=\"{}\" y1=\"{}\" y2=\"{}\"/>\n",
                          margine_sinistro, destra_grafico, y, y);
    const auto passo = passo_km();
    for (std::int64_t k = 0; k * 1000 <= fine_asse_; k += passo) {
      const double x = x_di(k * 1000);
      corpo_ += fmt::format("<line class=\"asse\" x1=\"{0:.1f}\" x2=\"{0:.1f}\" y1=\"{1}\" y2=\"{2}\"/>\n", x,
                            y, y + 5);
      const std::string testo = std::to_string(k);
      scritta(x - larghezza_testo(testo, 11) / 2, y + 17, 11, testo, "km");
    }
    scritta(destra_grafico - larghezza_testo("km", 11), y + 32, 11, "km", "unita");
    return y + 32;
  }

  struct Profilo {
    const char* titolo;
    const char* classe;
    int (*valore)(const Cella&);
  };

  double profili(double alto) {
    static const Profilo tutti[] = {
        {"Pendenza (‰, in salita positiva)", "pendenza",
         [](const Cella& c) { return c.valore_pendenza - 100; }},
        {"Limite di velocità (km/h)", "velocita", [](const Cella& c) { return c.limite_velocita * 5; }},
        {"Aderenza (coeff_aderenza)", "aderenza",
         [](const Cella& c) { return static_cast<int>(c.coeff_aderenza); }},
    };
    constexpr double altezza = 110;
    double y = alto;
    for (const auto& profilo : tutti) {
      scritta(margine_sinistro, y + 14, 14, profilo.titolo, "titolo-sezione", "bold");
      const double cima = y + 26, fondo = cima + altezza;
      corpo_ += griglia(cima, fondo);
      disegna_profilo(profilo, cima, fondo);
      y = fondo + 20;
    }
    return asse_km(y - 20);
  }

  // The files leave the profiles of the last three cells at 0: they are the
  // end of the data, drawn so and kept out of the scale.
  std::size_t celle_con_dati() const { return s_.celle.size() > 3 ? s_.celle.size() - 3 : s_.celle.size(); }

  void fine_dei_dati(double cima, double fondo) {
    const auto inizio = static_cast<std::int64_t>(celle_con_dati()) * 50;
    const auto fine = std::min<std::int64_t>(static_cast<std::int64_t>(s_.celle.size()) * 50, fine_asse_);
    if (fine <= inizio) return;
    corpo_ += fmt::format(
        "<rect class=\"fine-dati\" x=\"{:.1f}\" y=\"{}\" width=\"{:.1f}\" height=\"{}\" fill=\"#68707a\" "
        "opacity=\"0.15\"><title>fine dei dati: le ultime tre celle restano a 0</title></rect>\n",
        x_di(inizio), cima, std::max(x_di(fine) - x_di(inizio), 1.0), fondo - cima);
  }

  void disegna_profilo(const Profilo& profilo, double cima, double fondo) {
    fine_dei_dati(cima, fondo);
    const std::size_t ultima = std::min(celle_con_dati(), static_cast<std::size_t>(fine_asse_ / 50) + 1);
    int minimo = 0, massimo = 0;
    for (std::size_t i = 0; i < ultima; ++i) {
      const int v = profilo.valore(s_.celle[i]);
      minimo = i == 0 ? v : std::min(minimo, v);
      massimo = i == 0 ? v : std::max(massimo, v);
    }
    if (minimo == massimo) --minimo, ++massimo;
    const auto y_di = [&](int v) { return fondo - (v - minimo) * (fondo - cima) / (massimo - minimo); };
    corpo_ += fmt::format("<line class=\"asse\" x1=\"{0}\" x2=\"{0}\" y1=\"{1}\" y2=\"{2}\"/>\n",
                          margine_sinistro, cima, fondo);
    for (const int v : {minimo, massimo}) {
      const std::string testo = std::to_string(v);
      scritta(margine_sinistro - 8 - larghezza_testo(testo, 11), y_di(v) + 4, 11, testo, "valore-asse");
      corpo_ += fmt::format("<line class=\"asse\" x1=\"{0}\" x2=\"{1}\" y1=\"{2:.1f}\" y2=\"{2:.1f}\"/>\n",
                            margine_sinistro - 5, margine_sinistro, y_di(v));
    }
    std::string tratto =
        fmt::format("M{:.1f},{:.1f}", x_di(0), y_di(ultima ? profilo.valore(s_.celle[0]) : 0));
    for (std::size_t i = 0; i < ultima; ++i) {
      const auto inizio = static_cast<std::int64_t>(i) * 50;
      tratto += fmt::format(" V{:.1f} H{:.1f}", y_di(profilo.valore(s_.celle[i])),
                            x_di(std::min<std::int64_t>(inizio + 50, fine_asse_)));
    }
    corpo_ += fmt::format(
        "<path class=\"profilo {}\" d=\"{}\" fill=\"none\" stroke=\"#2e7d32\" stroke-width=\"1.5\"/>\n",
        profilo.classe, tratto);
  }

  double oggetti(double alto) {
    scritta(margine_sinistro, alto + 14, 14, "Oggetti lungo la linea", "titolo-sezione", "bold");
    double y = alto + 40;
    const double cima = y - 12;
    const std::size_t sotto = corpo_.size();
    for (const auto& t : tracce_) y = traccia(t, y);
    corpo_.insert(sotto, griglia(cima, y - 10));
    y = asse_km(y - 10);
    if (nascoste_ > 0) {
      scritta(margine_sinistro, y + 18, 11,
              fmt::format("{} {} per non sovrapporsi: passa sopra i segni per leggerle", nascoste_,
                          nascoste_ == 1 ? "etichetta nascosta" : "etichette nascoste"),
              "nascoste");
      y += 18;
    }
    return y;
  }

  // The curves the plan shows, as a band on the kilometre axis, with the
  // legend of its colours: hue for the side, depth for the class.
  double fascia_curve(double alto) {
    scritta(margine_sinistro, alto + 14, 14, "Curve (dal piano)", "titolo-sezione", "bold");
    const double cima = alto + 24, altezza = 18;
    corpo_ += griglia(cima, cima + altezza);
    corpo_ +=
        fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#fafafa\" stroke=\"#ddd\"/>\n",
                    margine_sinistro, cima, destra_grafico - margine_sinistro, altezza);
    for (const auto& c : curve_) {
      const double x0 = x_di(c.inizio), x1 = std::max(x_di(c.fine), x0 + 0.5);
      corpo_ += fmt::format(
          "<rect class=\"curva\" x=\"{:.1f}\" y=\"{}\" width=\"{:.1f}\" height=\"{}\" "
          "fill=\"{}\"><title>curva a "
          "{} classe {}, metri {}-{}</title></rect>\n",
          x0, cima + 2, x1 - x0, altezza - 4, colore_curva(c.classe, c.sinistra),
          c.sinistra ? "sinistra" : "destra", c.classe, c.inizio + 1, c.fine);
    }
    if (curve_.empty()) {
      scritta(margine_sinistro + 6, cima + 13, dimensione_etichetta,
              s_.piano ? "nessuna curva" : "senza piano", "vuoto");
    }
    // The legend, one row under the band.
    double x = margine_sinistro;
    const double y = cima + altezza + 16;
    scritta(x, y, 11, "curve:", "legenda");
    x += larghezza_testo("curve:", 11) + 8;
    for (const bool sinistra : {true, false}) {
      for (int classe = 1; classe <= 6; ++classe) {
        corpo_ += fmt::format(
            "<rect class=\"campione\" x=\"{:.1f}\" y=\"{}\" width=\"12\" height=\"9\" fill=\"{}\"/>\n", x,
            y - 8, colore_curva(classe, sinistra));
        x += 14;
      }
      const std::string testo = sinistra ? "s = a sinistra, classe 1 → 6" : "d = a destra, classe 1 → 6";
      scritta(x + 2, y, 11, testo, "legenda");
      x += larghezza_testo(testo, 11) + 16;
    }
    std::string raggi = "raggio per classe";
    for (int classe = 1; classe <= 6; ++classe) {
      raggi += fmt::format("{} {}: {:.0f} m", classe == 1 ? "" : " ·", classe,
                           1 / route::curvatura_classe(classe));
    }
    scritta(x, y, 11, raggi, "legenda");
    if (curve_troncate_) {
      scritta(margine_sinistro, y + 16, 11,
              fmt::format("più di {} curve: la fascia mostra le prime", curve_massime), "legenda");
      return y + 16;
    }
    return y;
  }

  static std::string colore_curva(int classe, bool sinistra) {
    if (classe <= 0 || classe > 6) return "#9aa0a6";
    static constexpr int chiarezza[] = {0, 78, 68, 58, 48, 40, 32};
    return fmt::format("hsl({}, {}%, {}%)", sinistra ? 214 : 8, sinistra ? 75 : 78, chiarezza[classe]);
  }

  // One lane of markers and, below it, its labels in as many lanes as needed.
  double traccia(const Traccia& t, double y) {
    scritta(10, y + 4, 12, t.titolo, "titolo-traccia", "bold");
    corpo_ += fmt::format("<line class=\"guida\" x1=\"{0}\" x2=\"{1}\" y1=\"{2}\" y2=\"{2}\"/>\n",
                          margine_sinistro, destra_grafico, y);
    std::vector<double> x, larghezze, sinistre;
    for (const auto& o : t.oggetti) {
      x.push_back(x_di(o.posizione) - 2);
      larghezze.push_back(larghezza_testo(o.etichetta, dimensione_etichetta));
    }
    const auto corsia = corsie(x, larghezze, destra_grafico, sinistre, corsie_etichette);
    int corsie_usate = 0;
    for (std::size_t i = 0; i < t.oggetti.size(); ++i) {
      const auto& o = t.oggetti[i];
      const double xm = x_di(o.posizione);
      corpo_ += fmt::format("<g class=\"marcatore {}\" data-posizione=\"{}\" data-dettaglio=\"{}\">\n",
                            t.classe, o.posizione, in_markup(o.dettaglio));
      corpo_ += forma(t.classe, xm, y, o);
      if (corsia[i] < 0) {
        // No lane has room: the label is told on hover, and counted.
        corpo_ += fmt::format("<title>{}</title></g>\n", in_markup(o.etichetta));
        ++nascoste_;
        continue;
      }
      const double ye = y + 20 + corsia[i] * altezza_corsia;
      corsie_usate = std::max(corsie_usate, corsia[i] + 1);
      corpo_ +=
          fmt::format("<line class=\"guida\" x1=\"{0:.1f}\" x2=\"{0:.1f}\" y1=\"{1:.1f}\" y2=\"{2:.1f}\"/>\n",
                      xm, y + 5, ye - 9);
      scritta(sinistre[i], ye, dimensione_etichetta, o.etichetta, "etichetta");
      corpo_ += "</g>\n";
    }
    if (t.oggetti.empty()) scritta(margine_sinistro + 6, y + 20, dimensione_etichetta, "nessuno", "vuoto");
    return y + 20 + std::max(corsie_usate, 1) * altezza_corsia + 14;
  }

  std::string forma(const std::string& classe, double x, double y, const Oggetto& o) const {
    if (classe == "stazione") {
      return fmt::format("<path d=\"M{0:.1f},{1:.1f} l-5,-8 h10 z\" fill=\"#c0392b\"/>\n", x, y + 1);
    }
    if (classe == "segnale") {
      return fmt::format(
          "<line x1=\"{0:.1f}\" x2=\"{0:.1f}\" y1=\"{1}\" y2=\"{2}\" stroke=\"#222\" stroke-width=\"1.5\"/>"
          "<circle cx=\"{0:.1f}\" cy=\"{2}\" r=\"3.5\" fill=\"#d32f2f\"/>\n",
          x, y, y - 10);
    }
    if (classe == "indicatore") {
      return fmt::format(
          "<rect x=\"{:.1f}\" y=\"{}\" width=\"8\" height=\"8\" fill=\"#f9a825\" stroke=\"#222\"/>\n", x - 4,
          y - 4);
    }
    if (classe == "rallentamento") {
      std::string s = fmt::format(
          "<rect x=\"{:.1f}\" y=\"{}\" width=\"{:.1f}\" height=\"8\" fill=\"#ef6c00\" opacity=\"0.8\"/>\n", x,
          y - 4, std::max(x_di(std::max(o.fine, o.posizione)) - x, 2.0));
      for (const auto avviso : avvisi_) {
        if (avviso <= o.posizione && avviso > o.posizione - 3000) {
          s += fmt::format("<path d=\"M{0:.1f},{1} l-4,8 h8 z\" fill=\"none\" stroke=\"#ef6c00\"/>\n",
                           x_di(avviso), y - 4);
        }
      }
      return s;
    }
    if (classe == "cartello") {
      return fmt::format("<path d=\"M{0:.1f},{1} l5,5 l-5,5 l-5,-5 z\" fill=\"#6a1b9a\"/>\n", x, y - 5);
    }
    return fmt::format(
        "<path d=\"M{0:.1f},{1} l6,6 m0,-6 l-6,6\" stroke=\"#455a64\" stroke-width=\"1.5\"/>\n", x - 3,
        y - 3);
  }

  const ScenarioCompilato& s_;
  std::int64_t lunghezza_ = 0;
  std::int64_t fine_asse_ = 1000;
  std::vector<Traccia> tracce_;
  std::vector<std::pair<std::int64_t, std::int64_t>> zone_;
  std::vector<std::int64_t> avvisi_;
  std::vector<CurvaVista> curve_;
  bool curve_troncate_ = false;
  std::size_t nascoste_ = 0;
  std::string corpo_;
  std::vector<Riquadro> scritte_;
};

}  // namespace

std::vector<int> corsie(const std::vector<double>& x, const std::vector<double>& larghezze, double destra,
                        std::vector<double>& sinistre, std::size_t corsie_massime) {
  constexpr double spazio = 6;
  std::vector<double> fine_corsia;  // right end of the last label in each lane
  std::vector<int> scelte;
  sinistre.clear();
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double sinistra = std::min(x[i], destra - larghezze[i]);
    std::size_t c = 0;
    while (c < fine_corsia.size() && fine_corsia[c] + spazio > sinistra) ++c;
    sinistre.push_back(sinistra);
    if (c == corsie_massime) {
      scelte.push_back(-1);
      continue;
    }
    if (c == fine_corsia.size()) fine_corsia.push_back(0);
    fine_corsia[c] = sinistra + larghezze[i];
    scelte.push_back(static_cast<int>(c));
  }
  return scelte;
}

Pagina disegna_pagina(const ScenarioCompilato& scenario) { return Disegnatore(scenario).disegna(); }

namespace {

struct OpzioniDisegna {
  std::string cartella;
  std::string uscita;
  Nomi nomi;
};

int disegna(const OpzioniDisegna& o, Contesto& contesto) {
  auto& fs = contesto.piattaforma.file_system();
  Nomi nomi = o.nomi;
  nomi_dalla_cartella(nomi, o.cartella);
  ScenarioCompilato s = nomina_file(contesto.piattaforma, o.cartella, nomi);
  verifica_uscite(fs, file_letti(s), {{o.uscita, "il disegno"}});
  if (const int stato = leggi_scenario_compilato(contesto, "disegna", s); stato != platform::exit_ok)
    return stato;

  const std::string svg = disegna_pagina(s).svg;
  if (scrivi_uscita(contesto, o.uscita, [&](platform::ByteSink& out) { out.append(svg); })) {
    contesto.out << "scritto: " << platform::visible(o.uscita) << "\n";
  }
  return platform::exit_ok;
}

}  // namespace

Azione registra_disegna(CLI::App& comando) {
  auto opzioni = std::make_shared<OpzioniDisegna>();
  comando
      .add_option("CARTELLA", opzioni->cartella,
                  cli::testo("La cartella dei file compilati", "The folder of the compiled files"))
      ->required();
  comando
      .add_option("-o,--uscita", opzioni->uscita,
                  cli::testo("Il file SVG da scrivere ('-': l'uscita standard)",
                             "The SVG file to write ('-': standard output)"))
      ->required()
      ->type_name("FILE")
      ->check(verifica_percorso);
  registra_nomi(comando, opzioni->nomi,
                cli::testo("Il nome dello scenario nei nomi dei file; senza, dall'unico set della cartella",
                           "The scenario's name in the file names; without it, from the folder's one set"),
                cli::testo("Il numero del treno nei nomi dei file; senza, dall'unico set della cartella",
                           "The train number in the file names; without it, from the folder's one set"));
  return [opzioni](Contesto& contesto) { return disegna(*opzioni, contesto); };
}

}  // namespace scenario::tool
