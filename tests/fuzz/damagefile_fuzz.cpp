// A damage file comes with a car's content: any file reads to finite values
// and bounded instance names, for the physics and for the graphics (bounded
// sphere and name counts, finite spheres).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzzinput.h"
#include "vehicle/damage/damagedefinition.h"
#include "vehiclegfx/damagegraphicsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DamageDefinition damage;
  const std::string path = WriteFuzzInput(data, size, "damage.ini");
  damage.Load(path);
  DamageGraphicsSettings graphics;
  graphics.Read(path);
  if (graphics.restrictions.size() > DamageGraphicsSettings::kMaxSpheres ||
      graphics.forceFields.size() > DamageGraphicsSettings::kMaxSpheres ||
      graphics.deformableNames.size() > DamageGraphicsSettings::kMaxDeformableNames)
    __builtin_trap();
  for (const auto& sphere : graphics.restrictions)
    if (!std::isfinite(sphere.centre.x + sphere.centre.y + sphere.centre.z + sphere.radiusSquared)) __builtin_trap();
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
