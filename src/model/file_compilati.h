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
    ElementoPiano prossimo();
    // The byte offset in the file of the next element.
    std::size_t posizione() const { return posizione_; }

   private:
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
  std::string_view bytes_;
  std::size_t metri_ = 0;
  std::size_t inizio_riga_1_ = 0;
};

// The same checks and messages as decodifica_piano.
Decodifica<VistaPiano> vista_piano(std::string_view bytes);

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
