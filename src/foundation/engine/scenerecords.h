#pragma once
// The scene engine's records that the engine core's math and material
// operations read or write: views, lights, materials, scenes and the surface
// record. They hold just the fields those operations use; the scene engine
// adds the rest of its state to these same records.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/math/matrix4.h"
#include "foundation/math/plane.h"
#include "foundation/math/transform.h"
#include "foundation/math/vector3.h"
#include "foundation/engine/particlesystemrecord.h"
#include "foundation/engine/texturestage.h"

struct Instance;
struct Mesh;
struct Surface;
struct ReflectionMapper;
struct ActorResponsePair;
struct ShadowItem;
struct ShadowCacheLevel;
struct ProjectorInstance;
struct AnimationData;
struct SceneGroup;
struct Shader;
struct StaticCullTree;
class MASFile;

// A colour of four floats (red, green, blue, alpha), each nominally 0..1.
struct ColourValue {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  friend bool operator==(const ColourValue&, const ColourValue&) = default;
};

struct Scene;
// A list that owns its entries and belongs to one record: a copy of the
// record starts with an empty list, and assigning a record keeps its own.
template <class T>
struct OwnedList : std::vector<std::unique_ptr<T>> {
  OwnedList() = default;
  OwnedList(const OwnedList&) : std::vector<std::unique_ptr<T>>() {}
  OwnedList& operator=(const OwnedList&) { return *this; }
  OwnedList(OwnedList&&) = default;
  OwnedList& operator=(OwnedList&&) = default;
};

struct View;
// A function a view runs before (or after) its scene is drawn, with the
// context it was added with.
using ViewCallbackFunction = void (*)(View* view, void* context);
struct ViewCallback {
  ViewCallbackFunction function = nullptr;
  void* context = nullptr;
};

// Where a picture is seen from and where it goes: the pose (a world-to-view
// transform), the lens (fields of view, clip range, frustum planes and
// bounding sphere), the viewport, the target and the passes drawn with it.
// A view lives in one list: of its scene, of the engine, or of a parent
// view's sub-views.
struct View {
  static constexpr int kNameSize = 32;
  static constexpr std::uint32_t kClearTarget = 0x2;
  static constexpr std::uint32_t kAspectFromFieldOfView = 0x4;
  static constexpr std::uint32_t kActive = 0x8;
  static constexpr std::uint32_t kMirrored = 0x10;
  static constexpr std::uint32_t kRunCallbacks = 0x20;  // particle systems drawn
  static constexpr std::uint32_t kDrawShadows = 0x40;
  static constexpr std::uint32_t kSubViewsBefore = 0x80;
  static constexpr std::uint32_t kSubViewsAfter = 0x100;
  static constexpr std::uint32_t kDrawProjectors = 0x400;
  static constexpr std::uint32_t kDepthAdjust = 0x800;
  static constexpr std::uint32_t kModeBits = 0x3000;
  static constexpr std::uint32_t kSecondList = 0x8000;
  static constexpr std::uint32_t kAngleOffsetActive = 0x80000;
  static constexpr std::uint32_t kFieldsOfViewLocked = 0x100000;

  std::uint32_t flags = 0;
  char name[kNameSize] = {};
  float nearDistance = 0.0f;
  float farDistance = 0.0f;
  float fovXDegrees = 0.0f;
  float fovYDegrees = 0.0f;
  // The eye in world space and the negated angles last set.
  Vector3 eye;
  Vector3 orientation;
  Vector3 sphereCentreView;
  Vector3 sphereCentre;  // in world space
  Vector3 positionOffset;
  Vector3 angleOffset;
  // Viewport in pixels.
  int width = 0;
  int height = 0;
  // Projection centre in pixels.
  float centreX = 0.0f;
  float centreY = 0.0f;
  int top = 0;
  int left = 0;
  // Fields of view in radians.
  float fovHorizontal = 0.0f;
  float fovVertical = 0.0f;
  float aspect = 1.0f;
  float sphereRadius = 0.0f;
  // The clear colour (ARGB).
  std::uint32_t clearColour = 0xFF000000u;
  std::uint32_t groupMask = 0xFFFFFFFFu;
  // The multiplier of level-of-detail and effect distances seen from here.
  float lodMultiplier = 1.0f;
  // Frustum planes (left, right, top, bottom, near, far; normals out of the
  // view) in view space and in world space.
  Plane viewPlanes[6];
  Plane worldPlanes[6];
  // The world-to-view pose; viewMatrix is its matrix as last updated.
  Transform transform;
  Matrix4 viewMatrix = Matrix4::Identity();
  Matrix4 cameraMatrix = Matrix4::Identity();
  Matrix4 projection = Matrix4::Identity();
  Matrix4 viewProjection = Matrix4::Identity();
  Scene* scene = nullptr;
  // The surface drawn into (null: the back buffer) with its cube face.
  Surface* renderTarget = nullptr;
  std::int32_t cubeFace = 0;
  // A copy of a view is in no list: it has no callbacks or sub-views.
  OwnedList<ViewCallback> preCallbacks;
  OwnedList<ViewCallback> postCallbacks;
  View* parent = nullptr;
  OwnedList<View> subViews;
  // Half the width and height of an orthographic view.
  float orthoSize = 0.0f;

