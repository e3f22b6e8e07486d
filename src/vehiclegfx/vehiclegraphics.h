#pragma once
// VehicleGraphics: one slot's car in the track scene. It loads the car's
// expanded graphics description into the scene (or, without one, a shared
// placeholder car), finds the agreed part instances under the car's root
// "SLOT<nnn>" and keeps their rest poses, centres the wheels on their
// tyres, dresses the car in its team textures and measures its bounds and
// collision body. The vehicle then only hands it the car's pose and wheels.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"
#include "vehicle/car/cardrawstate.h"
#include "vehicle/location/partrecord.h"
#include "vehiclegfx/cockpit.h"
#include "vehiclegfx/cockpitinfo.h"
#include "vehiclegfx/deformable.h"
#include "vehiclegfx/graphicspart.h"
#include "vehiclegfx/wheelgraphics.h"

class HatPolygon;
class LookAtFilter;
class Reaction;
class Slot;
class VidMan;
struct Instance;
struct KeyframeAnimation;
struct Material;
struct Mesh;
struct Projector;
struct Scene;

class VehicleGraphics {
 public:
  static constexpr std::int32_t kWheelCount = 4;
  static constexpr std::int32_t kDebrisCount = 12;
  static constexpr std::int32_t kMaxAuxiliaryTyres = 8;
  static constexpr std::int32_t kMaxArms = 2;
  // The slope of the body's corners: the tangent of 5 degrees.
  static constexpr float kCornerSlope = 0.0874887f;

  enum NamedInstance { kCockpit, kSuspension, kHelmet, kArms, kBody, kSteeringWheel, kBackfire, kNamedCount };
  enum GlowingLight { kHeadlightLeft, kHeadlightRight, kBrakeLightLeft, kBrakeLightRight, kGlowingLights = 4 };

  struct Wiper {
    float rates[2] = {};
    float angles[2] = {};
    Instance* instance = nullptr;
    std::int32_t mode = 0;
    bool direction = false;
    float angle = 0.0f;
  };
  struct AuxiliaryTyre {
    std::int32_t wheel = 0;
    Vector3 offset;
    Instance* instance = nullptr;
  };
  struct DetailPair {
    float lodIn = 0.0f;
    float lodOut = 0.0f;
  };
  // The collision body's reach beyond the reference point (metres).
  struct BodyExtents {
    float front = 0.0f;
    float rear = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
  };

  VehicleGraphics(Slot& owner, VidMan& vidMan);
  ~VehicleGraphics();
  VehicleGraphics(const VehicleGraphics&) = delete;
  VehicleGraphics& operator=(const VehicleGraphics&) = delete;

  // path: the expanded description (a scene file); null or "" for the
  // placeholder car.
  void Load(const char* path);
  // Frees all the load made; the graphics are empty again.
  void Release();

  // The car's physics pose; the graphics origin follows by the offset.
  void SetPose(const Vector3& position, const Vector3& angles, const Matrix3& orientation);
  void UpdateInstancePose();
  // Wheel n at its rest place with the height (car frame), spun about its
  // axle and steered.
  void SetWheelState(std::int32_t n, float height, float spin, float steer);
  // Wheel n at a place of the car's physics frame, spun and cambered.
  void SetWheelPlacement(std::int32_t n, const Vector3& position, float spin, float camber);
  void SetWheelTransforms(std::int32_t n, const Vector3& position, const Matrix3& tyre, const Matrix3& spindle);

  // What one frame of drawing needs to know beyond the car's own state.
  struct FrameView {
    float cameraDistanceSquared = 0.0f;  // horizontal, to the active view
    bool farCarsFrozen = false;          // the onboard cameras are the active ones
    bool viewedCar = false;
    bool localPlayer = false;
    float frameTime = 0.0f;
    double time = 0.0;  // the session's (the replay's while one plays)
    float rain = 0.0f;  // the mean of the weather's rain values
  };
  // The light states last applied (kUnapplied: apply at the next frame).
  struct AppliedLights {
    static constexpr std::uint8_t kUnapplied = 255;
    std::uint8_t brake = kUnapplied;
    std::uint8_t reverse = kUnapplied;
    std::uint8_t head = kUnapplied;
    std::uint8_t warning = kUnapplied;
  };

