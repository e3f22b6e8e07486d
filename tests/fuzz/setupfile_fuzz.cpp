// A setup file arrives from other players and servers: any bytes read over a
// sample car's definition must apply or be refused, never crash, and leave
// every choice inside its count, only the car's forward gears present and
// every gear ratio finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzzinput.h"
#include "samplesetup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const SampleCarSetup car("Tessaro/VentoPace.hdv");
  const std::string path = WriteFuzzInput(data, size, "input.svm");
  VehicleDefinition definition = car.definition;
  VehicleSetup setup;
  setup.CopyFrom(car.setup);
  definition.Load(path.c_str(), setup, car.file.c_str(), VehicleDefinition::kReadSetupFile);

  Require(definition.ForwardGears >= 0 && definition.ForwardGears <= VehicleDefinition::kMaxForwardGears,
          "the forward gears stay within the setup's seven");
  for (int value = 0; value < VehicleSetup::kGeneralValueCount; ++value) {
    const GarageValue& chosen = setup.General(value);
    Require(chosen.Count >= 1 && chosen.Setting >= 0, "a choice stays inside its count");
    Require(chosen.Count == 1 || chosen.Setting < chosen.Count, "a ranged choice stays inside its count");
    Require(std::isfinite(setup.GetSettingValue(value)), "a setting's value is finite");
  }
  for (int gear = 0; gear < VehicleDefinition::kMaxForwardGears; ++gear) {
    Require(setup.General(VehicleSetup::kGear1 + gear).Present == (gear < definition.ForwardGears),
            "only the car's forward gears are present");
  }
  return 0;
}
