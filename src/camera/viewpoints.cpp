/*
 * Converts a vehicle's view points between floats in metres and the bytes of a message, with one
 * offset formula for both the writing and the reading side so that they agree on the layout.
 */
#include "camera/viewpoints.h"

#include <cmath>

#include "foundation/messages/vehiclemessage.h"

namespace {

constexpr float kUnitsPerMetre = 2048.0f;
constexpr std::int16_t kLimit = 32767;
constexpr std::int16_t kNone = -32768;
constexpr std::int32_t kLastSlot = 103;

// Skips the slot byte, then counts two bytes a value: point 1, axis 2 lies at 1 + (3 + 2) * 2 =
// 11.
std::size_t Offset(std::size_t point, std::size_t axis) { return 1 + (point * 3 + axis) * 2; }

}  // namespace

std::int16_t PackViewPointValue(float metres) {
  if (!std::isfinite(metres)) return 0;
  const float units = std::round(metres * kUnitsPerMetre);
  // The clamp stops at -32767, so no packed value can equal the marker -32768; 16 m gives 32768
  // units and packs as 32767.
  if (units >= kLimit) return kLimit;
  if (units <= -kLimit) return -kLimit;
  return static_cast<std::int16_t>(units);
}

void WriteVehicleViewPoints(VehicleMessage& record, std::uint8_t slot, const VehicleViewPoints* points) {
  record.SetLength(static_cast<int>(VehicleViewPoints::kLength));
  record.WriteU8(0, slot);
  record.WriteI16(Offset(0, 0), kNone);
  if (points == nullptr) return;
  for (std::size_t i = 0; i < VehicleViewPoints::kCount; ++i) {
    const Vector3& p = points->points[i];
    record.WriteI16(Offset(i, 0), PackViewPointValue(p.x));
    record.WriteI16(Offset(i, 1), PackViewPointValue(p.y));
    record.WriteI16(Offset(i, 2), PackViewPointValue(p.z));
  }
}

bool ReadVehicleViewPoints(const VehicleMessage& record, std::int32_t& slot, VehicleViewPoints& points) {
  if (record.UsedLength() < VehicleViewPoints::kLength) return false;
  slot = record.ReadU8(0);
  // The slot is already set when this refuses; the points are still untouched.
  if (slot > kLastSlot || record.ReadI16(Offset(0, 0)) == kNone) return false;
  for (std::size_t i = 0; i < VehicleViewPoints::kCount; ++i) {
    points.points[i] = {record.ReadI16(Offset(i, 0)) / kUnitsPerMetre, record.ReadI16(Offset(i, 1)) / kUnitsPerMetre,
                        record.ReadI16(Offset(i, 2)) / kUnitsPerMetre};
  }
  return true;
}
