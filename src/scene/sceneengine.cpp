#include "scene/sceneengine.h"

#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/instances/instanceops.h"
#include "engine/meshes/mesh.h"
#include "scene/vidman.h"

MaterialLibrary* SceneEngine::GlobalMaterialLibrary() { return &::GlobalMaterialLibrary(); }

SceneMaterial* SceneEngine::FindMaterial(MaterialLibrary* library, const char* name) {
  return library != nullptr ? ::FindMaterial(*library, name) : nullptr;
}

int SceneEngine::SetMaterialStageTexture(SceneMaterial* material, std::int32_t stage, const char* fileName) {
  return material != nullptr ? ::SetMaterialStageTexture(*material, stage, fileName) : -1;
}

void SceneEngine::SetMaterialName(SceneMaterial* material, const char* name) {
  if (material != nullptr) ::SetMaterialName(*material, name);
}

int SceneEngine::AddActorName(const char* name) {
  return FindActor(name) != nullptr ? 0 : RegisterActor(name, nullptr, nullptr);
}

int SceneEngine::AddResponseName(const char* name) {
  return FindResponse(name) != nullptr ? 0 : RegisterResponse(name, nullptr, nullptr);
}

SceneInstance* SceneEngine::FindTrackInstance(const char* name) {
  const Scene* scene = vidMan_ != nullptr ? vidMan_->TrackScene() : nullptr;
  return scene != nullptr && name != nullptr ? ::FindInstance(*scene, name) : nullptr;
}

std::int32_t SceneEngine::TrackInstanceCount() {
  const Scene* scene = vidMan_ != nullptr ? vidMan_->TrackScene() : nullptr;
  return scene != nullptr ? GetMeshCount(*scene) : 0;
}

SceneInstance* SceneEngine::TrackInstance(std::int32_t n) {
  const Scene* scene = vidMan_ != nullptr ? vidMan_->TrackScene() : nullptr;
  return scene != nullptr ? GetMesh(*scene, n) : nullptr;
}

const char* SceneEngine::InstanceName(const SceneInstance* instance) {
  return instance != nullptr ? instance->name : "";
}

void SceneEngine::SetInstanceUserData(SceneInstance* instance, std::int32_t value) {
  if (instance != nullptr) ::SetInstanceUserData(*instance, value, Instance::kUserWord1);
}

bool SceneEngine::FirstMeshPosition(SceneInstance* instance, float xyz[3]) {
  if (instance == nullptr || instance->meshes.empty()) return false;
  const Vector3& centre = instance->meshes.front()->worldCentre;
  xyz[0] = centre.x;
  xyz[1] = centre.y;
  xyz[2] = centre.z;
  return true;
}
