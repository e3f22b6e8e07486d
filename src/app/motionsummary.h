#pragma once
// MotionSummary: the 14-byte rough state of a vehicle that only needs to be
// shown, not driven: packed position, a velocity word and a flags half-word
// (bit 0 brake, bits 1-7 heading in 128 steps a turn, bits 8-9 throttle
// class, bits 10-15 engine speed / 50). A receiver turns it back into a full
// state record, standing the car on the ground under it (the terrain through
// Linked<CarStateWorld>()).
#include <array>
#include <cstdint>

#include "foundation/messages/vehiclestatemessage.h"

struct VehicleMessage;

class MotionSummary {
 public:
  static constexpr std::size_t kSize = 14;

  PackedPosition position;
  std::uint32_t velocity = 0;
  std::uint16_t flags = 0;

  // The summary's velocity word (the same codec as the vehicle state's).
  static std::uint32_t PackVelocity(const Vector3& velocity) { return VehicleStateMessage::PackVelocity(velocity); }
  static Vector3 UnpackVelocity(std::uint32_t word) { return VehicleStateMessage::UnpackVelocity(word); }
  // Throttle classes 0-3 and the throttle each stands for.
  static int ThrottleClass(float throttle);
  static float GetThrottle(int throttleClass);
  void SetThrottleClass(float throttle);

  bool Brake() const { return (flags & 1u) != 0; }
  int Heading() const { return (flags >> 1) & 0x7F; }
  int GetThrottleClass() const { return (flags >> 8) & 0x3; }
  float EngineSpeed() const { return static_cast<float>(flags >> 10) * 50.0f; }

  // From a full-form state payload.
  static MotionSummary FromVehicleState(const VehicleMessage& full);
  // A fresh full-form record of the slot at `time` in the given session
  // type, filled from this summary.
  void NewVehicleState(VehicleMessage& record, int slotId, int sessionType, float time) const;
  // Fills a full-form record from this summary; the record's wheel
  // suspension values are kept, and its angles unless the heading moved by
  // more than one step.
  void ToVehicleState(VehicleMessage& record, float time) const;

  // Summary records: class 0, types 16-48 (the vertical velocity, (type -
  // 32) / 16 m/s), Length 14, the summary as payload.
  static constexpr int kFirstRecordType = 16;
  static constexpr int kLastRecordType = 48;
  static bool IsSummaryRecord(const VehicleMessage& record);
  // The summary record of a full-form state (same slot, time and session).
  static VehicleMessage MakeRecord(const VehicleMessage& full);
  // A summary record into the full form `full`: from the state it holds, or
  // on its own when fromScratch. False for any other record.
  static bool ExpandRecord(const VehicleMessage& record, VehicleMessage& full, bool fromScratch);

  // The 14 bytes, little-endian.
  void Write(std::array<std::uint8_t, kSize>& out) const;
  static MotionSummary Read(const std::array<std::uint8_t, kSize>& in);
};