  // The view's perspective projection. A projection centre in the middle
  // of the viewport (integer halving) gives the field-of-view projection with
  // the vertical field of view and the aspect width / height (with
  // kAspectFromFieldOfView: tan(horizontal/2) / tan(vertical/2)); any other
  // centre the off-centre projection with the viewport's pixel bounds
  // (left, left + width, top, top + height). kMirrored negates m00;
  // kDepthAdjust moves the far plane towards infinity (m22 = 0.999,
  // m32 = -0.999 near).
  void BuildProjection(Matrix4& out) const;
};

// One light of a scene (sun, lamp, spot or volume). It has three colours,
// numbered 1 to 3 as a material's colours are, the second being the one it
// mainly shines with. Its placement is given relative to the instance it
// hangs on (the world when none), and the world placement is derived.
struct Light {
  static constexpr std::uint32_t kActive = 0x1;
  static constexpr std::uint32_t kCastsShadow = 0x2;
  static constexpr std::uint32_t kMoveable = 0x80;
  static constexpr std::uint32_t kPositionChanged = 0x100;
  static constexpr std::uint32_t kDirectionChanged = 0x200;
  static constexpr std::uint32_t kColourChanged = 0x400;
  static constexpr std::uint32_t kChangeBits = 0xF00;
  static constexpr std::int32_t kDirectional = 2;
  static constexpr std::int32_t kOmni = 3;
  static constexpr std::int32_t kVolume = 4;
  static constexpr std::int32_t kSpot = 5;
  static constexpr int kNameSize = 16;

  std::uint32_t flags = 0;
  char name[kNameSize] = {};
  std::int32_t type = 0;
  ColourValue colour1;
  float intensity1 = 1.0f;
  ColourValue colour2{1.0f, 1.0f, 1.0f, 0.0f};
  float intensity2 = 1.0f;
  ColourValue colour3;
  float intensity3 = 0.0f;
  Vector3 position{0.0f, 1.0f, 0.0f};
  Vector3 direction{0.0f, 1.0f, 0.0f};
  float range = 1.0f;
  float hotspot = 0.0f;  // cone angle of a spot light, radians
  // Bounding planes of a volume light as (a, b, c, -d).
  float planes[6][4] = {};
  Instance* attachedInstance = nullptr;
  Vector3 worldPosition{0.0f, 1.0f, 0.0f};
  Vector3 worldDirection{0.0f, 1.0f, 0.0f};
  Scene* scene = nullptr;
};

// A material: how a mesh section is drawn. The colour combiners read its
// flags and four colours (kinds 1 diffuse, 2 ambient, 3 specular, 4 emissive
// at indices 0 to 3); the scene engine keeps the rest.
struct Material {
  static constexpr std::uint32_t kScaleColour1 = 0x200000;
  static constexpr std::uint32_t kScaleColour2 = 0x1000000;
  static constexpr std::uint32_t kScaleColour3 = 0x8000000;
  static constexpr std::uint32_t kScaleColour4 = 0x40000000;

