#include "model/file_compilati.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <type_traits>

#include <fmt/format.h>

#include "model/aritmetica.h"
#include "model/little_endian.h"

namespace scenario::model {
namespace {

using Tipo = ProfiloLinea::Tipo;

constexpr std::uint16_t tag(Tipo tipo) { return static_cast<std::uint16_t>(tipo); }

// Bytes after the tag of an element of each kind.
constexpr std::size_t byte_valore(Tipo tipo) {
  switch (tipo) {
    case Tipo::vuoto: return 0;
    case Tipo::intero16: return 2;
    case Tipo::reale64: return 8;
  }
  return 0;
}

// Where an encoder makes its small values: in place in the sink's own
// buffer when it gives room (a file's blocks: no byte is copied on its way),
// else in a block that stays in the cache and is handed over when full.
class Blocco {
 public:
  static constexpr std::size_t capienza = 16 * 1024;

  explicit Blocco(platform::ByteSink& out) : out_(out) {}
  Blocco(const Blocco&) = delete;
  Blocco& operator=(const Blocco&) = delete;
  ~Blocco() = default;

  // Room for `n` more bytes, n <= capienza; returns where they go.
  char* spazio(std::size_t n) {
    if (static_cast<std::size_t>(fine_ - pieno_) < n) {
      svuota();
      apri();
    }
    return pieno_;
  }
  void avanza(char* dopo) { pieno_ = dopo; }
  template <typename T>
  void metti(T v) {
    avanza(le::metti(spazio(sizeof(T)), v));
  }
  void testo(std::string_view t) {
    svuota();
    out_.append(t);
  }
  // Hands over what is made; the room is given up.
  void svuota() {
    const auto n = static_cast<std::size_t>(pieno_ - inizio_);
    if (in_posto_) {
      out_.advance(n);
    } else if (n != 0) {
      out_.append(std::string_view(inizio_, n));
    }
    inizio_ = pieno_ = fine_ = nullptr;
  }

 private:
  void apri() {
    const std::span<char> posto = out_.room(capienza);
    in_posto_ = !posto.empty();
    inizio_ = in_posto_ ? posto.data() : dati_;
    pieno_ = inizio_;
    fine_ = in_posto_ ? posto.data() + posto.size() : dati_ + capienza;
  }

