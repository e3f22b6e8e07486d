#pragma once
// The scene engine as the shell and the screen drawing reach it: for now its
// materials (the engine's global material library, lookups by name, stage
// textures and names) and the actor and response names of its instances. Fonts, polygons and textures keep their plain answers
// until drawing exists.
#include "app/services/scene.h"

class SceneEngine final : public SceneEngineService {
 public:
  MaterialLibrary* GlobalMaterialLibrary() override;
  SceneMaterial* FindMaterial(MaterialLibrary* library, const char* name) override;
  int SetMaterialStageTexture(SceneMaterial* material, std::int32_t stage, const char* fileName) override;
  void SetMaterialName(SceneMaterial* material, const char* name) override;
  int AddActorName(const char* name) override;
  int AddResponseName(const char* name) override;
};
