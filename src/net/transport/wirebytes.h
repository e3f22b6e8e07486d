/*
 * Turns integers, IPv4 addresses and fixed-size values into bytes and back. Appends grow the
 * caller's vector at its end; reads leave the span alone, so a reader steps its own offset by the
 * width of each field. The integer and address functions work by shifts and give the same bytes on
 * every host, while ReadAs and AppendAs copy the value as it lies in memory.
 */
#pragma once
// Little-endian reads and writes of the transport's wire records. Reads take
// a span and an offset the caller has checked against the span's size.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace Flitwire {

inline std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Each byte is widened before its shift, since a byte of 0x80 or more moved up by 24 would not
  // fit a signed int.
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

inline void AppendU8(std::vector<std::uint8_t>& out, unsigned value) { out.push_back(static_cast<std::uint8_t>(value)); }

// Bits above the low sixteen are dropped: 0x12345 goes out as 45 23.
inline void AppendU16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// IPv4 addresses travel in network order: the first dotted number first.
inline void AppendIpv4(std::vector<std::uint8_t>& out, std::uint32_t ip) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(ip >> shift));
}

inline std::uint32_t ReadIpv4(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (static_cast<std::uint32_t>(bytes[at]) << 24) | (static_cast<std::uint32_t>(bytes[at + 1]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 8) | static_cast<std::uint32_t>(bytes[at + 3]);
}

// T must be trivially copyable; memcpy also lets the offset be unaligned for T.
template <typename T>
T ReadAs(std::span<const std::uint8_t> bytes, std::size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

template <typename T>
void AppendAs(std::vector<std::uint8_t>& out, T value) {
  std::uint8_t raw[sizeof value];
  std::memcpy(raw, &value, sizeof value);
  out.insert(out.end(), raw, raw + sizeof value);
}

}  // namespace Flitwire
