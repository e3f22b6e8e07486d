/*
 * Gives material stages their textures, shares texture arrays between stages by name, and picks
 * the surface a stage shows when drawn. Loading branches on the stage kind: some kinds need
 * nothing, two use generated lookup textures, and the rest read image files or a video. Arrays
 * live in the engine's texture list with a use count; a stage taking one adds a use, and dropping
 * the last use frees the frames. At draw time the choice falls on a video frame, the reflection
 * mapper's surface, an animation frame or the first texture.
 */
#include "engine/materials/stagetextures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/boundedname.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/videostagetexture.h"
#include "engine/meshes/mesh.h"
#include "engine/surfaces/surfaceops.h"
#include "engine/textures/texturelist.h"
#include "engine/textures/textureops.h"
#include "foundation/base/trace.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/engine/reflectionmapper.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Compared with the low four bits of the stage's animMode.
constexpr std::int32_t kVideoMode = 7;
constexpr std::int32_t kArgb = 8;
constexpr std::uint32_t kCubeSystem = Surface::kCubeTexture | Surface::kSystemTexture;
constexpr std::uint32_t kRenderTargetTexture = 0x40048;
constexpr std::uint32_t kRenderTargetExtra = 0x8003;
constexpr std::uint32_t kCubeExtra = 0x8001;
constexpr std::uint32_t kHintBTexture = 0x400;
constexpr std::uint32_t kHintATexture = 0x800;
// Must match the 1/1024 step in SpecularTexel, which maps texel indices to 0 up to just under 1.
constexpr std::int32_t kSpecularSide = 1024;

// Gives the failure paths one exit: the error is already set by then, and the caller decides
// whether it is also reported.
int Failed(bool reportErrors) {
  if (reportErrors) ReportError();
  return -1;
}

// The stage takes one more use of a listed array.
void UseArray(TextureStage& stage, Texture* first) {
  // One use per stage, taken back by DropTextureArray. The surface starts out as the first frame.
  ++first->refCount;
  stage.textures = first;
  stage.surface = first;
}

// A generated one-texture array shared by name: made, filled and listed on
// first use. A texture the device cannot make leaves the stage without one.
template <typename Fill>
int UseGenerated(TextureStage& stage, const char* name, std::int32_t width, std::int32_t height, std::uint32_t flags,
                 Fill fill) {
  // The name is the sharing key, so anything that changes the contents has to be part of it. A
  // match inside a longer array is passed over, since only an array's first element carries the
  // use count.
  if (Texture* existing = FindTexture(name); existing != nullptr && existing->frameIndex == 0) {
    UseArray(stage, existing);
    return 0;
  }
  Texture* made = TextureList::NewArray(1);
  ResetSurface(*made);
  if (InitTexture(made, name, width, height, kArgb, 1, flags, 0) != 0) {
    TRACE(1, "Generated texture %s could not be made: %s", name, lastError.errorText);
    TextureList::DeleteArray(made);
    stage.textures = nullptr;
    stage.surface = nullptr;
    // Returns success on purpose: the material goes on loading, and the null textures make the
    // surface getters return null for this stage.
    return 0;
  }
  // Filled before it is listed, so a lookup by name doesn't meet a texture whose fill hasn't run
  // yet.
  fill(*made);
  EngineTextureList().Add(made);
  UseArray(stage, made);
  return 0;
}

// Raises i/1024 to the power, scales it to a byte and repeats that byte in all four channels. With
// power 1, i = 512 gives 128 and 0x80808080; i = 1023 gives 255.75, cut to 255.
std::uint32_t SpecularTexel(std::int32_t i, float power) {
  const float base = static_cast<float>(i) * 0.0009765625f;
  const auto value = static_cast<std::int64_t>(std::pow(base, power) * 256.0f);
  return (static_cast<std::uint32_t>(value) & 0xFFu) * 0x01010101u;
}

void FillSpecularLookup(Texture& texture, float power) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  // A failed lock leaves the texels unwritten, and the texture is still listed and used.
  if (device.LockSurface(&texture, 0, Surface::kSystemTexture, 0) <= 0 || texture.lockPointer == nullptr) return;
  auto* texels = static_cast<std::uint32_t*>(texture.lockPointer);
  for (std::int32_t i = 0; i < kSpecularSide; ++i) texels[i] = SpecularTexel(i, power);
  device.UnlockSurface(&texture, 0, Surface::kSystemTexture, 0);
}

