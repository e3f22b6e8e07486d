/*
 * Maps value indices to the names used in setup files through two constant tables, one for corner
 * values and one for car values. Both lookups check the index first and give an empty string
 * outside the table, so callers get a valid pointer for any index.
 */
#include "vehicle/definition/setupvaluenames.h"

#include <array>

#include "vehicle/definition/vehiclesetup.h"

namespace {

// The position is the index, so the order has to match VehicleSetup::CornerValue.
constexpr std::array<const char*, VehicleSetup::kCornerValueCount> kCornerNames = {
    "Camber", "Pressure", "RideHeight", "Packer", "Spring", "SpringRubber",
    "SlowBump", "FastBump", "SlowRebound", "FastRebound", "BrakeDisc", "BrakePad",
};

// General values come first, then the pit-stop values: index 52 is "Gear7" and 53 is
// "NumPitstops". A name left out would shift the later ones and leave a null pointer at the end.
constexpr std::array<const char*, VehicleSetup::kCarValueCount> kCarNames = {
    "Fuel", "FrontTireCompound", "RearTireCompound", "CGRight", "CGRear", "Wedge",
    "FrontAntiSway", "RearAntiSway", "FrontToeIn", "RearToeIn", "FenderFlare", "FenderFlare",
    "LeftCaster", "RightCaster", "LeftTrackBar", "RightTrackBar",
    "Front3rdPacker", "Front3rdSpring", "Front3rdSlowBump", "Front3rdFastBump", "Front3rdSlowRebound",
    "Front3rdFastRebound", "Rear3rdPacker", "Rear3rdSpring", "Rear3rdSlowBump", "Rear3rdFastBump",
    "Rear3rdSlowRebound", "Rear3rdFastRebound", "FW", "RW", "Radiator", "BrakeDuct", "RearBrake", "BrakePressure",
    "HandbrakePress", "SteerLock", "DiffPump", "DiffPower", "DiffCoast", "DiffPreload", "RearSplit", "RevLimit",
    "EngineBoost", "EngineBrakingMap", "FinalDrive", "Reverse", "Gear1", "Gear2", "Gear3", "Gear4", "Gear5",
    "Gear6", "Gear7", "NumPitstops", "Pitstop1", "Pitstop2", "Pitstop3",
};

}  // namespace

namespace setupnames {

const char* CornerValue(int k) {
  return k >= 0 && k < VehicleSetup::kCornerValueCount ? kCornerNames[static_cast<std::size_t>(k)] : "";
}

const char* CarValue(int n) {
  return n >= 0 && n < VehicleSetup::kCarValueCount ? kCarNames[static_cast<std::size_t>(n)] : "";
}

}  // namespace setupnames
