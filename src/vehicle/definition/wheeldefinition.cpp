/*
 * Takes one line of a wheel's section and offers it in turn to the spring stops, the wheel's own
 * keys, the brake temperatures and the corner's setup values. No reader's result ends the
 * sequence, so the same line passes through all of them. Results land in two places: the
 * definition's fields, and the VehicleSetup entries picked by corner.
 */
#include "vehicle/definition/wheeldefinition.h"

#include <numbers>
#include <span>

#include "vehicle/definition/keyvalues.h"
#include "vehicle/definition/vehiclesetup.h"

void WheelDefinition::Read(ConfigLine& line, VehicleSetup& setup, int corner) {
  stops.Read(line, "");
  ReadModifiedKeys(line, {{"FrictionTorque", One(FrictionTorque)},
                          {"BrakeTorque", One(BrakeTorque)},
                          {"BrakeTorqueAI", One(BrakeTorqueAI)},
                          {"BrakeWearRate", One(BrakeWearRate)},
                          {"BrakeFadeRange", One(BrakeFadeRange)},
                          {"BrakeDiscInertia", One(BrakeDiscInertia)},
                          {"BrakeHeating", One(BrakeHeating)},
                          {"BrakeDuctCooling", One(BrakeDuctCooling)},
                          {"SpinInertia", One(SpinInertia)},
                          {"SpinInertiaAI", One(SpinInertiaAI)},
                          {"CGOffsetX", One(CGOffsetX)},
                          {"SpringMult", One(SpringMult)},
                          {"DamperMult", One(DamperMult)},
                          {"BrakeFailure", BrakeFailure},
                          {"BrakeGlow", BrakeGlow},
                          {"BrakeCooling", BrakeCooling},
                          {"PushrodSpindle", PushrodSpindle},
                          {"PushrodBody", PushrodBody}});

  // One optimum temperature stands for both ends of the optimum range; the
  // response curve gives the whole range.
  double optimum = BrakeOptimumTemp[0];
  // Stored only when the key was read: without the test, a range of 500 to 600 would collapse to
  // 500, 500 on every other line.
  if (ReadModifiedDoubles(line, "BrakeOptimumTemp", One(optimum))) BrakeOptimumTemp = {optimum, optimum};
  double curve[4] = {BrakeColdTemp, BrakeOptimumTemp[0], BrakeOptimumTemp[1], BrakeHotTemp};
  // The array starts with the present temperatures in the order cold, optimum low, optimum high,
  // hot, and is copied back in that same order.
  if (ReadModifiedDoubles(line, "BrakeResponseCurve", curve)) {
    BrakeColdTemp = curve[0];
    BrakeOptimumTemp = {curve[1], curve[2]};
    BrakeHotTemp = curve[3];
  }

  // The factor is degrees to radians, so 2 degrees is about 0.0349. Camber has a setting key and a
  // factor of its own, which keeps it out of the loop below.
  setup.Corner(corner, VehicleSetup::kCamber).Read(line, "CamberRange", "CamberSetting", std::numbers::pi / 180.0);
  static constexpr const char* kRangeNames[] = {
      "Pressure", "RideHeight", "Packer", "Spring", "SpringRubber", "SlowBump",
      "FastBump", "SlowRebound", "FastRebound", "BrakeDisc", "BrakePad",
  };
  // Names are found by distance from kPressure, so the table must follow the order of the setup
  // constants up to kBrakePad, with no gap.
  for (int value = VehicleSetup::kPressure; value <= VehicleSetup::kBrakePad; ++value) {
    const char* name = kRangeNames[value - VehicleSetup::kPressure];
    setup.Corner(corner, value).ReadRange(line, name, 1.0);
  }
}
