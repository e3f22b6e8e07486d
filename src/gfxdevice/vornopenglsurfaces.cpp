// The OpenGL device's surfaces: system copies as pixel arrays, video copies
// as GL textures and framebuffers, depth buffers, copies, fills, locks and
// the refresh between the two copies.
#include <algorithm>
#include <cstring>

#include "foundation/base/trace.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vornopengl.h"
#include "platform/glcontext.h"

namespace {

// The result code the "0x%x" messages carry: GL gives none of its own.
constexpr std::uint32_t kGlFailure = vornOpenGL::kInvalidCall;
constexpr std::int32_t kSystemPool = 2;
constexpr platform::GlDepthFormat kDepthOrder[] = {platform::GlDepthFormat::kD32, platform::GlDepthFormat::kD24X8,
                                                   platform::GlDepthFormat::kD16};

// The object kind an operation works on: the kind given, or from the
// surface's own bits textures before surfaces, system before video.
std::uint32_t ChooseKind(const Surface& surface, std::int32_t kind) {
  if (kind != 0) return static_cast<std::uint32_t>(kind);
  for (std::uint32_t k : {Surface::kSystemTexture, Surface::kVideoTexture, Surface::kSystemSurface,
                          Surface::kVideoSurface}) {
    if ((surface.kind & k) != 0) return k;
  }
  return 0;
}

bool IsSystemKind(std::uint32_t kind) { return kind == Surface::kSystemSurface || kind == Surface::kSystemTexture; }

std::int32_t FullChain(std::int32_t width, std::int32_t height) {
  std::int32_t levels = 1;
  for (std::int32_t size = std::max(width, height); size > 1; size >>= 1) ++levels;
  return levels;
}

int Fail(const char* format, std::uint32_t code = kGlFailure) {
  SetError(kEngineError, format, code);
  return -1;
}

// The framebuffer a render target draws into for a cube face: its video
// surface, else the face of its video texture; 0 without either.
unsigned TargetFramebuffer(Surface& surface, std::int32_t face) {
  if (SurfaceObject* video = surface.Object(Surface::kVideoSurface); video != nullptr && !video->framebuffers.empty()) {
    return video->framebuffers[0];
  }
  if (SurfaceObject* texture = surface.Object(Surface::kVideoTexture); texture != nullptr) {
    const auto n = static_cast<std::size_t>(std::clamp(face, 0, texture->faces - 1));
    if (n < texture->framebuffers.size()) return texture->framebuffers[n];
  }
  return 0;
}

// What a GL texture takes: every level of every face, 4 bytes a texel for
// codes the converter does not size.
std::uint64_t VideoObjectBytes(const SurfaceObject& object) {
  std::uint64_t bytes = 0;
  for (std::int32_t level = 0; level < object.levels; ++level) {
    const std::uint64_t known = LevelBytes(object.formatCode, object.LevelWidth(level), object.LevelHeight(level));
    bytes += known != 0 ? known
                        : static_cast<std::uint64_t>(object.LevelWidth(level)) *
                              static_cast<std::uint64_t>(object.LevelHeight(level)) * 4;
  }
  return bytes * static_cast<std::uint64_t>(std::max(object.faces, 1));
}

}  // namespace

bool vornOpenGL::CheckSize(const Surface& surface) {
  const int maximum = gl_ ? gl_->Info().maxTextureSize : 0;
  if (surface.width > 0 && surface.height > 0 && surface.width <= maximum && surface.height <= maximum) return true;
  SetError(kEngineError, "Surface %s is %d x %d; sizes from 1 to %d are allowed", surface.name.c_str(), surface.width,
           surface.height, maximum);
  return false;
}

SurfaceObject* vornOpenGL::MakeSystemObject(std::uint32_t kind, const Surface& surface, std::int32_t levels,
                                            std::int32_t faces, std::int32_t code) {
  if (!IsConvertibleCode(code)) return nullptr;
  auto* object = new SurfaceObject();
  object->kind = kind;
  object->width = surface.width;
  object->height = surface.height;
  object->levels = levels;
  object->faces = faces;
  object->formatCode = code;
  for (std::int32_t face = 0; face < faces; ++face) {
    for (std::int32_t level = 0; level < levels; ++level) {
      object->pixels.emplace_back(
          static_cast<std::size_t>(LevelBytes(code, object->LevelWidth(level), object->LevelHeight(level))), 0);
    }
  }
  return object;
}

SurfaceObject* vornOpenGL::MakeVideoObject(std::uint32_t kind, const Surface& surface, std::int32_t levels,
                                           std::int32_t faces, bool renderTarget, std::int32_t width,
                                           std::int32_t height) {
  if (width <= 0 || height <= 0) {
    width = surface.width;
    height = surface.height;
  }
  const unsigned texture = gl_->CreateTexture(faces == 6 ? platform::GlTextureShape::kCube
                                                         : platform::GlTextureShape::k2D,
                                              width, height, levels);
  if (texture == 0) return nullptr;
  auto* object = new SurfaceObject();
  object->kind = kind;
  object->width = faces == 6 ? std::max(width, height) : width;
  object->height = faces == 6 ? object->width : height;
  object->levels = levels;
  object->faces = faces;
  object->formatCode = surface.formatCode;
  object->texture = texture;
  videoTextureBytes_ += VideoObjectBytes(*object);
  if (renderTarget) {
    for (std::int32_t face = 0; face < faces; ++face) {
      const unsigned framebuffer = gl_->CreateFramebuffer(texture, 0, face);
      object->framebuffers.push_back(framebuffer);
      if (framebuffer == 0) {
        DestroyObject(object);
        return nullptr;
      }
    }
  }
  return object;
}

