#pragma once
// The items of the in-car pit menu, in the order it lists them, and the
// label each shows.
#include <cstdint>

enum PitMenuItem : std::int32_t {
  kPitStopGo = 0,
  kPitFuel = 1,
  kPitAllTires = 2,
  kPitFrontTires = 3,
  kPitRearTires = 4,
  kPitLeftTires = 5,
  kPitRightTires = 6,
  kPitFrontLeftTire = 7,  // to kPitRearRightTire, one wheel each
  kPitFrontRightTire = 8,
  kPitRearLeftTire = 9,
  kPitRearRightTire = 10,
  kPitLeftFender = 11,
  kPitRightFender = 12,
  kPitFrontWing = 13,
  kPitRearWing = 14,
  kPitDriver = 15,
  kPitWedge = 16,
  kPitRadiator = 17,
  kPitTrackBar = 18,
  kPitFirstPressure = 19,  // front left, front right, rear left, rear right
  kPitFirstSpringRubber = 23,
  kPitDamage = 27,
};

// Whether the item is one of the tyre items (all four tyres to one tyre).
inline bool IsTireItem(std::int32_t item) { return item >= kPitAllTires && item <= kPitRearRightTire; }

// The item's label; the car's "GarageDisplayFlags" choose between the
// variants of the fenders, wings and radiator. "ERROR" for no item.
const char* PitMenuItemName(std::int32_t item, std::int32_t displayFlags);
