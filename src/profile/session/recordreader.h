#pragma once
// Little-endian field-by-field reading of the fixed published records; text
// fields come back with a NUL in their last byte whatever a peer sent.
// Reading past the end gives zeros.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t> in) : in_(in) {}
  std::uint8_t U8() { return Get(); }
  std::uint16_t U16() {
    const std::uint16_t low = Get();
    return static_cast<std::uint16_t>(low | (Get() << 8));
  }
  std::uint32_t U32() {
    const std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
  }
  template <std::size_t N>
  void Text(std::array<char, N>& field) {
    for (std::size_t i = 0; i < N; ++i) field[i] = static_cast<char>(Get());
    field[N - 1] = '\0';
  }
  template <std::size_t N>
  void Bytes(std::array<std::uint8_t, N>& field) {
    for (std::uint8_t& b : field) b = Get();
  }

 private:
  std::uint8_t Get() { return at_ < in_.size() ? in_[at_++] : 0; }
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
};
