/*
 * Creates, loads, shares and releases textures on top of the surface functions and the engine
 * texture list. Both create functions first look for a listed texture of the same name and add a
 * user to it; otherwise they make an array of one, set it up, and list it only if that succeeded.
 * Loading from a file reads the image's size and format, settles levels, reduction and device
 * format in that order, then builds the surface. Releasing takes one user away, and the last one
 * drops the device objects, the list entry and the memory.
 */
#include "engine/textures/textureops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/boundedname.h"
#include "engine/surfaces/surfaceops.h"
#include "engine/textures/texturelist.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr std::int32_t kSmallestReduced = 16;

const char* Shown(const char* name) { return name != nullptr ? name : ""; }

// Zero passes, which LoadTextureFile relies on when it names a texture before its size is known. A
// negative side turns into a huge unsigned value and fails the 4096 limit. 256 & 255 is 0 and
// passes; 300 & 299 is not and fails.
bool PowerOfTwoSide(std::int32_t side) {
  const auto value = static_cast<std::uint32_t>(side);
  return value <= 4096 && (value & (value - 1)) == 0;
}

bool IsDxt(std::int32_t code) { return code >= 9 && code <= 13; }

// Natural logarithm times 1/ln 2, rounded to the nearest whole number: 256 gives 8, 300 gives 8
// and 400 gives 9. The side must be positive.
std::int32_t RoundedLog2(std::int32_t side) {
  return static_cast<std::int32_t>(std::log(static_cast<double>(side)) * 1.442695 + 0.5);
}

// The device's format for a texture loaded without an explicit one.
std::int32_t ChooseFormat(Texture& texture, std::int32_t fileFormat, std::uint32_t& flags, std::uint32_t extraFlags) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  if (IsDxt(fileFormat)) return fileFormat;
  // The sides tested are those left after reduction, so a 32 x 32 image halved once still
  // qualifies at 16 x 16.
  if (engineSwitches.textureCompression && device.GetCompressedFormats() != 0 &&
      (extraFlags & (Texture::kNoCompression | Texture::kNoReduction)) == 0 && texture.width >= 16 &&
      texture.height >= 16) {
    return fileFormat == 3 || fileFormat == 8 || fileFormat == 14 ? 13 : 9;
  }
  if ((flags & Surface::kRenderTarget) != 0) {
    // flags is a reference, so this bit reaches the caller and goes on to InitSurfaceFromImage.
    flags |= Surface::kOwnTargetFormat;
    return device.GetRenderTargetFormat(1, false);
  }
  const bool askedAlpha = (flags & (Surface::kNeedsAlpha | Surface::kColourKeyed)) != 0;
  switch (engineSwitches.textureCreateMode) {
    case 1: return device.GetTextureFormat(16, askedAlpha || fileFormat == 8);
    case 2: return device.GetTextureFormat(32, askedAlpha);
    default: return fileFormat;
  }
}

}  // namespace

Texture* FindTexture(const char* name) { return EngineTextureList().Find(name); }

int InitTexture(Texture* texture, const char* name, std::int32_t width, std::int32_t height,
                std::int32_t pixelFormat, std::int32_t /*mipLevels*/, std::uint32_t flags,
                std::uint32_t extraFlags) {
  if (texture == nullptr) return -1;
  if ((extraFlags & Texture::kAnySize) == 0 && (!PowerOfTwoSide(width) || !PowerOfTwoSide(height))) {
    SetError(-1, "Texture %s is not power of 2 size", Shown(name));
    ReportError();
    return -1;
  }
  if ((flags & (Surface::kSystemSurface | Surface::kVideoSurface)) != 0) {
    SetError(-1, "Surface type must be SYSTEMTEXTURE or VIDEOTEXTURE");
    return -1;
  }
  // Only the part after the last backslash becomes the name, so "maps\wall.tga" is stored as
  // WALL.TGA, in the upper case that TextureList::Find compares with.
  const char* cut = name != nullptr ? std::strrchr(name, '\\') : nullptr;
  CopyBoundedName(texture->textureName, UpperName(cut != nullptr ? cut + 1 : Shown(name)).c_str());
  // With a side below 1 the texture is only named and no surface is set up; LoadTextureFile uses
  // this to begin.
  if (width >= 1 && height >= 1 && InitSurface(texture, width, height, pixelFormat, flags) != 0) {
    ReleaseTextureHW(texture);
    SetError(-1, "Error initializing texture surface for %s", Shown(name));
    return -1;
  }
  texture->extraFlags |= extraFlags;
  return 0;
}

