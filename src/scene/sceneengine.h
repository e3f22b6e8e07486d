#pragma once
// The scene engine as the shell, the screen drawing and race control reach
// it: its materials (the engine's global material library, lookups by name,
// stage textures and names), the actor and response names of its instances
// and the loaded track scene's instances. Fonts, polygons, textures and
// animated texture frames keep their plain answers until drawing exists.
#include "app/services/scene.h"

class VidMan;

class SceneEngine final : public SceneEngineService {
 public:
  SceneEngine() = default;
  // The track scene is the one the video manager has loaded.
  explicit SceneEngine(const VidMan& vidMan) : vidMan_(&vidMan) {}

  MaterialLibrary* GlobalMaterialLibrary() override;
  SceneMaterial* FindMaterial(MaterialLibrary* library, const char* name) override;
  int SetMaterialStageTexture(SceneMaterial* material, std::int32_t stage, const char* fileName) override;
  void SetMaterialName(SceneMaterial* material, const char* name) override;
  int AddActorName(const char* name) override;
  int AddResponseName(const char* name) override;

  SceneInstance* FindTrackInstance(const char* name) override;
  std::int32_t TrackInstanceCount() override;
  SceneInstance* TrackInstance(std::int32_t n) override;
  const char* InstanceName(const SceneInstance* instance) override;
  void SetInstanceUserData(SceneInstance* instance, std::int32_t value) override;
  bool FirstMeshPosition(SceneInstance* instance, float xyz[3]) override;

 private:
  const VidMan* vidMan_ = nullptr;
};