void vornOpenGL::DestroyObject(SurfaceObject*& object) {
  if (object == nullptr) return;
  if (object->texture != 0) videoTextureBytes_ -= std::min(videoTextureBytes_, VideoObjectBytes(*object));
  if (gl_ && !object->backBuffer) {
    for (unsigned framebuffer : object->framebuffers) gl_->DeleteFramebuffer(framebuffer);
    gl_->DeleteTexture(object->texture);
    gl_->DeleteDepthBuffer(object->depthBuffer);
  }
  delete object;
  object = nullptr;
}

int vornOpenGL::CreateSurfaceObjects(Surface* surface, std::int32_t /*unused*/) {
  if (surface == nullptr || !created_) return Fail("Error 0x%x creating D3D image surface");
  if (!CheckSize(*surface)) return -1;
  const bool renderTarget = (surface->kind & Surface::kRenderTarget) != 0;
  // R8G8B8 is kept as X8R8G8B8.
  const std::int32_t code = surface->formatCode == 7 ? 14 : surface->formatCode;
  if ((surface->kind & Surface::kSystemSurface) != 0 && surface->objects[0] == nullptr) {
    surface->objects[0] = MakeSystemObject(Surface::kSystemSurface, *surface, 1, 1, code);
    if (surface->objects[0] == nullptr) return Fail("Error 0x%x creating D3D image surface");
  }
  if ((surface->kind & Surface::kVideoSurface) != 0 && surface->objects[1] == nullptr) {
    if (renderTarget && !gl_->Renderable(platform::GlFormat::kRgba8)) {
      return Fail("Error 0x%x while verifying render target format");
    }
    surface->objects[1] = MakeVideoObject(Surface::kVideoSurface, *surface, 1, 1, true);
    if (surface->objects[1] == nullptr) {
      return Fail(renderTarget ? "Error 0x%x creating D3D render target" : "Error 0x%x creating D3D image surface");
    }
  }
  if ((surface->kind & Surface::kSystemTexture) != 0 && surface->objects[2] == nullptr &&
      CreateTextureObject(surface, surface->Levels(), 0, code, kSystemPool) != 0) {
    return -1;
  }
  if ((surface->kind & Surface::kVideoTexture) != 0 && surface->objects[3] == nullptr) {
    if (!renderTarget) {
      if (CreateTextureObject(surface, surface->Levels(), 0, code, 0) != 0) {
        return Fail("Error 0x%x creating D3D texture");
      }
    } else {
      const std::int32_t faces = (surface->kind & Surface::kCubeTexture) != 0 ? 6 : 1;
      if ((surface->kind & Surface::kVolumeTexture) == 0) {
        surface->objects[3] = MakeVideoObject(Surface::kVideoTexture, *surface, 1, faces, true);
        if (surface->objects[3] == nullptr) {
          EvictTextures(false, SurfaceMemory(surface));
          surface->objects[3] = MakeVideoObject(Surface::kVideoTexture, *surface, 1, faces, true);
        }
      }
      if (surface->objects[3] == nullptr) return Fail("Error 0x%x creating D3D render target texture");
      if (std::find(renderTargets_.begin(), renderTargets_.end(), surface) == renderTargets_.end()) {
        renderTargets_.push_back(surface);
      }
      if ((surface->kind & Surface::kNoDepthBuffer) == 0 && CreateZBuffer(surface) != 0) return -1;
    }
  }
  ++createdSurfaces;
  return 0;
}

int vornOpenGL::CreateTextureObject(Surface* surface, std::int32_t levels, std::uint32_t /*usage*/,
                                    std::int32_t code, std::int32_t pool) {
  if (surface == nullptr || !created_ || !CheckSize(*surface)) return -1;
  const bool cube = (surface->kind & Surface::kCubeTexture) != 0;
  const bool volume = (surface->kind & Surface::kVolumeTexture) != 0;
  const std::uint32_t mipFlag = volume ? kVolumeMipmaps : cube ? kCubeMipmaps : kMipmaps;
  if ((flags & mipFlag) == 0) levels = 1;
  levels = std::clamp(levels, 1, FullChain(surface->width, surface->height));
  const std::int32_t faces = cube ? 6 : 1;
  const bool system = pool == kSystemPool;
  // Volume textures have no GL form here.
  SurfaceObject* object =
      volume ? nullptr
      : system ? MakeSystemObject(Surface::kSystemTexture, *surface, levels, faces, code)
               : MakeVideoObject(Surface::kVideoTexture, *surface, levels, faces, false);
  if (object == nullptr) {
    return Fail(cube || volume ? "Error 0x%x creating D3D cube render target" : "Error 0x%x creating D3D render target");
  }
  surface->objects[system ? 2 : 3] = object;
  surface->mipLevels = levels;
  ++createdSurfaces;
  return 0;
}