std::int32_t ReduceTextureSize(std::int32_t& width, std::int32_t& height, std::int32_t& mipLevels,
                               std::int32_t count) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  const AdapterInfo* adapter = device.GetAdapter(device.GetCurrentAdapter());
  bool halved = false;
  // Halves until both sides fit the adapter, but stops once a side is down to 16 or one level is
  // left. With a limit of 2048, 4096 x 4096 with 13 levels becomes 2048 x 2048 with 12.
  while (adapter != nullptr && adapter->maxTextureWidth > 0 &&
         (width > adapter->maxTextureWidth || height > adapter->maxTextureHeight) && width > kSmallestReduced &&
         height > kSmallestReduced && mipLevels > 1) {
    width /= 2;
    height /= 2;
    --mipLevels;
    halved = true;
  }
  if (halved) return 0;
  if (count == -1) count = engineSwitches.textureReduction;
  // A negative count (a detail setting past its range) asks for nothing.
  if (count < 0) count = 0;
  // Returns the halvings actually done, which may be fewer than asked. For 64 x 32 with 6 levels
  // and count 2, the first pass gives 32 x 16 with 5 levels, then the side of 16 stops the second
  // and 1 is returned.
  for (std::int32_t done = 0; done < count; ++done) {
    if (width <= kSmallestReduced || height <= kSmallestReduced || mipLevels < 2) return done;
    width /= 2;
    height /= 2;
    --mipLevels;
  }
  return count;
}

int LoadTextureFile(Texture* texture, const char* path, std::int32_t width, std::int32_t height,
                    std::int32_t pixelFormat, std::int32_t mipLevels, std::uint32_t colourKey, std::uint32_t flags,
                    std::uint32_t extraFlags) {
  if (texture == nullptr || path == nullptr) {
    SetError(-1, "Invalid filename for texture file %s", Shown(path));
    return -1;
  }
  if (InitTexture(texture, path, 0, 0, 0, 1, Surface::kSystemTexture, 0) != 0) return -1;
  // Releasing also clears the name given above, so a failed load leaves no name behind.
  const auto fail = [texture] {
    ReleaseTextureHW(texture);
    return -1;
  };
  if (GetImageFileInfo(texture, path) != 0 || texture->width <= 0 || texture->height <= 0) {
    SetError(-1, "Could not get info for texture file %s", path);
    return fail();
  }
  const bool renderTarget = (flags & Surface::kRenderTarget) != 0;
  if (renderTarget && IsDxt(texture->formatCode)) {
    SetError(-1, "Source map for render target %s CANNOT be a DXTn format.", path);
    ReportError();
    return fail();
  }
  if (width > 0) texture->width = width;
  if (height > 0) texture->height = height;
  // A positive count replaces the file's. With -1, a file holding a single level is set to 0,
  // which the check below turns into a full chain; otherwise the file's own count stands.
  if (mipLevels > 0) {
    texture->mipLevels = mipLevels;
  } else if (mipLevels == -1 && texture->mipLevels == 1) {
    texture->mipLevels = 0;
  }
  if (renderTarget) texture->mipLevels = 1;
  const std::int32_t lw = RoundedLog2(texture->width), lh = RoundedLog2(texture->height);
  // A count above either side's logarithm is replaced too. For 256 x 64 the logarithms are 8 and
  // 6, so 6 levels are kept, while 0 or 7 become 9.
  if (texture->mipLevels <= 0 || texture->mipLevels > lw || texture->mipLevels > lh) {
    texture->mipLevels = std::max(lw, lh) + 1;
  }
  std::int32_t skip = 0;
  if ((extraFlags & Texture::kNoReduction) == 0) {
    // This must come before ChooseFormat, which tests the reduced sides. The result tells
    // InitSurfaceFromImage how many image levels to skip.
    skip = ReduceTextureSize(texture->width, texture->height, texture->mipLevels, -1);
  }
  const std::int32_t format =
      pixelFormat != 0 ? pixelFormat : ChooseFormat(*texture, texture->formatCode, flags, extraFlags);
  // Only the top byte of the key is kept: 0x80FF00FF is stored as 0x80000000.
  if ((flags & Surface::kColourKeyed) != 0) texture->colourKey = colourKey & 0xFF000000u;
  if (!engineSwitches.pictureLoading) flags |= Surface::kNoLoad;
  if (InitSurfaceFromImage(texture, path, texture->width, texture->height, format, flags, skip) != 0) return fail();
  texture->extraFlags |= extraFlags;
  return 0;
}

