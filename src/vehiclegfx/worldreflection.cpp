// The six-face reflection mapper "WORLDREF" follows the car being watched:
// its picture is redrawn round that car at the mapper's rate.
#include "engine/reflections/reflectionmappers.h"
#include "vehiclegfx/vehiclegraphics.h"

void VehicleGraphics::CarryWorldReflection() {
  if (root.instance == nullptr) return;
  // A circuit without the mapper has nothing to carry.
  ReflectionMapper* mapper = FindReflectionMapper("WORLDREF");
  if (mapper != nullptr && mapper->trackingInstance != root.instance) SetTrackingInstance(*mapper, root.instance);
}
