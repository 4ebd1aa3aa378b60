/*
 * Turns two compiled sets into a flat list of before and after lines, all of them texts ready to
 * print. The entry point decodes the stations and the cells of both sets and walks them member by
 * member. A pair in which either side fails to decode falls back to the first differing byte. The
 * plan is first cut into stretches of straight and curve, and those are compared by walking both
 * lists together. Every helper appends to the vector it is handed, so the order of the calls is
 * the order of the lines.
 */
#include "decompile/differenze.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "model/blocco_generale.h"
#include "model/file_compilati.h"
#include "model/tipi_cella.h"
#include "textio/cp1252.h"

namespace scenario::decompile {
namespace {

// The sign is written apart because integer division loses it: -50 gives 0 whole kilometres and
// must still read "km -0,050".
std::string km(std::int64_t metri) {
  return fmt::format("km {}{},{:03}", metri < 0 ? "-" : "", std::abs(metri) / 1000, std::abs(metri) % 1000);
}

// "segnale" for cella_segnale: the kind as an author says it.
std::string nome_breve(std::uint8_t tipo) {
  // A kind the model doesn't know still gets a usable name, its number.
  const auto* t = model::tipo_cella(tipo);
  if (!t) return fmt::format("tipo {}", tipo);
  std::string_view id = t->identificatore;
  if (id.rfind("cella_", 0) == 0) id.remove_prefix(6);
  return std::string(id);
}

std::string oggetto(std::uint8_t tipo) {
  const char* o = model::oggetto_tipo_cella(tipo);
  return o ? o : fmt::format("un oggetto di tipo {}", tipo);
}

// Reports the first differing byte only, as a decimal from 0 to 255. When one side is a prefix of
// the other, the index stops at the shorter length and that side shows "fine".
void per_byte(std::vector<Differenza>& d, const char* file, std::string_view a, std::string_view b) {
  if (a == b) return;
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  d.push_back({fmt::format("{}, byte {}", file, i), "byte",
               i < a.size() ? std::to_string(static_cast<unsigned char>(a[i])) : "fine",
               i < b.size() ? std::to_string(static_cast<unsigned char>(b[i])) : "fine"});
}

// Cells: an object that changed kind as one line, each other member that
// changed as one line per run of cells with the same change.
void celle(std::vector<Differenza>& d, const std::vector<model::Cella>& a,
           const std::vector<model::Cella>& b) {
  if (a.size() != b.size())
    d.push_back({"file delle celle", "celle", std::to_string(a.size()), std::to_string(b.size())});
  struct Cambio {
    // A run of neighbouring cells with the same change; da and a are its first and last cell, both
    // included.
    std::string cosa;
    std::int64_t prima, dopo;
    std::size_t da, a;
  };
  // The runs that reached the previous cell and may still grow.
  std::vector<Cambio> aperti;
  const auto chiudi = [&](const Cambio& c) {
    // A cell covers 50 m, so a run ends 50 m after the start of its last cell: cells 305-306 read
    // km 15,250 to km 15,350. A single cell gives its start only.
    const auto luogo =
        c.da == c.a ? fmt::format("cella {} ({})", c.da, km(50 * static_cast<std::int64_t>(c.da)))
                    : fmt::format("celle {}-{} ({}-{})", c.da, c.a, km(50 * static_cast<std::int64_t>(c.da)),
                                  km(50 * static_cast<std::int64_t>(c.a) + 50));
    d.push_back({luogo, c.cosa, std::to_string(c.prima), std::to_string(c.dopo)});
  };
  // Cells past the shorter file have no partner; the line on the sizes stands for them.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<Cambio> qui;
    const auto& x = a[i];
    const auto& y = b[i];
    if (x.tipo_cella != y.tipo_cella) {
      d.push_back({fmt::format("cella {} ({})", i, km(50 * static_cast<std::int64_t>(i))), "oggetto",
                   oggetto(x.tipo_cella), oggetto(y.tipo_cella)});
    }
    model::membri_cella([&](const char* membro, auto p) {
      // The kind already has its own line, with the objects' names.
      if (std::string_view(membro) == "tipo_cella" || x.*p == y.*p) return;
      const bool dell_oggetto =
          std::string_view(membro).rfind("valore_", 0) == 0 && std::string_view(membro) != "valore_pendenza";
      // Members that belong to the object carry its name, taken from the second set. The name is
      // part of what must match below, so a run also ends where that kind changes.
      const std::string cosa = dell_oggetto || std::string_view(membro) == "tempo_segnale"
                                   ? fmt::format("{} {}", nome_breve(y.tipo_cella), membro)
                                   : std::string(membro);
      qui.push_back({cosa, x.*p, y.*p, i, i});
    });
    std::vector<Cambio> ancora;
    for (auto& c : aperti) {
      auto uguale = std::find_if(qui.begin(), qui.end(), [&](const Cambio& q) {
        return q.cosa == c.cosa && q.prima == c.prima && q.dopo == c.dopo;
      });
      if (uguale != qui.end() && c.a + 1 == i) {
        c.a = i;
        ancora.push_back(c);
        // A change that extended a run is taken out, so that what is left in qui opens new runs.
        qui.erase(uguale);
      } else {
        chiudi(c);
      }
    }
    for (auto& q : qui) ancora.push_back(q);
    aperti = std::move(ancora);
  }
  // Runs that last up to the final compared cell are still open here.
  for (const auto& c : aperti) chiudi(c);
}

// Quoting makes an empty text visible, as «».
std::string testo(const std::string& cp1252) { return "«" + textio::from_cp1252(cp1252) + "»"; }

void record(std::vector<Differenza>& d, const model::TabellaStazioni& a, const model::TabellaStazioni& b) {
  std::set<std::pair<int, std::string>> generali;
  for (const auto& m : model::membri_generali()) generali.insert({m.record, m.membro});
  for (std::size_t r = 0; r < a.size(); ++r) {
    const auto& x = a[r];
    const auto& y = b[r];
    if (x == y) continue;
    const int n = static_cast<int>(r);
    const std::string nome = x.nome_stazione.empty() ? y.nome_stazione : x.nome_stazione;
    // Stations and signs share the records up to primo_record_cartelli, so the number alone can't
    // tell them apart. A sign's record holds only its text, so kind and position must be 0 in both
    // sets.
    std::string luogo = n >= model::record_progressiva_tre ? "blocco generale"
                        : n >= 1 && n <= model::primo_record_cartelli && x.tipo_stazione == 0 &&
                                y.tipo_stazione == 0 && x.posizione_stazione == 0 && y.posizione_stazione == 0
                            ? fmt::format("cartello {} (record {})", testo(nome), n)
                            : fmt::format("stazione {} (record {})", testo(nome), n);
    model::membri_record([&](const char* membro, auto p) {
      if (x.*p == y.*p) return;
      std::string cosa = membro;
      if (n >= model::record_progressiva_tre) {
        for (const auto& m : model::membri_generali()) {
          if (m.record == n && std::string_view(m.membro) == membro) {
            // In the general block a record's member stands for something else, so its name comes
            // from the record and member together; one without an entry keeps the record's own
            // name.
            cosa = m.gruppo ? fmt::format("{}.{}", m.gruppo, m.nome) : std::string(m.nome);
          }
        }
      }
      // Decided at compile time, since a text member could not be cast to a number.
      if constexpr (std::is_same_v<decltype(p), std::string model::RecordStazione::*>) {
        d.push_back({luogo, cosa, testo(x.*p), testo(y.*p)});
      } else {
        d.push_back({luogo, cosa, std::to_string(static_cast<std::int64_t>(x.*p)),
                     std::to_string(static_cast<std::int64_t>(y.*p))});
      }
    });
  }
}

std::string curva(const TrattoPiano& t) {
  if (t.classe == 0) return "retta";
  return fmt::format("curva classe {} {}", t.classe, t.sinistra ? "a sinistra" : "a destra");
}

// The plans metre by metre as the steps that made them: each run of metres
// made by other steps is one line.
void piano(std::vector<Differenza>& d, const std::optional<std::string>& a,
           const std::optional<std::string>& b) {
  if (a == b) return;
  if (!a || !b) {
    d.push_back({"piano", "file", a ? "presente" : "assente", b ? "presente" : "assente"});
    return;
  }
  // Both plans must read as stretches, or only bytes can be compared.
  const auto ta = tratti_piano(*a);
  const auto tb = tratti_piano(*b);
  if (!ta || !tb) {
    per_byte(d, "piano", *a, *b);
    return;
  }
  const auto fine = [](const std::vector<TrattoPiano>& t) {
    // Metres 0 and 1 are fixed points outside any stretch, so a plan without stretches ends at 1.
    return t.empty() ? std::int64_t{1} : t.back().ultimo;
  };
  if (fine(*ta) != fine(*tb))
    d.push_back({"piano", "ultimo metro calcolato", std::to_string(fine(*ta)), std::to_string(fine(*tb))});
  std::size_t i = 0, j = 0;
  // The first metre made by a step; the stretches follow one another from here without gaps.
  std::int64_t m = 2;
  const std::int64_t ultimo = std::min(fine(*ta), fine(*tb));
  while (m <= ultimo && i < ta->size() && j < tb->size()) {
    const auto& x = (*ta)[i];
    const auto& y = (*tb)[j];
    // Each turn takes the part both current stretches share. With a straight to 100 against a
    // straight to 60 and then a curve, the first turn ends at 60 with no line, the second writes
    // "metri 60-100".
    const std::int64_t fino = std::min(x.ultimo, y.ultimo);
    if (x.classe != y.classe || x.sinistra != y.sinistra) {
      // The step that makes metre m starts from the point at m - 1, which is also where a curve
      // line starts in the route text.
      d.push_back({fmt::format("metri {}-{}", m - 1, fino), "", curva(x), curva(y)});
    }
    m = fino + 1;
    // Both lists move on when their stretches end together.
    if (x.ultimo == fino) ++i;
    if (y.ultimo == fino) ++j;
  }
  // The same steps with other points: the plan's bytes themselves.
  if (d.empty() || d.back().luogo.rfind("metri", 0) != 0) per_byte(d, "piano", *a, *b);
}

}  // namespace