  static constexpr std::uint32_t kListed = 0x1;
  static constexpr std::uint32_t kTexturesNotLoaded = 0x2;
  static constexpr std::uint32_t kBlended = 0x20;
  static constexpr std::uint32_t kStateA = 0x40;
  static constexpr std::uint32_t kFirstPasses = 0x100;
  static constexpr std::uint32_t kPerText = 0x200;
  static constexpr std::uint32_t kStateB = 0x800;
  static constexpr std::uint32_t kSamplesRenderSource = 0x4000;
  static constexpr std::uint32_t kPassSeven = 0x10000;
  static constexpr std::uint32_t kStateC = 0x40000;
  static constexpr std::uint32_t kConstructionFlags = 0x48900002;
  static constexpr int kNameSize = 64;
  static constexpr int kMaxStages = 16;
  static constexpr int kPassCount = 8;

  // One shader level: its stages, its device shader and the device's records.
  struct Level {
    std::int32_t firstStage = 0;
    std::int32_t stageCount = 0;
    char shaderName[kNameSize] = {};
    std::uint8_t stagePasses[8][24] = {};
    std::uint32_t stateFlags = 0;
  };
  // The use of the material in one draw pass.
  struct PassUse {
    bool registeredWithShader = false;
    std::int32_t count = 0;
    std::int32_t fill = 0;
    std::vector<std::int32_t> drawList;
  };

  std::uint32_t flags = kConstructionFlags;
  char name[kNameSize] = {};
  char textTag[5] = {};
  ColourValue colours[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
  float lighting[16] = {};  // per-draw values: three combined colours, light direction, power copy
  // Set once the combined colours were worked out for a sun; until then
  // they are black, so a material that joins after the sun last changed is
  // lit at the next frame.
  bool lightingCombined = false;
  PassUse passUse[kPassCount];
  std::int32_t useCount = 0;
  void* userPointers[2] = {};
  std::int32_t sourceBlend = 2;
  std::int32_t destBlend = 1;
  float specularPower = 1.0f;
  std::int32_t currentLevel = 1;
  std::vector<TextureStage> stages;
  Level levels[3];
  std::int32_t levelFirstCache = 0;
  std::int32_t levelEndCache = 0;
  std::uint8_t deviceParams[32] = {};
  ReflectionMapper* renderSource = nullptr;
  // The name of the reflection mapper the render-source stages want (the
  // scene reader binds it after the load).
  std::string renderSourceName;
};

// One block of a scene file kept as read: its kind ("GROUP", "PROJECTOR" ...), its
// name, the enclosing block's name and its key lines in order.
struct SceneBlockRecord {
  std::string kind;
  std::string name;
  std::string parent;
  std::vector<std::string> lines;
};

// One draw bucket of a scene for the view being drawn: the meshes culled into
// it with their keys (the least squared distance from the eye to a corner of
// the mesh's box), drawn near to far or far to near.
struct SceneBucketEntry {
  float key = 0.0f;
  Mesh* mesh = nullptr;
};
struct SceneBucket {
  std::vector<SceneBucketEntry> entries;
  bool ascending = true;
};

// An enabled headlight ranked for the scene's headlight limit: its key (the
// squared distance from the viewed car, -1 for that car's own), then its
// place in the projector lists for equal keys.
struct HeadlightRank {
  float key = 0.0f;
  std::int32_t order = 0;
  ProjectorInstance* projector = nullptr;
};

// A loaded 3-D world. The colour combiners read its ambient colour and shadow
// factor; the scene engine keeps its lists and settings here. The scene owns
// the instances of its two instance lists (the scene engine frees them).
struct Scene {
  static constexpr std::uint32_t kReflectionPlaneSet = 0x4;
  static constexpr std::uint32_t kReflectionsInUse = 0x8;
  static constexpr std::uint32_t kFogChanged = 0x10;
  static constexpr std::uint32_t kNoReport = 0x200;
  static constexpr std::uint32_t kKeepLookup = 0x800;
  static constexpr std::uint32_t kLinkSingle = 0x1000;
  static constexpr std::uint32_t kDynamicGroups = 0x2000;
  static constexpr std::uint32_t kStaticCullTree = 0x8000;
  static constexpr std::uint32_t kStaticShadows = 0x10000;
  static constexpr std::uint32_t kDynamicShadows = 0x20000;
  static constexpr std::uint32_t kAnyShadows = 0xF0000;
  // The shadow lists are prepared against the receiver set.
  static constexpr std::uint32_t kStaticShadowReceivers = 0x40000;
  static constexpr std::uint32_t kDynamicShadowReceivers = 0x80000;
  // Projectors fall on the static, the dynamic receiver sets.
  static constexpr std::uint32_t kStaticProjectorReceivers = 0x100000;
  static constexpr std::uint32_t kDynamicProjectorReceivers = 0x200000;
  static constexpr std::uint32_t kFromFile = 0x100000;
  static constexpr std::uint32_t kBlurredShadows = 0x400000;
  // Casters attached after the load draw their first map unconditionally.
  static constexpr std::uint32_t kForceNewCasters = 0x800000;
  // Static, dynamic shadows take their maps from the shadow-map cache.
  static constexpr std::uint32_t kStaticShadowCache = 0x1000000;
  static constexpr std::uint32_t kDynamicShadowCache = 0x2000000;
  static constexpr std::uint32_t kKeepArchives = 0x4000000;
  static constexpr std::uint32_t kAdvanceTextureAnimations = 0x10000000;
  static constexpr std::uint32_t kOmniLightSwitched = 0x20000000;
  static constexpr std::uint32_t kSpotLightSwitched = 0x40000000;
  static constexpr std::uint32_t kConstructionFlags = 0x10000002;
  static constexpr int kBucketCount = 8;
  static constexpr const char* kDefaultLightName = "DefaultDirLight";

