/*
 * Builds and frees texture stages that hold one render-target frame. The frame is allocated and
 * initialised first, and is listed, counted and bound as the stage's surface only once the device
 * has made it. A failure can therefore delete it directly, while a finished stage must go through
 * FreeRenderTargetStage.
 */
#include "engine/shadows/shadowtarget.h"

#include "engine/materials/stagetextures.h"
#include "engine/materials/texturestageops.h"
#include "engine/textures/texturelist.h"
#include "engine/textures/textureops.h"
#include "foundation/engine/texturestage.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// A system texture that is also a render target, without a depth buffer.
constexpr std::uint32_t kTargetKind = 0x40048;
constexpr std::uint32_t kTargetStageBits = 0x8002;
// Marks the frame as a shadow target among the listed textures.
constexpr std::uint32_t kShadowTargetMark = 0x80000;

}  // namespace

int MakeRenderTargetStage(TextureStage& stage, const char* name, std::int32_t width, std::int32_t height,
                          std::int32_t format) {
  Texture* frame = TextureList::NewArray(1);
  stage.textures = frame;
  SetStageTexture(stage, name, kTargetStageBits);
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  if (InitTexture(frame, name, width, height, format, 1, kTargetKind, kTargetStageBits) != 0) {
    device.EvictTextures(false, 0);
    if (InitTexture(frame, name, width, height, format, 1, kTargetKind, kTargetStageBits) != 0) {
      // The frame is not yet listed or counted, so it is deleted outright and both stage pointers
      // are emptied.
      TextureList::DeleteArray(frame);
      stage.textures = nullptr;
      stage.surface = nullptr;
      return -1;
    }
  }
  device.FillRect(frame, 0, 0, width, height, 0, 0);
  frame->kind |= kShadowTargetMark;
  ++frame->refCount;
  EngineTextureList().Add(frame);
  stage.surface = frame;
  return 0;
}

// Accepts null. The stage must have been made with new, since it is deleted here.
void FreeRenderTargetStage(TextureStage* stage) {
  if (stage == nullptr) return;
  if (stage->textures != nullptr) DropTextureArray(stage->textures);
  delete stage;
}