int vornOpenGL::ReleaseSurfaceObjects(Surface* surface) {
  if (surface == nullptr) return 0;
  if (ReleaseZBuffer(surface) != 0) return -1;
  if ((surface->kind & Surface::kSystemTexture) != 0 || surface->objects[2] != nullptr) {
    DestroyObject(surface->objects[2]);
    surface->kind &= ~Surface::kSystemTexture;
  }
  if ((surface->kind & Surface::kVideoTexture) != 0 || surface->objects[3] != nullptr) {
    ReleaseVideoTexture(surface);
    surface->kind &= ~Surface::kVideoTexture;
  }
  DestroyObject(surface->objects[0]);
  surface->kind &= ~Surface::kSystemSurface;
  if (surface != &backBuffer) {
    DestroyObject(surface->objects[1]);
    surface->kind &= ~Surface::kVideoSurface;
  }
  std::erase(renderTargets_, surface);
  return 0;
}

int vornOpenGL::ReleaseVideoTexture(Surface* texture, bool renderTargetsToo) {
  if (texture == nullptr) return 0;
  const bool renderTarget = (texture->kind & Surface::kRenderTarget) != 0;
  if (renderTarget && !renderTargetsToo) return 0;
  for (std::int32_t n = 0; n < samplerCount; ++n) {
    if (samplers[n].texture == texture) samplers[n].UnbindTexture();
  }
  if (renderTarget) ReleaseZBuffer(texture);
  DestroyObject(texture->objects[3]);
  texture->kind &= ~Surface::kVideoCopyCurrent;
  if (!renderTarget) texture->kind &= ~Surface::kVideoTexture;
  texture->lastUseFrame = 0;
  return 0;
}

int vornOpenGL::CreateVideoTexture(Surface* texture) {
  if (texture == nullptr || !created_) return Fail("Error 0x%x creating D3D texture");
  if (texture->objects[3] != nullptr) return -2;
  if (!CheckSize(*texture)) return -1;
  const bool cube = (texture->kind & Surface::kCubeTexture) != 0;
  const bool renderTarget = (texture->kind & Surface::kRenderTarget) != 0;
  std::int32_t width = texture->width;
  std::int32_t height = texture->height;
  std::int32_t levels = std::max(texture->Levels(), 1);
  if (cube) {
    width = height = std::max(width, height);
  } else if (static_cast<std::int64_t>(width) * height > 4096 && textureReduction > 0 && levels != 1) {
    width = std::max(width >> textureReduction, 1);
    height = std::max(height >> textureReduction, 1);
    levels = std::max(levels - textureReduction, 1);
  }
  levels = std::min(levels, FullChain(width, height));
  // Out of texture memory as the account sees it, as a card would be.
  SurfaceObject probe;
  probe.width = width;
  probe.height = height;
  probe.levels = levels;
  probe.faces = cube ? 6 : 1;
  probe.formatCode = texture->formatCode;
  if (VideoObjectBytes(probe) > GetTextureMemory()) return Fail("Error 0x%x creating D3D texture");
  SurfaceObject* object =
      MakeVideoObject(Surface::kVideoTexture, *texture, levels, cube ? 6 : 1, renderTarget, width, height);
  if (object == nullptr) return Fail("Error 0x%x creating D3D texture");
  texture->objects[3] = object;
  texture->kind |= Surface::kVideoTexture;
  if (renderTarget && (texture->kind & Surface::kNoDepthBuffer) == 0 && !texture->depth &&
      CreateZBuffer(texture) != 0) {
    return -1;
  }
  ++createdSurfaces;
  return 0;
}

std::uint64_t vornOpenGL::GetTextureMemory() const {
  std::uint64_t used = videoTextureBytes_;
  for (const auto& [name, bytes] : bufferBytes_) used += bytes;
  return used < textureMemoryBudget ? textureMemoryBudget - used : 0;
}

int vornOpenGL::CreateZBuffer(Surface* surface) { return CreateZBufferForSamples(surface, 0); }

