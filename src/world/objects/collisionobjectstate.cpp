/*
 * Converts the state of one moved collision object to and from a 24-byte message payload. Write
 * and Read use the same offsets and matching pack and unpack calls, so a change to one has to be
 * made in the other. Packing rounds the values: a state read back is close to the one written, not
 * equal to it.
 */
#include "world/objects/collisionobjectstate.h"

#include "foundation/messages/vehiclemessage.h"
#include "foundation/messages/vehiclestatemessage.h"

namespace {

constexpr std::size_t kId = VehicleStateMessage::kMotionId;
constexpr std::size_t kPosition = VehicleStateMessage::kMotionPosition;
constexpr std::size_t kOrientation = VehicleStateMessage::kMotionOrientation;
constexpr std::size_t kVelocity = VehicleStateMessage::kMotionVelocity;
constexpr std::size_t kAngular = VehicleStateMessage::kMotionAngularVelocity;
static_assert(VehicleStateMessage::kMotionLength == CollisionObjectState::kPayloadLength);
// The angular velocity comes last, as three 2-byte values from byte 18: 18 + 6 = 24, so the fields
// fill the payload to its end.
static_assert(kAngular + 6 == CollisionObjectState::kPayloadLength);

}  // namespace

void CollisionObjectState::Write(VehicleMessage& record, std::int32_t sessionType) const {
  record.time = time;
  record.header = VehicleMessage::MakeHeader(0, recordState, kind, kPayloadLength, VehicleMessage::kNoSlot, sessionType);
  record.WriteU16(kId, id);
  VehicleStateMessage::SetPackedPosition(record, static_cast<int>(kPosition),
                                         VehicleStateMessage::PackWorldPosition(position));
  record.WriteU32(kOrientation, VehicleStateMessage::PackOrientation(orientation));
  record.WriteU32(kVelocity, VehicleStateMessage::PackVelocity(velocity));
  const std::array<std::int16_t, 3> spin = PackVector128(angularVelocity);
  for (std::size_t k = 0; k < 3; ++k) record.WriteI16(kAngular + 2 * k, spin[k]);
}

bool CollisionObjectState::Read(const VehicleMessage& record) {
  // All tests come before the first assignment, which keeps this unchanged on failure. A longer
  // payload passes and its extra bytes are ignored.
  if (record.Class() != 0 || record.Type() > kMaxKind || record.Length() < kPayloadLength) return false;
  time = record.time;
  kind = record.Type();
  recordState = record.Delivery();
  id = record.ReadU16(kId);
  position = VehicleStateMessage::UnpackWorldPosition(
      VehicleStateMessage::GetPackedPosition(record, static_cast<int>(kPosition)));
  orientation = VehicleStateMessage::UnpackOrientation(record.ReadU32(kOrientation));
  velocity = VehicleStateMessage::UnpackVelocity(record.ReadU32(kVelocity));
  angularVelocity = UnpackVector128({record.ReadI16(kAngular), record.ReadI16(kAngular + 2), record.ReadI16(kAngular + 4)});
  return true;
}
