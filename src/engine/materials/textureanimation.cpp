#include "engine/materials/textureanimation.h"

#include <algorithm>
#include <cmath>

#include "engine/materials/materiallibrary.h"

void AdvanceTextureAnimations(MaterialLibrary& library, float step) {
  if (!std::isfinite(step)) return;
  for (TextureStage* stage : library.animatedStages) {
    if (stage == nullptr) continue;
    const std::int32_t frames = std::max(stage->frameTableCount > 0 ? stage->frameTableCount : stage->frameCount, 1);
    const float period = stage->framePeriod * static_cast<float>(frames);
    stage->frameTimer += step;
    if (period > 0.0f) stage->frameTimer = std::fmod(stage->frameTimer, period);
  }
}
