#pragma once
// Reading scene files (".scn") into a scene: search paths and archives, fog,
// ambient and reflection settings, views, groups, instances with their mesh
// files, lights, projectors and reflection mappers.
#include <cstdint>

#include "foundation/engine/scenerecords.h"

// Reads the file into the scene. Included files are read into the same scene
// as part of the same load: only the outermost file switches the loose-files
// lookup and closes, at its end, the archives and search paths the load
// opened (unless the scene keeps them, scene flag 0x4000000). Include
// chains are bounded and may not repeat a file; blocks nest at most
// kMaxSceneBlockDepth deep; names of files and folders must stay inside the
// data folders. 0; -1 with the engine's error set and reported (the scene
// keeps what was made before the failure).
int LoadSceneFile(Scene& scene, const char* name, std::uint32_t loadFlags);
// The number of MESHFILE lines inside INSTANCE blocks of that file (include
// files not followed); -1 with "Invalid scene file name %s" or "Error
// opening scene file name %s".
int CountSceneProgressSteps(const char* name, std::uint32_t loadFlags);

inline constexpr int kMaxSceneBlockDepth = 64;
inline constexpr int kMaxSceneIncludeDepth = 16;
// The most texture frames a projector may ask for.
inline constexpr int kMaxProjectorFrames = 256;
