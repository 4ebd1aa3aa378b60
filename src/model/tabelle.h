// The three tables of a compiled scenario: the route cells, the route plan
// and the station records.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "model/tipi_cella.h"

namespace scenario::model {

// `cella`: one 50 m cell of the route, its members in file order.
struct Cella {
  std::uint8_t tipo_cella = 0;
  std::int16_t valore_1 = 0;
  std::int16_t valore_2 = 0;
  std::int16_t valore_3 = 0;
  std::int16_t valore_4 = 0;
  std::uint8_t tempo_segnale = 0;
  std::uint8_t ripetizione = 0;
  std::uint8_t tipo_montagna = 0;
  std::uint8_t limite_velocita = 0;
  std::uint8_t valore_pendenza = 0;
  std::uint8_t coeff_aderenza = 0;

  // A new object may go into a cell that holds nothing or a scenery marker.
  bool libera() const { return tipo_cella == cella_vuota || tipo_cella == cella_marca_montagna; }
  bool operator==(const Cella&) const = default;
};

// Calls f(name, &Cella::member) for every member of a cell, in file order.
template <typename F>
void membri_cella(F&& f) {
  f("tipo_cella", &Cella::tipo_cella);
  f("valore_1", &Cella::valore_1);
  f("valore_2", &Cella::valore_2);
  f("valore_3", &Cella::valore_3);
  f("valore_4", &Cella::valore_4);
  f("tempo_segnale", &Cella::tempo_segnale);
  f("ripetizione", &Cella::ripetizione);
  f("tipo_montagna", &Cella::tipo_montagna);
  f("limite_velocita", &Cella::limite_velocita);
  f("valore_pendenza", &Cella::valore_pendenza);
  f("coeff_aderenza", &Cella::coeff_aderenza);
}

// `celle_percorso`: cells 0 to N, one per 50 m. It has no cells until the
// route compile sizes it; every access is checked, so a compile that reaches
// outside it leaves through its failure exit instead of corrupting memory.
class TabellaCelle {
 public:
  void dimensiona(std::int32_t ultima);
  void svuota() { celle_.clear(); }
  bool dimensionata() const { return !celle_.empty(); }
  // N, the last index. Throws ErroreEsecuzione when the table is unsized.
  std::int32_t ultima_cella() const;
  // Throws ErroreEsecuzione for an index outside 0 to N.
  Cella& operator[](std::int64_t indice);
  const Cella& operator[](std::int64_t indice) const;
  bool contiene(std::int64_t indice) const {
    return indice >= 0 && indice < static_cast<std::int64_t>(celle_.size());
  }
  const std::vector<Cella>& celle() const { return celle_; }
  std::vector<Cella>& celle() { return celle_; }

 private:
  std::vector<Cella> celle_;
};

// `profilo_linea`: for every metre 0 to E, the lateral coordinate (row 0) and
// the coordinate along the starting direction (row 1). The plan fills from
// metre 0 upwards without gaps: metres 0 and 1 hold 16-bit integers, the
// computed points doubles, and the metres not reached stay empty.
//
// Every point follows from the two before it, so the plan is held as the
// stretches the compile computed (straight, or curved with their k), a few
// bytes per curve line, and its points are made again whenever they are
// read: in one forward pass (ripercorri) with the same expressions in the
// same order as the compile's, so every bit is the one the compile made.
// The longest route's two rows of doubles (16 MB) never stand in memory.
class ProfiloLinea {
 public:
  enum class Tipo : std::uint16_t { vuoto = 0, intero16 = 2, reale64 = 5 };

  // P(m) of one metre.
  struct Punto {
    double riga0 = 0;
    double riga1 = 0;
    bool operator==(const Punto&) const = default;
  };

  // Told of the plan as the compile makes it, for a reader that makes the
  // plan's file meanwhile: the plan emptied or sized anew, its first two
  // points set (every stretch before dropped), each stretch added (the
  // metres after those before it, up to `ultimo`, straight or curved by k,
  // as Cammino takes them). A copy of the plan is not observed.
  class Osservatore {
   public:
    virtual ~Osservatore() = default;
    virtual void azzerato() = 0;
    virtual void primi_punti(std::int32_t ultimo_metro) = 0;
    virtual void tratto(std::int32_t ultimo, double k, bool in_curva) = 0;
  };

