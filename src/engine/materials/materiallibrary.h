#pragma once
// Material libraries: the materials a mesh file brings (a local library, in
// the file's order) and the engine-wide global library that every bound
// section's material lives in, shared by name and counted by use.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/randgenerator.h"
#include "foundation/engine/scenerecords.h"

class EngineFileData;
struct Instance;

struct MaterialLibrary {
  // Clears the last error.
  MaterialLibrary();
  // Frees the materials still listed (without releasing their textures).
  ~MaterialLibrary();
  MaterialLibrary(const MaterialLibrary&) = delete;
  MaterialLibrary& operator=(const MaterialLibrary&) = delete;

  std::uint32_t flags = 0;
  std::uint32_t words[8] = {};
  std::vector<Material*> materials;  // owned
  // Animated stages (the global library's list of the engine's animated stages).
  std::vector<TextureStage*> animatedStages;
  // Draws the text tags of this library's per-text materials.
  RandGenerator tagGenerator;
  std::uint32_t tagCount = 0;
};

// The engine-wide library.
MaterialLibrary& GlobalMaterialLibrary();

// Reads a material library section at the file's position into the library;
// with no file, opens the path (a library file: its 16-byte header skipped).
// 0; -1 with "Error locating mesh / mat file %s" when the path cannot be
// opened, or with a trace line naming the fault when the section is cut or
// breaks a bound (count beyond the bytes left, more than 16 stages, a frame
// table beyond the bytes left); the library keeps the materials read before.
int ReadMaterialLibrary(MaterialLibrary& library, const char* path, EngineFileData* file);
// Removes every material (released first with destroyMaterials, and freed)
// and empties the animated-stage list.
void ClearMaterialLibrary(MaterialLibrary& library, bool destroyMaterials);
// Entry n (low 16 bits) of the list; null beyond its end.
Material* GetLibraryMaterial(const MaterialLibrary& library, std::int32_t n);
// The first material whose name equals the given material's (exact).
Material* FindLibraryMaterialByName(const MaterialLibrary& library, const Material& material);
// The first material named name (upper-cased a-z; a per-text material
// matches without its four-character tag) and, with an instance, used by it
// (its children too with recurse); null when none.
Material* FindMaterial(const MaterialLibrary& library, const char* name, const Instance* instance = nullptr,
                       bool recurse = false);
void AddLibraryMaterial(MaterialLibrary& library, Material* material, bool owned);
// Takes the material out of the list; with destroy it is freed.
void RemoveLibraryMaterial(MaterialLibrary& library, Material* material, bool destroy);
void AddAnimatedStage(MaterialLibrary& library, TextureStage* stage);
void RemoveAnimatedStage(MaterialLibrary& library, TextureStage* stage);
// Finds the material or (none, or stageFlags with the per-text bit) makes one
// with one stage (the texture when given). 0; *out (when given) the material.
int FindOrMakeMaterial(MaterialLibrary& library, const char* name, Material** out, std::uint32_t materialFlags,
                       std::uint32_t stageFlags, const char* textureName);
// Drops one use of a listed material (force: its last); at no uses left the
// material is released, removed and freed. Materials whose textures never
// loaded are left alone.
void ReleaseLibraryMaterial(MaterialLibrary& library, Material* material, bool force);
// The four-character tag of a per-text material: four printable characters
// ('0' to '}') from the library's own generator.
void MakeMaterialTextTag(MaterialLibrary& library, Material& material);
// Frees every listed material that no section uses (a scene's unload).
void PurgeUnusedMaterials(MaterialLibrary& library);
