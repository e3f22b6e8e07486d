/*
 * Installs the callback that tells the device which omni lights fall on an instance: it copies
 * position, range and scaled second colour of the lights already chosen into the caller's array
 * and returns how many it wrote.
 */
#include "engine/lights/meshlightlinks.h"

#include <algorithm>

#include "engine/instances/instance.h"
#include "gfxdevice/scenedrawlinks.h"
#include "gfxdevice/shaderconstantstate.h"

void RegisterMeshLightLinks(SceneDrawLinks& links) {
  links.instanceLights = [](const void* owner, ConstantLight* out, std::int32_t capacity) -> std::int32_t {
    // The device's sections name the engine instance they are drawn for.
    const auto& instance = *static_cast<const Instance*>(owner);
    // A negative count or capacity gives 0 and nothing is written; 12 lights with room for 8 give
    // 8.
    const std::int32_t count = std::clamp(std::min(instance.lightCount, capacity), 0, Instance::kMaxLights);
    for (std::int32_t i = 0; i < count; ++i) {
      const Light& light = *instance.lights[i];
      ConstantLight& entry = out[i];
      entry = ConstantLight{};
      entry.position = light.worldPosition;
      entry.range = light.range;
      // A lamp shines with its second colour.
      entry.colour[0] = light.colour2.r * light.intensity2;
      entry.colour[1] = light.colour2.g * light.intensity2;
      entry.colour[2] = light.colour2.b * light.intensity2;
    }
    return count;
  };
}
