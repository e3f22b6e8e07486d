/*
 * Keeps lists of heap-allocated materials, filled from the binary material section of a file or
 * made on demand. Reading goes from section to material to stage, each step copying fixed-size
 * records into engine structures and checking them; the first fault stops the section and is
 * passed up as text to be traced once. A material read from a file is listed only after it has
 * been read whole. Use counts then decide when a listed material is released and freed.
 */
#include "engine/materials/materiallibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <strings.h>

#include "engine/boundedname.h"
#include "engine/colourbyte.h"
#include "engine/instances/instanceops.h"
#include "engine/materials/materialops.h"
#include "engine/materials/texturestageops.h"
#include "engine/meshes/kvmformat.h"
#include "foundation/base/trace.h"
#include "foundation/engine/enginefile.h"
#include "foundation/text/lasterror.h"

MaterialLibrary::MaterialLibrary() { ClearError(); }

MaterialLibrary::~MaterialLibrary() {
  for (Material* material : materials) delete material;
}

MaterialLibrary& GlobalMaterialLibrary() {
  static MaterialLibrary global;
  return global;
}

namespace {

// Reads raw bytes into the value, so T has to match the file's layout; a short read counts as
// failure.
template <typename T>
bool ReadValue(EngineFileData& file, T& value) {
  return file.Read(&value, sizeof(T)) == static_cast<std::int32_t>(sizeof(T));
}

std::int32_t BytesLeft(const EngineFileData& file) { return file.size - file.position; }

bool Finite(const float* values, int n) {
  return std::all_of(values, values + n, [](float v) { return std::isfinite(v); });
}

// The frames-per-second rate as a period; a rate that is not a positive
// number gives period 0.
float PeriodOf(float rate, const char* material) {
  if (std::isfinite(rate) && rate > 0.0f) return 1.0f / rate;
  TRACE(1, "Material %s: stage frame rate %g is not a positive number; the stage does not advance", material,
        static_cast<double>(rate));
  return 0.0f;
}

// Reads one stage in file order: the head, then a frame table with mode and rate for more than one
// frame, or mode and rate alone for a video-fed stage, then the tail. The optional parts shift
// where the tail begins, so these branches have to follow the file format exactly. On failure the
// stage stays partly filled.
bool ReadStage(EngineFileData& file, Material& material, TextureStage& stage, std::string& fault) {
  kvm::StageHeadRecord head;
  if (!ReadValue(file, head)) return (fault = "stage cut short", false);
  if (std::memchr(head.textureName, 0, sizeof head.textureName) == nullptr)
    return (fault = "texture name not terminated", false);
  CopyBoundedName(stage.textureName, head.textureName);
  stage.flags = head.flags;
  stage.mipRequest = head.mipRequest;
  stage.frameCount = head.frameCount;
  float rate = 0.0f;
  if (head.frameCount > 1) {
    std::int32_t n = 0;
    if (!ReadValue(file, n)) return (fault = "frame table count cut short", false);
    // Dividing the bytes left avoids overflow in n * 4 and bounds the resize below: with 40 bytes
    // left, at most 10 entries pass.
    if (n < 0 || n > BytesLeft(file) / 4) return (fault = "frame table beyond the file", false);
    stage.frameTable.resize(static_cast<std::size_t>(n));
    for (std::int32_t& frame : stage.frameTable)
      if (!ReadValue(file, frame)) return (fault = "frame table cut short", false);
    stage.frameTableCount = n;
    if (!ReadValue(file, stage.animMode) || !ReadValue(file, rate)) return (fault = "animation cut short", false);
    stage.framePeriod = PeriodOf(rate, material.name);
  } else if ((head.flags & TextureStage::kVideoFed) != 0) {
    if (!ReadValue(file, stage.animMode) || !ReadValue(file, rate)) return (fault = "animation cut short", false);
    stage.framePeriod = PeriodOf(rate, material.name);
  }
  kvm::StageTailRecord tail;
  if (!ReadValue(file, tail)) return (fault = "stage cut short", false);
  if (!std::isfinite(tail.factor) || !std::isfinite(tail.parameterD)) return (fault = "non-finite stage value", false);
  stage.kind = tail.kind;
  stage.blendMode = tail.blendMode;
  stage.factor = tail.factor;
  const std::uint32_t grey = ColourByte(tail.factor);
  // Repeats the byte in all four channels: 0x80 becomes 0x80808080.
  stage.factorColour = grey * 0x01010101u;
  stage.parameterA = tail.parameterA;
  stage.parameterB = tail.parameterB;
  stage.colorKey = tail.colorKey;
  stage.alphaReference = tail.alphaReference;
  stage.parameterC = tail.parameterC;
  stage.parameterD = tail.parameterD == 0.0f ? 1.0f : tail.parameterD;
  SetStageMipRequest(stage, stage.flags & (TextureStage::kHintA | TextureStage::kHintB), stage.mipRequest);
  SetStageBlendPresets(stage);
  if ((stage.flags & TextureStage::kPerText) != 0) material.flags |= Material::kPerText;
  // The file's bit is translated into the engine's flag; a stage whose flags already hold the
  // engine's bit takes the same path below.
  if ((head.flags & kvm::kStageFileSamplesRenderSource) != 0) stage.flags |= TextureStage::kSamplesRenderSource;
  if ((stage.flags & TextureStage::kSamplesRenderSource) != 0) {
    // The name is later read up to its zero byte, so one has to lie within the field.
    if (std::memchr(tail.renderSource, 0, sizeof tail.renderSource) == nullptr)
      return (fault = "render source name not terminated", false);
    material.flags |= Material::kSamplesRenderSource;
    // The first stage naming a mapper names the material's render source.
    if (material.renderSourceName.empty()) material.renderSourceName = tail.renderSource;
  }
  return true;
}

// Reads one material record and then the stages that follow it. Flags found in the stages are
// folded into the material's, so the text tag comes last: it needs both the name and the per-text
// flag that a stage may have set. On false the caller has to discard the partly filled material.
bool ReadMaterial(EngineFileData& file, MaterialLibrary& library, Material& material, std::string& fault) {
  kvm::MaterialRecord record;
  if (!ReadValue(file, record)) return (fault = "material record cut short", false);
  if (std::memchr(record.name, 0, sizeof record.name) == nullptr) return (fault = "material name not terminated", false);
  if (!Finite(record.diffuse, 4) || !Finite(record.ambient, 4) || !Finite(record.specular, 4) ||
      !Finite(record.emissive, 4) || !std::isfinite(record.specularPower))
    return (fault = "non-finite material colour or power", false);
  CopyBoundedName(material.name, record.name);
  material.flags = record.flags;
  const float* colours[4] = {record.diffuse, record.ambient, record.specular, record.emissive};
  for (int k = 0; k < 4; ++k)
    material.colours[k] = {colours[k][0], colours[k][1], colours[k][2], colours[k][3]};
  material.sourceBlend = record.sourceBlend;
  material.destBlend = record.destBlend;
  SetMaterialSpecularPower(material, record.specularPower);
  for (int l = 0; l < 3; ++l) {
    Material::Level& level = material.levels[l];
    const kvm::MaterialLevelRecord& disk = record.levels[l];
    if (std::memchr(disk.shaderName, 0, sizeof disk.shaderName) == nullptr)
      return (fault = "shader name not terminated", false);
    level.firstStage = disk.firstStage;
    level.stageCount = disk.stageCount;
    CopyBoundedName(level.shaderName, disk.shaderName);
    std::memcpy(level.stagePasses, disk.stagePasses, sizeof level.stagePasses);
  }
  std::memcpy(material.deviceParams, record.deviceParams, sizeof material.deviceParams);
  material.flags |= Material::kTexturesNotLoaded;
  if (record.stageCount < 0 || record.stageCount > Material::kMaxStages)
    return (fault = "stage count outside 0..16", false);
  if (record.stageCount > 0) {
    if (AllocMaterialStages(material, record.stageCount) != 0) return (fault = "stages not allocated", false);
    for (TextureStage& stage : material.stages)
      if (!ReadStage(file, material, stage, fault)) return false;
  }
  for (std::int32_t l = 1; l <= 3; ++l) {
    if (!LevelStagesInTable(material, l)) {
      const Material::Level& level = material.levels[l - 1];
      // The last stage is worked out in 64 bits so that extreme values cannot overflow in the
      // message; first stage 2 with count 3 reads as stages 2 to 4.
      fault = "level " + std::to_string(l) + " uses stages " + std::to_string(level.firstStage) + " to " +
              std::to_string(static_cast<std::int64_t>(level.firstStage) + level.stageCount - 1) + " of " +
              std::to_string(material.stages.size()) + " stages";
      return false;
    }
  }
  if ((material.flags & Material::kPerText) != 0) MakeMaterialTextTag(library, material);
  return true;
}

// An empty fault means success, so a bad count fills it and the loop never starts. The count is
// bounded by how many bare records fit in the bytes left, an upper limit because stages take room
// too.
int ReadSection(MaterialLibrary& library, EngineFileData& file, const char* path) {
  std::int32_t count = 0;
  std::string fault;
  if (!ReadValue(file, count)) {
    fault = "material count cut short";
  } else if (count < 0 || count > BytesLeft(file) / static_cast<std::int32_t>(sizeof(kvm::MaterialRecord))) {
    fault = "material count " + std::to_string(count) + " beyond the bytes left";
  }
  for (std::int32_t i = 0; fault.empty() && i < count; ++i) {
    auto material = std::make_unique<Material>();
    if (!ReadMaterial(file, library, *material, fault)) {
      fault += " (material " + std::to_string(i) + ")";
      break;
    }
    // The first material of a name wins, including one added earlier from this section. A
    // duplicate still has to be read through, because its stages lie before the next record.
    if (FindLibraryMaterialByName(library, *material) != nullptr) {
      ReleaseMaterial(*material);
      continue;
    }
    material->flags |= Material::kListed;
    AddLibraryMaterial(library, material.release(), true);
  }
  if (fault.empty()) return 0;
  TRACE(1, "Material library of %s: %s", path != nullptr ? path : "(memory)", fault.c_str());
  return -1;
}

// Per-text materials compare by name without their four-character tag.
// Names compare without regard to case: mesh files may store them in either.
bool NameMatches(const Material& material, const std::string& wanted) {
  // A nine-character per-text name, five characters and a tag, is compared on its first five; one
  // shorter than four has no room for a tag and matches nothing.
  std::size_t length = std::strlen(material.name);
  if ((material.flags & Material::kPerText) != 0) {
    if (length < 4) return false;
    length -= 4;
  }
  return wanted.size() == length && strncasecmp(wanted.c_str(), material.name, length) == 0;
}

}  // namespace