int vornOpenGL::CreateZBufferForSamples(Surface* surface, std::uint32_t multisampleBit) {
  if (surface == nullptr || !created_) return Fail("Error creating zbuffer");
  // Masked bits 0x1 ... 0x4000 are 2 to 16 samples (GL has no quality
  // levels); the other kinds take none.
  int samples = 0;
  for (int n = 0; n < 15; ++n) {
    if (multisampleBit == (1u << n)) samples = n + 2;
  }
  std::vector<unsigned> framebuffers;
  if (SurfaceObject* video = surface->Object(Surface::kVideoSurface)) {
    framebuffers = video->framebuffers;
  } else if (SurfaceObject* texture = surface->Object(Surface::kVideoTexture)) {
    framebuffers = texture->framebuffers;
  }
  if (framebuffers.empty()) return Fail("Error creating zbuffer");
  ReleaseZBuffer(surface);
  for (int n = 0; n < 3; ++n) {
    const platform::GlDepthFormat format = kDepthOrder[n];
    if (!gl_->DepthRenderable(format)) continue;
    const unsigned depth = gl_->CreateDepthBuffer(format, surface->width, surface->height, samples);
    if (depth == 0) continue;
    bool attached = true;
    for (unsigned framebuffer : framebuffers) attached = attached && gl_->AttachDepthBuffer(framebuffer, depth);
    if (!attached) {
      for (unsigned framebuffer : framebuffers) gl_->AttachDepthBuffer(framebuffer, 0);
      gl_->DeleteDepthBuffer(depth);
      continue;
    }
    if (!surface->depth) surface->depth = std::make_unique<Surface>();
    Surface& record = *surface->depth;
    record.width = surface->width;
    record.height = surface->height;
    record.kind |= Surface::kVideoSurface;
    auto* object = new SurfaceObject();
    object->kind = Surface::kVideoSurface;
    object->width = surface->width;
    object->height = surface->height;
    object->depthBuffer = depth;
    object->depthFormat = n;
    object->framebuffers = framebuffers;
    object->backBuffer = true;  // the framebuffers are the target's
    record.objects[1] = object;
    lastDepthFormat = n;
    ++createdSurfaces;
    return 0;
  }
  return Fail("Error creating zbuffer");
}

int vornOpenGL::ReleaseZBuffer(Surface* surface) {
  if (surface == nullptr || !surface->depth || surface->depth->objects[1] == nullptr) return 0;
  SurfaceObject*& object = surface->depth->objects[1];
  if (gl_) {
    for (unsigned framebuffer : object->framebuffers) gl_->AttachDepthBuffer(framebuffer, 0);
    gl_->DeleteDepthBuffer(object->depthBuffer);
  }
  delete object;
  object = nullptr;
  surface->depth.reset();
  return 0;
}

int vornOpenGL::GetBestSurface(Surface* surface, SurfaceLevel* /*out*/, std::int32_t /*level*/, std::int32_t kind) {
  const bool surfaceKind = surface != nullptr && (ChooseKind(*surface, kind) & (Surface::kSystemSurface |
                                                                                Surface::kVideoSurface)) != 0;
  SetError(kEngineError, surfaceKind ? "Invalid source MIP level specified for GetBestSurface"
                                     : "Invalid source surface specified for GetBestSurface");
  return -1;
}

int vornOpenGL::GetBestSurface(Surface* surface, SurfaceLevel* out, std::int32_t level, std::int32_t kind,
                               std::int32_t face) {
  if (surface == nullptr || out == nullptr) return Fail("Invalid source surface specified for GetBestSurface");
  if ((surface->kind & Surface::kBackBuffer) != 0 && surface->objects[1] != nullptr) {
    *out = SurfaceLevel{surface->objects[1], 0, 0};
    return 0;
  }
  const std::uint32_t bits = kind != 0 ? static_cast<std::uint32_t>(kind) : surface->kind;
  const bool cube = (surface->kind & Surface::kCubeTexture) != 0;
  if ((bits & (Surface::kSystemTexture | Surface::kVideoTexture)) != 0) {
    SurfaceObject* object =
        surface->Object((bits & Surface::kSystemTexture) != 0 ? Surface::kSystemTexture : Surface::kVideoTexture);
    // A texture never made is as unusable as a wrong one: callers take an
    // empty answer for this error anyway.
    if (object == nullptr) return Fail("Invalid source surface specified for GetBestSurface");
    const std::int32_t chosenFace = cube ? face : 0;
    if (!object->HasLevel(level, chosenFace)) return Fail("Invalid source MIP level specified for GetBestSurface");
    *out = SurfaceLevel{object, level, chosenFace};
    return 0;
  }
  if ((bits & (Surface::kSystemSurface | Surface::kVideoSurface)) != 0) {
    SurfaceObject* object =
        surface->Object((bits & Surface::kSystemSurface) != 0 ? Surface::kSystemSurface : Surface::kVideoSurface);
    if (cube || object == nullptr) return Fail("Invalid source source specified for GetBestSurface");
    *out = SurfaceLevel{object, 0, 0};
    return 0;
  }
  return Fail("Invalid source surface specified for GetBestSurface");
}

bool vornOpenGL::ReadRect(const SurfaceLevel& level, const PixelRect& rect, std::vector<std::uint32_t>& argb) {
  std::vector<std::uint32_t> whole;
  if (!ReadLevel(level, whole)) return false;
  const std::int32_t levelWidth = level.object->LevelWidth(level.level);
  argb.assign(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height), 0);
  for (std::int32_t row = 0; row < rect.height; ++row) {
    std::copy_n(whole.begin() + static_cast<std::ptrdiff_t>(rect.y + row) * levelWidth + rect.x, rect.width,
                argb.begin() + static_cast<std::ptrdiff_t>(row) * rect.width);
  }
  return true;
}

