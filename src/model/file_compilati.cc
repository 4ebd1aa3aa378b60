#include "model/file_compilati.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include <fmt/format.h>

namespace scenario::model {
namespace {

// Appends little-endian values to a buffer sized in advance.
class Scrittore {
 public:
  explicit Scrittore(std::size_t dimensione) { bytes_.reserve(dimensione); }
  void u8(std::uint8_t v) { bytes_ += static_cast<char>(v); }
  void u16(std::uint16_t v) {
    bytes_ += static_cast<char>(v & 0xFF);
    bytes_ += static_cast<char>(v >> 8);
  }
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void u32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) bytes_ += static_cast<char>((v >> shift) & 0xFF);
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f64(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int shift = 0; shift < 64; shift += 8) bytes_ += static_cast<char>((bits >> shift) & 0xFF);
  }
  void testo(std::string_view t) { bytes_.append(t); }
  std::string prendi() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Reads little-endian values; every read is bounds-checked.
class Lettore {
 public:
  explicit Lettore(std::string_view bytes) : bytes_(bytes) {}
  bool restano(std::size_t n) const { return bytes_.size() - pos_ >= n; }
  std::size_t posizione() const { return pos_; }
  std::size_t resto() const { return bytes_.size() - pos_; }
  std::uint8_t u8() { return static_cast<std::uint8_t>(bytes_[pos_++]); }
  std::uint16_t u16() {
    const std::uint16_t basso = u8();
    const std::uint16_t alto = u8();
    return static_cast<std::uint16_t>(basso | (alto << 8));
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int shift = 0; shift < 32; shift += 8) v |= static_cast<std::uint32_t>(u8()) << shift;
    return v;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  double f64() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 8) v |= static_cast<std::uint64_t>(u8()) << shift;
    return std::bit_cast<double>(v);
  }
  std::string testo(std::size_t n) {
    std::string t(bytes_.substr(pos_, n));
    pos_ += n;
    return t;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

char* metti_u16(char* out, std::uint16_t v) {
  out[0] = static_cast<char>(v & 0xFF);
  out[1] = static_cast<char>(v >> 8);
  return out + 2;
}

char* metti_u64(char* out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out + 8;
}

char* metti_u8(char* out, std::uint8_t v) {
  *out = static_cast<char>(v);
  return out + 1;
}

char* metti_i16(char* out, std::int16_t v) { return metti_u16(out, static_cast<std::uint16_t>(v)); }

// Written into a buffer sized in advance: the cell file is 15 bytes for
// every 50 m of route.
char* metti_cella(char* out, const Cella& c) {
  out = metti_u8(out, c.tipo_cella);
  out = metti_i16(out, c.valore_1);
  out = metti_i16(out, c.valore_2);
  out = metti_i16(out, c.valore_3);
  out = metti_i16(out, c.valore_4);
  out = metti_u8(out, c.tempo_segnale);
  out = metti_u8(out, c.ripetizione);
  out = metti_u8(out, c.tipo_montagna);
  out = metti_u8(out, c.limite_velocita);
  out = metti_u8(out, c.valore_pendenza);
  return metti_u8(out, c.coeff_aderenza);
}

Cella leggi_cella(Lettore& in) {
  Cella c;
  c.tipo_cella = in.u8();
  c.valore_1 = in.i16();
  c.valore_2 = in.i16();
  c.valore_3 = in.i16();
  c.valore_4 = in.i16();
  c.tempo_segnale = in.u8();
  c.ripetizione = in.u8();
  c.tipo_montagna = in.u8();
  c.limite_velocita = in.u8();
  c.valore_pendenza = in.u8();
  c.coeff_aderenza = in.u8();
  return c;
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

namespace {

// The layout of one row: metres 0 and 1 as integers, the computed metres as
// doubles, the metres never reached empty.
struct FormaRiga {
  std::size_t metri, pieni, interi;
  explicit FormaRiga(const ProfiloLinea& profilo)
      : metri(static_cast<std::size_t>(profilo.ultimo_metro() + 1)),
        pieni(static_cast<std::size_t>(profilo.metri_pieni())),
        interi(std::min<std::size_t>(2, pieni)) {}
  std::size_t byte() const { return interi * 4 + (pieni - interi) * 10 + (metri - pieni) * 2; }
};

// The buffer of the whole plan file, reserved and not yet touched; with
// `subito` all its pages are asked for at once.
std::string buffer_del_piano(const FormaRiga& forma, bool subito) {
  std::string bytes;
  bytes.reserve(2 * forma.byte());
  if (subito) prepara_memoria(bytes.data(), bytes.capacity());
  return bytes;
}

// Appends one row through a small block that stays in the cache, so the
// file's memory is written once, with no zero-filling pass before it.
void appendi_riga(std::string& bytes, const std::vector<double>& valori, const FormaRiga& forma) {
  constexpr std::size_t elemento_massimo = 10;
  char blocco[64 * 1024];
  char* out = blocco;
  const auto svuota_se_pieno = [&] {
    if (out + elemento_massimo > blocco + sizeof blocco) {
      bytes.append(blocco, static_cast<std::size_t>(out - blocco));
      out = blocco;
    }
  };
  for (std::size_t m = 0; m < forma.interi; ++m) {
    svuota_se_pieno();
    out = metti_u16(out, 2);
    out = metti_u16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(valori[m])));
  }
  for (std::size_t m = forma.interi; m < forma.pieni; ++m) {
    svuota_se_pieno();
    out = metti_u16(out, 5);
    out = metti_u64(out, std::bit_cast<std::uint64_t>(valori[m]));
  }
  bytes.append(blocco, static_cast<std::size_t>(out - blocco));
  // Empty elements are a zero tag alone.
  bytes.append((forma.metri - forma.pieni) * 2, '\0');
}

}  // namespace

