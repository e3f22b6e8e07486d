// A damage file comes with a car's content: any file reads to finite values
// and bounded instance names.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzzinput.h"
#include "vehicle/damage/damagedefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DamageDefinition damage;
  damage.Load(WriteFuzzInput(data, size, "damage.ini"));
  const float values[] = {damage.RadiusAdd,      damage.AeroDiv,        damage.FrontWing.mass,
                          damage.Wheels[3].friction, damage.PartPos[11][2], damage.Parts[0].spring,
                          damage.WallSkidThresh};
  for (const float value : values) {
    if (!std::isfinite(value)) __builtin_trap();
  }
  for (const auto* name : {&damage.FLSuspIns, &damage.DeactivateInstance, &damage.ActivateInstance}) {
    if (std::strlen(name->data()) > DamageDefinition::kMaxInstanceName) __builtin_trap();
  }
  return 0;
}
