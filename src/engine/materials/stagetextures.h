#pragma once
// The textures of a texture stage: loading them by the stage's kind (image
// files, numbered frames, per-text copies, generated lookups, a video),
// sharing them by name through the engine's texture list, releasing them,
// and the texture a stage samples for a mesh section.
#include <cstdint>

#include "foundation/engine/texturestage.h"

struct Material;
struct MeshSection;
struct Surface;
struct Texture;

// Most frames a stage may load; a stage asking for more fails to load.
inline constexpr std::int32_t kMaxStageFrames = 256;

// Loads the stage's textures (shares them when already listed). A per-text
// stage (0x100) names its textures after the text. A non-finite specPower
// counts as 1.0. 0; -1 with the loader's message (and, with reportErrors,
// the engine's error callback); the stage then has no textures.
int LoadStageTexture(TextureStage& stage, const char* materialName, const char* text, float specPower,
                     bool reportErrors);
// Lets go of the stage's textures (the last user frees every frame) and,
// unless keepFrameTable, of its frame table.
void ReleaseStageTextures(TextureStage& stage, bool keepFrameTable);
// One user fewer of a listed texture array; the last frees every frame.
void DropTextureArray(Texture* first);
// The frame table's length and, with a buffer, its entries.
void GetStageFrameTable(const TextureStage& stage, std::int32_t* buffer, std::int32_t* count);
// Frame n (a video stage: its current frame); null outside the frames.
Texture* GetTextureSurface(TextureStage& stage, std::int32_t n);
// The texture the stage samples for the section: the section's frame of an
// animated stage, a video's current frame, the material's render source, or
// the first texture. Frame numbers outside the stage's frames give texture 0.
Surface* GetStageTextureSurface(Material& material, const MeshSection& section, TextureStage& stage);