  // View modes: 0 outside, 1 own cockpit, 2 camera on the car, 3 not drawn
  // (a slot that is not shown always ends in 3). The same mode again does
  // nothing unless forced.
  void SetViewMode(std::int32_t mode, bool force);
  // One frame of drawing: pose, wheels, steering wheel, lights and wipers.
  void Update(const CarDrawState& state, const FrameView& view);
  // The car put back at its start: lights off, tyres and driver shown, the
  // view mode applied again and the detail scale back to 1.
  void Reset();
  // Tread blur: spin level 0..2 from the wheel's spin rate; the tread kind
  // picks the tread frame.
  void SetWheelSpinLevel(std::int32_t n, float spinRate);
  void SetTreadKind(std::int32_t kind);
  void ApplyTreadMaterials(Instance& instance) const;
  // Scales the meshes' visibility distances; 0 or less is refused.
  void SetDetailScale(float scale);
  // The root's children named (in any case) as the intact and the damaged
  // cockpit become the two cockpit variants.
  void SetCockpitVariants(const char* intact, const char* damaged);
  // The steering wheel's turn per unit of steering, from the controller's
  // steering-wheel range.
  void ComputeSteeringRotation();
  // The driver's head turned by the angles: the helmet leans with them
  // (headandbackfire.cpp).
  void SetHeadAngles(const Vector3& angles);
  // The backfire's flash runs from the car's last backfire time.
  void UpdateBackfire(double time);
  void SetShadowValue(float value) { shadowValue = value; }
  // The "HEADLIGHT" projector on the car's root (when it has one) throws
  // its beam or not.
  void SwitchHeadlightProjector(bool on);
  void DisableHeadlightProjector() { SwitchHeadlightProjector(false); }
  // A car drawn in less detail: no shadows, no headlight projector.
  void Reduce() {
    castsShadows = false;
    DisableHeadlightProjector();
  }

  // The team textures: the 23 paint materials renamed after this slot, then
  // given their textures (skinSlot 0..22 or all but the pit box; suffix
  // null: the slot's number).
  void RenameSkinMaterials();
  void LoadSkinTextures(std::int32_t skinSlot, const char* suffix);

  // Where the cameras look from (eyepoints.cpp), in world space from the
  // car's last pose: the camera target and the TV point with the car's
  // angles; the driver's eye with the head's movement, the seat and the
  // cockpit's shake. The vibration moves a position and, given a matrix,
  // turns it and gives its angles.
  void GetEyePointWorld(Vector3& position, Vector3& angles) const;
  const Vector3* GetTVPointWorld(Vector3& position, Vector3& angles) const;
  void GetCockpitEye(Vector3& position, Vector3& angles) const;
  void AddCockpitVibration(Vector3& position, Matrix3* matrix, Vector3& angles) const;
  // The rear-view mirror (mirrorview.cpp): its reflecting plane for the eye
  // moved by an offset, and the mirror camera in world space (view angles
  // in radians). Without a plane the camera sits at the mirror.
  void ComputeMirrorPlane(const Vector3& eyeOffset);
  void GetMirrorView(Vector3& position, Vector3& angles, float& horizontal, float& vertical) const;
  // The point a following camera looks at on this car (the program's one
  // filter), given the camera's position with its signs reversed; the
  // angles are the car's.
  void SmoothLookAt(LookAtFilter& filter, float dt, Vector3& point, Vector3& angles,
                    const Vector3& negatedCamera) const;

  // Damage (vehiclegraphicsdamage.cpp). Impacts at a point of the car's
  // physics frame with the hit's velocity dent every deformable part, spark
  // and mark the side the car was hit from; repairs undo dents in part or
  // in full. Times are the session's; going back in time undoes what came
  // later.
  static constexpr std::int32_t kDirections = 8;
  enum DirectionState : std::int32_t { kUnhit = 0, kLightHit = 1, kHeavyHit = 2 };
  void FreeDeformables();
  void ResetDeformation();
  void ApplyImpact(float time, const Vector3& point, const Vector3& velocity);
  void PartialRepair(float time);
  void FullRepair(float time);
  void ApplyDeformationAll(float time);

  // Parts coming off and going back (partdetach.cpp). Part events: 0-3 the
  // wheels (left front, right front, left rear, right rear), 4 the front
  // wing, 5 the rear wing, 6-17 the debris parts.
  static constexpr std::int32_t kPartEvents = 18;
  void DetachPart(GraphicsPart& part);
  void AttachPart(GraphicsPart& part);
  void DetachWheel(std::int32_t n);
  void AttachWheel(std::int32_t n);
  void DetachDebris(std::int32_t n);
  void AttachDebris(std::int32_t n);
  void AttachAllParts();
  bool IsPartDetached(std::int32_t event) const;
  bool IsFrontWingDetached() const;
  bool IsRearWingDetached() const;
  bool IsDebrisDetached(std::int32_t n) const;
  bool AnyPartDetached() const;
  void SetPartDetached(std::int32_t event, bool detached);
  // The 18 part states as bits, stored and applied again (the replay's).
  std::uint32_t PartStateBits() const;
  void StorePartStates() { storedPartStates = PartStateBits(); }
  void ApplyPartStates();
  // A one-byte summary of the car's detachable pieces (front wing, rear
  // wing, registered named part) that peers compare; 0 with no root instance.
  std::int32_t GetPartConfigCode() const;
  // Follows the attached state of the last debris part named so (any case).
  void RegisterNamedPart(const char* name);

