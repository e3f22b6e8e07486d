#pragma once
// Replacing the textures of a named material of the loaded scene (team
// liveries, sponsor boards), through the scene engine.
#include <cstdint>

struct Scene;
struct Material;
using SceneMaterial = Material;
struct MaterialLibrary;

// Global material library, available once a scene exists (passed in or held
// by the video manager); null without one.
MaterialLibrary* MaterialLibraryFor(const Scene* scene);

// Puts the first of tex0, tex1, tex2 (each when given) that loads into the
// stage of the named material; its number (0, 1 or 2), or -1 when the
// material does not exist (silently) or none loads (traced).
int AdjustMaterialTextures(const char* materialName, std::int32_t stage, const char* tex0, const char* tex1,
                           const char* tex2, bool renameMaterial, const Scene* scene);

// Sets the stage's texture to the file (looked up in the file's own folder
// and the scene's lists only). renameMaterial also renames the material to
// the file's bare stem in capitals. Returns 0 on a swap; 1 otherwise, with
// the old texture kept.
int ReplaceMaterialTexture(SceneMaterial* material, std::int32_t stage, const char* textureFile, bool renameMaterial);
