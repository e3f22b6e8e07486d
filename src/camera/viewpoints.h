#pragma once
// A vehicle's onboard view points as the host sends them to a client: the
// slot byte, then five vectors of three signed 16-bit values in 1/2048 m
// (the cockpit camera's offset, the slot's second view point, the nose
// camera's offset, the TV cockpit camera's offset, the slot's first view
// point). An x of -32768 in the first vector says the host had none.
#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/math/vector3.h"

struct VehicleMessage;

struct VehicleViewPoints {
  static constexpr std::size_t kCount = 5;
  static constexpr std::size_t kLength = 1 + kCount * 3 * 2;
  std::array<Vector3, kCount> points{};
};

// Metres to 1/2048 m, clamped to 32767 either way (a non-finite value
// packs as 0).
std::int16_t PackViewPointValue(float metres);

// Writes the payload for `slot`; without points the first x is the marker.
void WriteVehicleViewPoints(VehicleMessage& record, std::uint8_t slot, const VehicleViewPoints* points);

// The slot the record names, and its points; false for a short record, the
// marker, or a slot above the last vehicle slot (103).
bool ReadVehicleViewPoints(const VehicleMessage& record, std::int32_t& slot, VehicleViewPoints& points);
