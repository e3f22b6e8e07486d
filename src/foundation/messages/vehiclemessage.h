#pragma once
// VehicleMessage: the fixed-size record in which every event between the
// simulation's parts travels (a vehicle's motion state, a contact, a penalty,
// a session change). The message queues hold it, the network carries it and
// the replay stores it, so a producer never needs to know where its message
// goes.
//
// Header word (bit 0 the least significant):
//   0-7   slot id (0..104; 255 when the message concerns no vehicle)
//   8-16  payload length in bytes
//   17-22 type within the class (0..63)
//   23-26 the sender's session type when the record was made (0..13)
//   27-28 delivery: 0 and 2 ordinary, 1 local only, 3 forced
//   29-31 class (0..7)
//
// Payload fields are little-endian whatever the host; the record's stored
// form (Serialise) is the 431 bytes time, header, payload, source node.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct VehicleMessage {
  static constexpr std::size_t kPayloadSize = 419;
  static constexpr std::size_t kTimeOffset = 0;
  static constexpr std::size_t kHeaderOffset = 4;
  static constexpr std::size_t kPayloadOffset = 8;
  static constexpr std::size_t kSourceNodeOffset = kPayloadOffset + kPayloadSize;
  static constexpr std::size_t kRecordSize = kSourceNodeOffset + 4;
  static constexpr int kNoSlot = 255;
  static constexpr int kMaxSessionType = 15;

  // Delivery values.
  static constexpr int kOrdinary = 0;
  static constexpr int kLocalOnly = 1;
  static constexpr int kForced = 3;

  // Session clock (seconds) at which this record was taken.
  float time = 0.0f;
  std::uint32_t header = 0;
  // Bytes past Length() are unused.
  std::array<std::uint8_t, kPayloadSize> payload{};
  // Transport node id of the sender.
  std::int32_t sourceNode = 0;

  // The header word of the given fields; each is cut to its width.
  static constexpr std::uint32_t MakeHeader(int messageClass, int delivery, int type, int length, int slotId,
                                            int sessionType) {
    return (static_cast<std::uint32_t>(slotId) & 0xFFu) | ((static_cast<std::uint32_t>(length) & 0x1FFu) << 8) |
           ((static_cast<std::uint32_t>(type) & 0x3Fu) << 17) |
           ((static_cast<std::uint32_t>(sessionType) & 0xFu) << 23) |
           ((static_cast<std::uint32_t>(delivery) & 0x3u) << 27) |
           ((static_cast<std::uint32_t>(messageClass) & 0x7u) << 29);
  }

  int SlotId() const { return static_cast<int>(header & 0xFFu); }
  int Length() const { return static_cast<int>((header >> 8) & 0x1FFu); }
  int Type() const { return static_cast<int>((header >> 17) & 0x3Fu); }
  int SessionType() const { return static_cast<int>((header >> 23) & 0xFu); }
  int Delivery() const { return static_cast<int>((header >> 27) & 0x3u); }
  int Class() const { return static_cast<int>(header >> 29); }
  void SetSlotId(int value) { SetField(0, 0xFFu, value); }
  void SetLength(int value) { SetField(8, 0x1FFu, value); }
  void SetType(int value) { SetField(17, 0x3Fu, value); }
  void SetSessionType(int value) { SetField(23, 0xFu, value); }
  void SetDelivery(int value) { SetField(27, 0x3u, value); }
  void SetClass(int value) { SetField(29, 0x7u, value); }
  // The payload bytes in use: Length() within the payload's size (a length
  // field read from outside may claim more).
  std::size_t UsedLength() const;

  // Little-endian payload fields. Reads past the payload give 0 and writes
  // past it are dropped.
  std::uint8_t ReadU8(std::size_t offset) const;
  std::uint16_t ReadU16(std::size_t offset) const;
  std::int16_t ReadI16(std::size_t offset) const { return static_cast<std::int16_t>(ReadU16(offset)); }
  std::uint32_t ReadU32(std::size_t offset) const;
  float ReadFloat(std::size_t offset) const;
  void WriteU8(std::size_t offset, std::uint8_t value);
  void WriteU16(std::size_t offset, std::uint16_t value);
  void WriteI16(std::size_t offset, std::int16_t value) { WriteU16(offset, static_cast<std::uint16_t>(value)); }
  void WriteU32(std::size_t offset, std::uint32_t value);
  void WriteFloat(std::size_t offset, float value);

  // The wire form: the time cut to 16 bits (WireTime), the header and the
  // used payload, Length() + 6 bytes; the source node does not travel.
  static constexpr std::size_t kWireHeaderSize = 6;
  std::size_t WireSize() const { return UsedLength() + kWireHeaderSize; }
  // Writes the wire form; 0 (nothing written) when out is too small.
  std::size_t WriteWire(std::span<std::uint8_t> out) const;
  // Reads a wire form received at session time now from a node; false (the
  // record unchanged) when the bytes are fewer than their header's length
  // asks or that length exceeds the payload.
  bool ReadWire(std::span<const std::uint8_t> in, float now, std::int32_t fromNode);
  // Time modulo 16 s in 1/4096 s.
  static std::uint16_t WireTime(float time);
  // The session time nearest to now (within 8 s) whose wire time is wire.
  static float ExpandWireTime(std::uint16_t wire, float now);

  // The stored form: time, header, the whole payload and the source node,
  // little-endian.
  void Serialise(std::span<std::uint8_t, kRecordSize> out) const;
  void Deserialise(std::span<const std::uint8_t, kRecordSize> in);

 private:
  void SetField(int shift, std::uint32_t mask, int value) {
    header = (header & ~(mask << shift)) | ((static_cast<std::uint32_t>(value) & mask) << shift);
  }
};

static_assert(sizeof(float) == 4);
static_assert(VehicleMessage::kRecordSize == 431);
static_assert(VehicleMessage::kSourceNodeOffset == 427);

// Copies the source's time, header and used payload, then its source node;
// the rest of the target's payload keeps what it held.
void CopyMessage(VehicleMessage& target, const VehicleMessage& source);
