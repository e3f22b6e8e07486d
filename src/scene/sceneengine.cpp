#include "scene/sceneengine.h"

#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/scenefiles/actorregistry.h"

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
