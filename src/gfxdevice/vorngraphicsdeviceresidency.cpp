// Video-memory residency of textures: video copies made when a texture is
// about to be drawn, reused from unused textures of the same shape, or made
// after evicting the copies of every resident texture.
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// The XOR keeps only the kind bits that differ, and of those just the cube bit counts: two
// textures match even when one is flagged current and the other is not.
bool SameShape(const Surface& a, const Surface& b) {
  return ((a.kind ^ b.kind) & Surface::kCubeTexture) == 0 && a.width == b.width && a.height == b.height &&
         a.formatCode == b.formatCode && a.Levels() == b.Levels();
}

}  // namespace

// The scan does not stop at a hit, so the last match in the list wins. A frame stamped with
// presentedFrames is passed over, since the current frame may still draw from it.
Surface* vornGraphicsDevice::FindReusableTexture(const Surface& texture) const {
  if (textureList == nullptr) return nullptr;
  Surface* found = nullptr;
  for (const TextureFrames& frames : *textureList) {
    for (Surface* frame : frames) {
      if (frame != nullptr && frame != &texture && frame->lastUseFrame != presentedFrames &&
          frame->objects[3] != nullptr && (frame->kind & Surface::kKeepResident) == 0 && SameShape(*frame, texture)) {
        found = frame;
      }
    }
  }
  return found;
}

int vornGraphicsDevice::MakeTextureResident(Surface* texture) {
  if (texture == nullptr) return 0;
  // No video object means no current copy; dropping the flag sends the texture through creation.
  if (texture->objects[3] == nullptr) texture->kind &= ~Surface::kVideoCopyCurrent;
  if ((texture->kind & Surface::kVideoCopyCurrent) == 0) {
    if (CreateVideoTexture(texture) == -1) {
      if (Surface* donor = FindReusableTexture(*texture)) {
        // The donor's copy changes hands; the whole system copy is sent below.
        for (std::int32_t n = 0; n < samplerCount; ++n) {
          if (samplers[n].texture == donor) samplers[n].UnbindTexture();
        }
        texture->objects[3] = donor->objects[3];
        donor->objects[3] = nullptr;
        donor->kind &= ~(Surface::kVideoTexture | Surface::kVideoCopyCurrent);
        donor->lastUseFrame = 0;
        texture->kind |= Surface::kVideoTexture;
        texture->lastUseFrame = presentedFrames;
      } else {
        EvictTextures(false, 0);
        ++evictionCreations;
        if (CreateVideoTexture(texture) != 0) return 0;
      }
    }
    // Without a system copy there is nothing to send and the texture passes. A failed refresh
    // returns before the flag is set, so the next call tries again.
    if (texture->objects[2] != nullptr && RefreshTexture(texture, Surface::kSystemTexture, Surface::kVideoTexture) != 0) {
      return 0;
    }
    texture->kind |= Surface::kVideoCopyCurrent;
    ++textureUploads;
  }
  texture->lastUseFrame = presentedFrames;
  return 1;
}

// Clears marks only and leaves objects[3] in place; the next MakeTextureResident then takes its
// creation path. Each path returns 0, so the result does not tell whether a release took place.
int vornGraphicsDevice::ReleaseVideoTexture(Surface* texture, bool renderTargetsToo) {
  if (texture == nullptr) return 0;
  const bool renderTarget = (texture->kind & Surface::kRenderTarget) != 0;
  if (renderTarget && !renderTargetsToo) return 0;
  texture->kind &= ~Surface::kVideoCopyCurrent;
  if (!renderTarget) texture->kind &= ~Surface::kVideoTexture;
  texture->lastUseFrame = 0;
  return 0;
}

void vornGraphicsDevice::EvictTextures(bool renderTargetsToo, std::uint64_t wantedBytes) {
  if (textureList == nullptr) return;
  for (const TextureFrames& frames : *textureList) {
    // Checked once before each set of frames, so a set is handled whole; wantedBytes of 0 turns
    // the check off.
    if (wantedBytes != 0 && GetTextureMemory() >= wantedBytes) return;
    for (Surface* frame : frames) {
      if (frame == nullptr || (frame->kind & Surface::kVideoCopyCurrent) == 0 ||
          (frame->kind & Surface::kKeepResident) != 0 ||
          ((frame->kind & Surface::kRenderTarget) != 0 && !renderTargetsToo)) {
        continue;
      }
      ReleaseVideoTexture(frame, renderTargetsToo);
    }
  }
}