  Scene();
  // Lights point back at their scene: a scene stays where it was made.
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  ColourValue ambient{0.525f, 0.525f, 0.525f, 0.0f};
  float shadowFactor = 0.0f;

  std::uint32_t flags = kConstructionFlags;
  std::uint32_t ambientPacked = 0x808080;
  ColourValue fogColour;
  float fogDensity = 0.0f;
  float fogIn = 0.0f;
  float fogOut = 100000.0f;
  std::int32_t fogMode = 0;
  float maxShadowRange = 350.0f;
  Plane reflectionPlane;
  Matrix4 reflectionMatrix = Matrix4::Identity();
  // Meshes counted in each draw bucket, and the buckets themselves (buckets
  // 0, 2 and 3 draw near to far, the others far to near).
  std::int32_t bucketCounts[kBucketCount] = {};
  SceneBucket buckets[kBucketCount] = {{{}, true}, {{}, false}, {{}, true}, {{}, true},
                                       {{}, false}, {{}, false}, {{}, false}, {{}, false}};
  // Shadow maps: their size, the most drawn for static shadows in one view
  // pass, the count drawn in the current pass, and a scale.
  std::int32_t shadowMapSize = 1024;
  std::int32_t shadowMapLimit = 8;
  std::int32_t shadowMapsDrawn = 0;
  float shadowScale = 1.0f;
  // The common shadow direction the weather sets (zero: each shadow follows
  // its light) and the shadow-map cache's levels (owned; freed by the
  // unload).
  Vector3 shadowDirection;
  std::vector<ShadowCacheLevel*> shadowCacheLevels;
  std::int32_t maxHeadlights = 6;
  // The headlights ranked for that limit, refilled every drawn frame (kept
  // here so that a frame allocates nothing).
  std::vector<HeadlightRank> headlightRanks;
  // The car seen by the camera, set by the renderer every frame.
  Instance* viewedCarInstance = nullptr;
  // The device's shadow-projection shaders for levels 0 to 2, plain and
  // ambient (level 2 repeats level 1 without blurred shadows).
  Shader* shadowProject[3] = {};
  Shader* shadowProjectAmbient[3] = {};
  // The static instances sorted into cells for culling (load flag 0x8000,
  // a scene without visibility groups); owned, freed by the unload.
  StaticCullTree* staticCullTree = nullptr;
  std::int32_t cullTreeFrame = 0;
  // Lights switched on in the scene by type (shaders draw their last pass
  // while omni lights are on).
  std::int32_t directionalLightCount = 0;
  std::int32_t omniLightCount = 0;
  std::int32_t spotLightCount = 0;
  std::int32_t volumeLightCount = 0;
  // The most lights chosen for one instance (at most 12).
  std::int32_t maxInstanceLights = 6;
  // The scene's lights by type, owned by the scene. Every scene starts with
  // the directional "DefaultDirLight" (active, white, pointing along
  // (0.2, 0, -0.13)), which a scene file's first directional light replaces.
  OwnedList<Light> directionalLights;
  OwnedList<Light> omniLights;
  OwnedList<Light> spotLights;
  OwnedList<Light> volumeLights;