std::string codifica_piano(const ProfiloLinea& profilo) {
  const FormaRiga forma(profilo);
  std::string bytes = buffer_del_piano(forma, true);
  for (int riga = 0; riga < 2; ++riga) appendi_riga(bytes, profilo.riga(riga), forma);
  return bytes;
}

std::string codifica_piano(ProfiloLinea&& profilo) {
  const FormaRiga forma(profilo);
  std::string bytes = buffer_del_piano(forma, false);
  for (int riga = 0; riga < 2; ++riga) {
    // Each row is released as soon as it is encoded, and the pages of each
    // half of the file are asked for only then: with the plan of the longest
    // route, the file and both rows of doubles never coexist.
    prepara_memoria(bytes.data() + bytes.size(), forma.byte());
    appendi_riga(bytes, profilo.prendi_riga(riga), forma);
  }
  profilo.svuota();
  return bytes;
}

std::string codifica_stazioni(const TabellaStazioni& stazioni) {
  std::size_t dimensione = 0;
  for (const auto& r : stazioni) dimensione += byte_record_senza_testo + r.nome_stazione.size();
  Scrittore out(dimensione);
  for (const auto& r : stazioni) {
    if (r.nome_stazione.size() > lunghezza_massima_testo) {
      throw std::length_error("nome_stazione longer than 65535 bytes");
    }
    out.u8(r.tipo_stazione);
    out.i32(r.inizio_stazione);
    out.i32(r.fine_stazione);
    out.i32(r.posizione_stazione);
    out.u8(r.opzione_a);
    out.u16(static_cast<std::uint16_t>(r.nome_stazione.size()));
    out.testo(r.nome_stazione);
    out.i16(r.terna_a1);
    out.i16(r.terna_a2);
    out.i16(r.terna_b1);
    out.i16(r.terna_b2);
    out.i16(r.terna_b3);
    out.u8(r.terna_a3);
    out.u8(r.sosta);
    out.u8(r.opzione_c);
    out.u8(r.opzione_b);
    out.i32(r.orario);
  }
  return out.prendi();
}

std::string codifica_celle(const std::vector<Cella>& celle) {
  std::string bytes(celle.size() * byte_per_cella, '\0');
  char* out = bytes.data();
  for (const auto& c : celle) out = metti_cella(out, c);
  return bytes;
}

std::string codifica_celle(const TabellaCelle& celle) { return codifica_celle(celle.celle()); }

