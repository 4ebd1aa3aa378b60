// The compile in memory and the first difference of two sets, in the
// author's terms: both serve the decompiler's check of its own texts.
#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "compile/compila_scenario.h"
#include "decompile/decompila.h"
#include "model/file_compilati.h"
#include "model/testi_descrizione.h"

namespace scenario::decompile {
namespace {

// Counts the equal bytes at the front, so the result is a 0-based offset. When one text is the
// start of the other it is the shorter length: "abc" against "abcd" gives byte 3. Equal texts
// would give their own size, so callers come here only once they know the two differ.
std::string differenza_byte(const char* file, std::string_view a, std::string_view b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return fmt::format("byte {} del {}", i, file);
}

// The first member of the first cell that differs.
std::optional<Irriproducibile> differenza_celle(std::string_view atteso, std::string_view trovato) {
  if (atteso == trovato) return std::nullopt;
  const auto a = model::decodifica_celle(atteso);
  const auto b = model::decodifica_celle(trovato);
  // Bytes that do not decode have no cells to name, so the place falls back to a byte offset.
  if (!a.valore || !b.valore)
    return Irriproducibile{differenza_byte("file delle celle", atteso, trovato), ""};
  // The counts must agree before the loop below, which indexes both lists up to the size of the
  // first.
  if (a.valore->size() != b.valore->size()) {
    return Irriproducibile{"file delle celle",
                           fmt::format("{} celle invece di {}", b.valore->size(), a.valore->size())};
  }
  for (std::size_t i = 0; i < a.valore->size(); ++i) {
    const auto& x = (*a.valore)[i];
    const auto& y = (*b.valore)[i];
    if (x == y) continue;
    std::string motivo;
    // The visitor has no early exit, so the test for an empty `motivo` keeps the first difference
    // and lets later ones pass.
    model::membri_cella([&](const char* nome, auto membro) {
      if (motivo.empty() && x.*membro != y.*membro) {
        motivo =
            fmt::format("{} {} invece di {}", nome, static_cast<int>(y.*membro), static_cast<int>(x.*membro));
      }
    });
    return Irriproducibile{fmt::format("cella {} ({} m)", i, i * 50), motivo};
  }
  return std::nullopt;
}

std::optional<Irriproducibile> differenza_stazioni(std::string_view atteso, std::string_view trovato) {
  if (atteso == trovato) return std::nullopt;
  const auto a = model::decodifica_stazioni(atteso);
  const auto b = model::decodifica_stazioni(trovato);
  if (!a.valore || !b.valore) {
    return Irriproducibile{differenza_byte("file delle stazioni", atteso, trovato), ""};
  }
  for (std::size_t r = 0; r < a.valore->size(); ++r) {
    const auto& x = (*a.valore)[r];
    const auto& y = (*b.valore)[r];
    if (x == y) continue;
    std::string motivo;
    model::membri_record([&](const char* nome, auto membro) {
      if (!motivo.empty() || x.*membro == y.*membro) return;
      // Text members cannot be cast to a number, so the choice is made at compile time; a plain
      // `if` would not build.
      if constexpr (std::is_same_v<decltype(membro), std::string model::RecordStazione::*>) {
        motivo = fmt::format("{} diverso", nome);
      } else {
        motivo = fmt::format("{} {} invece di {}", nome, static_cast<std::int64_t>(y.*membro),
                             static_cast<std::int64_t>(x.*membro));
      }
    });
    return Irriproducibile{fmt::format("record {}", r), motivo};
  }
  return std::nullopt;
}

std::optional<Irriproducibile> differenza_piano(const std::optional<std::string>& atteso,
                                                const std::optional<std::string>& trovato) {
  if (atteso == trovato) return std::nullopt;
  // Two absent plans were already equal above, so this catches one missing side. After it both can
  // be dereferenced.
  if (!atteso || !trovato) {
    return Irriproducibile{
        "piano", atteso ? "la compilazione non scrive il piano" : "la compilazione scrive un piano"};
  }
  const auto a = model::vista_piano(*atteso);
  const auto b = model::vista_piano(*trovato);
  if (!a.valore || !b.valore) return Irriproducibile{differenza_byte("piano", *atteso, *trovato), ""};
  // The walk below tests only the end of `x` and reads `y` in step with it, so the lengths have to
  // match first.
  if (a.valore->metri() != b.valore->metri()) {
    return Irriproducibile{"piano",
                           fmt::format("{} metri invece di {}", b.valore->metri(), a.valore->metri())};
  }
  for (int riga = 0; riga < 2; ++riga) {
    auto x = a.valore->riga(riga);
    auto y = b.valore->riga(riga);
    for (std::size_t m = 0; !x.finito(); ++m) {
      const auto ex = x.prossimo();
      const auto ey = y.prossimo();
      // Values are compared by their bits because the files must match byte for byte: `==` would
      // take 0.0 and -0.0 as equal and a NaN as different from itself.
      if (ex.tag == ey.tag &&
          std::bit_cast<std::uint64_t>(ex.valore) == std::bit_cast<std::uint64_t>(ey.valore)) {
        continue;
      }
      return Irriproducibile{
          fmt::format("metro {} del piano (riga {})", m, riga),
          fmt::format("tipo {} valore {} invece di tipo {} valore {}", ey.tag, ey.valore, ex.tag, ex.valore)};
    }
  }
  // Both rows agree entry by entry although the bytes do not, so only an offset is left to tell
  // where.
  return Irriproducibile{differenza_byte("piano", *atteso, *trovato), ""};
}

// A sink that only checks: the bytes it is given against the ones wanted.
class SinkConfronto : public platform::ByteSink {
 public:
  explicit SinkConfronto(std::string_view atteso) : atteso_(atteso) {}
  void append(std::string_view bytes) override {
    // The test on `uguali_` comes first for a reason: after a chunk that is too long, `visti_`
    // passes the wanted size and the subtraction would wrap. With 5 bytes wanted and chunks of 3
    // and 4, the second fails on 4 > 5 - 3 and leaves `visti_` at 7.
    if (uguali_ &&
        (bytes.size() > atteso_.size() - visti_ || atteso_.compare(visti_, bytes.size(), bytes) != 0)) {
      uguali_ = false;
    }
    visti_ += bytes.size();
  }
  // The count catches a file that stops early: 3 matching bytes out of 5 are not equal.
  bool uguali() const { return uguali_ && visti_ == atteso_.size(); }