bool vornOpenGL::ReadLevel(const SurfaceLevel& at, std::vector<std::uint32_t>& argb) {
  SurfaceObject* object = at.object;
  if (object == nullptr || !gl_) return false;
  const std::int32_t width = object->LevelWidth(at.level);
  const std::int32_t height = object->LevelHeight(at.level);
  argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  if (IsSystemKind(object->kind)) {
    const std::vector<std::uint8_t>* pixels = object->Pixels(at.level, at.face);
    return pixels != nullptr && PixelsToArgb(object->formatCode, pixels->data(), LevelPitch(object->formatCode, width),
                                             width, height, argb.data());
  }
  if (object->texture != 0) {
    argb = gl_->ReadTexture(object->texture, at.level, at.face, width, height);
  } else if (!object->framebuffers.empty()) {
    argb = gl_->ReadFramebuffer(object->framebuffers[0], 0, 0, width, height);
  }
  return argb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

bool vornOpenGL::WriteLevel(const SurfaceLevel& at, std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height, const std::vector<std::uint32_t>& argb) {
  SurfaceObject* object = at.object;
  if (object == nullptr || !gl_ || width <= 0 || height <= 0 ||
      argb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return false;
  }
  const std::int32_t levelWidth = object->LevelWidth(at.level);
  const std::int32_t levelHeight = object->LevelHeight(at.level);
  if (x < 0 || y < 0 || static_cast<std::int64_t>(x) + width > levelWidth ||
      static_cast<std::int64_t>(y) + height > levelHeight) {
    return false;
  }
  if (IsSystemKind(object->kind)) {
    std::vector<std::uint8_t>* pixels = object->Pixels(at.level, at.face);
    if (pixels == nullptr) return false;
    const std::int32_t code = object->formatCode;
    const std::uint64_t pitch = LevelPitch(code, levelWidth);
    if (!IsBlockCode(code)) {
      const std::uint64_t offset = static_cast<std::uint64_t>(y) * pitch +
                                   static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(PixelBytes(code));
      return ArgbToPixels(code, argb.data(), width, height, pixels->data() + offset, pitch);
    }
    // Blocks are re-encoded whole.
    std::vector<std::uint32_t> whole;
    if (!ReadLevel(at, whole)) return false;
    for (std::int32_t row = 0; row < height; ++row) {
      std::copy_n(argb.begin() + static_cast<std::ptrdiff_t>(row) * width, width,
                  whole.begin() + static_cast<std::ptrdiff_t>(y + row) * levelWidth + x);
    }
    return ArgbToPixels(code, whole.data(), levelWidth, levelHeight, pixels->data(), pitch);
  }
  if (object->texture != 0) {
    gl_->WriteTexture(object->texture, at.level, at.face, x, y, width, height, argb.data());
    return true;
  }
  if (object->framebuffers.empty()) return false;
  // A framebuffer without a texture of its own (the back buffer): through a
  // texture of the rectangle's size.
  const unsigned texture = gl_->CreateTexture(platform::GlTextureShape::k2D, width, height, 1);
  const unsigned framebuffer = texture != 0 ? gl_->CreateFramebuffer(texture, 0, 0) : 0;
  if (framebuffer != 0) {
    gl_->WriteTexture(texture, 0, 0, 0, 0, width, height, argb.data());
    gl_->CopyFramebuffer(framebuffer, 0, 0, width, height, object->framebuffers[0], x, y);
  }
  gl_->DeleteFramebuffer(framebuffer);
  gl_->DeleteTexture(texture);
  return framebuffer != 0;
}

int vornOpenGL::CopySurface(Surface* source, Surface* destination, std::int32_t level) {
  if (source == nullptr || destination == nullptr) return Fail("Invalid source surface specified for GetBestSurface");
  const bool cubes = (source->kind & destination->kind & Surface::kCubeTexture) != 0;
  for (std::int32_t face = 0; face < (cubes ? 6 : 1); ++face) {
    SurfaceLevel from;
    SurfaceLevel to;
    if (GetBestSurface(source, &from, level, 0, face) != 0 || GetBestSurface(destination, &to, level, 0, face) != 0) {
      return -1;
    }
    std::vector<std::uint32_t> argb;
    if (!ReadLevel(from, argb)) return Fail("Error 0x%x from D3DXLoadSurfaceFromSurface");
    const std::int32_t width = to.object->LevelWidth(to.level);
    const std::int32_t height = to.object->LevelHeight(to.level);
    argb = ResampleArgb(argb, from.object->LevelWidth(from.level), from.object->LevelHeight(from.level), width, height);
    if (!WriteLevel(to, 0, 0, width, height, argb)) return Fail("Error 0x%x from D3DXLoadSurfaceFromSurface");
  }
  return 0;
}

int vornOpenGL::CopySurfaceLevels(Surface* source, std::int32_t sourceKind, Surface* destination,
                                  std::int32_t destinationKind, std::uint32_t copyFlags) {
  if ((copyFlags & 0x8000) != 0) return 0;
  if (source == nullptr || destination == nullptr) return Fail("Invalid source surface specified for GetBestSurface");
  const bool cubes = (source->kind & destination->kind & Surface::kCubeTexture) != 0;
  SurfaceLevel first;
  if (GetBestSurface(source, &first, 0, sourceKind, 0) != 0) return -1;
  const std::int32_t sourceLevels = first.object->levels;
  if (GetBestSurface(destination, &first, 0, destinationKind, 0) != 0) return -1;
  const std::int32_t destinationLevels = first.object->levels;
  // Magenta source pixels become transparent, or black ones for a
  // colour-keyed destination.
  const std::uint32_t key = (destination->kind & Surface::kColourKeyed) != 0 ? 0xFF000000u : 0xFFFF00FFu;
  for (std::int32_t face = 0; face < (cubes ? 6 : 1); ++face) {
    for (std::int32_t level = 0; level < destinationLevels; ++level) {
      SurfaceLevel from;
      SurfaceLevel to;
      if (GetBestSurface(source, &from, std::min(level, sourceLevels - 1), sourceKind, face) != 0 ||
          GetBestSurface(destination, &to, level, destinationKind, face) != 0) {
        return -1;
      }
      std::vector<std::uint32_t> argb;
      if (!ReadLevel(from, argb)) return Fail("Error 0x%x from D3DXLoadSurfaceFromSurface");
      ApplyColourKey(argb, key);
      const std::int32_t width = to.object->LevelWidth(to.level);
      const std::int32_t height = to.object->LevelHeight(to.level);
      argb = ResampleArgb(argb, from.object->LevelWidth(from.level), from.object->LevelHeight(from.level), width,
                          height);
      if (!WriteLevel(to, 0, 0, width, height, argb)) return Fail("Error 0x%x from D3DXLoadSurfaceFromSurface");
    }
  }
  return 0;
}

int vornOpenGL::CopyRect(Surface* source, std::int32_t sourceX, std::int32_t sourceY, Surface* destination,
                         std::int32_t destinationX, std::int32_t destinationY, std::int32_t width, std::int32_t height,
                         std::uint32_t colourKey) {
  SurfaceLevel from;
  SurfaceLevel to;
  if (GetBestSurface(source, &from, 0, 0, 0) != 0 || GetBestSurface(destination, &to, 0, 0, 0) != 0) return -1;
  // Clip the source rectangle to the source, then its destination to the
  // destination; both move together.
  PixelRect sourceRect{sourceX, sourceY, width, height};
  if (!ClipRect(sourceRect, from.object->width, from.object->height)) return 0;
  PixelRect destinationRect{static_cast<std::int32_t>(static_cast<std::int64_t>(destinationX) + sourceRect.x - sourceX),
                            static_cast<std::int32_t>(static_cast<std::int64_t>(destinationY) + sourceRect.y - sourceY),
                            sourceRect.width, sourceRect.height};
  const PixelRect unclipped = destinationRect;
  if (!ClipRect(destinationRect, to.object->width, to.object->height)) return 0;
  sourceRect.x += destinationRect.x - unclipped.x;
  sourceRect.y += destinationRect.y - unclipped.y;
  sourceRect.width = destinationRect.width;
  sourceRect.height = destinationRect.height;

  const bool sameCode = source->formatCode == destination->formatCode;
  if (sameCode && IsSystemKind(from.object->kind) && IsSystemKind(to.object->kind)) {
    const std::int32_t code = from.object->formatCode;
    const std::int32_t bytes = PixelBytes(code);
    const auto fromPitch = static_cast<std::int32_t>(LevelPitch(code, from.object->width));
    const auto toPitch = static_cast<std::int32_t>(LevelPitch(code, to.object->width));
    const std::uint8_t* fromPixels = from.object->Pixels(0, 0)->data() +
                                     static_cast<std::size_t>(sourceRect.y) * fromPitch + sourceRect.x * bytes;
    std::uint8_t* toPixels = to.object->Pixels(0, 0)->data() + static_cast<std::size_t>(destinationRect.y) * toPitch +
                             destinationRect.x * bytes;
    CopyPixelsKeyed(fromPixels, fromPitch, toPixels, toPitch, sourceRect.width, sourceRect.height, colourKey, code);
  } else {
    std::vector<std::uint32_t> part;
    if (!ReadRect(from, sourceRect, part)) return Fail("Error 0x%x from D3DXLoadSurfaceFromSurface");
    // Loads between formats take the key; updates within one format and
    // into the back buffer copy every pixel.
    if (!sameCode && (destination->kind & Surface::kBackBuffer) == 0) ApplyColourKey(part, colourKey);
    if (!WriteLevel(to, destinationRect.x, destinationRect.y, destinationRect.width, destinationRect.height, part)) {
      return Fail("Error 0x%x from D3DXLoadSurfaceFromSurface");
    }
  }
  destination->kind &= ~Surface::kVideoCopyCurrent;
  return 0;
}

int vornOpenGL::CopyRectScaled(Surface* source, PixelRect from, Surface* destination, PixelRect to,
                               std::uint32_t colourKey) {
  if (from.width == to.width && from.height == to.height) {
    return CopyRect(source, from.x, from.y, destination, to.x, to.y, from.width, from.height, colourKey);
  }
  SurfaceLevel fromLevel;
  SurfaceLevel toLevel;
  if (GetBestSurface(source, &fromLevel, 0, 0, 0) != 0 || GetBestSurface(destination, &toLevel, 0, 0, 0) != 0) {
    return -1;
  }
  if (!ClipRect(from, fromLevel.object->width, fromLevel.object->height) ||
      !ClipRect(to, toLevel.object->width, toLevel.object->height)) {
    return 0;
  }
  std::vector<std::uint32_t> part;
  if (!ReadRect(fromLevel, from, part)) return Fail("Error 0x%x from D3DXLoadSurfaceFromSurface");
  part = ResampleArgb(part, from.width, from.height, to.width, to.height);
  if ((destination->kind & Surface::kBackBuffer) == 0) ApplyColourKey(part, colourKey);
  if (!WriteLevel(toLevel, to.x, to.y, to.width, to.height, part)) {
    return Fail("Error 0x%x from D3DXLoadSurfaceFromSurface");
  }
  destination->kind &= ~Surface::kVideoCopyCurrent;
  return 0;
}

int vornOpenGL::ClearRect(std::int32_t count, const DeviceRect* rects, std::uint32_t colour) {
  Surface* target = renderTargetSurface != nullptr ? renderTargetSurface : &backBuffer;
  const unsigned framebuffer = TargetFramebuffer(*target, 0);
  if (framebuffer == 0) return Fail("Error 0x%x clearing the render target");
  if (count <= 0 || rects == nullptr) {
    gl_->ClearRect(framebuffer, 0, 0, target->width, target->height, colour);
    return 0;
  }
  for (std::int32_t n = 0; n < count; ++n) {
    const DeviceRect& rect = rects[n];
    PixelRect clipped{rect.left, rect.top,
                      static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(rect.right) - rect.left, 0, INT32_MAX)),
                      static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(rect.bottom) - rect.top, 0, INT32_MAX))};
    if (ClipRect(clipped, target->width, target->height)) {
      gl_->ClearRect(framebuffer, clipped.x, clipped.y, clipped.width, clipped.height, colour);
    }
  }
  return 0;
}