int LoadSpecularLookup(TextureStage& stage, float power) {
  // Infinity or NaN would end up in both the name and the curve, so they fall back to 1.
  if (!std::isfinite(power)) power = 1.0f;
  char name[Texture::kNameSize];
  // One decimal decides the sharing: 20.0 and 20.04 both become SPECPOWER20.0 and use whichever
  // curve was made first.
  std::snprintf(name, sizeof name, "SPECPOWER%.1f", static_cast<double>(power));
  return UseGenerated(stage, name, kSpecularSide, 1, Surface::kSystemTexture,
                      [power](Texture& texture) { FillSpecularLookup(texture, power); });
}

int LoadNormalisationCube(TextureStage& stage) {
  return UseGenerated(stage, "CUBENORMALIZER", 16, 16, kCubeSystem,
                      [](Texture& texture) { CurrentGraphicsDevice().FillNormalizationCubeMap(&texture); });
}

// What the frames of a file-loaded stage are made with.
struct FrameRecipe {
  std::string base;       // texture name without its extension
  std::string extension;  // upper case, with its dot
  std::uint32_t flags = 0;
  std::uint32_t extra = 0;
};

// Splits the name at its last dot and turns stage flags and kind into texture flags: "wall.tga"
// gives base "wall" and extension ".TGA", a name without a dot keeps ".BMP". It also writes to the
// stage, setting the variant and possibly clearing hint flags.
FrameRecipe RecipeOf(TextureStage& stage) {
  FrameRecipe recipe;
  recipe.base = stage.textureName;
  recipe.extension = ".BMP";
  if (const std::size_t dot = recipe.base.rfind('.'); dot != std::string::npos) {
    recipe.extension = UpperName(recipe.base.substr(dot));
    recipe.base.resize(dot);
  }
  const std::uint32_t hints = TextureStage::kHintA | TextureStage::kHintB;
  stage.variant = 0;
  if (engineSwitches.textureFlagOptions && (stage.flags & hints) != 0) {
    // Bit 0x10 wins over 0x20 when both are set.
    stage.variant = (stage.flags & 0x10) != 0 ? 1 : (stage.flags & 0x20) != 0 ? 2 : 0;
  } else {
    // With the option off the hints are removed from the stage itself, so the tests below and
    // later code don't see them.
    stage.flags &= ~hints;
  }
  std::uint32_t& flags = recipe.flags;
  if ((stage.flags & TextureStage::kHintB) != 0) flags |= kHintBTexture;
  if ((stage.flags & TextureStage::kHintA) != 0) flags |= kHintATexture;
  if (stage.kind == 3) flags |= Surface::kNeedsAlpha;
  switch (stage.kind) {
    case 4:
    case 10: flags |= Surface::kSystemTexture; break;
    case 11:
    case 14: flags |= kCubeSystem; break;
    // Only kinds outside the cases above pass the render-target and colour-key flags on to the
    // texture flags.
    default:
      flags |= Surface::kSystemTexture;
      if ((stage.flags & TextureStage::kRenderTarget) != 0) flags |= kRenderTargetTexture;
      if ((stage.flags & TextureStage::kColourKeyed) != 0) flags |= Surface::kColourKeyed;
      break;
  }
  std::uint32_t& extra = recipe.extra;
  if ((stage.flags & TextureStage::kNoReduction) != 0) extra |= Texture::kNoReduction;
  if ((stage.flags & Texture::kNoCompression) != 0) extra |= Texture::kNoCompression;
  // Kind 11 takes precedence: its extra bits replace the render-target ones, even if that flag is
  // set too.
  if (stage.kind == 11) {
    extra |= kCubeExtra;
  } else if ((stage.flags & TextureStage::kRenderTarget) != 0) {
    extra |= kRenderTargetExtra;
  }
  if ((stage.flags & TextureStage::kColourKeyed) != 0) extra |= TextureStage::kColourKeyed;
  return recipe;
}

// A device that reads no images (the null device) checks that the file is
// there and keeps a texture of that name without pixels, so names, sharing
// and failures stay those of a drawing device.
int LoadFrameFile(TextureStage& stage, Texture& texture, const std::string& path, const FrameRecipe& recipe) {
  if (CurrentGraphicsDevice().HasHardwareDevice())
    return LoadTextureFile(&texture, path.c_str(), 0, 0, 0, stage.mipRequest, stage.colorKey, recipe.flags,
                           recipe.extra);
  if (CheckFileExists(path.c_str()) != 0) return -1;
  return InitTexture(&texture, path.c_str(), 0, 0, 0, 1, Surface::kSystemTexture, recipe.extra);
}