int ReadMaterialLibrary(MaterialLibrary& library, const char* path, EngineFileData* file) {
  if (file != nullptr) return ReadSection(library, *file, path);
  std::unique_ptr<EngineFileData> opened = OpenEngineFile(path);
  if (!opened) {
    SetError(kEngineError, "Error locating mesh / mat file %s", path != nullptr ? path : "");
    return -1;
  }
  opened->Seek(static_cast<std::int32_t>(kvm::kHeaderSize), EngineFileData::kFromStart);
  return ReadSection(library, *opened, path);
}

void ClearMaterialLibrary(MaterialLibrary& library, bool destroyMaterials) {
  for (Material* material : library.materials) {
    if (destroyMaterials) ReleaseMaterial(*material);
    delete material;
  }
  library.materials.clear();
  // These pointers may lead into the materials just freed, so they must not outlive them.
  library.animatedStages.clear();
}

Material* GetLibraryMaterial(const MaterialLibrary& library, std::int32_t n) {
  // Only the low 16 bits count: 65537 gives entry 1, and -1 becomes 65535, which is null unless
  // the list is that long.
  const std::size_t index = static_cast<std::uint32_t>(n) & 0xFFFFu;
  return index < library.materials.size() ? library.materials[index] : nullptr;
}

Material* FindLibraryMaterialByName(const MaterialLibrary& library, const Material& material) {
  for (Material* candidate : library.materials)
    if (std::strcmp(candidate->name, material.name) == 0) return candidate;
  return nullptr;
}

