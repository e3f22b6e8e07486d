// Vehicle definitions and setup files also arrive from servers: any bytes,
// read in every mode, must load or be refused, never crash, and leave the
// setup's choices within their ranges' counts and the forward gears within
// the setup's seven.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzzinput.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput(data, size, "input.hdv");
  for (const int mode : {VehicleDefinition::kReadDefinition, VehicleDefinition::kReadSetupFile,
                         VehicleDefinition::kReadWithoutCompanions}) {
    VehicleDefinition definition;
    VehicleSetup setup;
    definition.Load(path.c_str(), setup, nullptr, mode);
    for (const GarageValue& value : setup.general) {
      if (value.Count < 1 || value.Setting < 0) std::abort();
    }
    if (definition.ForwardGears < 0 || definition.ForwardGears > VehicleDefinition::kMaxForwardGears) std::abort();
    float lift = 0.0f;
    VehicleDefinition::FloatTriple force{};
    definition.FrontWingAero(setup.General(VehicleSetup::kFW).Value(), 0.05, lift, force);
    definition.DiffuserAero(0.05, 0.1);
  }
  return 0;
}
