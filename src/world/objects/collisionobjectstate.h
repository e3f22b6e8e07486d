#pragma once
// CollisionObjectState: the motion record of one moved collision object
// (class 0, type = the object's kind 0-5, no slot, payload length 24). The
// collision objects write it into the frame's event buffer; the network and
// the replay hand it back to them.
//
// Payload: id (uint16), the packed world position (8 bytes), the packed
// orientation quaternion (4), the packed velocity (4), the angular velocity
// as three int16 in 1/128 rad/s. Bits 27-28 of the header carry the object's
// record state before the write: 0 moved by a contact, 1 unchanged, 2 a car
// part that just came off.
#include <cstdint>

#include "foundation/math/quaternion.h"
#include "foundation/math/vector3.h"

struct VehicleMessage;

struct CollisionObjectState {
  static constexpr std::int32_t kMaxKind = 5;
  static constexpr std::int32_t kPayloadLength = 24;

  float time = 0.0f;
  std::int32_t kind = 0;
  std::int32_t recordState = 0;
  std::uint16_t id = 0;
  Vector3 position;
  Quaternion orientation;
  Vector3 velocity;
  Vector3 angularVelocity;

  // Fills the record (time, header with the session type, payload); the
  // caller stamps it. The kind and record state are cut to their bits.
  void Write(VehicleMessage& record, std::int32_t sessionType) const;
  // Reads a record back; false (this unchanged) when it is not a
  // collision-object state: another class, a kind above 5 or a short payload.
  bool Read(const VehicleMessage& record);
};
