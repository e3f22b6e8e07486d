#pragma once
// An image of the engine: a texture, a render target or the back buffer. The
// graphics device reads and writes these fields; the device objects behind a
// surface are the device's own (SurfaceObject is defined by the device).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SurfaceObject;
struct Surface;

// The engine's textures as the device walks them for eviction and reuse:
// each texture with its frames.
using TextureFrames = std::vector<Surface*>;

struct Surface {
  // Kind bits.
  static constexpr std::uint32_t kSystemSurface = 0x1;
  static constexpr std::uint32_t kVideoSurface = 0x2;
  static constexpr std::uint32_t kSystemTexture = 0x4;
  static constexpr std::uint32_t kVideoTexture = 0x8;
  static constexpr std::uint32_t kCubeTexture = 0x10;
  static constexpr std::uint32_t kVolumeTexture = 0x20;
  static constexpr std::uint32_t kRenderTarget = 0x40;
  static constexpr std::uint32_t kOwnTargetFormat = 0x80;
  static constexpr std::uint32_t kVideoCopyCurrent = 0x100;
  static constexpr std::uint32_t kColourKeyed = 0x200;
  static constexpr std::uint32_t kKeepFormat = 0x1000;  // format 0 stays unknown
  static constexpr std::uint32_t kBackBuffer = 0x2000;
  static constexpr std::uint32_t kNoLoad = 0x8000;  // image loading reads nothing
  static constexpr std::uint32_t kKeepResident = 0x10000;  // never evicted
  static constexpr std::uint32_t kNoDepthBuffer = 0x40000;
  static constexpr std::uint32_t kNeedsAlpha = 0x80000;
  static constexpr std::uint32_t kObjectKinds = kSystemSurface | kVideoSurface | kSystemTexture | kVideoTexture;

  Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface();

  std::uint32_t kind = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bitsPerPixel = 0;
  std::int32_t mipLevels = 1;  // 0 counts as 1
  std::int32_t formatCode = 255;
  // The key colour of a colour-keyed surface (0 stands for magenta).
  std::uint32_t colourKey = 0;
  // References held by users of a listed surface or texture.
  std::int32_t refCount = 0;
  std::string name;
  // While locked: the pixels and the row pitch in bytes.
  void* lockPointer = nullptr;
  std::int32_t pitch = 0;
  // Which sampler slot holds this texture right now (-1: none); drawing into
  // a texture that is still bound for reading must unbind it first.
  std::int32_t boundSampler = -1;
  // The device frame number of the last draw that used the texture (0 when
  // it has no video copy).
  std::uint32_t lastUseFrame = 0;
  // The device's objects for the kinds 0x1, 0x2, 0x4 and 0x8, in that order
  // (none on the null device). The device creates and releases them.
  SurfaceObject* objects[4] = {};
  // A render target's depth surface, made on demand by the device; its
  // video-surface slot holds the depth buffer.
  std::unique_ptr<Surface> depth;

  // The object slot of one kind bit (1, 2, 4 or 8); null for other kinds.
  SurfaceObject** Slot(std::uint32_t objectKind) {
    switch (objectKind) {
      case kSystemSurface: return &objects[0];
      case kVideoSurface: return &objects[1];
      case kSystemTexture: return &objects[2];
      case kVideoTexture: return &objects[3];
      default: return nullptr;
    }
  }
  SurfaceObject* Object(std::uint32_t objectKind) {
    SurfaceObject** slot = Slot(objectKind);
    return slot != nullptr ? *slot : nullptr;
  }
  std::int32_t Levels() const { return mipLevels > 0 ? mipLevels : 1; }
};
