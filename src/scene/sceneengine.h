#pragma once
// The scene engine as the shell, the screen drawing and race control reach
// it: its materials (the engine's global material library, lookups by name,
// stage textures and names), the actor and response names of the loaded track
// scene's instances, the flat polygons of the screen, textures loaded from
// image files and the frames of animated textures, the instances made at run
// time (figures, crews, workers) with their child objects, keyframe players
// and shadow casters, and the screen fonts.
#include "app/services/scene.h"

class VidMan;

class SceneEngine final : public SceneEngineService {
 public:
  SceneEngine() = default;
  // The track scene is the one the video manager has loaded.
  explicit SceneEngine(VidMan& vidMan) : vidMan_(&vidMan) {}

  // Fonts by name: a font not loaded yet is the type face of that name
  // (DejaVu Sans when it is not installed).
  SceneFont* FindFont(const char* name) override;
  void MeasureString(SceneFont* font, const char* text, std::int32_t& width, std::int32_t& height,
                     std::int32_t flags) override;
  void DrawString(SceneFont* font, const char* text, std::int32_t x, std::int32_t y, View* target,
                  std::int32_t flags) override;
  int CreatePolygon(Polygon** out, std::int32_t vertexType, SceneTexture* texture, std::uint32_t renderFlags,
                    std::uint32_t stageFlags, std::int32_t reserved) override;
  int SetScreenVertex(Polygon* polygon, std::int32_t index, const ScreenVertex& vertex) override;
  void DrawPolygon(Polygon* polygon, View* target) override;
  int DestroyPolygon(Polygon* polygon) override;
  // Names that would leave the data folders are refused.
  int CreateTextureFromFile(SceneTexture** out, const char* fileName) override;
  void ReleaseTexture(SceneTexture* texture) override;

  MaterialLibrary* GlobalMaterialLibrary() override;
  SceneMaterial* FindMaterial(MaterialLibrary* library, const char* name) override;
  int SetMaterialStageTexture(SceneMaterial* material, std::int32_t stage, const char* fileName) override;
  void SetMaterialName(SceneMaterial* material, const char* name) override;
  int AddActorName(const char* name) override;
  int AddResponseName(const char* name) override;

  SceneInstance* FindTrackInstance(const char* name) override;
  // Hidden instances and their children are neither drawn nor culled.
  void ShowInstance(SceneInstance* instance, bool show) override;
  std::int32_t TrackInstanceCount() override;
  SceneInstance* TrackInstance(std::int32_t n) override;
  const char* InstanceName(const SceneInstance* instance) override;
  int SetResponseCallback(const char* name, void (*callback)(CollisionContact&), void* context) override;
  void SetInstanceUserData(SceneInstance* instance, std::int32_t value) override;
  std::int32_t InstanceUserWord2(const SceneInstance* instance) override;
  bool InstancePosition(const SceneInstance* instance, float (&xyz)[3]) override;
  bool InstanceInPlay(const SceneInstance* instance) override;
  void SetGlobalDrawFlag(std::uint32_t bits, bool on) override;
  bool FirstMeshPosition(SceneInstance* instance, float xyz[3]) override;
  // The instance's animated textures (first stage of every material): back
  // to the first frame and stopped; held or running again; set to a frame.
  void ResetTextureFrames(SceneInstance* instance) override;
  void SetStageOverride(SceneInstance* instance, bool on) override;
  void SetTextureFrameOffset(SceneInstance* instance, std::int32_t frame) override;

  // Made in the loaded track scene, moveable, at its top level or under a
  // parent made the same way; every call below takes a handle of a scene
  // unloaded since as an empty object. The instance's child objects are the
  // mesh files beside its own named with "_01", "_02" ... before the
  // extension (up to the first missing), each made under it as
  // "<name>_01" and so on.
  SceneInstance* CreateInstance(const char* name, const char* meshFile, SceneInstance* parent,
                                std::uint32_t flags) override;
  void DestroyInstance(SceneInstance* instance) override;
  // A made instance is in the scene from its creation.
  void AddInstanceToScene(SceneInstance* instance) override;
  void SetInstancePose(SceneInstance* instance, const Vector3& position, const Vector3& angles) override;
  // The caster's first mesh casts the owner's shadow in the track scene
  // (a map of the default size, nothing forced); nothing without a scene.
  void AttachShadowCaster(SceneInstance* caster, SceneInstance* owner) override;
  bool InstanceBoundingBox(SceneInstance* instance, Vector3& min, Vector3& max) override;
  // A further scene file loaded into the track scene; its top-level
  // instance of that name becomes one of the made instances above.
  SceneInstance* LoadSceneInstance(const char* file, const char* instance) override;
  // Moveable, stamp, billboard, not-rendered and reflective flags, on made
  // instances only.
  void SetInstanceFlags(SceneInstance* instance, std::uint32_t flags) override;
  // At most 31 characters, in capitals.
  void RenameInstance(SceneInstance* instance, const char* name) override;
  std::int32_t ChildCount(SceneInstance* instance) override;
  SceneInstance* Child(SceneInstance* instance, std::int32_t n) override;
  // An object's players are those of its meshes, first mesh first.
  SceneAnimation* FirstKeyframeAnimation(SceneInstance* object) override;
  bool AnimationHasKeys(const SceneAnimation* animation) override;
  float AnimationDuration(const SceneAnimation* animation) override;
  void StartAnimation(SceneAnimation* animation) override;
  void SetAnimationTime(SceneAnimation* animation, float seconds) override;
  // Child object n (counted from 0 among its parent's children; 0 for an
  // instance without parent) takes the file's animation n, played on the
  // object's first mesh; a name that would leave the data folders is
  // refused.
  SceneAnimation* LoadAnimation(SceneInstance* object, const char* file) override;

 private:
  static constexpr std::int32_t kMaxChildObjects = 16;
  void AddChildObjects(Instance& instance, const char* meshFile);

  VidMan* vidMan_ = nullptr;
};
