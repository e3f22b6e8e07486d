/*
 * Turns message records into bytes and back in two forms. Serialise and Deserialise move the whole
 * record with its exact float time, while WriteWire and ReadWire move a shorter form with a 16-bit
 * time, which the receiver widens again around its own clock. Numbers are taken apart and joined
 * by shifts, so the layout does not depend on the host's byte order. The payload accessors share
 * one bounds test, and copies of the used payload rely on UsedLength to cap the header's length
 * field.
 */
#include "foundation/messages/vehiclemessage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

std::uint32_t LoadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void StoreU32(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
  p[2] = static_cast<std::uint8_t>(value >> 16);
  p[3] = static_cast<std::uint8_t>(value >> 24);
}

// Compares size with the room left instead of adding offset and size, a sum that could wrap for a
// huge offset. Size 4 at offset 416 fails, since only 3 bytes are left.
bool Fits(std::size_t offset, std::size_t size) {
  return offset <= VehicleMessage::kPayloadSize && size <= VehicleMessage::kPayloadSize - offset;
}

}  // namespace

// The 9-bit length field can hold up to 511, more than the 419 payload bytes, so copies must be
// sized by this and not by Length().
std::size_t VehicleMessage::UsedLength() const { return std::min(static_cast<std::size_t>(Length()), kPayloadSize); }

std::uint8_t VehicleMessage::ReadU8(std::size_t offset) const { return Fits(offset, 1) ? payload[offset] : 0; }

std::uint16_t VehicleMessage::ReadU16(std::size_t offset) const {
  if (!Fits(offset, 2)) return 0;
  return static_cast<std::uint16_t>(payload[offset] | (payload[offset + 1] << 8));
}

std::uint32_t VehicleMessage::ReadU32(std::size_t offset) const {
  return Fits(offset, 4) ? LoadU32(&payload[offset]) : 0;
}

float VehicleMessage::ReadFloat(std::size_t offset) const { return std::bit_cast<float>(ReadU32(offset)); }

void VehicleMessage::WriteU8(std::size_t offset, std::uint8_t value) {
  if (Fits(offset, 1)) payload[offset] = value;
}

void VehicleMessage::WriteU16(std::size_t offset, std::uint16_t value) {
  if (!Fits(offset, 2)) return;
  payload[offset] = static_cast<std::uint8_t>(value);
  payload[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void VehicleMessage::WriteU32(std::size_t offset, std::uint32_t value) {
  if (Fits(offset, 4)) StoreU32(&payload[offset], value);
}

void VehicleMessage::WriteFloat(std::size_t offset, float value) {
  WriteU32(offset, std::bit_cast<std::uint32_t>(value));
}

void VehicleMessage::Serialise(std::span<std::uint8_t, kRecordSize> out) const {
  StoreU32(&out[kTimeOffset], std::bit_cast<std::uint32_t>(time));
  StoreU32(&out[kHeaderOffset], header);
  std::memcpy(&out[kPayloadOffset], payload.data(), kPayloadSize);
  StoreU32(&out[kSourceNodeOffset], static_cast<std::uint32_t>(sourceNode));
}

void VehicleMessage::Deserialise(std::span<const std::uint8_t, kRecordSize> in) {
  time = std::bit_cast<float>(LoadU32(&in[kTimeOffset]));
  header = LoadU32(&in[kHeaderOffset]);
  std::memcpy(payload.data(), &in[kPayloadOffset], kPayloadSize);
  sourceNode = static_cast<std::int32_t>(LoadU32(&in[kSourceNodeOffset]));
}

std::uint16_t VehicleMessage::WireTime(float time) {
  if (!std::isfinite(time)) return 0;
  // The remainder lies within +-16 s, so its ticks fit an int; a time before
  // zero wraps into the 16-bit frame as it would on the clock.
  const auto ticks = static_cast<std::int32_t>(std::nearbyint(std::fmod(time, 16.0f) * 4096.0f));
  // 17.5 s leaves 1.5 s and gives 6144; -1 s gives -4096, which the cut to 16 bits turns into
  // 61440, the code of 15 s.
  return static_cast<std::uint16_t>(ticks);
}

float VehicleMessage::ExpandWireTime(std::uint16_t wire, float now) {
  // A clock beyond the int range (or not a number) has no 16-second frame.
  const float clock = std::isfinite(now) && std::fabs(now) < 2.0e9f ? now : 0.0f;
  // The 16-second frame of the clock (floored, so a clock below zero too).
  const std::int32_t base = static_cast<std::int32_t>(std::nearbyint(clock)) & ~15;
  // With now at 33 and a wire time of 63488 (15.5 s), base is 32 and the first guess 47.5. That is
  // more than 8 s ahead, so one frame is taken off to give 31.5.
  float time = static_cast<float>(base) + static_cast<float>(wire) / 4096.0f;
  if (time - clock > 8.0f) {
    time -= 16.0f;
  } else if (time - clock < -8.0f) {
    time += 16.0f;
  }
  return time;
}

std::size_t VehicleMessage::WriteWire(std::span<std::uint8_t> out) const {
  const std::size_t size = WireSize();
  if (out.size() < size) return 0;
  const std::uint16_t wire = WireTime(time);
  out[0] = static_cast<std::uint8_t>(wire);
  out[1] = static_cast<std::uint8_t>(wire >> 8);
  StoreU32(out.data() + 2, header);
  std::copy_n(payload.begin(), UsedLength(), out.begin() + kWireHeaderSize);
  return size;
}

bool VehicleMessage::ReadWire(std::span<const std::uint8_t> in, float now, std::int32_t fromNode) {
  if (in.size() < kWireHeaderSize) return false;
  const std::uint32_t wireHeader = LoadU32(in.data() + 2);
  const std::size_t length = (wireHeader >> 8) & 0x1FFu;
  // Both tests come before the first member is assigned, which leaves the record unchanged on
  // failure. Length 38 needs at least 44 bytes; surplus bytes are ignored.
  if (length > kPayloadSize || in.size() < kWireHeaderSize + length) return false;
  time = ExpandWireTime(static_cast<std::uint16_t>(in[0] | (in[1] << 8)), now);
  header = wireHeader;
  // Payload bytes past length keep what the record held before.
  std::copy_n(in.begin() + kWireHeaderSize, length, payload.begin());
  sourceNode = fromNode;
  return true;
}

void CopyMessage(VehicleMessage& target, const VehicleMessage& source) {
  // memcpy must not be given overlapping ranges, as copying a record onto itself would do.
  if (&target == &source) return;
  target.time = source.time;
  target.header = source.header;
  std::memcpy(target.payload.data(), source.payload.data(), source.UsedLength());
  target.sourceNode = source.sourceNode;
}
