/*
 * Appends integers, text and raw bytes to a span the caller owns, all through one private Put and
 * one cursor. Bytes past the end of the span are dropped, yet the cursor still moves, so Position
 * tells how many bytes the record needed, which can be more than were stored.
 */
#pragma once
// Little-endian field-by-field writing of the fixed published records; a
// text field's last byte is always written as NUL.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class RecordWriter {
 public:
  explicit RecordWriter(std::span<std::uint8_t> out) : out_(out) {}
  void U8(std::uint8_t v) { Put(v); }
  void U16(std::uint16_t v) {
    Put(static_cast<std::uint8_t>(v));
    Put(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  template <std::size_t N>
  void Text(const std::array<char, N>& field) {
    for (std::size_t i = 0; i < N; ++i) Put(i + 1 < N ? static_cast<std::uint8_t>(field[i]) : 0);
  }
  template <std::size_t N>
  void Bytes(const std::array<std::uint8_t, N>& field) {
    for (std::uint8_t b : field) Put(b);
  }
  std::size_t Position() const { return at_; }

 private:
  void Put(std::uint8_t v) {
    if (at_ < out_.size()) out_[at_] = v;
    ++at_;
  }
  std::span<std::uint8_t> out_;
  std::size_t at_ = 0;
};
