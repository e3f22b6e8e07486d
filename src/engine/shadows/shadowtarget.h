#pragma once
// Square or rectangular render-target textures for shadow maps: a texture
// stage whose only frame is a listed render target, cleared to colour 0.
#include <cstdint>

struct TextureStage;

// Makes the stage's frame a render target of the size; when the device
// cannot make it, render-target copies are freed and it is tried once more.
// 0; -1 (the stage keeps no frame; nothing reported).
int MakeRenderTargetStage(TextureStage& stage, const char* name, std::int32_t width, std::int32_t height,
                          std::int32_t format);
// Lets go of the stage's frame (the last user frees it) and deletes the stage.
void FreeRenderTargetStage(TextureStage* stage);
