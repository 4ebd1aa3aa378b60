// The one set of fixed-width little-endian encoders and decoders every
// compiled file goes through. Each value is written byte by byte with explicit
// shifts, never copied from memory, so the bytes are the same on any machine;
// only where the machine itself is little-endian is an eight-byte value
// copied whole, since its bytes are then already in file order (the shifts,
// unrolled and vectorised, cost the plan's encoder four times as much).
// The width comes from the C++ type: uint8_t is one byte, int16_t two, int32_t
// four, double eight (its IEEE 754 bits).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace scenario::model::le {

inline char* metti(char* out, std::uint8_t v) {
  *out = static_cast<char>(v);
  return out + 1;
}
inline char* metti(char* out, std::uint16_t v) {
  out[0] = static_cast<char>(v & 0xFF);
  out[1] = static_cast<char>(v >> 8);
  return out + 2;
}
inline char* metti(char* out, std::int16_t v) { return metti(out, static_cast<std::uint16_t>(v)); }
inline char* metti(char* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out + 4;
}
inline char* metti(char* out, std::int32_t v) { return metti(out, static_cast<std::uint32_t>(v)); }
inline char* metti(char* out, std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &v, sizeof v);
    return out + sizeof v;
  }
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out + 8;
}
inline char* metti(char* out, double v) { return metti(out, std::bit_cast<std::uint64_t>(v)); }

// Values read from bytes the caller knows are there, as metti() writes
// them.
inline std::uint16_t a_16(const char* in) {
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint64_t a_64(const char* in) {
  std::uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, in, sizeof v);
    return v;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  for (int i = 0; i < 8; ++i) v |= std::uint64_t{p[i]} << (8 * i);
  return v;
}

// Reads values from the front of a byte view. Callers check restano() before
// reading; a read past the end is a programming error and reads nothing.
class Lettore {
 public:
  explicit Lettore(std::string_view bytes) : bytes_(bytes) {}

  bool restano(std::size_t n) const { return bytes_.size() - pos_ >= n; }
  std::size_t posizione() const { return pos_; }
  std::size_t resto() const { return bytes_.size() - pos_; }

  void leggi(std::uint8_t& v) { v = byte(); }
  void leggi(std::uint16_t& v) { v = static_cast<std::uint16_t>(senza_segno(2)); }
  void leggi(std::int16_t& v) { v = static_cast<std::int16_t>(static_cast<std::uint16_t>(senza_segno(2))); }
  void leggi(std::uint32_t& v) { v = static_cast<std::uint32_t>(senza_segno(4)); }
  void leggi(std::int32_t& v) { v = static_cast<std::int32_t>(static_cast<std::uint32_t>(senza_segno(4))); }
  void leggi(double& v) { v = std::bit_cast<double>(senza_segno(8)); }
  template <typename T>
  T leggi() {
    T v{};
    leggi(v);
    return v;
  }
  std::string testo(std::size_t n) {
    std::string t(bytes_.substr(pos_, n));
    pos_ += t.size();
    return t;
  }

 private:
  std::uint8_t byte() { return pos_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[pos_++]) : 0; }
  // The `n` bytes in order, the first one lowest.
  std::uint64_t senza_segno(int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(byte()) << (8 * i);
    return v;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace scenario::model::le