std::string in_testo(const Differenza& d) {
  // Plan stretches leave cosa empty, as the curves already say what changed.
  if (d.cosa.empty()) return fmt::format("{}: {} → {}", d.luogo, d.prima, d.dopo);
  return fmt::format("{}: {} {} → {}", d.luogo, d.cosa, d.prima, d.dopo);
}

std::vector<Differenza> differenze(const FileDelSet& a, const FileDelSet& b) {
  std::vector<Differenza> d;
  const auto sa = model::decodifica_stazioni(a.stazioni);
  const auto sb = model::decodifica_stazioni(b.stazioni);
  if (sa.valore && sb.valore) {
    record(d, *sa.valore, *sb.valore);
  } else {
    per_byte(d, "file delle stazioni", a.stazioni, b.stazioni);
  }
  const auto ca = model::decodifica_celle(a.celle);
  const auto cb = model::decodifica_celle(b.celle);
  if (ca.valore && cb.valore) {
    celle(d, *ca.valore, *cb.valore);
  } else {
    per_byte(d, "file delle celle", a.celle, b.celle);
  }
  // A list of its own, so that the closing test in piano, which looks at the last line, sees plan
  // lines only.
  std::vector<Differenza> dp;
  piano(dp, a.piano, b.piano);
  d.insert(d.end(), dp.begin(), dp.end());
  return d;
}

}  // namespace scenario::decompile
