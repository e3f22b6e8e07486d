#pragma once
// Setting up one texture stage: its texture name, mip request and blend presets.
#include <cstdint>

#include "foundation/engine/texturestage.h"

// Copies a non-null name (at most 63 characters) and ORs bits into the flags. 0.
int SetStageTexture(TextureStage& stage, const char* name, std::uint32_t bits);
// Hint 8: flag 0x8 (not 0x4), levels (-1 when levels <= 0); hint 4: flag 0x4
// (not 0x8), levels; any other hint: neither flag, one level.
void SetStageMipRequest(TextureStage& stage, std::uint32_t hint, std::int32_t levels);
// The colour and alpha presets of the stage's state block by kind and blend mode.
void SetStageBlendPresets(TextureStage& stage);
