/*
 * Edits a material's stage table, level settings, colours and lighting block, and manages its ties
 * to shared textures, videos and reflection mappers. A common lookup turns level 99 into the
 * current level, and the stage range found there steers texture loading and replacement by name.
 * Stages have to be allocated before a texture can be put into them. The colour, power and light
 * functions write to fixed slots of one lighting block, so a later call can overwrite a slot
 * filled by an earlier one. Release cuts the ties to videos, the animated-stage list, textures and
 * the mapper.
 */
#include "engine/materials/materialops.h"

#include <algorithm>
#include <cstring>

#include "engine/boundedname.h"
#include "engine/colourbyte.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/stagetextures.h"
#include "engine/materials/videostagetexture.h"
#include "engine/safefilename.h"
#include "foundation/base/trace.h"
#include "foundation/engine/colourcombiners.h"
#include "foundation/engine/reflectionmapper.h"
#include "foundation/engine/texture.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// One over 255: byte 255 becomes about 1.0 and byte 128 about 0.502.
constexpr float kByteScale = 0.003921569f;

// Resolves 99 first and checks the range afterwards, so a current level outside 1..3 also yields
// null. Levels count from 1 and the array from 0: level 3 is levels[2]. Level 0 is refused here,
// so a caller that accepts it has to translate it beforehand.
Material::Level* LevelOf(Material& material, std::int32_t level) {
  if (level == 99) level = material.currentLevel;
  if (level < 1 || level > 3) return nullptr;
  return &material.levels[level - 1];
}

// The cast only lets both overloads share one body; the other version writes nothing and the
// result is const again.
const Material::Level* LevelOf(const Material& material, std::int32_t level) {
  return LevelOf(const_cast<Material&>(material), level);
}

// Kinds count from 1, so kSpecularColour (3) picks colours[2]. The null for other kinds is what
// makes the setters ignore them.
ColourValue* ColourOf(Material& material, std::int32_t kind) {
  return kind >= 1 && kind <= 4 ? &material.colours[kind - 1] : nullptr;
}

std::uint32_t ToByte(float value) { return ColourByte(value); }

// Index of the lighting block's mirror of the diffuse alpha and of the
// specular power copy.
constexpr int kDiffuseAlphaMirror = 3;
// Lies just past the third combined colour, which fills slots 12 to 14 only, so combining the
// colours leaves the power in place.
constexpr int kPowerCopy = 15;
// Where the lighting block keeps the combined colours and the light direction.
constexpr int kCombinedColour1 = 0;
constexpr int kCombinedColour2 = 4;
constexpr int kLightDirection = 8;
constexpr int kCombinedColour3 = 12;

}  // namespace

// The result is measured on the source, not on the stored copy, so it still points past the whole
// text when the name was cut to fit.
const char* SetMaterialName(Material& material, const char* text) {
  if (text == nullptr) return nullptr;
  CopyBoundedName(material.name, text);
  return text + std::strlen(text) + 1;
}

void InitMaterialName(Material& material, const char* name) {
  CopyBoundedName(material.name, name);
  // Walks the whole field, not just up to the terminator.
  for (char& c : material.name) c = AsciiToUpper(c);
}

// A table can't be resized in place: a material that has stages must go through n = 0 first. A
// negative n changes nothing and still returns 0.
int AllocMaterialStages(Material& material, std::int32_t n) {
  if (n > 0 && !material.stages.empty()) {
    SetError(kEngineError, "Number of textures stages already set for material %s", material.name);
    return -1;
  }
  if (n > Material::kMaxStages) {
    SetError(kEngineError, "Too many textures stages specified for material %s", material.name);
    return -1;
  }
  if (n > 0) {
    material.stages.assign(static_cast<std::size_t>(n), TextureStage{});
  } else if (n == 0) {
    // Only empties the table; the stages' textures, videos and list entries are let go in
    // ReleaseMaterial, not here.
    material.stages.clear();
  }
  return 0;
}

// The pointer goes straight into the stage vector and dangles once the table is cleared or
// allocated anew.
TextureStage* GetMaterialStage(Material& material, std::int32_t n) {
  if (n < 0 || n >= static_cast<std::int32_t>(material.stages.size())) return nullptr;
  return &material.stages[static_cast<std::size_t>(n)];
}