namespace {

// The shared texture of that name with one more user, or -1 when none.
int ShareExisting(Texture** out, const char* name) {
  // The name alone decides: the caller's size, format and flags are not compared with the existing
  // texture's. A null name finds nothing.
  Texture* existing = FindTexture(name);
  if (existing == nullptr) return -1;
  ++existing->refCount;
  *out = existing;
  return 0;
}

// Lists a new array of one texture once made, or frees it.
int ListOrDiscard(Texture** out, Texture* made, int result, const char* name) {
  if (result != 0) {
    TextureList::DeleteArray(made);
    *out = nullptr;
    SetError(-1, "Error initializing texture %s", Shown(name));
    return -1;
  }
  made->refCount = 1;
  // Add indexes the name as it stands, so it must follow the initialisation that sets it. From
  // here the list owns the array.
  EngineTextureList().Add(made);
  *out = made;
  return 0;
}

}  // namespace

int CreateTexture(Texture** out, const char* name, std::int32_t width, std::int32_t height, std::int32_t pixelFormat,
                  std::int32_t mipLevels, std::uint32_t flags, std::uint32_t extraFlags) {
  if (out == nullptr) {
    SetError(-1, "Invalid texture pointer for %s", Shown(name));
    return -1;
  }
  if (ShareExisting(out, name) == 0) return 0;
  Texture* made = TextureList::NewArray(1);
  ResetSurface(*made);
  const int result = InitTexture(made, name, width, height, pixelFormat, mipLevels, flags, extraFlags);
  return ListOrDiscard(out, made, result, name);
}

int CreateTextureFromFile(Texture** out, const char* path, std::int32_t width, std::int32_t height,
                          std::int32_t pixelFormat, std::int32_t mipLevels, std::uint32_t colourKey,
                          std::uint32_t flags, std::uint32_t extraFlags) {
  constexpr int kFileFailure = -32;
  if (out == nullptr) {
    SetError(-1, "Invalid texture pointer for %s", Shown(path));
    return kFileFailure;
  }
  if (ShareExisting(out, path) == 0) return 0;
  Texture* made = TextureList::NewArray(1);
  ResetSurface(*made);
  const int result =
      LoadTextureFile(made, path, width, height, pixelFormat, mipLevels, colourKey, flags, extraFlags);
  // Callers get -32 for every failure here, whatever code the load returned.
  return ListOrDiscard(out, made, result, path) == 0 ? 0 : kFileFailure;
}

int ReleaseTextureHW(Texture* texture) {
  if (texture == nullptr) return -1;
  const int result = ReleaseSurfaceHW(texture);
  // Unindex finds its entries through textureName, so the name may be emptied only afterwards.
  EngineTextureList().Unindex(texture);
  texture->textureName[0] = '\0';
  return result;
}

int ReleaseTexture(Texture* texture) {
  TextureList& list = EngineTextureList();
  if (texture == nullptr || !list.Contains(texture)) {
    SetError(-1, "Invalid texture pointer");
    return -1;
  }
  // The test sees the count before the decrement: 2 drops to 1 and the texture stays, 1 drops to 0
  // and it is freed.
  if (texture->refCount-- == 1) {
    for (std::int32_t n = 0; n < texture->frameCount; ++n) ReleaseTextureHW(&texture[n]);
    // Remove reads the frames and must run before they are deleted; a freed array left in the list
    // would be deleted again by Clear.
    list.Remove(texture);
    TextureList::DeleteArray(texture);
  }
  return 0;
}

// Reference counts are ignored, so every pointer to a listed texture is dead afterwards. Names
// need no separate unindexing because Clear empties both maps.
void ReleaseAllTextures() {
  TextureList& list = EngineTextureList();
  for (TextureFrames& frames : list.Frames()) {
    for (Surface* frame : frames) ReleaseSurfaceHW(frame);
  }
  list.Clear();
}
