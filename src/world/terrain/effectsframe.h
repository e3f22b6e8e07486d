#pragma once
// EffectsFrame: what the reactions' per-frame update needs besides the
// reaction: the clock, the active camera, the cars to flow over and the
// flow settings.
#include <cstdint>

#include "foundation/math/vector3.h"
#include "world/terrain/effectstime.h"

class FlowList;
struct FlowSphere;

struct EffectsFrame {
  EffectsTime time;
  bool hasCamera = false;
  Vector3 cameraVelocity;
  const FlowList* flow = nullptr;
  const FlowSphere* sphere = nullptr;
  std::int32_t viewedSlot = -1;
  bool smokeFlow = true;
  std::int32_t rainsprayFlow = 0;  // 0 none, 1 viewed car, 2 all but it, 3 all
  std::int32_t sparkFlow = 1;      // the same for sparks and debris
};