  ProfiloLinea() = default;
  ProfiloLinea(const ProfiloLinea& altro) { *this = altro; }
  ProfiloLinea& operator=(const ProfiloLinea& altro) {
    dimensionato_ = altro.dimensionato_;
    ultimo_metro_ = altro.ultimo_metro_;
    metri_pieni_ = altro.metri_pieni_;
    tratti_ = altro.tratti_;
    return *this;
  }
  void osserva(Osservatore* osservatore) { osservatore_ = osservatore; }

  void dimensiona(std::int32_t ultimo_metro);
  void svuota();
  bool dimensionato() const { return dimensionato_; }
  std::int32_t ultimo_metro() const { return ultimo_metro_; }
  // Metres 0 to metri_pieni() - 1 hold a point.
  std::int32_t metri_pieni() const { return metri_pieni_; }

  // k per metre of the curve classes 1 to 6, turning right; a left-hand
  // curve turns by -k.
  static constexpr double curvature[] = {0.0001, 0.0002, 0.0004, 0.001, 0.002, 0.003};

  // P(m) from P(m - 2) and P(m - 1): the one expression the plan is made
  // with and a compiled plan is checked against, bit for bit.
  static Punto passo(const Punto& p0, const Punto& p1, double k, bool in_curva) {
    const double dx = p1.riga0 - p0.riga0;
    const double dy = p1.riga1 - p0.riga1;
    return in_curva ? Punto{p1.riga0 + (dx + k * dy), p1.riga1 + (dy - k * dx)}
                    : Punto{p1.riga0 + dx, p1.riga1 + dy};
  }

  // P(0) = (0, 0) and P(1) = (0, 1), stored as integers.
  void imposta_primi_punti();
  // The points of metres metri_pieni() to `ultimo`, each P(m) from P(m - 1)
  // and the direction d(m) = P(m - 1) - P(m - 2): straight, P(m - 1) + d(m),
  // or curved by k per metre. Throws ErroreEsecuzione past E, or before the
  // first points.
  void aggiungi_tratto(std::int32_t ultimo, double k, bool in_curva);

  Tipo tipo(int riga, std::int32_t metro) const;
  // The point of a filled metre, made again from metre 0: for tests and
  // readers of a few points; a reader of many goes through ripercorri.
  Punto punto(std::int32_t metro) const;
  // Calls f(const double* riga0, const double* riga1, std::size_t n) with the
  // points of metres 2 to metri_pieni() - 1 in order, at most
  // punti_per_blocco at a time, from a buffer on the stack.
  template <typename F>
  void ripercorri(F&& f) const;
  static constexpr std::size_t punti_per_blocco = 1024;
  // f(ultimo, k, in_curva) for every stretch, in order.
  template <typename F>
  void per_tratto(F&& f) const {
    for (const Tratto& t : tratti_) f(t.ultimo, t.k, t.in_curva);
  }

  // The points made from P(0) and P(1) a stretch at a time, into a block on
  // its owner's stack: ripercorri over stretches given one by one.
  class Cammino {
   public:
    // f(riga0, riga1, n) with the points of the metres after the last made,
    // up to `ultimo`, each straight or curved by k, whenever the block fills.
    template <typename F>
    void fino_a(std::int32_t ultimo, double k, bool in_curva, F&& f);
    // f with the points still in the block.
    template <typename F>
    void svuota(F&& f) {
      if (n_ != 0) f(static_cast<const double*>(righe_[0]), static_cast<const double*>(righe_[1]), n_);
      n_ = 0;
    }
    // The next metre to be made.
    std::int32_t metro() const { return metro_; }

   private:
    double righe_[2][punti_per_blocco];
    std::size_t n_ = 0;
    Punto p0_{0, 0}, p1_{0, 1};
    std::int32_t metro_ = 2;
  };

 private:
  // The metres after the stretch before, up to `ultimo`.
  struct Tratto {
    double k;
    std::int32_t ultimo;
    bool in_curva;
  };
  [[noreturn]] void fuori(std::int32_t metro) const;