Material* FindMaterial(const MaterialLibrary& library, const char* name, const Instance* instance, bool recurse) {
  std::string wanted = name != nullptr ? name : "";
  for (char& c : wanted) c = AsciiToUpper(c);
  for (Material* material : library.materials) {
    if (!NameMatches(*material, wanted)) continue;
    // A name match that the instance does not use is passed over, so a later material of the same
    // name can still be found.
    if (instance != nullptr && !InstanceUsesMaterial(*instance, material, recurse)) continue;
    return material;
  }
  return nullptr;
}

void AddLibraryMaterial(MaterialLibrary& library, Material* material, bool /*owned*/) {
  if (material != nullptr) library.materials.push_back(material);
}

// A material that is not listed is left alone even with destroy set. Destroying only deletes, so a
// caller that needs ReleaseMaterial has to call it first.
void RemoveLibraryMaterial(MaterialLibrary& library, Material* material, bool destroy) {
  auto it = std::find(library.materials.begin(), library.materials.end(), material);
  if (it == library.materials.end()) return;
  library.materials.erase(it);
  if (destroy) delete material;
}

void AddAnimatedStage(MaterialLibrary& library, TextureStage* stage) {
  if (std::find(library.animatedStages.begin(), library.animatedStages.end(), stage) == library.animatedStages.end())
    library.animatedStages.push_back(stage);
}

