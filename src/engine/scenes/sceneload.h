#pragma once
// Scenes: loading one from its scene file into the engine's scene list and
// freeing it again.
#include <cstdint>
#include <vector>

#include "foundation/engine/scenerecords.h"

class Engine;

// Makes a scene, reads the file into it and appends it to the scene list.
// 0; -1 with the engine's last error ("Error initializing scene file %s",
// or the missing shadow-projection shader of a scene with shadows): what was
// built is freed again and out is null.
int LoadScene(Engine* engine, Scene** out, const char* fileName, std::uint32_t loadFlags);
// Frees everything the scene holds and the scene itself, and takes it out of
// the scene list. 0; -1 for a null scene.
int UnloadScene(Engine* engine, Scene* scene);
// The loaded scenes in load order.
std::vector<Scene*>& SceneList();