  bool dimensionato_ = false;
  std::int32_t ultimo_metro_ = -1;
  std::int32_t metri_pieni_ = 0;
  std::vector<Tratto> tratti_;
  Osservatore* osservatore_ = nullptr;
};

template <typename F>
void ProfiloLinea::Cammino::fino_a(std::int32_t ultimo, double k, bool in_curva, F&& f) {
  // The two points before stay in registers: no call in the loop that
  // makes a block.
  Punto p0 = p0_, p1 = p1_;
  while (metro_ <= ultimo) {
    const auto quanti =
        std::min<std::size_t>(punti_per_blocco - n_, static_cast<std::size_t>(ultimo - metro_) + 1);
    double* riga0 = righe_[0] + n_;
    double* riga1 = righe_[1] + n_;
    for (std::size_t i = 0; i < quanti; ++i) {
      const Punto p = passo(p0, p1, k, in_curva);
      riga0[i] = p.riga0;
      riga1[i] = p.riga1;
      p0 = p1;
      p1 = p;
    }
    metro_ += static_cast<std::int32_t>(quanti);
    n_ += quanti;
    if (n_ == punti_per_blocco) {
      p0_ = p0;
      p1_ = p1;
      f(static_cast<const double*>(righe_[0]), static_cast<const double*>(righe_[1]), n_);
      n_ = 0;
    }
  }
  p0_ = p0;
  p1_ = p1;
}

template <typename F>
void ProfiloLinea::ripercorri(F&& f) const {
  Cammino cammino;
  for (const Tratto& t : tratti_) cammino.fino_a(t.ultimo, t.k, t.in_curva, f);
  cammino.svuota(f);
}

// `record_stazione`: one record of the station file, members in file order.
struct RecordStazione {
  std::uint8_t tipo_stazione = 0;
  std::int32_t inizio_stazione = 0;
  std::int32_t fine_stazione = 0;
  std::int32_t posizione_stazione = 0;
  std::uint8_t opzione_a = 0;
  std::string nome_stazione;  // code page 1252 bytes
  std::int16_t terna_a1 = 0;
  std::int16_t terna_a2 = 0;
  std::int16_t terna_b1 = 0;
  std::int16_t terna_b2 = 0;
  std::int16_t terna_b3 = 0;
  std::uint8_t terna_a3 = 0;
  std::uint8_t sosta = 0;
  std::uint8_t opzione_c = 0;
  std::uint8_t opzione_b = 0;
  std::int32_t orario = 0;

  bool operator==(const RecordStazione&) const = default;
};

// Calls f(name, &RecordStazione::member) for every member of a record, in
// file order; the text (`nome_stazione`) sits after opzione_a.
template <typename F>
void membri_record(F&& f) {
  f("tipo_stazione", &RecordStazione::tipo_stazione);
  f("inizio_stazione", &RecordStazione::inizio_stazione);
  f("fine_stazione", &RecordStazione::fine_stazione);
  f("posizione_stazione", &RecordStazione::posizione_stazione);
  f("opzione_a", &RecordStazione::opzione_a);
  f("nome_stazione", &RecordStazione::nome_stazione);
  f("terna_a1", &RecordStazione::terna_a1);
  f("terna_a2", &RecordStazione::terna_a2);
  f("terna_b1", &RecordStazione::terna_b1);
  f("terna_b2", &RecordStazione::terna_b2);
  f("terna_b3", &RecordStazione::terna_b3);
  f("terna_a3", &RecordStazione::terna_a3);
  f("sosta", &RecordStazione::sosta);
  f("opzione_c", &RecordStazione::opzione_c);
  f("opzione_b", &RecordStazione::opzione_b);
  f("orario", &RecordStazione::orario);
}

// The same, for the numeric members only.
template <typename F>
void membri_numerici_record(F&& f) {
  membri_record([&](const char* nome, auto membro) {
    if constexpr (!std::is_same_v<decltype(membro), std::string RecordStazione::*>) f(nome, membro);
  });
}

inline constexpr int numero_record = 87;
using TabellaStazioni = std::array<RecordStazione, numero_record>;

// Records of the general block and the first sign record.
inline constexpr int record_progressiva_tre = 81;
inline constexpr int record_progressiva_due = 82;
inline constexpr int record_progressiva_uno = 83;
inline constexpr int record_treno = 84;     // massa frenata, lunghezza percorso, vetture
inline constexpr int record_sfondi = 85;    // sfondi, nome_scenario, stamp, codice_gara_st
inline constexpr int record_servizio = 86;  // ripetizione, numero_treno, sabbia, orologio
inline constexpr int primo_record_cartelli = 80;

// A record's text member holds at most this many bytes (its length is 16-bit).
inline constexpr std::size_t lunghezza_massima_testo = 65535;

}  // namespace scenario::model