// Tries a DDS file first and then the name's own extension. Base "fire" with ".TGA" at frame 3
// looks for fire03.DDS, then fire03.TGA; a stage with a single frame gets no number.
int LoadFrame(TextureStage& stage, Texture& texture, std::int32_t frame, const FrameRecipe& recipe) {
  const bool animated = stage.frameCount > 1;
  char number[16] = {};
  if (animated) std::snprintf(number, sizeof number, "%.2d", frame);
  const std::string stem = recipe.base + number;
  if (LoadFrameFile(stage, texture, stem + ".DDS", recipe) == 0) return 0;
  return LoadFrameFile(stage, texture, stem + recipe.extension, recipe);
}

// The count covers the frames touched so far, including the one that failed, so frames not yet
// reset aren't released.
void ReleaseFrames(Texture* frames, std::int32_t count) {
  for (std::int32_t n = 0; n < count; ++n) ReleaseTextureHW(&frames[n]);
  TextureList::DeleteArray(frames);
}

// Names the frame after the text: base name, the text right-aligned in
// four characters, the extension (cut to the name field).
void NameAfterText(Texture& texture, const FrameRecipe& recipe, const char* text) {
  char name[256];
  // Text "ab" on base "sign" gives "SIGN  AB.BMP" after the upper-casing. Text longer than four
  // characters isn't shortened by the width.
  std::snprintf(name, sizeof name, "%s%4s%s", recipe.base.c_str(), text, recipe.extension.c_str());
  CopyBoundedName(texture.textureName, UpperName(name).c_str());
}

// Opens a video or registers an animated stage, then looks for a listed array to share, and only
// failing that makes the frames. Zero or negative frame counts succeed with no texture.
int LoadFileFrames(TextureStage& stage, const char* materialName, const char* text, bool reportErrors) {
  if (stage.frameCount <= 0) {
    stage.textures = nullptr;
    stage.surface = nullptr;
    return 0;
  }
  const bool video = (stage.animMode & 0xF) == kVideoMode;
  if (video) {
    const int opened = LoadVideoStageTexture(stage);
    if (opened > 0) {
      // No movie libraries: the stage shows nothing in place of its movie.
      stage.frameCount = 0;
      stage.textures = nullptr;
      stage.surface = nullptr;
      return 0;
    }
    if (opened != 0) return Failed(reportErrors);
    stage.flags |= TextureStage::kVideoFed;
  } else if (stage.frameCount > 1) {
    AddAnimatedStage(GlobalMaterialLibrary(), &stage);
  }
  const FrameRecipe recipe = RecipeOf(stage);
  // Listed names carry no extension. An animated "fire" is looked up as "fire00", its first frame.
  std::string lookup = recipe.base;
  if (stage.frameCount > 1) lookup += "00";
  // Per-text stages rename their frames after the text, so each of them loads an array of its own.
  const bool perText = (stage.flags & TextureStage::kPerText) != 0;
  // Only the first frame of an array that holds every frame the stage asks
  // for is shared; any other match is loaded anew.
  if (Texture* found = FindTexture(lookup.c_str());
      found != nullptr && !perText && found->frameIndex == 0 && found->frameCount >= stage.frameCount) {
    UseArray(stage, found);
    CopyBoundedName(stage.textureName, lookup.c_str());
    return 0;
  }
  // Checked before allocating, so an oversized count from the content costs no memory.
  if (stage.frameCount > kMaxStageFrames) {
    SetError(kEngineError, "Error loading texture %s: %d frames, at most %d", recipe.base.c_str(), stage.frameCount,
             kMaxStageFrames);
    return Failed(reportErrors);
  }
  Texture* frames = TextureList::NewArray(stage.frameCount);
  for (std::int32_t i = 0; i < stage.frameCount; ++i) {
    Texture& texture = frames[i];
    ResetSurface(texture);
    if (video) {
      if (InitVideoStageTexture(stage, texture) != 0) {
        TextureList::DeleteArray(frames);
        ReleaseStageVideo(stage);
        stage.textures = nullptr;
        return Failed(reportErrors);
      }
    } else if (LoadFrame(stage, texture, i, recipe) != 0) {
      // Frames 0 to i are released, the failed one included, and none of them has reached the
      // texture list yet.
      ReleaseFrames(frames, i + 1);
      stage.textures = nullptr;
      stage.surface = nullptr;
      if (materialName != nullptr && *materialName != '\0') {
        SetError(kEngineError, "Error loading texture %s for material %s", recipe.base.c_str(), materialName);
      } else {
        SetError(kEngineError, "Error loading texture %s", recipe.base.c_str());
      }
      return Failed(reportErrors);
    }
    if (perText && text != nullptr && *text != '\0') NameAfterText(texture, recipe, text);
  }
  CopyBoundedName(stage.textureName, lookup.c_str());
  // Listed only once all frames are ready, so other stages can't find a half-loaded array.
  EngineTextureList().Add(frames);
  if ((stage.flags & TextureStage::kLoaded) != 0) frames->extraFlags |= TextureStage::kLoaded;
  UseArray(stage, frames);
  return 0;
}