void RemoveAnimatedStage(MaterialLibrary& library, TextureStage* stage) {
  std::erase(library.animatedStages, stage);
}

int FindOrMakeMaterial(MaterialLibrary& library, const char* name, Material** out, std::uint32_t materialFlags,
                       std::uint32_t stageFlags, const char* textureName) {
  Material* material = FindMaterial(library, name);
  // An existing match is returned as it is, without the given flags or texture; a per-text request
  // makes its own material even when the name matches.
  if (material == nullptr || (stageFlags & TextureStage::kPerText) != 0) {
    material = new Material;
    InitMaterialName(*material, name);
    AllocMaterialStages(*material, 1);
    SetMaterialFirstStage(*material, 0, 99);
    SetMaterialStageCount(*material, 1, 99);
    TextureStage& stage = material->stages[0];
    if (textureName != nullptr && *textureName != '\0') {
      SetStageTexture(stage, textureName, 0);
      stage.kind = 1;
      stage.frameCount = 1;
    } else {
      stage.kind = 99;
    }
    stage.blendMode = 3;
    stage.flags |= stageFlags;
    material->flags |= materialFlags | Material::kListed | Material::kTexturesNotLoaded;
    AddLibraryMaterial(library, material, true);
  }
  if (out != nullptr) *out = material;
  return 0;
}

void ReleaseLibraryMaterial(MaterialLibrary& library, Material* material, bool force) {
  if (material == nullptr ||
      std::find(library.materials.begin(), library.materials.end(), material) == library.materials.end())
    return;
  // Once past the texture check, a plain call with three uses leaves two and returns, while force
  // sets the count to one so that the decrement reaches zero. A count already at zero is not
  // lowered and goes on to be freed.
  if (force) material->useCount = 1;
  if ((material->flags & Material::kTexturesNotLoaded) != 0) return;
  if (material->useCount > 0 && --material->useCount > 0) return;
  material->flags |= Material::kListed | Material::kTexturesNotLoaded;
  // The release needs the material alive, so it comes before the removal that deletes it.
  ReleaseMaterial(*material);
  RemoveLibraryMaterial(library, material, true);
}

void PurgeUnusedMaterials(MaterialLibrary& library) {
  // Survivors are gathered in a second list in their old order, so nothing is erased from the
  // vector being walked.
  std::vector<Material*> kept;
  for (Material* material : library.materials) {
    if (material->useCount > 0) {
      kept.push_back(material);
    } else {
      ReleaseMaterial(*material);
      delete material;
    }
  }
  library.materials = std::move(kept);
}

void MakeMaterialTextTag(MaterialLibrary& library, Material& material) {
  // The generator is seeded afresh from the running count, so a tag depends on how many this
  // library made before it.
  library.tagGenerator.Seed(++library.tagCount);
  std::uint32_t r = static_cast<std::uint32_t>(library.tagGenerator.Next());
  // Bits 0 to 14 are also laid over bits 17 to 31, which feed the third and fourth characters.
  r |= r << 17;
  // The remainder keeps each character within 48 to 125: a byte of 200 gives 44 + 48 = 92.
  for (int i = 0; i < 4; ++i) material.textTag[i] = static_cast<char>(((r >> (8 * i)) & 0xFFu) % 78 + 48);
  material.textTag[4] = '\0';
  const std::size_t length = std::strlen(material.name);
  const std::size_t room = sizeof material.name - 1;
  // A long name gives up its end to the tag. If the field held 16 bytes, room would be 15 and a
  // 13-character name would get its tag at 11, with the copied zero in the last byte.
  const std::size_t at = std::min(length, room - 4);
  std::memcpy(material.name + at, material.textTag, 5);
}
