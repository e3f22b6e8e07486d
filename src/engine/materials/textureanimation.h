#pragma once
// The clock of the animated texture stages and the per-section frame
// counters that follow it, with the operations that stop, hold or set an
// instance's frames.
#include <cstdint>

struct Instance;
struct Material;
struct MaterialLibrary;
struct MeshSection;

// Once a frame over the library's animated stages: a stage whose time has
// reached its frame period marks a frame change as due and keeps the
// remainder; any other gathers the step. A stage with no period never
// advances.
void AdvanceTextureAnimations(MaterialLibrary& library, float step);
// Steps the section's frame counter by its first animated stage with a
// frame change due (loop, once, ping-pong, once then hide the instance).
void AnimateSectionTextures(MeshSection& section);

// Sets `frame` on every section of the instance drawn with the material
// (null: any) whose stage at that offset, at the current level, animates,
// provided the frame is inside that stage's table.
void SetTextureAnimFrame(Instance& instance, std::int32_t frame, const Material* material, std::int32_t stageOffset);
// Stops those sections' animation: the first texture shows.
void SetInstanceStageFrame(Instance& instance, const Material* material, std::int32_t stageOffset);
// Holds the sections of the material (all: null) for the program to set
// their frames, or lets them run again; either way the counter goes back to
// the stage's start frame.
void SetInstanceStageOverride(Instance& instance, const Material* material, std::int32_t stageOffset);
void ClearInstanceStageOverride(Instance& instance, const Material* material, std::int32_t stageOffset);
