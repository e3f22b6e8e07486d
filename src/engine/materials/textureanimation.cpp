/*
 * A clock shared through the stages and one counter per section together choose animation frames.
 * AdvanceTextureAnimations sets or clears kFrameDue on the library's stages, and
 * AnimateSectionTextures reads that flag to move a section's counter, so the clock has to run
 * before the sections in each frame. The remaining functions write counters and the stop and hold
 * flags directly, finding sections through ForSections and stages through StageAt.
 */
#include "engine/materials/textureanimation.h"

#include <cmath>

#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/meshes/mesh.h"

namespace {

// The low four bits of animMode hold one of the first four values; 0x100 is a separate bit that
// combines with them.
constexpr std::int32_t kLoop = 1;
constexpr std::int32_t kOnce = 2;
constexpr std::int32_t kPingPong = 3;
constexpr std::int32_t kOnceThenHide = 4;
constexpr std::int32_t kFirstFrameOnce = 0x100;
constexpr std::uint32_t kStoppedOrHeld = MeshSection::kAnimationStopped | MeshSection::kAnimationHeld;

// The stage at the offset in the material's current level; null when the
// offset leaves the material's stages.
const TextureStage* StageAt(const Material* material, std::int32_t stageOffset) {
  if (material == nullptr) return nullptr;
  // Added in 64 bits so that a large offset cannot overflow before the range check.
  const std::int64_t at = static_cast<std::int64_t>(GetMaterialFirstStage(*material, 99)) + stageOffset;
  if (at < 0 || at >= static_cast<std::int64_t>(material->stages.size())) return nullptr;
  return &material->stages[static_cast<std::size_t>(at)];
}

// Matches the wrap in AnimateSectionTextures, where frame 0 of such a stage is not shown again; a
// null stage starts at 0.
std::int32_t StartFrame(const TextureStage* stage) {
  return stage != nullptr && (stage->animMode & kFirstFrameOnce) != 0 ? 1 : 0;
}

// Calls visit(section, stage at the offset) for each section of the
// instance's meshes that uses the material (every section when null).
template <typename Visit>
void ForSections(Instance& instance, const Material* material, std::int32_t stageOffset, Visit visit) {
  for (const std::unique_ptr<Mesh>& mesh : instance.meshes) {
    for (MeshSection& section : mesh->sections) {
      if (material != nullptr && section.material != material) continue;
      // The offset is resolved in each section's own material, so the visitor must accept a null
      // stage.
      visit(section, StageAt(section.material, stageOffset));
    }
  }
}

// The counter after c over a table of n entries.
std::int32_t NextCounter(MeshSection& section, std::int32_t mode, std::int32_t c, std::int32_t n) {
  switch (mode) {
    case kLoop: return c >= n - 1 ? 0 : c + 1;
    case kOnce: return c >= n - 1 ? n - 1 : c + 1;
    // The sign marks the way back: with n = 4 the counter runs 0, 1, 2, 3, -2, -1, 0.
    case kPingPong: return c == n - 1 ? -c + 1 : c + 1;
    case kOnceThenHide:
      if (c + 1 < n) return c + 1;
      if (section.mesh != nullptr && section.mesh->instance != nullptr) ShowInstance(*section.mesh->instance, 0, 0, 0);
      return -1;
    default: return c;
  }
}

}  // namespace

void AdvanceTextureAnimations(MaterialLibrary& library, float step) {
  // A NaN added to a frameTimer would stay there and fail every later comparison with the period.
  if (!std::isfinite(step)) return;
  for (TextureStage* stage : library.animatedStages) {
    // A period of 0 (a rate that was not a positive number) never advances.
    if (!(stage->framePeriod > 0.0f) || !std::isfinite(stage->framePeriod)) {
      stage->flags &= ~TextureStage::kFrameDue;
      continue;
    }
    if (stage->framePeriod <= stage->frameTimer) {
      stage->flags |= TextureStage::kFrameDue;
      // A long step gives one change, not several: timer 0.6 with period 0.25 leaves 0.1.
      stage->frameTimer = std::fmod(stage->frameTimer, stage->framePeriod);
    } else {
      stage->flags &= ~TextureStage::kFrameDue;
      stage->frameTimer += step;
    }
  }
}

void AnimateSectionTextures(MeshSection& section) {
  if ((section.flags & MeshSection::kAnimatedStages) == 0 || (section.flags & kStoppedOrHeld) != 0) return;
  Material* material = section.material;
  if (material == nullptr) return;
  const std::int32_t count = GetMaterialStageCount(*material, 99);
  for (std::int32_t i = 0; i < count; ++i) {
    const TextureStage* stage = StageAt(material, i);
    if (stage == nullptr) break;
    if (stage->frameCount < 2) continue;
    const std::int32_t c = section.frameCounter;
    if (stage->frameTableCount <= c || (stage->flags & TextureStage::kFrameDue) == 0) continue;
    std::int32_t next = NextCounter(section, stage->animMode & 0xF, c, stage->frameTableCount);
    // A looping table of 4 therefore runs 0, 1, 2, 3, 1, 2, 3.
    if ((stage->animMode & kFirstFrameOnce) != 0 && next == 0) next = 1;
    section.frameCounter = next;
    // The material's stages share the section's one counter, so a second due stage must not step
    // it again.
    return;
  }
}

void SetTextureAnimFrame(Instance& instance, std::int32_t frame, const Material* material, std::int32_t stageOffset) {
  if (material != nullptr) {
    const TextureStage* stage = StageAt(material, stageOffset);
    if (stage == nullptr || stage->frameCount < 2) return;
  }
  ForSections(instance, material, stageOffset, [frame](MeshSection& section, const TextureStage* stage) {
    if (stage != nullptr && stage->frameCount > 1 && frame < stage->frameTableCount) section.frameCounter = frame;
  });
}

void SetInstanceStageFrame(Instance& instance, const Material* material, std::int32_t stageOffset) {
  ForSections(instance, material, stageOffset, [](MeshSection& section, const TextureStage* stage) {
    if (stage == nullptr || stage->frameCount < 2) return;
    // In these functions only ClearInstanceStageOverride takes this flag off again.
    section.flags |= MeshSection::kAnimationStopped;
    section.frameCounter = 0;
  });
}

void SetInstanceStageOverride(Instance& instance, const Material* material, std::int32_t stageOffset) {
  ForSections(instance, material, stageOffset, [](MeshSection& section, const TextureStage* stage) {
    // Set even when the section has no stage at the offset or a still one.
    section.flags |= MeshSection::kAnimationHeld;
    section.frameCounter = StartFrame(stage);
  });
}

void ClearInstanceStageOverride(Instance& instance, const Material* material, std::int32_t stageOffset) {
  ForSections(instance, material, stageOffset, [](MeshSection& section, const TextureStage* stage) {
    // Clears both bits, so this also undoes SetInstanceStageFrame.
    section.flags &= ~kStoppedOrHeld;
    section.frameCounter = StartFrame(stage);
  });
}
