#pragma once
// Visibility groups: the engine's load and draw masks, making groups from
// the scene file's GROUP blocks, resolving their names after the load,
// looking them up and taking them apart.
#include <cstdint>

#include "engine/groups/scenegroup.h"

// Set (on non-zero in its low byte) or clear bits of the mask an INSTANCE
// block's VISGROUPS must fit to be read, or of the mask an instance's
// visibility bits must fit to be drawn.
void SetGlobalLoadMask(std::uint32_t bits, std::int32_t on);
void SetGlobalDrawFlag(std::uint32_t bits, std::int32_t on);

SceneGroup* CreateGroup();
// Each list keeps one copy of a text (at most 63 characters).
void AddGroupInstanceName(SceneGroup& group, const char* name);
void AddGroupLightName(SceneGroup& group, const char* name);
void AddGroupLinkName(SceneGroup& group, const char* name);
void AddGroupAdjacentName(SceneGroup& group, const char* name);
// At most 31 characters, upper-cased; the flags word becomes the given one.
void SetGroupName(SceneGroup& group, const char* name, std::uint32_t flags);
// Appends the group (which the scene then owns) unless it is there already.
void AddSceneGroup(Scene& scene, SceneGroup* group);
// Exact comparison: group names are stored upper-cased.
SceneGroup* FindGroup(const Scene& scene, const char* name);

// The steps run over every group after a scene file is read. A resolved
// name leaves its list; a name that finds nothing stays (and is traced).
void ResolveGroupInstances(SceneGroup& group);
void ResolveGroupLights(SceneGroup& group);
void ResolveGroupLinks(SceneGroup& group);
void ResolveGroupAdjacent(SceneGroup& group);
// Resolves every group of the scene and fits its bounds; the static list as
// read is kept for walkers of the track's geometry.
void ResolveSceneGroups(Scene& scene);

// Frees the group's instances and empties its other lists.
void ClearGroupInstances(SceneGroup& group);
void DestroyGroup(SceneGroup* group);
// Every group of the scene cleared and destroyed.
void DestroySceneGroups(Scene& scene);
