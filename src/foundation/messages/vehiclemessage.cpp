#include "foundation/messages/vehiclemessage.h"

#include <algorithm>
#include <bit>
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

bool Fits(std::size_t offset, std::size_t size) {
  return offset <= VehicleMessage::kPayloadSize && size <= VehicleMessage::kPayloadSize - offset;
}

}  // namespace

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

void CopyMessage(VehicleMessage& target, const VehicleMessage& source) {
  if (&target == &source) return;
  target.time = source.time;
  target.header = source.header;
  std::memcpy(target.payload.data(), source.payload.data(), source.UsedLength());
  target.sourceNode = source.sourceNode;
}
