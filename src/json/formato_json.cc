#include "json/formato_json.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#include <fmt/format.h>

#include "model/aritmetica.h"
#include "textio/cp1252.h"

namespace scenario::tool {
namespace {

using json = nlohmann::ordered_json;
using model::Cella;
using model::RecordStazione;

bool numeri_a_zero(const RecordStazione& r) {
  RecordStazione senza_testo = r;
  senza_testo.nome_stazione.clear();
  return senza_testo == RecordStazione{};
}

// A numeric member of a record by its name.
std::int64_t membro_numerico(const RecordStazione& r, std::string_view nome) {
  std::int64_t v = 0;
  model::membri_numerici_record([&](const char* n, auto m) {
    if (nome == n) v = r.*m;
  });
  return v;
}

}  // namespace

std::optional<std::int64_t> posizione_scritta(std::size_t indice, const Cella& c) {
  return model::posizione_scritta(indice, c.tipo_cella);
}

json oggetto_in_json(std::size_t indice, const Cella& c) {
  const auto* tipo = model::tipo_cella(c.tipo_cella);
  if (!tipo || tipo->numero == model::cella_vuota) return nullptr;
  json o = json::object();
  if (const auto p = posizione_scritta(indice, c)) o["posizione_scritta"] = *p;
  for (const auto& campo : tipo->campi) {
    if (!campo.chiave) break;
    o[campo.chiave] = model::valore_campo(campo, *tipo, indice, c);
  }
  return o;
}

json cella_in_json(std::size_t i, const Cella& c) {
  json j;
  j["cella"] = i;
  j["primo_metro"] = 50 * i;
  model::membri_cella([&](const char* membro, auto puntatore) {
    const std::int64_t v = c.*puntatore;
    j[membro] = v;
    const std::string_view nome = membro;
    if (nome == "tipo_cella") {
      const char* tipo = model::nome_tipo_cella(c.tipo_cella);
      j["nome_tipo"] = tipo ? json(tipo) : json(nullptr);
    }
    if (nome == "limite_velocita") j["limite_velocita_kmh"] = 5 * v;
    if (nome == "valore_pendenza") j["pendenza_per_mille"] = v - 100;
  });
  // Cell 1 carries the cell file's stamp and code.
  if (i == 1) {
    j["timbro_celle"] = c.valore_1;
    j["codice_gara_og"] = c.valore_2;
  }
  if (auto o = oggetto_in_json(i, c); !o.is_null()) j["oggetto"] = std::move(o);
  return j;
}

const char* tipo_record(std::size_t numero, const RecordStazione& r) {
  if (numero >= model::record_progressiva_tre) return "generale";
  if (!numeri_a_zero(r)) return "stazione";
  return r.nome_stazione.empty() ? "libero" : "cartello";
}

json record_in_json(std::size_t numero, const RecordStazione& r) {
  json j;
  j["record"] = numero;
  const char* tipo = tipo_record(numero, r);
  j["tipo"] = tipo;
  model::membri_record([&](const char* membro, auto puntatore) {
    if constexpr (std::is_same_v<decltype(puntatore), std::string RecordStazione::*>) {
      j[membro] = textio::from_cp1252(r.*puntatore);
    } else {
      j[membro] = static_cast<std::int64_t>(r.*puntatore);
    }
  });
  if (std::string_view(tipo) == "stazione") {
    j["ora"] = {{"ore", r.orario / 3600}, {"minuti", r.orario / 60 % 60}, {"secondi", r.orario % 60}};
    if (r.tipo_stazione < 25) j["cella_fermata"] = model::arrotonda(std::int64_t{r.fine_stazione} - 50, 50);
  }
  return j;
}

json blocco_generale_in_json(const model::TabellaStazioni& s) {
  json b = json::object();
  for (const auto& m : membri_generali()) {
    const auto& r = s[static_cast<std::size_t>(m.record)];
    json valore = std::string_view(m.membro) == "nome_stazione" ? json(textio::from_cp1252(r.nome_stazione))
                                                                : json(membro_numerico(r, m.membro));
    if (m.gruppo) {
      b[m.gruppo][m.nome] = std::move(valore);
    } else {
      b[m.nome] = std::move(valore);
    }
  }
  return b;
}

json elemento_in_json(const model::ElementoPiano& e) {
  if (e.tag == 2) return static_cast<std::int64_t>(e.valore);
  if (e.tag != 5) return nullptr;
  if (std::isfinite(e.valore)) return e.valore;
  return fmt::format("0x{:016x}", std::bit_cast<std::uint64_t>(e.valore));
}

namespace {

// `valore` as dump(1) lays it out `livello` levels down, its first line not
// indented (the caller has put the indent there).
void scrivi_annidato(std::ostream& out, const json& valore, int livello) {
  const std::string testo = valore.dump(1);
  std::string_view resto = testo;
  const std::string rientro(static_cast<std::size_t>(livello), ' ');
  for (auto a_capo = resto.find('\n'); a_capo != std::string_view::npos; a_capo = resto.find('\n')) {
    out.write(resto.data(), static_cast<std::streamsize>(a_capo + 1));
    out << rientro;
    resto.remove_prefix(a_capo + 1);
  }
  out.write(resto.data(), static_cast<std::streamsize>(resto.size()));
}

// An array member of the top object, one element at a time: `elemento(i)`
// writes element i at depth 2.
template <typename Elemento>
void scrivi_lista(std::ostream& out, std::size_t quanti, Elemento&& elemento) {
  for (std::size_t i = 0; i < quanti && out; ++i) {
    out << "  ";
    elemento(i);
    out << (i + 1 < quanti ? ",\n" : "\n");
  }
}

}  // namespace

void scrivi_json_celle(std::ostream& out, const std::vector<Cella>& celle) {
  out << "{\n \"tipo\": \"celle\",\n \"celle\": [\n";
  scrivi_lista(out, celle.size(),
               [&](std::size_t i) { scrivi_annidato(out, cella_in_json(i, celle[i]), 2); });
  out << " ]\n}\n";
}

void scrivi_json_stazioni(std::ostream& out, const model::TabellaStazioni& stazioni) {
  out << "{\n \"tipo\": \"stazioni\",\n \"record\": [\n";
  scrivi_lista(out, stazioni.size(),
               [&](std::size_t i) { scrivi_annidato(out, record_in_json(i, stazioni[i]), 2); });
  out << " ],\n \"blocco_generale\": ";
  scrivi_annidato(out, blocco_generale_in_json(stazioni), 1);
  out << "\n}\n";
}

namespace {

// `e`, the exponent of a number laid out as dump() lays it out: a sign and
// at least two digits.
char* scrivi_esponente(char* out, int e) {
  *out++ = e < 0 ? '-' : '+';
  const auto cifre = fmt::format_int(e < 0 ? -e : e);
  if (cifre.size() == 1) *out++ = '0';
  return std::copy(cifre.data(), cifre.data() + cifre.size(), out);
}

// A finite double as dump() lays numbers out (12.5, 0.001, 1.0e+16 as
// 1e+16, 1234.0), with the shortest digits that read back to it: fmt's
// (Dragonbox: the shortest, and of those the nearest). At most 25 bytes.
char* scrivi_reale(char* out, double x) {
  if (std::signbit(x)) {
    *out++ = '-';
    x = -x;
  }
  if (x == 0) return std::copy_n("0.0", 3, out);
  const auto decimale = fmt::detail::dragonbox::to_decimal(x);
  const auto cifre = fmt::format_int(decimale.significand);
  const int k = static_cast<int>(cifre.size());
  const int n = k + decimale.exponent;  // where the point goes, from the first digit
  const char* d = cifre.data();
  // As dump(): plain from 10^-5 up to below 10^15, else with an exponent.
  if (k <= n && n <= 15) {
    out = std::fill_n(std::copy_n(d, k, out), n - k, '0');
    return std::copy_n(".0", 2, out);
  }
  if (0 < n && n <= 15) {
    out = std::copy_n(d, n, out);
    *out++ = '.';
    return std::copy_n(d + n, k - n, out);
  }
  if (-4 < n && n <= 0) {
    out = std::fill_n(std::copy_n("0.", 2, out), -n, '0');
    return std::copy_n(d, k, out);
  }
  *out++ = d[0];
  if (k > 1) {
    *out++ = '.';
    out = std::copy_n(d + 1, k - 1, out);
  }
  *out++ = 'e';
  return scrivi_esponente(out, n - 1);
}

// One element as elemento_in_json(e).dump() writes it, but for the digits
// of a point (scrivi_reale). At most 25 bytes.
char* scrivi_elemento(char* out, const model::ElementoPiano& e) {
  if (e.tag == 2) {
    const auto cifre = fmt::format_int(static_cast<std::int64_t>(e.valore));
    return std::copy(cifre.data(), cifre.data() + cifre.size(), out);
  }
  if (e.tag != 5) return std::copy_n("null", 4, out);
  if (std::isfinite(e.valore)) return scrivi_reale(out, e.valore);
  return fmt::format_to(out, "\"0x{:016x}\"", std::bit_cast<std::uint64_t>(e.valore));
}

// The elements of a row in pieces of this many, each made into a buffer of
// its own.
constexpr std::size_t elementi_per_pezzo = 16 * 1024;
constexpr std::size_t byte_per_elemento = 3 + 25 + 2;  // "   ", the element, ",\n"

// A piece of a row: `n` elements from `da`, the last of them the row's
// last when `ultimo`.
struct Pezzo {
  model::VistaPiano::Cursore da;
  std::size_t n;
  bool ultimo;
};

// A piece's text, in a buffer made once for the largest piece.
struct Testo {
  std::unique_ptr<char[]> byte =
      std::make_unique_for_overwrite<char[]>(elementi_per_pezzo * byte_per_elemento);
  std::size_t n = 0;
};

void scrivi_pezzo(const Pezzo& pezzo, Testo& testo) {
  char* p = testo.byte.get();
  auto cursore = pezzo.da;
  for (std::size_t i = 0; i < pezzo.n; ++i) {
    p = std::copy_n("   ", 3, p);
    p = scrivi_elemento(p, cursore.prossimo());
    if (i + 1 < pezzo.n || !pezzo.ultimo) *p++ = ',';
    *p++ = '\n';
  }
  testo.n = static_cast<std::size_t>(p - testo.byte.get());
}

// The pieces of both rows in order.
std::vector<Pezzo> pezzi_del_piano(const model::VistaPiano& piano) {
  std::vector<Pezzo> pezzi;
  for (int r = 0; r < 2; ++r) {
    auto cursore = piano.riga(r);
    for (std::size_t fatti = 0; fatti < piano.metri();) {
      const std::size_t n = std::min(elementi_per_pezzo, piano.metri() - fatti);
      pezzi.push_back({cursore, n, fatti + n == piano.metri()});
      for (std::size_t i = 0; i < n; ++i) cursore.salta();
      fatti += n;
    }
  }
  return pezzi;
}

// Makes the pieces on threads of their own and writes them in order: the
// digits of two million points take most of a plan's JSON. A window of
// pieces bounds the memory; writing stops when `out` fails.
void scrivi_in_ordine(std::ostream& out, const std::vector<Pezzo>& pezzi, std::size_t riga_1) {
  // A few pieces (the built-in plan's six) are not worth a thread.
  const unsigned fili = pezzi.size() < 16 ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  const std::size_t finestra = 2 * fili;
  std::vector<Testo> testi(finestra);
  std::vector<char> pronto(finestra, 0);
  std::mutex mutex;
  std::condition_variable cambiato;
  std::size_t prossimo = 0;  // the next piece for a thread to make
  std::size_t scritti = 0;   // pieces written
  bool fermo = false;
  const auto lavora = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      cambiato.wait(lock, [&] { return fermo || prossimo >= pezzi.size() || prossimo < scritti + finestra; });
      if (fermo || prossimo >= pezzi.size()) return;
      const std::size_t i = prossimo++;
      lock.unlock();
      scrivi_pezzo(pezzi[i], testi[i % finestra]);
      lock.lock();
      pronto[i % finestra] = 1;
      cambiato.notify_all();
    }
  };
  std::vector<std::thread> thread;
  for (unsigned f = 1; f < fili; ++f) thread.emplace_back(lavora);
  {
    std::unique_lock lock(mutex);
    for (; scritti < pezzi.size() && out; ++scritti) {
      // This thread makes pieces too while it waits for the next one.
      while (!pronto[scritti % finestra]) {
        if (prossimo < pezzi.size() && prossimo < scritti + finestra) {
          const std::size_t i = prossimo++;
          lock.unlock();
          scrivi_pezzo(pezzi[i], testi[i % finestra]);
          lock.lock();
          pronto[i % finestra] = 1;
        } else {
          cambiato.wait(lock);
        }
      }
      const Testo& testo = testi[scritti % finestra];
      lock.unlock();
      if (scritti == riga_1) out << "  ],\n  [\n";
      out.write(testo.byte.get(), static_cast<std::streamsize>(testo.n));
      lock.lock();
      pronto[scritti % finestra] = 0;
      cambiato.notify_all();
    }
    fermo = true;
    cambiato.notify_all();
  }
  for (auto& t : thread) t.join();
}

}  // namespace

void scrivi_json_piano(std::ostream& out, const model::VistaPiano& piano) {
  out << "{\n \"tipo\": \"piano\",\n \"metri\": " << piano.metri() << ",\n \"righe\": [\n  [\n";
  const auto pezzi = pezzi_del_piano(piano);
  // Where row 1 starts among the pieces.
  const std::size_t riga_1 = (piano.metri() + elementi_per_pezzo - 1) / elementi_per_pezzo;
  scrivi_in_ordine(out, pezzi, riga_1);
  if (out) out << (pezzi.size() == riga_1 ? "  ],\n  [\n" : "") << "  ]\n ]\n}\n";
}

}  // namespace scenario::tool