// An invalid level reads as 0, the same answer as a level that really starts at stage 0.
std::int32_t GetMaterialFirstStage(const Material& material, std::int32_t level) {
  const Material::Level* l = LevelOf(material, level);
  return l != nullptr ? l->firstStage : 0;
}

void SetMaterialFirstStage(Material& material, std::int32_t first, std::int32_t level) {
  if (Material::Level* l = LevelOf(material, level)) l->firstStage = first;
}

std::int32_t GetMaterialStageCount(const Material& material, std::int32_t level) {
  const Material::Level* l = LevelOf(material, level);
  return l != nullptr ? l->stageCount : 0;
}

void SetMaterialStageCount(Material& material, std::int32_t count, std::int32_t level) {
  if (Material::Level* l = LevelOf(material, level)) l->stageCount = count;
}

bool LevelStagesInTable(const Material& material, std::int32_t level) {
  const Material::Level* l = LevelOf(material, level);
  if (l == nullptr || l->stageCount == 0) return true;
  // Summed in 64 bits so that large values can't overflow. First stage 2 with count 3 ends at 5,
  // which fits a table of 5 stages but not one of 4.
  const std::int64_t end = static_cast<std::int64_t>(l->firstStage) + l->stageCount;
  return l->firstStage >= 0 && l->stageCount > 0 && end <= static_cast<std::int64_t>(material.stages.size());
}

const char* GetMaterialShaderName(const Material& material, std::int32_t level) {
  const Material::Level* l = LevelOf(material, level);
  return l != nullptr ? l->shaderName : nullptr;
}

std::uint32_t GetMaterialStateFlags(const Material& material, std::int32_t level) {
  const Material::Level* l = LevelOf(material, level == 0 ? 99 : level);
  return l != nullptr ? l->stateFlags : 0;
}

void SetMaterialStateFlags(Material& material, std::uint32_t word, std::int32_t level) {
  if (level == 0) level = material.currentLevel;
  if (level < 1 || level > 3) return;
  // Lower levels pass their word on to the higher ones, so set level 1 before giving 2 or 3 a word
  // of their own. Level 2 writes levels[1] and levels[2].
  for (std::int32_t l = level; l <= 3; ++l) material.levels[l - 1].stateFlags = word;
}

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; the top byte is ignored
// and the stored alpha stays. 0xFF8000 gives about (1.0, 0.502, 0).
void SetMaterialColor(Material& material, std::int32_t kind, std::uint32_t rgb) {
  ColourValue* colour = ColourOf(material, kind);
  if (colour == nullptr) return;
  colour->r = static_cast<float>((rgb >> 16) & 0xFFu) * kByteScale;
  colour->g = static_cast<float>((rgb >> 8) & 0xFFu) * kByteScale;
  colour->b = static_cast<float>(rgb & 0xFFu) * kByteScale;
}

void SetMaterialColorAlpha(Material& material, std::int32_t kind, std::int32_t alpha) {
  ColourValue* colour = ColourOf(material, kind);
  if (colour == nullptr) return;
  colour->a = static_cast<float>(alpha) * kByteScale;
  // Only the diffuse alpha has a mirror. CombineMaterialColours writes the same slot with the
  // first combined colour's alpha, so the later call wins.
  if (kind == kDiffuseColour) material.lighting[kDiffuseAlphaMirror] = colour->a;
}

void GetMaterialColor(const Material& material, std::int32_t kind, float& r, float& g, float& b) {
  if (kind < 1 || kind > 4) return;
  const ColourValue& colour = material.colours[kind - 1];
  r = colour.r;
  g = colour.g;
  b = colour.b;
}

void GetMaterialColorAlpha(const Material& material, std::int32_t kind, float& alpha) {
  if (kind >= 1 && kind <= 4) alpha = material.colours[kind - 1].a;
}

void GetMaterialColorPacked(const Material& material, std::int32_t kind, std::uint32_t& argb) {
  if (kind < 1 || kind > 4) return;
  const ColourValue& c = material.colours[kind - 1];
  argb = ToByte(c.a) << 24 | ToByte(c.r) << 16 | ToByte(c.g) << 8 | ToByte(c.b);
}

void SetMaterialSpecularPower(Material& material, float power) {
  material.specularPower = power;
  material.lighting[kPowerCopy] = power;
}

// The blended flag is only added here: going back to (2, 1) stores the factors but leaves a flag
// set earlier.
void SetMaterialBlend(Material& material, std::int32_t source, std::int32_t destination) {
  material.sourceBlend = source;
  material.destBlend = destination;
  if ((source != 2 || destination != 1) && (material.flags & Material::kStateC) == 0)
    material.flags |= Material::kBlended;
}