  std::vector<Instance*> moveableInstances;
  std::vector<Instance*> staticInstances;
  std::vector<Instance*> staticLitInstances;
  std::vector<Instance*> moveableLitInstances;
  // The receiver sets that shadows and projectors fall on.
  std::vector<Instance*> staticReceivers;
  std::vector<Instance*> dynamicReceivers;
  // The shadow lists and the projectors (the scene engine owns them); at
  // most projectorLimit projectors are drawn a frame, the current one always.
  std::vector<ShadowItem*> staticShadows;
  std::vector<ShadowItem*> dynamicShadows;
  std::vector<ProjectorInstance*> projectors;
  // The projectors the device's pass does not draw (shadow and unblended
  // texture projectors), and the count of enabled ones in each list (this
  // one first, then the drawn one).
  std::vector<ProjectorInstance*> firstProjectors;
  std::int32_t enabledProjectors[2] = {};
  std::int32_t projectorLimit = 8;
  ProjectorInstance* currentProjector = nullptr;
  std::vector<Mesh*> animatedMeshes;
  // The keyframe animations read for the scene's meshes; dropped at unload
  // (players still holding one keep it alive).
  std::vector<std::shared_ptr<const AnimationData>> animationData;
  // The particle systems, owned: those whose material is not blended and
  // those whose material is (drawn late in the pass).
  OwnedList<ParticleSystemRecord> particleSystems;
  OwnedList<ParticleSystemRecord> blendedParticleSystems;
  // Distinct actor-response pairs named by the scene's instances (owned).
  std::vector<ActorResponsePair*> actorPairs;
  // The scene's views: the main list, drawn in order, and the second list
  // of views drawn only by their owners.
  std::vector<std::unique_ptr<View>> views;
  std::vector<std::unique_ptr<View>> secondViews;
  // Visibility groups as the file lists them (owned; the unload frees them),
  // the group found around the eye last time, and every static instance in
  // read order, groups' included, for walking the track's geometry (left
  // empty when the scene has no groups).
  std::vector<SceneGroup*> groups;
  SceneGroup* currentGroup = nullptr;
  std::vector<Instance*> readStaticInstances;
  // The groups the last view pass found out of sight, and the instances it
  // tested one by one (those of groups out of sight are not).
  std::int32_t groupsCulled = 0;
  std::int32_t instancesTested = 0;
  // The scene file's reflection mappers, kept as the
  // reader found them until their own objects exist.
  std::vector<SceneBlockRecord> blocks;
  // Search paths and archives the scene file opened and kept open (load flag
  // 0x4000000), each with its list (true: the second); the unload closes them.
  std::vector<std::pair<std::string, bool>> keptSearchPaths;
  std::vector<std::pair<MASFile*, bool>> keptArchives;
};

// The scene engine's surface record: a name, an opacity with its colour
// word, a blend render value and an owned integer array.
struct SceneRecord {
  std::string name;
  float opacity = 0.0f;
  // Four bytes, each opacity x 255.
  std::uint32_t colourWord = 0;
  std::int32_t blendValue = 0;
  std::vector<std::int32_t> intArray;
  std::int32_t intCount = 0;

  // Copies the zero-terminated text that starts at text (and must end
  // before end) into the name; returns the position just after its
  // terminator. Null, and the name unchanged, when no terminator comes
  // before end.
  const char* SetNameText(const char* text, const char* end);
  // Stores the opacity (0..1) and the colour word whose four bytes each hold
  // opacity x 255 truncated (held to 0..255).
  void SetOpacity(float value);
  // Kinds 0, 1, 2 and 3 store the render values 191, 127, 63 and 1; any other
  // kind leaves the value as it is.
  void SetBlendKind(int kind);
  // Replaces the integer array by a copy of n values (none for n <= 0 or
  // values null) and stores the count.
  void SetIntArray(const std::int32_t* values, int n);
};
