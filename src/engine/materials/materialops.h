#pragma once
// Operations on one material: names, stages, levels, colours, blending, use
// counts and release. Levels are 1..3, 99 (or 0 where noted) the current one.
#include <cstdint>

#include "foundation/engine/scenerecords.h"
#include "foundation/math/matrix4.h"
#include "foundation/math/vector3.h"

// Colour kinds.
inline constexpr std::int32_t kDiffuseColour = 1;
inline constexpr std::int32_t kAmbientColour = 2;
inline constexpr std::int32_t kSpecularColour = 3;
inline constexpr std::int32_t kEmissiveColour = 4;

// Copies the text up to its zero (at most 63 characters kept); the position
// just after that zero in the source.
const char* SetMaterialName(Material& material, const char* text);
// Copies the name in upper case.
void InitMaterialName(Material& material, const char* name);
// n stages (constructed), or none for n = 0. 0; -1 with "Number of textures
// stages already set for material %s" or "Too many textures stages specified
// for material %s" (nothing allocated).
int AllocMaterialStages(Material& material, std::int32_t n);
TextureStage* GetMaterialStage(Material& material, std::int32_t n);

std::int32_t GetMaterialFirstStage(const Material& material, std::int32_t level);
void SetMaterialFirstStage(Material& material, std::int32_t first, std::int32_t level);
std::int32_t GetMaterialStageCount(const Material& material, std::int32_t level);
void SetMaterialStageCount(Material& material, std::int32_t count, std::int32_t level);
// True when the level's stages (first stage, stage count) all lie in the
// material's stage table; a level with no stages always does.
bool LevelStagesInTable(const Material& material, std::int32_t level);
// The level's shader name; null for a level outside 1..3 and 99.
const char* GetMaterialShaderName(const Material& material, std::int32_t level);
// Level 0 is the current level; setting level 1 also sets 2 and 3, level 2 also 3.
std::uint32_t GetMaterialStateFlags(const Material& material, std::int32_t level);
void SetMaterialStateFlags(Material& material, std::uint32_t word, std::int32_t level);

// Kinds 1..4; other kinds do nothing (getters leave the outputs alone).
void SetMaterialColor(Material& material, std::int32_t kind, std::uint32_t rgb);
void SetMaterialColorAlpha(Material& material, std::int32_t kind, std::int32_t alpha);
void GetMaterialColor(const Material& material, std::int32_t kind, float& r, float& g, float& b);
void GetMaterialColorAlpha(const Material& material, std::int32_t kind, float& alpha);
// 0xAARRGGBB, each channel trunc(value x 255).
void GetMaterialColorPacked(const Material& material, std::int32_t kind, std::uint32_t& argb);
void SetMaterialSpecularPower(Material& material, float power);
// Stores both factors; unless they are (2, 1) or the material has 0x40000,
// the material becomes blended (0x20).
void SetMaterialBlend(Material& material, std::int32_t source, std::int32_t destination);
void SetMaterialUserPointer(Material& material, void* pointer, std::int32_t slot);
void GetMaterialUserPointer(const Material& material, void*& pointer, std::int32_t slot);

// Loads the named texture into the stage at the current level's first stage
// + offset; the stage's old textures lose a user. 0; -1 (the old name and
// textures kept) when the stage does not exist, the name leaves the data
// folders or the texture does not load.
int SetMaterialStageTexture(Material& material, std::int32_t stageOffset, const char* name);
// Loads the textures of a listed material whose textures are not loaded yet
// (0x1 and 0x2): each stage of its current level, with the material's name,
// text tag and specular power; clears 0x2. 0; -1 at the first stage that
// fails (the rest stay without textures).
int LoadMaterialTextures(Material& material);
// The reflection mapper whose surface the render-source stages sample (one
// more use of it); its surface is copied into the first such stage that has
// a texture.
void SetMaterialRenderSource(Material& material, ReflectionMapper* source);
// One material fewer takes the mapper's texture; with none left it rests.
void LetGoOfRenderSource(ReflectionMapper& source);
// The lighting block's three combined colours for the light (null: none).
void CombineMaterialColours(Material& material, const Scene* scene, const Light* light);
// The lighting block's light direction: the light's direction reversed and,
// with toObjectFrame, turned by the matrix's rotation. The lighting block.
float* ComputeMaterialLightDirection(Material& material, const Vector3& lightDirection, bool toObjectFrame,
                                     const Matrix4& matrix);

// The use of the material in a draw pass (0..7): Add counts one more use of
// the material and of the pass; Remove one less of the pass.
void AddMaterialPassUse(Material& material, std::int32_t pass);
void RemoveMaterialPassUse(Material& material, std::int32_t pass);
// Frees the pass records and the stages (closing their videos, taking them
// off the global animated-stage list, releasing their textures) and lets go
// of the render source.
void ReleaseMaterial(Material& material);