void SetMaterialUserPointer(Material& material, void* pointer, std::int32_t slot) {
  if (slot == 0 || slot == 1) material.userPointers[slot] = pointer;
}

void GetMaterialUserPointer(const Material& material, void*& pointer, std::int32_t slot) {
  if (slot == 0 || slot == 1) pointer = material.userPointers[slot];
}

namespace {

// The stages of the current level that lie in the material's stage table.
struct StageRange {
  std::int32_t first;
  std::int32_t end;
};

// Clamps both ends to the table, so a loop over the range can't index outside it. With 4 stages,
// first 3 and count 5, the end 8 becomes 4 and only stage 3 is visited; a negative count gives an
// empty loop.
StageRange CurrentStages(const Material& material) {
  const std::int64_t size = static_cast<std::int64_t>(material.stages.size());
  const std::int64_t first = GetMaterialFirstStage(material, 99);
  const std::int64_t end = first + GetMaterialStageCount(material, 99);
  return {static_cast<std::int32_t>(std::clamp<std::int64_t>(first, 0, size)),
          static_cast<std::int32_t>(std::clamp<std::int64_t>(end, 0, size))};
}

// Texture names come with the content: one leaving the data folders is refused.
bool SafeTextureName(const Material& material, const char* name) {
  // An empty name refers to no file, so stages without a texture name pass.
  if (name[0] == '\0' || IsSafeContentName(name)) return true;
  TRACE(1, "Material %s: texture %s lies outside the data folders", material.name, name);
  return false;
}

}  // namespace

int SetMaterialStageTexture(Material& material, std::int32_t stageOffset, const char* name) {
  // The offset counts from the current level's first stage: first stage 2 and offset 1 address
  // stages[3].
  const std::int64_t at = static_cast<std::int64_t>(GetMaterialFirstStage(material, 99)) + stageOffset;
  if (at < 0 || at >= static_cast<std::int64_t>(material.stages.size()) || name == nullptr) return -1;
  TextureStage& stage = material.stages[static_cast<std::size_t>(at)];
  if (!SafeTextureName(material, name)) return -1;
  // The old name, array and surface are kept aside because the loader overwrites them in the
  // stage, and a failed load has to put them back.
  char oldName[TextureStage::kNameSize];
  CopyBoundedName(oldName, stage.textureName);
  Texture* oldTextures = stage.textures;
  Surface* oldSurface = stage.surface;
  CopyBoundedName(stage.textureName, name);
  stage.textures = nullptr;
  if (LoadStageTexture(stage, material.name, material.textTag, material.specularPower, false) != 0) {
    CopyBoundedName(stage.textureName, oldName);
    stage.textures = oldTextures;
    stage.surface = oldSurface;
    return -1;
  }
  // Dropped only after the new load took its use. If both names lead to the same shared array, its
  // count goes from 1 to 2 and back to 1 instead of reaching zero and freeing the array in
  // between.
  DropTextureArray(oldTextures);
  return 0;
}

int LoadMaterialTextures(Material& material) {
  constexpr std::uint32_t kWanted = Material::kListed | Material::kTexturesNotLoaded;
  // Both flags must be set; otherwise the call succeeds without doing anything, which makes
  // repeated calls cheap.
  if ((material.flags & kWanted) != kWanted) return 0;
  const StageRange range = CurrentStages(material);
  for (std::int32_t i = range.first; i < range.end; ++i) {
    TextureStage& stage = material.stages[static_cast<std::size_t>(i)];
    if (!SafeTextureName(material, stage.textureName)) return -1;
    // Set before loading because the loader copies this flag onto a newly made texture array.
    stage.flags |= TextureStage::kLoaded;
    // A stage given its texture by name before the first binding keeps it.
    if (stage.textures == nullptr &&
        LoadStageTexture(stage, material.name, material.textTag, material.specularPower, true) != 0)
      return -1;
    material.flags &= ~Material::kTexturesNotLoaded;
  }
  // Covers an empty range, where the loop body never ran.
  material.flags &= ~Material::kTexturesNotLoaded;
  return 0;
}

void LetGoOfRenderSource(ReflectionMapper& source) {
  if (--source.useCount <= 0) source.flags &= ~ReflectionMapper::kActive;
}