int vornOpenGL::FillRect(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                         std::uint32_t colour, std::int32_t face) {
  if (surface == nullptr) return Fail("Invalid source surface specified for GetBestSurface");
  PixelRect rect{x, y, width, height};
  if ((surface->kind & Surface::kRenderTarget) == 0) {
    SurfaceLevel level;
    if (GetBestSurface(surface, &level, 0, 0, 0) != 0) return -1;
    if (!ClipRect(rect, level.object->width, level.object->height)) return 0;
    const std::int32_t pitch = LockSurface(surface, 0, static_cast<std::int32_t>(level.object->kind), 0);
    if (pitch == 0) return -1;
    auto* pixels = static_cast<std::uint8_t*>(surface->lockPointer) + static_cast<std::size_t>(rect.y) * pitch +
                   static_cast<std::size_t>(rect.x) * static_cast<std::size_t>(PixelBytes(level.object->formatCode));
    FillPixels(pixels, pitch, rect.width, rect.height, colour, level.object->formatCode);
    UnlockSurface(surface, 0, static_cast<std::int32_t>(level.object->kind), 0);
    surface->kind &= ~Surface::kVideoCopyCurrent;
    return 0;
  }
  const unsigned framebuffer = TargetFramebuffer(*surface, face);
  if (framebuffer == 0) return Fail("Invalid source surface specified for FillRect");
  // A clear of that framebuffer alone: the bound target and viewport stay.
  if (ClipRect(rect, surface->width, surface->height)) {
    gl_->ClearRect(framebuffer, rect.x, rect.y, rect.width, rect.height, colour);
  }
  surface->kind |= Surface::kVideoCopyCurrent;
  return 0;
}

