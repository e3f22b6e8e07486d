/*
 * Queues bytes in a fixed ring described by a read position and a count, from which the write
 * position is derived. Push stores the whole span or nothing. Peek copies without consuming, so a
 * reader follows it with Remove.
 */
#include "net/transport/bytering.h"

#include <algorithm>

namespace Flitwire {

bool ByteRing::Push(std::span<const std::uint8_t> bytes) {
  if (count_ + bytes.size() > kCapacity) return false;
  std::size_t write = (read_ + count_) % kCapacity;
  for (std::size_t done = 0; done < bytes.size();) {
    // A piece stops at the end of the array: 10 bytes starting 4 before the end go as 4, then 6
    // from index 0.
    const std::size_t piece = std::min(bytes.size() - done, kCapacity - write);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(done), piece, bytes_.begin() + static_cast<std::ptrdiff_t>(write));
    done += piece;
    write = (write + piece) % kCapacity;
  }
  count_ = static_cast<std::uint16_t>(count_ + bytes.size());
  return true;
}

std::size_t ByteRing::Peek(std::span<std::uint8_t> out) const {
  const std::size_t total = std::min<std::size_t>(out.size(), count_);
  std::size_t read = read_;
  for (std::size_t done = 0; done < total;) {
    const std::size_t piece = std::min(total - done, kCapacity - read);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(read), piece, out.begin() + static_cast<std::ptrdiff_t>(done));
    done += piece;
    read = (read + piece) % kCapacity;
  }
  return total;
}

void ByteRing::Remove(std::size_t count) {
  // Asking for more than is stored just empties the ring.
  count = std::min<std::size_t>(count, count_);
  read_ = static_cast<std::uint16_t>((read_ + count) % kCapacity);
  count_ = static_cast<std::uint16_t>(count_ - count);
}

}  // namespace Flitwire