void SetMaterialRenderSource(Material& material, ReflectionMapper* source) {
  material.renderSource = source;
  if (source == nullptr) return;
  // A mapper draws while some material takes its texture.
  ++source->useCount;
  source->flags |= ReflectionMapper::kActive;
  // Stops at the first stage that samples the mapper and has a texture; later ones keep their kind
  // and contents.
  for (TextureStage& stage : material.stages) {
    if ((stage.flags & TextureStage::kSamplesRenderSource) == 0 || stage.textures == nullptr) continue;
    if (source->surface == nullptr) return;
    // The stage kind changes along with its source: 11 becomes 13 and 1 becomes 16, other kinds
    // stay.
    if (stage.kind == 11) {
      stage.kind = 13;
    } else if (stage.kind == 1) {
      stage.kind = 16;
    }
    CurrentGraphicsDevice().CopySurfaceLevels(source->surface, static_cast<std::int32_t>(Surface::kSystemTexture),
                                              stage.textures, static_cast<std::int32_t>(Surface::kSystemTexture), 0);
    return;
  }
}

// Fills slots 0 to 3, 4 to 7 and 12 to 14 of the lighting block, then marks it as combined. The
// light direction in 8 to 10 isn't touched.
void CombineMaterialColours(Material& material, const Scene* scene, const Light* light) {
  ColourValue colour;
  CombineMaterialColour1(scene, light, &material, colour);
  const float first[4] = {colour.r, colour.g, colour.b, colour.a};
  std::copy(first, first + 4, material.lighting + kCombinedColour1);
  CombineMaterialColour2(scene, light, &material, colour);
  const float second[4] = {colour.r, colour.g, colour.b, colour.a};
  std::copy(second, second + 4, material.lighting + kCombinedColour2);
  CombineMaterialColour3(scene, light, &material, colour);
  const float third[3] = {colour.r, colour.g, colour.b};
  std::copy(third, third + 3, material.lighting + kCombinedColour3);
  material.lightingCombined = true;
}

float* ComputeMaterialLightDirection(Material& material, const Vector3& lightDirection, bool toObjectFrame,
                                     const Matrix4& matrix) {
  Vector3 direction{-lightDirection.x, -lightDirection.y, -lightDirection.z};
  if (toObjectFrame) {
    // A separate result keeps the transform from writing to the vector it is still reading.
    Vector3 turned;
    Matrix4::TransformNormal(direction, turned, matrix);
    direction = turned;
  }
  material.lighting[kLightDirection] = direction.x;
  material.lighting[kLightDirection + 1] = direction.y;
  material.lighting[kLightDirection + 2] = direction.z;
  // Returns the start of the whole block; the direction begins at index 8. A light pointing along
  // (0, -1, 0) is stored as (0, 1, 0) when no matrix is applied.
  return material.lighting;
}

void AddMaterialPassUse(Material& material, std::int32_t pass) {
  if (pass < 0 || pass >= Material::kPassCount) return;
  ++material.useCount;
  Material::PassUse& use = material.passUse[pass];
  ++use.count;
  // The list holds one entry more than the uses, so a second use makes it 3 long. Assigning also
  // zeroes what it held before.
  use.drawList.assign(static_cast<std::size_t>(use.count) + 1, 0);
}

// Lowers the pass count only, down to zero at the least; the material's own useCount stays as it
// was.
void RemoveMaterialPassUse(Material& material, std::int32_t pass) {
  if (pass < 0 || pass >= Material::kPassCount) return;
  Material::PassUse& use = material.passUse[pass];
  if (use.count > 0) --use.count;
  if (use.count == 0) {
    use.drawList.clear();
  } else {
    use.drawList.assign(static_cast<std::size_t>(use.count) + 1, 0);
  }
}

void ReleaseMaterial(Material& material) {
  for (Material::PassUse& use : material.passUse) use.drawList.clear();
  MaterialLibrary& global = GlobalMaterialLibrary();
  for (TextureStage& stage : material.stages) {
    ReleaseStageVideo(stage);
    // The global list is given this stage's address, so the entry must go before the table is
    // cleared below.
    RemoveAnimatedStage(global, &stage);
    ReleaseStageTextures(stage, false);
  }
  material.stages.clear();
  if (material.renderSource != nullptr) LetGoOfRenderSource(*material.renderSource);
  // Cleared so that a second release can't take another use off the mapper.
  material.renderSource = nullptr;
}