std::int32_t vornOpenGL::LockSurface(Surface* surface, std::int32_t level, std::int32_t kind, std::int32_t face) {
  if (surface == nullptr) {
    SetError(kEngineError, "Invalid source surface specified for LockSurface");
    return 0;
  }
  const std::uint32_t chosen = ChooseKind(*surface, kind);
  if (chosen == Surface::kVideoTexture) {
    SetError(kEngineError, "Cannot lock video memory texture.");
    return 0;
  }
  SurfaceObject* object = surface->Object(chosen);
  const bool cube = (surface->kind & Surface::kCubeTexture) != 0;
  const std::int32_t lockLevel = chosen == Surface::kSystemTexture ? level : 0;
  const std::int32_t lockFace = chosen == Surface::kSystemTexture && cube ? face : 0;
  if (object == nullptr || !object->HasLevel(lockLevel, lockFace)) {
    SetError(kEngineError, "Invalid source surface specified for LockSurface");
    return 0;
  }
  const std::int32_t width = object->LevelWidth(lockLevel);
  std::uint8_t* pixels = nullptr;
  std::uint64_t pitch = 0;
  if (IsSystemKind(chosen)) {
    pixels = object->Pixels(lockLevel, lockFace)->data();
    pitch = LevelPitch(object->formatCode, width);
  } else {
    // A video surface is read back and sent again at unlock.
    std::vector<std::uint32_t> argb;
    if (!ReadLevel(SurfaceLevel{object, 0, 0}, argb)) {
      SetError(kEngineError, "Invalid source surface specified for LockSurface");
      return 0;
    }
    object->lockCopy.resize(argb.size() * 4);
    std::memcpy(object->lockCopy.data(), argb.data(), object->lockCopy.size());
    object->locked = true;
    pixels = object->lockCopy.data();
    pitch = static_cast<std::uint64_t>(width) * 4;
  }
  surface->lockPointer = pixels;
  surface->pitch = static_cast<std::int32_t>(pitch);
  return surface->pitch;
}