bool Stopped(const MeshSection& section) { return (section.flags & MeshSection::kAnimationStopped) != 0; }

}  // namespace

int LoadStageTexture(TextureStage& stage, const char* materialName, const char* text, float specPower,
                     bool reportErrors) {
  if ((stage.flags & TextureStage::kSamplesRenderSource) != 0 && stage.textureName[0] == '\0') {
    // Nothing of its own to load: the stage samples its mapper's target.
    stage.textures = nullptr;
    stage.surface = nullptr;
    return 0;
  }
  switch (stage.kind) {
    // These kinds take no texture. The zero frame count keeps GetStageTextureSurface from
    // returning one.
    case 15:
    case 99: stage.frameCount = 0; return 0;
    case 14: return LoadNormalisationCube(stage);
    case 9: return LoadSpecularLookup(stage, specPower);
    default: return LoadFileFrames(stage, materialName, text, reportErrors);
  }
}

void DropTextureArray(Texture* first) {
  TextureList& list = EngineTextureList();
  // Membership is tested before anything is read through the pointer, so an array that already
  // left the list isn't touched.
  if (first == nullptr || !list.Contains(first)) return;
  if (--first->refCount > 0) return;
  for (std::int32_t n = 0; n < first->frameCount; ++n) {
    Texture& frame = first[n];
    // Copied before the release, so the error text doesn't depend on what the release leaves in
    // the frame.
    const std::string name = frame.textureName;
    if (ReleaseTextureHW(&frame) != 0) {
      SetError(kEngineError, "Error during tex cleanup for %s", name.c_str());
      return;
    }
  }
  // Taken off the list before the memory goes, so the list doesn't keep a dangling pointer.
  list.Remove(first);
  TextureList::DeleteArray(first);
}

// With keepFrameTable the animation order survives, and the stage can be given textures again
// without rebuilding it.
void ReleaseStageTextures(TextureStage& stage, bool keepFrameTable) {
  DropTextureArray(stage.textures);
  stage.textures = nullptr;
  stage.surface = nullptr;
  if (!keepFrameTable) {
    stage.frameTable.clear();
    stage.frameTableCount = 0;
  }
}

// Either pointer may be null, so a caller can ask for the count first and then pass a buffer. The
// buffer needs room for the whole frame table.
void GetStageFrameTable(const TextureStage& stage, std::int32_t* buffer, std::int32_t* count) {
  if (count != nullptr) *count = stage.frameTableCount;
  if (buffer != nullptr) std::memcpy(buffer, stage.frameTable.data(), stage.frameTable.size() * sizeof(std::int32_t));
}

// Direct access by frame number, null when out of range. A playing video ignores n and is
// refreshed on each call; with refreshing switched off it yields null, whereas
// GetStageTextureSurface still returns the last picture.
Texture* GetTextureSurface(TextureStage& stage, std::int32_t n) {
  if (stage.textures == nullptr) return nullptr;
  if ((stage.flags & TextureStage::kVideoFed) != 0 && stage.video != nullptr) {
    if (!engineSwitches.videoTextureRefresh) return nullptr;
    RefreshVideoStageTexture(stage);
    return &stage.textures[0];
  }
  return n >= 0 && n < stage.frameCount ? &stage.textures[n] : nullptr;
}

Surface* GetStageTextureSurface(Material& material, const MeshSection& section, TextureStage& stage) {
  if (stage.frameCount <= 0 || stage.textures == nullptr) return nullptr;
  // Single-frame stages fed from elsewhere are settled here: an open video comes first, then the
  // mapper's surface, then the stage's own texture. A video-fed stage whose video is gone shows
  // nothing unless it also samples the mapper.
  if (stage.frameCount == 1 && (stage.flags & (TextureStage::kVideoFed | TextureStage::kSamplesRenderSource)) != 0) {
    if (stage.video != nullptr) {
      if (engineSwitches.videoTextureRefresh) RefreshVideoStageTexture(stage);
      return &stage.textures[0];
    }
    if ((stage.flags & TextureStage::kSamplesRenderSource) == 0) return nullptr;
    if (material.renderSource != nullptr && material.renderSource->surface != nullptr)
      return material.renderSource->surface;
    return &stage.textures[0];
  }
  // The frame follows the section's counter, so sections sharing a material can show different
  // frames. A stopped section falls through to the first one.
  if (stage.frameCount > 1 && !Stopped(section)) {
    return &stage.textures[stage.FrameAt(section.frameCounter)];
  }
  return &stage.textures[0];
}
