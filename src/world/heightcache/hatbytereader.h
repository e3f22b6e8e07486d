#pragma once
// Little-endian numbers taken from a byte buffer. The reader never goes past
// its end: a read that does not fit fails, and every later one fails too.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

static_assert(std::endian::native == std::endian::little);

class HatByteReader {
 public:
  explicit HatByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  template <class T>
  bool Get(T& value) {
    static_assert(std::is_arithmetic_v<T>);
    if (failed_ || data_.size() - position_ < sizeof(T)) return Fail();
    std::memcpy(&value, data_.data() + position_, sizeof(T));
    position_ += sizeof(T);
    return true;
  }
  bool GetBytes(void* out, std::size_t size) {
    if (failed_ || data_.size() - position_ < size) return Fail();
    std::memcpy(out, data_.data() + position_, size);
    position_ += size;
    return true;
  }
  std::size_t Remaining() const { return failed_ ? 0 : data_.size() - position_; }
  bool Failed() const { return failed_; }

 private:
  bool Fail() {
    failed_ = true;
    return false;
  }

  std::span<const std::uint8_t> data_;
  std::size_t position_ = 0;
  bool failed_ = false;
};
