#pragma once
// Projectors: making and loading them, their shader, view and pose,
// switching them on and off, finding them and taking them apart.
#include <cstdint>

#include "engine/projectors/projector.h"

// Every field to its initial value; the engine's last error cleared.
void InitProjector(Projector& projector, std::int32_t index);
// A projector of the scene throwing the texture (frameCount frames; a name
// holding ".BIK" is a video) from origin along direction; into the scene's
// second list with flags 0x2000000, else the first. 0; -1 with "Error
// creating projector %s" (nothing is kept).
int CreateProjector(Scene* scene, const char* name, const Vector3& origin, const Vector3& direction, float size,
                    float eyeDistance, const char* textureName, std::int32_t frameCount, Projector** out,
                    std::uint32_t flags);
int LoadProjector(Projector& projector, Scene* scene, const Vector3& origin, const Vector3& direction, float size,
                  float eyeDistance, const char* textureName, std::int32_t frameCount, std::uint32_t flags);
// Takes the flags and the scene, chooses the shader by the device's shader
// model, makes the view and the collection arrays. -1 with "Invalid scene
// parameter." without a scene.
int SetupProjector(Projector& projector, Scene* scene, const Vector3& origin, const Vector3& direction, float size,
                   float eyeDistance, std::uint32_t flags);
void DestroyProjector(Projector* projector);
// Every projector of the scene's two lists destroyed.
void DestroySceneProjectors(Scene& scene);
// The instance is going: the projectors hanging on it are destroyed and
// every other forgets what it collected (it may lie in the instance's
// meshes) and collects again.
void ForgetInstanceInProjectors(Scene& scene, const Instance& instance);

void SetProjectorName(Projector& projector, const char* name);
void SetProjectorEyeDistance(Projector& projector, float distance);
void SetProjectorSize(Projector& projector, float size, float aspect);
void SetProjectorDirection(Projector& projector, const Vector3& direction, float roll);
void SetProjectorOrigin(Projector& projector, const Vector3& origin);
void SetProjectorPosition(Projector& projector, const Vector3& position);
int SetupProjectorView(Projector& projector, const Vector3& origin, const Vector3& direction, float size,
                       float eyeDistance);
// An animated texture steps to its next frame when its period has passed
// (looping over its frame table); a video's next due frame is copied in.
void AnimateProjectorTexture(Projector& projector);
// Once a frame, for the scene's switched-on projectors.
void AnimateSceneProjectors(Scene& scene);
// Counted once in the scene's enabled projectors of its list.
void EnableProjector(Projector& projector);
void DisableProjector(Projector& projector);

// The projector of the chosen list named so (upper-cased, at most 63
// characters) and hanging on that instance; null when none.
Projector* FindProjector(Scene& scene, const char* name, const Instance* attachedInstance, bool secondList);
