#pragma once
// Visibility groups against a view: the sphere and box tests against its
// frustum, the group that holds the eye, and the group pass of a view.
#include <cstdint>
#include <functional>

#include "engine/groups/scenegroup.h"

struct Scene;
struct View;
struct Instance;

// Both store and return the answer in the group's low four bits: 0x1
// inside, 0x2 outside, 0x4 crossing a plane, 0x8 (sphere only) beyond the
// view's far distance. Storage groups (and 0x10) are outside to the sphere.
std::uint32_t TestGroupSphere(SceneGroup& group, const View& view);
std::uint32_t TestGroupBox(SceneGroup& group, const View& view);
// The group holding the view's eye, kept as the scene's current group: the
// current one while the eye is strictly inside its sphere, else the nearest
// adjacent group whose box holds the eye, else (no current group, or one
// without adjacent groups) the nearest of all non-storage groups whose
// sphere and box hold it. Null when none does.
SceneGroup* FindEyeGroup(Scene& scene, const View& view);

// The groups' part of a view pass, by the scene's group method: every
// instance of the groups seen goes to cull. Returns the number of groups
// tested and found outside.
std::int32_t CullSceneGroups(Scene& scene, const View& view, const std::function<void(Instance&)>& cull);