  platform::ByteSink& out_;
  bool in_posto_ = false;
  char* inizio_ = nullptr;
  char* pieno_ = nullptr;
  char* fine_ = nullptr;
  char dati_[capienza];
};

// The layout of one row: metres 0 and 1 as integers, the computed metres as
// doubles, the metres never reached empty.
struct FormaRiga {
  std::size_t metri, pieni, interi;
  FormaRiga(std::int32_t ultimo_metro, std::int32_t metri_pieni)
      : metri(static_cast<std::size_t>(ultimo_metro + 1)),
        pieni(static_cast<std::size_t>(metri_pieni)),
        interi(std::min<std::size_t>(2, pieni)) {}
  explicit FormaRiga(const ProfiloLinea& profilo)
      : FormaRiga(profilo.ultimo_metro(), profilo.metri_pieni()) {}
  // A row's bytes: where row 1 begins.
  std::uint64_t byte() const {
    return 4 * std::uint64_t{interi} + 10 * std::uint64_t{pieni - interi} + 2 * std::uint64_t{metri - pieni};
  }
};

constexpr std::size_t byte_elemento_reale = 10;

void codifica_interi(int riga, const FormaRiga& forma, Blocco& out) {
  for (std::size_t m = 0; m < forma.interi; ++m) {
    out.metti(tag(Tipo::intero16));
    out.metti(static_cast<std::int16_t>(riga == 0 ? 0 : m));
  }
}

// The doubles of a block of points, without a test per element.
void codifica_reali(const double* valori, std::size_t n, Blocco& out) {
  char* p = out.spazio(n * byte_elemento_reale);
  for (std::size_t i = 0; i < n; ++i) p = le::metti(le::metti(p, tag(Tipo::reale64)), valori[i]);
  out.avanza(p);
}

void codifica_vuoti(const FormaRiga& forma, Blocco& out) {
  constexpr std::size_t per_volta = Blocco::capienza / 2;
  for (std::size_t m = forma.pieni; m < forma.metri;) {
    const std::size_t fine = std::min(forma.metri, m + per_volta);
    char* p = out.spazio((fine - m) * 2);
    for (; m < fine; ++m) p = le::metti(p, tag(Tipo::vuoto));
    out.avanza(p);
  }
}

// One row: metres 0 and 1 as integers, the computed metres as doubles,
// made again from the plan's stretches, the metres never reached empty.
void codifica_riga(const ProfiloLinea& profilo, int riga, const FormaRiga& forma, Blocco& out) {
  codifica_interi(riga, forma, out);
  profilo.ripercorri([&](const double* riga0, const double* riga1, std::size_t n) {
    codifica_reali(riga == 0 ? riga0 : riga1, n, out);
  });
  codifica_vuoti(forma, out);
}

template <typename T>
void metti_membro(Blocco& out, const T& valore) {
  if constexpr (std::is_same_v<T, std::string>) {
    // The caller has checked that the text fits its 16-bit length.
    out.metti(static_cast<std::uint16_t>(valore.size()));
    out.testo(valore);
  } else {
    out.metti(valore);
  }
}

}  // namespace

std::string nome_file_linea_txt(std::string_view nome) { return fmt::format("{}_linea.txt", nome); }
std::string nome_file_servizio_txt(std::string_view nome, std::string_view treno) {
  return fmt::format("{}_{}-.txt", nome, treno);
}
std::string nome_file_piano(std::string_view nome) { return fmt::format("{}_linea.dat", nome); }
std::string nome_file_stazioni(std::string_view nome, std::string_view treno) {
  return fmt::format("{}_{}.sim", nome, treno);
}
std::string nome_file_celle(std::string_view nome, std::string_view treno) {
  return fmt::format("{}_{}.dat", nome, treno);
}

struct PianoInCorso::Righe {
  Righe(const FormaRiga& f, platform::ByteSink& sink, platform::ByteSink& dopo)
      : forma(f), riga_0(sink), riga_1(dopo) {}
  FormaRiga forma;
  ProfiloLinea::Cammino cammino;
  Blocco riga_0, riga_1;
};

std::unique_ptr<PianoInCorso> PianoInCorso::apri(std::int32_t ultimo_metro, std::int32_t metri_pieni,
                                                 platform::ByteSink& out) {
  const FormaRiga forma(ultimo_metro, metri_pieni);
  platform::ByteSink* dopo = out.part_at(forma.byte());
  if (!dopo) return nullptr;
  auto righe = std::make_unique<Righe>(forma, out, *dopo);
  codifica_interi(0, forma, righe->riga_0);
  codifica_interi(1, forma, righe->riga_1);
  return std::unique_ptr<PianoInCorso>(new PianoInCorso(std::move(righe)));
}

PianoInCorso::PianoInCorso(std::unique_ptr<Righe> righe) : righe_(std::move(righe)) {}
PianoInCorso::~PianoInCorso() = default;

void PianoInCorso::tratto(std::int32_t ultimo, double k, bool in_curva) {
  auto& r = *righe_;
  r.cammino.fino_a(ultimo, k, in_curva, [&r](const double* x, const double* y, std::size_t n) {
    codifica_reali(x, n, r.riga_0);
    codifica_reali(y, n, r.riga_1);
  });
}

bool PianoInCorso::concludi() {
  auto& r = *righe_;
  if (static_cast<std::size_t>(r.cammino.metro()) != std::max<std::size_t>(r.forma.pieni, 2)) return false;
  r.cammino.svuota([&r](const double* x, const double* y, std::size_t n) {
    codifica_reali(x, n, r.riga_0);
    codifica_reali(y, n, r.riga_1);
  });
  codifica_vuoti(r.forma, r.riga_0);
  codifica_vuoti(r.forma, r.riga_1);
  r.riga_0.svuota();
  r.riga_1.svuota();
  return true;
}

void codifica_piano(const ProfiloLinea& profilo, platform::ByteSink& sink) {
  const FormaRiga forma(profilo);
  // Both rows from one pass over the plan, where the file can take row 1
  // at its place while row 0 is still being written.
  if (auto in_corso = PianoInCorso::apri(profilo.ultimo_metro(), profilo.metri_pieni(), sink)) {
    profilo.per_tratto(
        [&](std::int32_t ultimo, double k, bool in_curva) { in_corso->tratto(ultimo, k, in_curva); });
    in_corso->concludi();
    return;
  }
  // Otherwise each row goes through the plan once: the points are made
  // twice, which costs less than keeping a row of them.
  Blocco out(sink);
  for (int riga = 0; riga < 2; ++riga) codifica_riga(profilo, riga, forma, out);
  out.svuota();
}

void codifica_stazioni(const TabellaStazioni& stazioni, platform::ByteSink& sink) {
  for (const auto& r : stazioni) {
    if (r.nome_stazione.size() > lunghezza_massima_testo) {
      throw ErroreEsecuzione("nome_stazione oltre 65535 byte");
    }
  }
  Blocco out(sink);
  for (const auto& r : stazioni) {
    membri_record([&](const char*, auto membro) { metti_membro(out, r.*membro); });
  }
  out.svuota();
}

void codifica_celle(const std::vector<Cella>& celle, platform::ByteSink& sink) {
  Blocco out(sink);
  // The cells in runs that fill the block, without a test per member.
  constexpr std::size_t per_volta = Blocco::capienza / byte_per_cella;
  for (std::size_t i = 0; i < celle.size();) {
    const std::size_t fine = std::min(celle.size(), i + per_volta);
    char* p = out.spazio((fine - i) * byte_per_cella);
    for (; i < fine; ++i) {
      membri_cella([&](const char*, auto membro) { p = le::metti(p, celle[i].*membro); });
    }
    out.avanza(p);
  }
  out.svuota();
}

namespace {

template <typename Codifica>
std::string in_memoria(Codifica&& codifica) {
  platform::StringSink sink;
  codifica(sink);
  return std::move(sink.bytes());
}

}  // namespace

std::string codifica_piano(const ProfiloLinea& profilo) {
  return in_memoria([&](platform::ByteSink& s) { codifica_piano(profilo, s); });
}
std::string codifica_stazioni(const TabellaStazioni& stazioni) {
  return in_memoria([&](platform::ByteSink& s) { codifica_stazioni(stazioni, s); });
}
std::string codifica_celle(const std::vector<Cella>& celle) {
  return in_memoria([&](platform::ByteSink& s) { codifica_celle(celle, s); });
}
std::string codifica_celle(const TabellaCelle& celle) { return codifica_celle(celle.celle()); }

void codifica_piano(const PianoDecodificato& piano, platform::ByteSink& sink) {
  Blocco out(sink);
  for (const auto& riga : piano.righe) {
    for (const auto& e : riga) {
      out.metti(e.tag);
      if (e.tag == tag(Tipo::intero16)) out.metti(static_cast<std::int16_t>(e.valore));
      if (e.tag == tag(Tipo::reale64)) out.metti(e.valore);
    }
  }
  out.svuota();
}

std::string codifica_piano(const PianoDecodificato& piano) {
  return in_memoria([&](platform::ByteSink& sink) { codifica_piano(piano, sink); });
}

Decodifica<std::vector<Cella>> decodifica_celle(std::string_view bytes) {
  if (bytes.empty() || bytes.size() % byte_per_cella != 0) {
    return {std::nullopt,
            fmt::format("{} byte: un file di celle ha un multiplo positivo di 15 byte (15 per cella)",
                        bytes.size())};
  }
  std::vector<Cella> celle(bytes.size() / byte_per_cella);
  le::Lettore in(bytes);
  for (auto& c : celle) {
    membri_cella([&](const char*, auto membro) { in.leggi(c.*membro); });
  }
  return {std::move(celle), {}};
}

Decodifica<TabellaStazioni> decodifica_stazioni(std::string_view bytes) {
  TabellaStazioni stazioni{};
  le::Lettore in(bytes);
  for (int numero = 0; numero < numero_record; ++numero) {
    if (!in.restano(byte_record_prima_del_testo)) {
      return {std::nullopt, fmt::format("{} byte: il record {} finisce a metà (attesi 87 record di "
                                        "34 byte più la lunghezza del testo)",
                                        bytes.size(), numero)};
    }
    std::optional<std::string> errore;
    membri_record([&](const char*, auto membro) {
      auto& valore = stazioni[numero].*membro;
      if (errore) return;
      if constexpr (std::is_same_v<std::decay_t<decltype(valore)>, std::string>) {
        const std::size_t n = in.leggi<std::uint16_t>();
        if (!in.restano(n + byte_record_dopo_il_testo)) {
          errore = fmt::format(
              "{} byte: il record {} dichiara un testo di {} byte che non "
              "sta nel file (attesi 87 record di 34 byte più il testo)",
              bytes.size(), numero, n);
          return;
        }
        valore = in.testo(n);
      } else {
        in.leggi(valore);
      }
    });
    if (errore) return {std::nullopt, *errore};
  }
  if (in.resto() != 0) {
    return {std::nullopt,
            fmt::format("{} byte: dopo gli 87 record restano {} byte in più", bytes.size(), in.resto())};
  }
  return {stazioni, {}};
}

namespace {

// One element at the start of `bytes`: what it is and how many bytes it
// takes; 0 bytes when it is cut off by their end or its tag is unknown.
struct ElementoLetto {
  ElementoPiano elemento;
  std::size_t byte = 0;
  bool sconosciuto = false;
};

ElementoLetto leggi_elemento(std::string_view bytes) {
  ElementoLetto l;
  le::Lettore in(bytes);
  if (!in.restano(2)) return l;
  l.elemento.tag = in.leggi<std::uint16_t>();
  const Tipo tipo = static_cast<Tipo>(l.elemento.tag);
  if (tipo != Tipo::vuoto && tipo != Tipo::intero16 && tipo != Tipo::reale64) {
    l.sconosciuto = true;
    return l;
  }
  if (!in.restano(byte_valore(tipo))) return l;
  if (tipo == Tipo::intero16) l.elemento.valore = in.leggi<std::int16_t>();
  if (tipo == Tipo::reale64) l.elemento.valore = in.leggi<double>();
  l.byte = in.posizione();
  return l;
}

// Why a plan's element cannot be read at byte `posizione` of a file of
// `dimensione` bytes.
std::string errore_elemento(const ElementoLetto& l, std::uint64_t posizione, std::uint64_t dimensione) {
  if (l.sconosciuto) {
    return fmt::format("byte {}: tipo di elemento {} sconosciuto (attesi 0, 2 o 5)", posizione,
                       l.elemento.tag);
  }
  return fmt::format("{} byte: l'ultimo elemento del piano è troncato", dimensione);
}

std::optional<std::string> errore_elementi(std::size_t elementi) {
  // Both rows have E + 1 elements, so the first half of the elements is row 0.
  if (elementi == 0 || elementi % 2 != 0) {
    return fmt::format("{} elementi: il piano ha due righe di E + 1 metri ciascuna", elementi);
  }
  return std::nullopt;
}

}  // namespace

Decodifica<VistaPiano> vista_piano(std::string_view bytes) {
  std::size_t elementi = 0;
  for (std::size_t at = 0; at < bytes.size(); ++elementi) {
    const auto l = leggi_elemento(bytes.substr(at));
    if (l.byte == 0) return {std::nullopt, errore_elemento(l, at, bytes.size())};
    at += l.byte;
  }
  if (auto errore = errore_elementi(elementi)) return {std::nullopt, std::move(*errore)};
  VistaPiano vista;
  vista.bytes_ = bytes;
  vista.metri_ = elementi / 2;
  auto riga_0 = vista.riga(0);
  while (!riga_0.finito()) riga_0.prossimo();
  vista.inizio_riga_1_ = riga_0.posizione_;
  return {vista, {}};
}

std::optional<VistaPiano> vista_piano_completo(std::string_view bytes) {
  // 4 bytes for each integer, 10 for each point, 2 for each empty element:
  // 2 × (10 × metri - 28) bytes.
  if (bytes.size() % 20 != 4 || bytes.size() < 24) return std::nullopt;
  VistaPiano vista;
  vista.bytes_ = bytes;
  vista.metri_ = (bytes.size() + 56) / 20;
  vista.inizio_riga_1_ = bytes.size() / 2;
  return vista;
}

ElementoPiano VistaPiano::Cursore::prossimo_al_bordo() {
  const auto l = leggi_elemento(bytes_.substr(posizione_));
  posizione_ += l.byte;
  --restano_;
  return l.elemento;
}

PianoAPezzi::Cursore::Cursore(platform::InputFile& file, std::uint64_t inizio, std::size_t metri)
    : file_(&file), posizione_(inizio), restano_(metri) {}

bool PianoAPezzi::Cursore::riempi() {
  // The bytes not yet taken go to the front, the window is filled after them.
  if (preso_ > 0) {
    finestra_.erase(0, preso_);
    preso_ = 0;
  }
  const auto prima = finestra_.size();
  finestra_.resize(byte_finestra);
  const auto letti = file_->read_at(posizione_ + prima, finestra_.data() + prima, byte_finestra - prima);
  finestra_.resize(prima + letti);
  return letti > 0;
}

std::optional<ElementoPiano> PianoAPezzi::Cursore::leggi(std::string* errore) {
  constexpr std::size_t elemento_massimo = 10;
  if (finestra_.size() - preso_ < elemento_massimo) riempi();
  const auto l = leggi_elemento(std::string_view(finestra_).substr(preso_));
  if (l.byte == 0) {
    if (errore) *errore = errore_elemento(l, posizione_, file_->size());
    return std::nullopt;
  }
  preso_ += l.byte;
  posizione_ += l.byte;
  return l.elemento;
}

ElementoPiano PianoAPezzi::Cursore::lento() {
  // A file that changed since it was checked ends its rows there.
  const auto e = leggi(nullptr);
  if (!e) {
    restano_ = 0;
    return {};
  }
  return *e;
}

Decodifica<PianoAPezzi> PianoAPezzi::apri(std::unique_ptr<platform::InputFile> file) {
  PianoAPezzi piano;
  piano.file_ = std::move(file);
  const auto dimensione = piano.file_->size();
  Cursore tutti(*piano.file_, 0, 0);
  std::size_t elementi = 0;
  std::string errore;
  // Where an element starts every few thousand, so that the second row is
  // found without reading the first again.
  constexpr std::size_t elementi_tra_segni = 4096;
  std::vector<std::pair<std::size_t, std::uint64_t>> segni = {{0, 0}};
  while (tutti.posizione_ < dimensione) {
    if (elementi - segni.back().first >= elementi_tra_segni) segni.emplace_back(elementi, tutti.posizione_);
    // The tags alone, while a whole element surely fits in the window.
    if (tutti.finestra_.size() - tutti.preso_ < 10) tutti.riempi();
    const auto* b = reinterpret_cast<const unsigned char*>(tutti.finestra_.data());
    std::size_t at = tutti.preso_;
    const std::size_t fino = tutti.finestra_.size() >= 10 ? tutti.finestra_.size() - 10 : 0;
    while (at < fino && b[at + 1] == 0 && (b[at] == 0 || b[at] == 2 || b[at] == 5)) {
      at += 2 + byte_valore(static_cast<Tipo>(b[at]));
      ++elementi;
    }
    tutti.posizione_ += at - tutti.preso_;
    tutti.preso_ = at;
    if (tutti.posizione_ >= dimensione) break;
    if (!tutti.leggi(&errore)) return {std::nullopt, std::move(errore)};
    ++elementi;
  }
  if (auto e = errore_elementi(elementi)) return {std::nullopt, std::move(*e)};
  piano.metri_ = elementi / 2;
  const auto segno = std::prev(std::upper_bound(segni.begin(), segni.end(), piano.metri_,
                                                [](std::size_t n, const auto& s) { return n < s.first; }));
  Cursore riga_0(*piano.file_, segno->second, piano.metri_ - segno->first);
  while (!riga_0.finito()) riga_0.prossimo();
  piano.inizio_riga_1_ = riga_0.posizione_;
  return {std::move(piano), {}};
}

PianoAPezzi::Cursore PianoAPezzi::riga(int numero) const {
  return Cursore(*file_, numero == 0 ? 0 : inizio_riga_1_, metri_);
}

Decodifica<PianoDecodificato> decodifica_piano(std::string_view bytes) {
  auto vista = vista_piano(bytes);
  if (!vista.valore) return {std::nullopt, std::move(vista.errore)};
  PianoDecodificato piano;
  for (int r = 0; r < 2; ++r) {
    auto riga = vista.valore->riga(r);
    piano.righe[r].reserve(vista.valore->metri());
    while (!riga.finito()) piano.righe[r].push_back(riga.prossimo());
  }
  return {std::move(piano), {}};
}

}  // namespace scenario::model
