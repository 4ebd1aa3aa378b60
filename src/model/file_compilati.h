// The three compiled files the simulator loads: names, encoders and decoders.
// Every file is a flat run of little-endian values with no header; the fields
// of a cell and of a station record come from the member lists of tabelle.h,
// so the encoder and the decoder cannot disagree on their order.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/little_endian.h"
#include "model/tabelle.h"
#include "platform/file_system.h"

namespace scenario::model {

// File names; both names are UTF-8 and used exactly as they are.
std::string nome_file_linea_txt(std::string_view nome_scenario);
std::string nome_file_servizio_txt(std::string_view nome_scenario, std::string_view numero_treno);
std::string nome_file_piano(std::string_view nome_scenario);
std::string nome_file_stazioni(std::string_view nome_scenario, std::string_view numero_treno);
std::string nome_file_celle(std::string_view nome_scenario, std::string_view numero_treno);

inline constexpr std::size_t byte_per_cella = 15;
// A station record without its text: 34 bytes, 16 of them before the text
// (the members up to opzione_a and the text's 16-bit length).
inline constexpr std::size_t byte_record_senza_testo = 34;
inline constexpr std::size_t byte_record_prima_del_testo = 16;
inline constexpr std::size_t byte_record_dopo_il_testo =
    byte_record_senza_testo - byte_record_prima_del_testo;

// The encoders hand their bytes to `out` in chunks as they make them.
void codifica_piano(const ProfiloLinea& profilo, platform::ByteSink& out);
void codifica_stazioni(const TabellaStazioni& stazioni, platform::ByteSink& out);
void codifica_celle(const std::vector<Cella>& celle, platform::ByteSink& out);

// The route plan's file made in one pass as the plan's stretches come (in
// the order ProfiloLinea::per_tratto gives them), row 0 in order and row 1
// at its place, for a plan of metres 0 to `ultimo_metro` whose points fill
// metres 0 to `metri_pieni` - 1: the bytes codifica_piano writes for the
// plan with those stretches.
class PianoInCorso {
 public:
  // nullptr when `out` cannot take row 1 at its place (ByteSink::part_at).
  static std::unique_ptr<PianoInCorso> apri(std::int32_t ultimo_metro, std::int32_t metri_pieni,
                                            platform::ByteSink& out);
  ~PianoInCorso();
  void tratto(std::int32_t ultimo, double k, bool in_curva);
  // The empty metres written and everything handed to the sink; false, and
  // nothing more written, when the stretches did not fill exactly the
  // metres said.
  bool concludi();

 private:
  struct Righe;
  explicit PianoInCorso(std::unique_ptr<Righe> righe);
  std::unique_ptr<Righe> righe_;
};

// The same, as one string.
std::string codifica_piano(const ProfiloLinea& profilo);
std::string codifica_stazioni(const TabellaStazioni& stazioni);
std::string codifica_celle(const TabellaCelle& celle);
std::string codifica_celle(const std::vector<Cella>& celle);

// One element of a decoded route plan: its tag and, for an integer or a
// double, its value. A file may hold any tag sequence, so decoding keeps them
// all.
struct ElementoPiano {
  std::uint16_t tag = 0;
  double valore = 0;  // an integer element's value, or the double
  bool operator==(const ElementoPiano&) const = default;
};
struct PianoDecodificato {
  std::vector<ElementoPiano> righe[2];
};
std::string codifica_piano(const PianoDecodificato& piano);
void codifica_piano(const PianoDecodificato& piano, platform::ByteSink& out);

// The result of decoding: the value, or a message that says what was found
// and what was expected.
template <typename T>
struct Decodifica {
  std::optional<T> valore;
  std::string errore;
};

Decodifica<std::vector<Cella>> decodifica_celle(std::string_view bytes);
Decodifica<TabellaStazioni> decodifica_stazioni(std::string_view bytes);
Decodifica<PianoDecodificato> decodifica_piano(std::string_view bytes);

// A route plan file read in place: checked whole, then its rows read
// element by element from the bytes, which must outlive it. A plan's
// elements take up to eight times the bytes they have in the file, so a
// reader that goes through them once never holds them.
class VistaPiano {
 public:
  // The elements of one row, in metre order.
  class Cursore {
   public:
    bool finito() const { return restano_ == 0; }
    ElementoPiano prossimo() {
      if (posizione_ + 10 > bytes_.size()) return prossimo_al_bordo();
      // The bytes of a whole element are there: read in place.
      const char* p = bytes_.data() + posizione_;
      ElementoPiano e;
      e.tag = le::a_16(p);
      std::size_t byte = 2;
      if (e.tag == 2) {
        e.valore = static_cast<std::int16_t>(le::a_16(p + 2));
        byte = 4;
      } else if (e.tag == 5) {
        e.valore = std::bit_cast<double>(le::a_64(p + 2));
        byte = 10;
      }
      posizione_ += byte;
      --restano_;
      return e;
    }
    // The value of the next element if it is a point whose bytes are all
    // there, the cursor staying where it is; false if not.
    bool punto_avanti(double& valore) const {
      if (restano_ == 0 || posizione_ + 10 > bytes_.size()) return false;
      const char* p = bytes_.data() + posizione_;
      if (le::a_16(p) != 5) return false;
      valore = std::bit_cast<double>(le::a_64(p + 2));
      return true;
    }
    // Past a point punto_avanti() has read.
    void salta_punto() {
      posizione_ += 10;
      --restano_;
    }
    // Past the next element without reading its value.
    void salta() {
      const std::uint16_t t = posizione_ + 2 <= bytes_.size() ? le::a_16(bytes_.data() + posizione_) : 0;
      posizione_ += t == 2 ? 4 : t == 5 ? 10 : 2;
      --restano_;
    }
    // The byte offset in the file of the next element.
    std::size_t posizione() const { return posizione_; }