 private:
  // A view, not a copy: the wanted bytes must outlive the sink.
  std::string_view atteso_;
  std::size_t visti_ = 0;
  bool uguali_ = true;
};

// The compile of the two texts, its files handed to `scrivi` in its order:
// the plan when there is one, the stations, the cells. False when it writes
// none.
bool compila(const std::string& linea, const std::string& servizio, bool con_piano,
             const std::string& nome_scenario, const std::string& numero_treno,
             const compile::ScriviFile& scrivi, std::int32_t* codice = nullptr) {
  model::TestiInMemoria testi(linea, servizio);
  model::DatiScenario dati;
  dati.nome_scenario = nome_scenario;
  dati.numero_treno = numero_treno;
  bool scritti = false;
  const auto errore = [](std::string_view) {};
  const auto esito = compile::compila_scenario(
      dati, testi, con_piano ? 1 : 0,
      [&](const std::vector<model::FileCompilato>& file) {
        scritti = file.size() >= 2;
        if (scritti) scrivi(file);
      },
      errore);
  // The code is copied whatever the outcome, so a caller gets it even when this returns false.
  if (codice) *codice = dati.codice_errore;
  return esito == model::EsitoMemorizza::file_scritti && scritti;
}

}  // namespace

// Compiles once against the set without keeping the files it makes, and compiles again only after
// a mismatch, to have bytes that `prima_differenza` can decode.
std::optional<Irriproducibile> verifica_in_memoria(const std::string& linea, const std::string& servizio,
                                                   const SetCompilato& set, std::int32_t* codice) {
  bool uguali = false;
  const bool con_piano = set.piano.has_value();
  const bool scritti = compila(
      linea, servizio, con_piano, set.nome_scenario, set.numero_treno,
      [&](const std::vector<model::FileCompilato>& file) {
        const std::size_t n = file.size();
        // A wrong number of files leaves `uguali` false, and the set counts as different.
        if (n != (con_piano ? 3u : 2u)) return;
        uguali = true;
        for (std::size_t i = 0; i < n; ++i) {
          // Roles are counted from the end because the plan, when there is one, comes first. With
          // three files the distances 3, 2, 1 are plan, stations, cells; with two they are 2 and
          // 1. So `*set.piano` is reached only when the set has a plan.
          const std::size_t dalla_fine = n - i;
          SinkConfronto sink(dalla_fine == 1 ? set.celle : dalla_fine == 2 ? set.stazioni : *set.piano);
          file[i].codifica(sink);
          uguali = uguali && sink.uguali();
        }
      },
      codice);
  if (!scritti) return Irriproducibile{"set", "i testi ricostruiti non si compilano in un set"};
  if (uguali) return std::nullopt;
  // Only now the bytes themselves, to say where they differ.
  const auto di_nuovo = compila_in_memoria(linea, servizio, con_piano, set.nome_scenario, set.numero_treno);
  const FileDelSet atteso{std::string(set.celle), std::string(set.stazioni),
                          set.piano ? std::optional<std::string>(*set.piano) : std::nullopt};
  if (auto d = prima_differenza(atteso, *di_nuovo)) return d;
  // The sinks saw a difference but the decoded comparison named none, so the set is still refused,
  // without a place.
  return Irriproducibile{"set", "i testi ricostruiti danno altri file"};
}

std::optional<FileDelSet> compila_in_memoria(const std::string& linea, const std::string& servizio,
                                             bool con_piano, const std::string& nome_scenario,
                                             const std::string& numero_treno) {
  FileDelSet set;
  const bool scritti = compila(
      linea, servizio, con_piano, nome_scenario, numero_treno,
      [&](const std::vector<model::FileCompilato>& file) {
        for (std::size_t i = 0; i < file.size(); ++i) {
          platform::StringSink sink;
          file[i].codifica(sink);
          const std::size_t dalla_fine = file.size() - i;
          // Same roles from the end as in `verifica_in_memoria`. `emplace` runs only for a third
          // file, so a compile without the plan leaves `piano` empty.
          auto& dove = dalla_fine == 1 ? set.celle : dalla_fine == 2 ? set.stazioni : set.piano.emplace();
          dove = std::move(sink.bytes());
        }
      });
  if (!scritti) return std::nullopt;
  return set;
}

std::optional<Irriproducibile> prima_differenza(const FileDelSet& atteso, const FileDelSet& trovato) {
  // The order decides what is reported: a station difference hides any in the cells, and either
  // hides one in the plan.
  if (auto d = differenza_stazioni(atteso.stazioni, trovato.stazioni)) return d;
  if (auto d = differenza_celle(atteso.celle, trovato.celle)) return d;
  return differenza_piano(atteso.piano, trovato.piano);
}

}  // namespace scenario::decompile