  // Effects the car throws (packstate.cpp): 29 emitters the vehicle fills,
  // 25-28 at the four wheels. What the car shows is packed into the 16-byte
  // record the network carries.
  static constexpr std::int32_t kEmitters = 29;
  static constexpr std::int32_t kFirstWheelEmitter = 25;
  struct EffectEmitter {
    std::uint8_t amount = 0;
    std::uint8_t kind = 0;
    Vector3 position;  // car frame; the wheel emitters use their wheel's
    Vector3 velocity;
    float groundOffset = 0.0f;  // taken off a wheel emitter's height
  };
  PartRecord PackState();
  void ClearEffects();
  // The emitters with an amount emit through the reaction at their places
  // in the world (the car at orientation and position).
  void EmitEffects(Reaction& reaction, const Matrix3& orientation, const Vector3& position,
                   const HatPolygon* ground) const;
  // Where the car sparks (carsparks.cpp). The emitters: 0-12 the body's 13
  // feeler points scraping, 13-16 the underbody's four corners (front left,
  // front right, rear left, rear right) touching the ground, 25-28 the
  // wheels. A spark bit of another machine's record sparks at the emitter's
  // fixed point (car physics frame) with the record's strength-and-count
  // byte.
  static constexpr std::int32_t kFeelerEmitters = 13;
  static constexpr std::int32_t kFirstCornerEmitter = 13;
  static constexpr std::int32_t kCornerEmitters = 4;
  // A scrape at feeler n (car physics frame) throws sparks there.
  void MarkBody(std::int32_t feeler, std::int32_t kind, float strength, const Vector3& point);
  // One of the body model's pending sparks: its kind picks the corner, its
  // velocity (world) is where the sparks fly.
  void TakeCornerSpark(std::int32_t kind, std::uint8_t strength, const Vector3& velocity);
  bool SparkPoint(std::int32_t bit, Vector3& point) const;
  // The emitters thrown once and cleared in the same step, so the record the
  // car sends between steps never carries them (its sends stay as they were).
  void ThrowEffects(Reaction* reaction, const Matrix3& orientation, const Vector3& position,
                    const HatPolygon* ground);
  // The record another machine or the replay sent for this car.
  void ApplyPartRecord(const PartRecord& record) { receivedState = record; }
  // The suspension meshes that follow the wheels (suspension.cpp): taken at
  // load, moved with wheel n's travel and camber.
  void PrepareSuspension();
  void UpdateSuspension(std::int32_t n);
  // The wheel (0..3) whose tyre rests nearest the point (car frame).
  std::int32_t NearestWheel(const Vector3& point) const;

  Instance* Root() const { return root.instance; }
  const std::string& Livery() const { return livery; }
  void SetLivery(const std::string& name) { livery = name; }
  std::int32_t BodyChecksum() const { return bodyChecksum; }
  bool FromDescription() const { return fromDescription_; }