   private:
    ElementoPiano prossimo_al_bordo();
    friend class VistaPiano;
    friend Decodifica<VistaPiano> vista_piano(std::string_view bytes);
    Cursore(std::string_view bytes, std::size_t inizio, std::size_t metri)
        : bytes_(bytes), posizione_(inizio), restano_(metri) {}
    std::string_view bytes_;
    std::size_t posizione_;
    std::size_t restano_;
  };

  // Elements in each row (E + 1 after a complete compile).
  std::size_t metri() const { return metri_; }
  Cursore riga(int numero) const { return Cursore(bytes_, numero == 0 ? 0 : inizio_riga_1_, metri_); }

 private:
  friend Decodifica<VistaPiano> vista_piano(std::string_view bytes);
  friend std::optional<VistaPiano> vista_piano_completo(std::string_view bytes);
  std::string_view bytes_;
  std::size_t metri_ = 0;
  std::size_t inizio_riga_1_ = 0;
};

// The same checks and messages as decodifica_piano.
Decodifica<VistaPiano> vista_piano(std::string_view bytes);

// The plan a complete compile writes, told from its size alone (two rows
// of E + 1 elements: two integers, the points up to E - 2, two empty), so
// that a reader goes through the bytes once. Its tags are not checked: a
// reader that meets one other than the layout's must start again from
// vista_piano. nullopt for a size no such plan has.
std::optional<VistaPiano> vista_piano_completo(std::string_view bytes);

// A route plan file read a piece at a time: checked as vista_piano checks
// it, in one pass that holds a window of the file, then its rows read side
// by side, each through a window of its own. The 20 MB of a long route's
// plan are never in memory at once.
class PianoAPezzi {
 public:
  class Cursore {
   public:
    bool finito() const { return restano_ == 0; }
    // An empty element, and the row finished, where the file no longer
    // holds what it held when it was checked.
    ElementoPiano prossimo() {
      --restano_;
      // Most elements are doubles (tag 5) well inside the window.
      if (finestra_.size() - preso_ >= 10) {
        const auto* b = reinterpret_cast<const unsigned char*>(finestra_.data() + preso_);
        if (b[0] == 5 && b[1] == 0) {
          std::uint64_t v = 0;
          for (int i = 7; i >= 0; --i) v = (v << 8) | b[2 + i];
          preso_ += 10;
          posizione_ += 10;
          return {5, std::bit_cast<double>(v)};
        }
      }
      return lento();
    }

   private:
    friend class PianoAPezzi;
    static constexpr std::size_t byte_finestra = std::size_t{64} << 10;
    Cursore(platform::InputFile& file, std::uint64_t inizio, std::size_t metri);
    bool riempi();
    ElementoPiano lento();
    std::optional<ElementoPiano> leggi(std::string* errore);
    platform::InputFile* file_;
    std::uint64_t posizione_;  // in the file, of the next element
    std::size_t restano_;
    std::string finestra_;
    std::size_t preso_ = 0;  // bytes of the window already read
  };

  static Decodifica<PianoAPezzi> apri(std::unique_ptr<platform::InputFile> file);
  std::size_t metri() const { return metri_; }
  Cursore riga(int numero) const;

 private:
  std::shared_ptr<platform::InputFile> file_;
  std::size_t metri_ = 0;
  std::uint64_t inizio_riga_1_ = 0;
};

}  // namespace scenario::model
