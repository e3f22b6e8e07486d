#pragma once
// A fixed ring of 16384 bytes for one stream direction. A push that would
// exceed the capacity stores nothing and fails.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Flitwire {

class ByteRing {
 public:
  static constexpr std::size_t kCapacity = 16384;

  bool Push(std::span<const std::uint8_t> bytes);
  // Copies up to out.size() bytes from the front without removing them.
  std::size_t Peek(std::span<std::uint8_t> out) const;
  void Remove(std::size_t count);
  std::size_t Count() const { return count_; }
  std::size_t Free() const { return kCapacity - count_; }
  void Clear() { read_ = count_ = 0; }

 private:
  std::array<std::uint8_t, kCapacity> bytes_{};
  std::uint16_t read_ = 0;
  std::uint16_t count_ = 0;
};

}  // namespace Flitwire