void vornOpenGL::UnlockSurface(Surface* surface, std::int32_t /*level*/, std::int32_t kind, std::int32_t /*face*/) {
  if (surface == nullptr) return;
  const std::uint32_t chosen = ChooseKind(*surface, kind);
  if (chosen == Surface::kVideoTexture) return;
  SurfaceObject* object = surface->Object(chosen);
  if (object == nullptr) {
    SetError(kEngineError, "Invalid source surface specified for UnlockSurface");
    return;
  }
  if (object->locked) {
    std::vector<std::uint32_t> argb(object->lockCopy.size() / 4);
    std::memcpy(argb.data(), object->lockCopy.data(), argb.size() * 4);
    WriteLevel(SurfaceLevel{object, 0, 0}, 0, 0, object->width, object->height, argb);
    object->lockCopy.clear();
    object->locked = false;
  }
  surface->lockPointer = nullptr;
}

int vornOpenGL::RefreshTexture(Surface* surface, std::int32_t from, std::int32_t to) {
  if (surface == nullptr) return 0;
  if (from == 4 && to == 8) {
    SurfaceObject* system = surface->Object(Surface::kSystemTexture);
    SurfaceObject* video = surface->Object(Surface::kVideoTexture);
    if (system == nullptr || video == nullptr) return Fail("HW error during texture refresh - system to video.");
    // A reduced video copy starts at the system level of its own size.
    std::int32_t skip = 0;
    while (skip + 1 < system->levels && system->LevelWidth(skip) > video->width &&
           system->LevelHeight(skip) > video->height) {
      ++skip;
    }
    for (std::int32_t face = 0; face < std::min(system->faces, video->faces); ++face) {
      for (std::int32_t level = 0; level < std::min(system->levels - skip, video->levels); ++level) {
        std::vector<std::uint32_t> argb;
        const std::int32_t width = video->LevelWidth(level);
        const std::int32_t height = video->LevelHeight(level);
        if (!ReadLevel(SurfaceLevel{system, level + skip, face}, argb) ||
            !WriteLevel(SurfaceLevel{video, level, face}, 0, 0, width, height,
                        ResampleArgb(argb, system->LevelWidth(level + skip), system->LevelHeight(level + skip), width,
                                     height))) {
          return Fail("HW error during texture refresh - system to video.");
        }
      }
    }
  } else if (from == 8 && to == 4) {
    if ((surface->kind & Surface::kRenderTarget) == 0) {
      return Fail("Update texture: Source texture is not a render target - video to system.");
    }
    SurfaceLevel video;
    SurfaceLevel system;
    if (GetBestSurface(surface, &video, 0, Surface::kVideoTexture, 0) != 0 ||
        GetBestSurface(surface, &system, 0, Surface::kSystemTexture, 0) != 0) {
      return Fail("Update texture: Error getting surface ptrs - video to system.");
    }
    std::vector<std::uint32_t> argb;
    if (!ReadLevel(video, argb) ||
        !WriteLevel(system, 0, 0, system.object->LevelWidth(0), system.object->LevelHeight(0),
                    ResampleArgb(argb, video.object->width, video.object->height, system.object->LevelWidth(0),
                                 system.object->LevelHeight(0)))) {
      return Fail("HW error during texture refresh - video to system.");
    }
  } else {
    return 0;
  }
  surface->kind |= Surface::kVideoCopyCurrent;
  return 0;
}

int vornOpenGL::RefreshSurface(Surface* surface, std::int32_t from, std::int32_t to) {
  if (surface == nullptr) return 0;
  SurfaceObject* source = surface->Object(static_cast<std::uint32_t>(from));
  SurfaceObject* target = surface->Object(static_cast<std::uint32_t>(to));
  if (source != nullptr && target != nullptr) {
    std::vector<std::uint32_t> argb;
    if (!ReadLevel(SurfaceLevel{source, 0, 0}, argb) ||
        !WriteLevel(SurfaceLevel{target, 0, 0}, 0, 0, target->width, target->height,
                    ResampleArgb(argb, source->width, source->height, target->width, target->height))) {
      return Fail("HW error during surface refresh.");
    }
  }
  surface->kind |= Surface::kVideoCopyCurrent;
  return 0;
}

SurfaceLevel vornOpenGL::GetCubeFace(Surface* surface, std::int32_t face) {
  SurfaceObject* texture = surface != nullptr && (surface->kind & Surface::kCubeTexture) != 0
                               ? surface->Object(Surface::kVideoTexture)
                               : nullptr;
  if (texture == nullptr || !texture->HasLevel(0, face)) return SurfaceLevel{};
  return SurfaceLevel{texture, 0, face};
}

unsigned RenderTargetFramebuffer(Surface& surface, std::int32_t face) { return TargetFramebuffer(surface, face); }
