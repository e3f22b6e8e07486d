#pragma once
// The session description and its wire form (the body of a
// SessionDescription):
//   0  4  a value carried unchanged
//   4  1  open flag
//   5  1  maximum node count
//   6  1  data length n
//   7  n  data
//   7+n 2 host port (network order)
//   9+n 4 host IPv4 address
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Flitwire {

struct SessionRecord {
  static constexpr std::size_t kMaxData = 255;
  static constexpr std::size_t kShortSize = 7;
  static constexpr std::size_t kAddressTail = 6;

  std::uint32_t carried = 0;
  std::uint8_t open = 0;
  std::uint8_t maxNodes = 0;
  std::uint8_t length = 0;
  std::array<std::uint8_t, kMaxData> data{};
  std::uint16_t port = 0;  // host order in memory
  std::uint32_t ip = 0;    // host order in memory

  void Reset() { *this = SessionRecord{}; }
  // Copies at most 255 bytes.
  void SetData(std::span<const std::uint8_t> bytes);
  // Copies at most `capacity` bytes; the number copied.
  std::size_t GetData(std::uint8_t* buffer, std::size_t capacity) const;
};

// The long form, with the address tail.
void AppendSessionRecord(std::vector<std::uint8_t>& out, const SessionRecord& record);
// Null when the body is shorter than its data length announces; a body
// without the address tail reads with port and address 0.
std::optional<SessionRecord> ReadSessionRecord(std::span<const std::uint8_t> body);

}  // namespace Flitwire