  GraphicsPart root;
  Vector3 graphicalOffset;
  Vector3 bodyPosition;
  Vector3 carMin, carMax;
  Vector3 rootMin, rootMax;
  std::string livery;
  std::array<float, 3> bodyEffectLevels{};
  std::array<WheelGraphics, kWheelCount> wheels;
  GraphicsPart frontWing;
  GraphicsPart rearWing;
  std::array<GraphicsPart, kDebrisCount> debris;
  bool* namedPart = nullptr;
  std::vector<std::unique_ptr<Deformable>> deformables;
  // Dentable meshes that are not one of the named parts get a part of their
  // own here.
  std::vector<std::unique_ptr<GraphicsPart>> deformableParts;
  std::array<std::int32_t, kDirections> directionStates{};
  Reaction* sparkReaction = nullptr;
  // The car's own debris, thrown at heavy impacts (made at load when the
  // track has debris; destroyed at release).
  std::unique_ptr<Reaction> ownDebris;
  std::uint32_t storedPartStates = 0;
  DamageGraphicsSettings damageSettings;
  std::array<EffectEmitter, kEmitters> emitters{};
  bool emittersActive = false;
  // The last packed record: bytes that a frame leaves alone keep their value.
  PartRecord packedState;
  PartRecord receivedState;
  std::array<Instance*, 2> cockpitVariants{};
  std::array<Instance*, kNamedCount> named{};
  std::array<Wiper, 3> wipers;
  Instance* rainLight = nullptr;
  Instance* reverseLight = nullptr;
  Instance* warningLight = nullptr;
  std::array<Instance*, kGlowingLights> lights{};
  std::array<Mesh*, kGlowingLights> lightGlows{};
  Projector* headlightProjector = nullptr;
  std::int32_t armCount = 0;
  std::array<Mesh*, kMaxArms> arms{};
  // Each arm mesh's "CATSTEER" animation (null without one): its time is
  // the steering value shifted into 0..2.
  std::array<KeyframeAnimation*, kMaxArms> armSteering{};
  Mesh* shadowMesh = nullptr;
  float shadowValue = 0.0f;
  Vector3 cameraTarget, tvPoint, eyePoint;
  Vector3 headOffset, headRotation;
  Vector3 mirrorPosition;
  float vibration = 0.0f;
  // The mirror's reflecting plane (car frame): a zero normal means none.
  struct MirrorPlane {
    Vector3 point;
    std::array<Vector3, 4> edges{};  // two horizontal, then two vertical
    Vector3 normal;
  };
  MirrorPlane mirror;
  Vector3 helmetRest, headAngles, headLimits[2], cockpitPosition;
  float rainLightThreshold = 0.0f;
  float steering = 0.0f;
  Vector3 steeringAxis;
  float steeringPerUnit = 0.0f;
  Vector3 flowCentre;
  std::int32_t viewMode = 0;
  bool frontWheelsInCockpit = false;
  bool tyresVisible = false;
  bool driverVisible = false;
  bool bodyKeptForShadows = false;
  std::vector<DetailPair> detailPairs;
  float detailScale = 1.0f;
  std::array<Material*, 3> treadMaterials{};
  bool rainLightForced = false;
  float rainFlashPeriod = 0.0f;
  bool bodySparks = false;
  std::vector<AuxiliaryTyre> auxiliaryTyres;
  // The cockpit information read with the car (defaults for a placeholder).
  CockpitInfo cockpit;
  // The dashboard built from it on the cockpit instance.
  Cockpit cockpitDisplays;
  std::int32_t bodyChecksum = 0;
  // The car's 13 body points (relative to its reference point), as the car
  // last passed them.
  std::vector<Vector3> bodyPoints;
  BodyExtents bodyExtents;
  AppliedLights appliedLights;
  std::int32_t treadFrame = 0;
  bool headlightProjectorOn = false;
  bool rainLightOn = false;
  std::int32_t backfireFrame = -1;
  // Whether the car's instances cast shadows (the scene applies it once it
  // draws instance shadows).
  bool castsShadows = false;

 private:
  Scene* TrackScene() const;
  Instance* Find(const char* name) const;
  // Load steps.
  void ReadCockpitInformation(const char* path);
  void LoadDescription(const char* path);
  bool TakePlaceholder(bool primitivesToo);
  Instance* BuildPrimitiveCar();
  void CaptureRoot();
  void CentreWheels();
  void CaptureWheels();
  void FindParts();
  void FindLights();
  void TakeHeadAndEyePoints(bool described);
  void LoadNumberMaps(const char* path);
  void LoadDamageGraphics();
  void MeasureCar();
  void RestWheels();
  void StoreDetailPairs();
  void FindAuxiliaryTyres();
  void MeasureCollisionBody();
  void LightMaterials();
  void ResetState();
  // Frame steps.
  void UpdateWheels(const CarDrawState& state);
  void UpdateSuspensions(const FrameView& view);
 public:
  // A reflective car's mirror plane fitted to the ground under its tyres
  // (reflectionplane.cpp).
  void FitReflectionPlane();
  // The viewed car carries the six-face picture of the world its paint takes.
  void CarryWorldReflection();

 private:
  void UpdateSteeringWheel(const CarDrawState& state, const FrameView& view);
  // Sets every arm's steering animation to the time.
  void SetArmSteeringTime(float time);
  void UpdateLights(const CarDrawState& state);
  void UpdateWipers(float frameTime);
  void UpdateRainLight(const FrameView& view);
  // View-mode steps.
  void ApplyOutsideView();
  void ApplyCockpitView();
  void ApplyCameraOnCarView();
  void ShowFittingCockpitVariant();
  std::string DamageFileName() const;
  void EmitImpactSparks(const Vector3& local, const Vector3& velocity, bool heavy) const;
  void MakeDeformable(const std::string& name);
  // Texture reduction for a detail setting: 3 minus it, 0 at least.
  static void ReduceTextures(std::int32_t detail);

  Slot& owner_;
  VidMan& vidMan_;
  bool fromPool_ = false;
  bool fromDescription_ = false;
};