std::string codifica_piano(const PianoDecodificato& piano) {
  Scrittore out(0);
  for (const auto& riga : piano.righe) {
    for (const auto& e : riga) {
      out.u16(e.tag);
      if (e.tag == 2) out.i16(static_cast<std::int16_t>(e.valore));
      if (e.tag == 5) out.f64(e.valore);
    }
  }
  return out.prendi();
}

Decodifica<std::vector<Cella>> decodifica_celle(std::string_view bytes) {
  if (bytes.empty() || bytes.size() % byte_per_cella != 0) {
    return {std::nullopt,
            fmt::format("{} byte: un file di celle ha un multiplo positivo di 15 byte (15 per cella)",
                        bytes.size())};
  }
  std::vector<Cella> celle;
  celle.reserve(bytes.size() / byte_per_cella);
  Lettore in(bytes);
  while (in.restano(byte_per_cella)) celle.push_back(leggi_cella(in));
  return {std::move(celle), {}};
}

Decodifica<TabellaStazioni> decodifica_stazioni(std::string_view bytes) {
  TabellaStazioni stazioni{};
  Lettore in(bytes);
  for (int numero = 0; numero < numero_record; ++numero) {
    auto& r = stazioni[numero];
    if (!in.restano(16)) {
      return {std::nullopt, fmt::format("{} byte: il record {} finisce a metà (attesi 87 record di "
                                        "34 byte più la lunghezza del testo)",
                                        bytes.size(), numero)};
    }
    r.tipo_stazione = in.u8();
    r.inizio_stazione = in.i32();
    r.fine_stazione = in.i32();
    r.posizione_stazione = in.i32();
    r.opzione_a = in.u8();
    const std::size_t n = in.u16();
    if (!in.restano(n + 18)) {
      return {std::nullopt, fmt::format("{} byte: il record {} dichiara un testo di {} byte che non "
                                        "sta nel file (attesi 87 record di 34 byte più il testo)",
                                        bytes.size(), numero, n)};
    }
    r.nome_stazione = in.testo(n);
    r.terna_a1 = in.i16();
    r.terna_a2 = in.i16();
    r.terna_b1 = in.i16();
    r.terna_b2 = in.i16();
    r.terna_b3 = in.i16();
    r.terna_a3 = in.u8();
    r.sosta = in.u8();
    r.opzione_c = in.u8();
    r.opzione_b = in.u8();
    r.orario = in.i32();
  }
  if (in.resto() != 0) {
    return {std::nullopt,
            fmt::format("{} byte: dopo gli 87 record restano {} byte in più", bytes.size(), in.resto())};
  }
  return {stazioni, {}};
}

Decodifica<PianoDecodificato> decodifica_piano(std::string_view bytes) {
  // Both rows have E + 1 elements, so the first half of the elements is row 0.
  const auto troncato = [&] {
    return Decodifica<PianoDecodificato>{
        std::nullopt, fmt::format("{} byte: l'ultimo elemento del piano è troncato", bytes.size())};
  };
  std::vector<ElementoPiano> elementi;
  Lettore in(bytes);
  while (in.resto() != 0) {
    // A tag, or the value after it, cut off by the end of the file.
    if (!in.restano(2)) return troncato();
    ElementoPiano e;
    e.tag = in.u16();
    if (e.tag == 2) {
      if (!in.restano(2)) return troncato();
      e.valore = in.i16();
    } else if (e.tag == 5) {
      if (!in.restano(8)) return troncato();
      e.valore = in.f64();
    } else if (e.tag != 0) {
      return {std::nullopt, fmt::format("byte {}: tipo di elemento {} sconosciuto (attesi 0, 2 o 5)",
                                        in.posizione() - 2, e.tag)};
    }
    elementi.push_back(e);
  }
  if (elementi.empty() || elementi.size() % 2 != 0) {
    return {std::nullopt,
            fmt::format("{} elementi: il piano ha due righe di E + 1 metri ciascuna", elementi.size())};
  }
  PianoDecodificato piano;
  const auto meta = elementi.begin() + static_cast<std::ptrdiff_t>(elementi.size() / 2);
  piano.righe[0].assign(elementi.begin(), meta);
  piano.righe[1].assign(meta, elementi.end());
  return {std::move(piano), {}};
}

}  // namespace scenario::model
