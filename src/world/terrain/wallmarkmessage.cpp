// A wall mark carried by a vehicle message: where the car's tyre touched the
// wall, the wall's facing and how hard it was pressed.
#include <cstdint>

#include "foundation/messages/vehiclemessage.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "world/terrain/reaction.h"
#include "world/terrain/trackeffects.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

float SignedUnit(std::uint8_t byte) { return static_cast<float>(static_cast<std::int8_t>(byte)) / 127.0f; }

}  // namespace

bool SpecialFX::SpawnFromMessage(const VehicleMessage& record) {
  if (wallSkidReaction == nullptr) return false;
  const PackedPosition packed{record.ReadU32(0), record.ReadU32(4)};
  const Vector3 centre = VehicleStateMessage::UnpackWorldPosition(packed);
  const Vector3 direction{SignedUnit(record.ReadU8(8)), SignedUnit(record.ReadU8(9)), SignedUnit(record.ReadU8(10))};
  const float strength = static_cast<float>(record.ReadU8(11)) / 255.0f;
  // The mark refuses a degenerate direction itself.
  wallSkidReaction->AddWallMark(centre, direction, strength, kWhite, nullptr);
  return true;
}
