#pragma once
// Vehicle: the simulated car that every slot embeds. Whatever moves it (the
// player's full model, the computer's body model, received states or the
// replay), the car keeps the same body fields, so the rest of the program
// reads every car alike. Its control kind lives in the slot's entry.
//
// Main thread only, inside the Game steps.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"
#include "vehicle/bodymodel/bodymodel.h"
#include "vehicle/bodymodel/enginetorque.h"
#include "vehicle/car/cardrawstate.h"
#include "vehicle/car/definitionvalues.h"
#include "vehicle/car/vehicleupkeep.h"
#include "vehicle/damage/damagedefinition.h"
#include "vehicle/links/ailink.h"
#include "vehicle/playercar/careffectrecord.h"
#include "vehicle/sounds/vehiclesounds.h"
#include "world/objects/collisioncar.h"

class CarCollisionBox;
class HatPolygon;
class Slot;
class SetupRecord;
struct ContactRecord;
struct TrackWaypoint;
class TireBrand;
class VehicleDefinition;
class VehicleSetup;
struct WakeTable;

class Vehicle : public CollisionCar {
 public:
  static constexpr std::int32_t kWheelCount = 4;
  static constexpr std::int32_t kMaxPasses = 64;
  static constexpr std::int32_t kNoGear = -2;
  static constexpr float kTickRate = 40.0f;

  struct Wheel {
    // Body frame: the mount point, the wheel centre's height and its static offset.
    Vector3 mount;
    float centreHeight = 0.0f;
    float staticOffset = 0.0f;
    float rotation = 0.0f;
    float referenceAngle = 0.0f;
    float spin = 0.0f;  // rad/s
    float travel = 0.0f;
    float unloadedRadius = 0.3f;
    float radius = 0.3f;
    float rimRadius = 0.15f;
    float compressionShare = 1.0f;
    float steerCos = 1.0f;
    float steerSin = 0.0f;
    float pressure = 190.0f;  // kPa gauge
    float wear = 0.0f;
    bool attached = true;
    bool grounded = false;
  };

  explicit Vehicle(Slot& owner);
  ~Vehicle();
  Vehicle(const Vehicle&) = delete;
  Vehicle& operator=(const Vehicle&) = delete;

  Slot& Owner() const { return owner_; }
  std::int32_t ControlKind() const;

  // Back to an empty car: physics released, setup gone, motion zeroed,
  // wheel and table defaults.
  void Reset();
  // Builds the car from the slot's chosen vehicle; pitPlan is handed to the
  // pit record. Returns 0, or -1 for a control kind that drives no car.
  int InitFromDefinition(std::int32_t pitPlan);
  // Changes the control kind; with transfer the motion state moves between
  // the player's full model and the car's own body.
  void SetHoldState(std::int32_t kind, bool transfer);
  // One update at simulation time `time`, by control kind.
  void Update(double time);
  // Starts fetching what the next Update reads first: the ground polygons
  // the wheels stood on last and the engine table at the engine speed. A
  // hint with no effect on any result.
  void PrefetchStep() const;
  // Starts fetching the feelers' contact records that UpdateCollisions
  // clears first (a cache hint).
  void PrefetchCollisions() const;
  // Puts the reference point on the point with the angles; settling rests
  // the wheels on the ground below.
  void PlaceAt(const Vector3& point, const Vector3& angles, bool settle);
  // Outside race sessions: back to the garage spot.
  void ReturnToGarageSpot();
  void PerSecondUpdate(float dt);
  // 8 Hz: uprighting and the last good position, then StuckCheck.
  void RecoveryUpdate(float dt);
  void StuckCheck(float dt);
  void SetVelocity(const Vector3& velocity);
  // Forwards at speed s (m/s) along the body's heading.
  void SetForwardSpeed(float speed);
  // Marks the driving aids in use in the slot's aids-used record.
  void RecordAidsUsed();
  // All motion stopped.
  void Stop();

  // The reference point in world axes (the front axle's middle at mount height).
  Vector3 ReferencePoint() const;
  float Speed() const { return worldVelocity.Length(); }
  // True when the car stands within 2 m of its garage spot.
  bool InGarageSpot();

  // Body frame.
  double lastUpdateTime = 0.0;
  Matrix3 orientation = Matrix3::Identity();
  Vector3 position;
  Vector3 angles;
  Vector3 worldVelocity;
  Vector3 localVelocity;
  Vector3 localAngularVelocity;
  Vector3 worldAcceleration;
  Vector3 localAcceleration;
  Vector3 force;
  Vector3 torque;
  float dryMass = 1000.0f;
  // Mass race control adds to the car (kg, a penalty mass), on top of the
  // dry mass and the fuel.
  float addedMass = 0.0f;
  float mass = 1000.0f;
  float inverseMass = 0.001f;
  std::array<Wheel, kWheelCount> wheels{};
  // Longitudinal offset of the reference point in the body (from the graphics).
  float referenceOffsetZ = 0.0f;

  // Drivetrain and driver.
  DriverControls inputs;
  float engineSpeed = 0.0f;
  float gearRatioInUse = 0.0f;
  std::int32_t gear = 0;
  std::int32_t pendingGear = kNoGear;
  std::int32_t appliedGear = kNoGear;
  float starterTimer = 0.0f;
  float fuel = 0.0f;

  // Body-model passes per 40 Hz tick and their steps.
  std::int32_t passes = 1;
  float rotationThresholdSquared = 0.0f;
  float passStep = 1.0f / kTickRate;
  float passStepPlusOne = 1.0f / (2.0f * kTickRate);
  float passStepInUse = 1.0f / kTickRate;

  // AI performance tables.
  float tableParameter1 = 40000.0f;
  float tableParameter2 = 20.0f;
  std::array<float, 3> performanceUsage{0.98f, 0.9725f, 0.97f};
  float performanceScale = 1.0f;
  float speedFactor = 1e9f;

  // Collisions and the cached nearest waypoint (-1 none).
  bool collisionFlag = false;
  std::int32_t cachedWaypoint = -1;

  // Housekeeping.
  std::uint8_t updateCounter = 0;
  bool moved = true;
  bool headlights = false;
  float odometer = 0.0f;  // metres
  float uprightTimer = 0.0f;
  std::int32_t offTrackCount = 0;
  bool hasGoodPose = false;
  Vector3 goodPosition;
  Vector3 goodAngles;
  Vector3 stuckReference;
  float stuckTime = 0.0f;
  float standStillTime = 0.0f;
  // The three engine-condition values the stuck check clears.
  std::array<float, 3> engineCondition{};

  // Status carried by the state message: A, the horn (D), the 2-bit value E,
  // the line-eligible flag, the pit limiter, the brake and headlight bits.
  std::uint8_t statusA = 0;
  bool horn = false;
  std::uint8_t statusE = 0;
  bool lineEligible = false;
  bool pitLimiter = false;
  std::uint8_t graphicsStatus = 0;
  // Remote cars: the packed drawn state and when it was last set.
  std::array<std::uint32_t, 4> packedGraphics{};
  // The word of the packed state that holds the 29 spark bits.
  static constexpr std::size_t kPackedSparkWord = 2;
  double graphicsStamp = 0.0;

  DefinitionValues definition;
  std::unique_ptr<SetupRecord> setup;

  // Body model of computer-driven cars (vehicle/bodymodel/).
  // Checks body.params with the mass (both positive, finite) and readies
  // the model; false, with a trace line, leaves the car not run.
  bool PrepareBodyModel();
  // One 40 Hz tick: some equal passes of the body model.
  void UpdateBodyModel();
  // At trace level 2, when the tick from previous to time crosses a 10 s
  // mark: the sum of the wheel loads against the weight, and the speed.
  void TraceWheelLoads(double previous, double time) const;
  float EngineTorque(float speed, float throttle, float airSpeed) const {
    return TableEngineTorque(body.params, speed, throttle, airSpeed);
  }
  // Fills spark record index (of 16) for the graphics to take.
  void QueueSpark(std::uint32_t index, std::uint8_t kind, std::uint8_t strength, const Vector3& point);
  // The AI's gear request: engaged after the shift time (at once with none).
  void RequestGear(std::int32_t requested);
  float MeanDrivenSpin() const;

  // Fills the body model from the definition and the setup, starting from
  // the wheel centres in wheels[].mount (the car graphics' positions).
  void SetupBodyModel(VehicleSetup& setup, const VehicleDefinition& definition);
  // Wheel 0..3 takes compound index of the car's tyre brand (unknown: the
  // empty compound); rebuild: the AI tables after it. tell: the full model
  // of the local player's car takes it too.
  void SetWheelCompound(std::int32_t wheel, std::int32_t compound, bool rebuild, bool tell);
  // Front wheels take front, rear wheels rear (a negative index leaves the axle).
  void SetTyreCompounds(std::int32_t front, std::int32_t rear, bool rebuild, bool tell);
  // The compound index each wheel last took; -1 before the first.
  std::array<std::int32_t, 4> fittedCompound{-1, -1, -1, -1};
  // The mass of the four wheels' bodies (and the rear axle's) in a
  // multibody model file, and their mean height; false when unreadable.
  bool ComputeUnsprungMass(const std::string& modelFile, float& unsprungMass, float& height);

  // Upkeep of a computer-driven car (vehicle/bodymodel/upkeep.cpp): the
  // fuel use and brake terms of the definition and the tank's size; the
  // failure timers by "Failure Rate"; once a second fuel, tyres, grip and
  // failures; at 8 Hz the brakes' heat.
  void SetupUpkeep(const VehicleDefinition& definition, float tankCapacity);
  void InitFailureTimers(const VehicleDefinition& definition);
  void UpdateWearAndFailures(float dt);
  void UpdateBrakeTemperatures(float dt);

  // AI performance tables and their queries (vehicle/bodymodel/).
  void BuildPerformanceTables(bool derate);
  float AISpeedLookup(float verticalCurvature, const Vector3& gravity, float curvature, float grip) const;
  float AICurveSpeed(float radius, float grip) const;
  float AIBrakingLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                       float grip) const;
  float AICornerLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                      float grip) const;
  void ComputeAIReferenceValues();
  void SetPerformanceScale(float scale);

  // Track location and state helpers (vehicle/location/).
  const TrackWaypoint* NearestWaypoint();
  const TrackWaypoint* NearestWaypointTo(const Vector3& point);
  float GetPathDistance();
  float GetLapDistance();
  float PathValueAtCar();
  // Cosine between the travel and the car's heading; 0 when standing.
  float TravelAlignment() const;
  bool IsOffTrack() const;
  // Metres the car lies beyond the nearer edge of its cached waypoint
  // (negative inside); 0 without a cached waypoint.
  float OffTrackExcess() const;
  bool IsOnWaypointKind1() const;
  void SetRemoteState(const Vector3& newPosition, const Matrix3& newOrientation, const Vector3& velocity,
                      const Vector3& angularVelocity, const Vector3& acceleration, std::int32_t newGear);
  void SetWakeFlow(const Vector3& front, const Vector3& rear);
  void SetFuelLevel(float level);
  // Engine state requests: 0 off, higher values the further states. A rise
  // runs the starter (the body model brings the engine to idle when it
  // ends); a fall runs the stop time. Ignored while either runs.
  void SetEngineState(std::int32_t state);
  // The engine event record, at most every 2.5 s of session time.
  void SendEngineEvent();
  // Holding: the car's velocity is zeroed (the local player's full model
  // keeps its own hold).
  void SetPitHold(bool hold);
  // Where the car's position goes for its reference point to land on point
  // with the angles.
  Vector3 PlacementOffset(const Vector3& point, const Vector3& newAngles) const;
  Vector3 PointVelocityLocal(const Vector3& point) const;
  float InverseMassAlong(const Vector3& point, const Vector3& direction) const;
  // How far from its position the car may touch another: its body centre's
  // distance + 3.2 m, at least the collision radius.
  float ContactRadius() const;
  float ZeroThrottleRatio() const;
  float AirflowRatio() const;
  float AirflowGain() const;
  // How near the most loaded-against tyre is to its grip with the drive of
  // the closed throttle added, 0..1 (rear, four-wheel or front drive).
  float TractionRatio() const;
  // Per tyre (0..3): the share of its grip it still holds (1 gripping,
  // below 1 sliding) and its force over its grip (above 1 once it slides).
  float WheelGripUse(std::size_t w) const;
  float WheelSlideRatio(std::size_t w) const;

  // The local player's car copies its full model's state after each step.
  void CopyFromPhysics();
  // The replay's vector turned into the car's frame.
  void SetReplayRotation(const Matrix3& replayOrientation, const Vector3& vector);
  // The graphics take the car's pose.
  void SyncGraphicsPose();
  void SetPitLimiter(bool on);
  bool IsPitLimiterOn();
  void ClearControlState();
  // keep: the larger stored limit stays; otherwise a fresh draw.
  void ResetAIRandomness(bool keep);
  void SetWheelHold(const std::array<float, 4>& hold);
  // The pit crew's jacks: how high (m) each wheel is lifted, front left to
  // rear right (0 on the ground).
  void SetJackHeights(float frontLeft, float frontRight, float rearLeft, float rearRight);
  std::array<float, 4> jackHeights{};
  // The pit crew turns a general set-up value (its index) to a choice: the
  // car's set-up takes it and the player's full model applies it.
  void SetSetupValue(std::int32_t index, std::int32_t choice);
  void ApplySetting(std::int32_t kind, std::int32_t value);
  void ApplySettingPair(std::int32_t kind, std::int32_t sub, std::int32_t value);
  // The tyre is worn through (tread below 5 %) or, on the player's car, failed.
  bool IsTyreFailed(std::int32_t wheel) const;
  void SetLevelFactors(std::int32_t level);
  float PitWearSum() const;
  float WheelPartFactor() const;
  void UpdateGraphicsEngineValues();
  void UpdateAutoHeadlights();

  // Per-frame presentation (vehicle/car/): the car drawn, lit and heard at
  // the frame's time, by control kind.
  void FrameUpdate(double time);
  // Wheel effects on the 40 Hz tick; suppress: no particles, only levels.
  void UpdateWheelEffects(bool suppress);
  // Puts the drawn wheels down on the ground under them and sets the car's
  // shadow; for cars driven elsewhere or replayed, also their surface sounds.
  void UpdateWheelGround();
  // Wheel w's skid, soft-skid and wet-skid marks extended to its contact
  // point on that ground.
  void LayWheelMarks(std::size_t w, const HatPolygon& ground, const Vector3& contact);
  void UpdateCarSounds(bool audible);
  // The rolling and bump sounds of the wheels on ground of one sound slot.
  void SurfaceRollSound(std::int32_t sound);
  void SurfaceBumpSound(std::int32_t sound, float speed);
  // The tyre scrub of the player's wheels on ground that skids with the dry
  // skid sound.
  void KerbSound(std::int32_t sound);
  void UpdateBodyShake();
  void UpdateGarageFade();
  // The pose at time, moved on from the last update by the velocities.
  void ExtrapolatePose(double time);
  void SettleHeightOverGround(const Vector3& point);
  void ApplyRemoteEngineState(float speed, float throttleFactor, float throttle, float brake);
  void ApplyRemoteSounds(const Vector3& velocity, bool hasEngineValue, float engineValue, float brake,
                         const std::array<float, 4>& wheelSpins, bool audible);
  // |engine speed / rev limit| within 0..1.
  float RevRatio() const;

  // Contacts (vehicle/location/contacts.cpp): the point's velocity along a
  // world direction as the car meets it, with a grounded wheel's spin taken
  // out of points inside its tyre.
  void ContactResponse(const Vector3& worldPoint, const Vector3& worldDirection, float& normalSpeed,
                       float& inverseMass, Vector3& tangentialVelocity, Vector3& pointVelocity) const;
  // The body centre (moved by 0.025 s of velocity when given) and the body
  // points handed to the collision instance; returns its reach.
  float UpdateBodyPoints(const Vector3* velocity);
  Vector3 ComputeBodyCentre() const;
  static ContactRecord& AllocContact();
  void ApplyPositionCorrection(const ContactRecord& record);
  // True when the car touches or leaves the track edge; index: the body
  // point that did (-1 the whole car).
  bool CheckTrackBounds(std::int32_t& index);
  // The time of first contact, at most 0.025 s before the last update.
  double ContactTime(const ContactRecord& contact) const;
  void SetWheelEffect(std::int32_t wheel, std::uint8_t kind, std::uint8_t strength, const Vector3& point);
  // The 40 Hz collision pass: contacts with cars, trackside objects and
  // scenery found, resolved and heard (vehicle/location/collisionpass.cpp).
  void UpdateCollisions();
  // The collision box's touched feelers as contact records.
  void GatherContacts();
  // The impulse of a record on this car; damage: the impact's damage too.
  void ApplyContact(ContactRecord& record, bool damage);
  // A remote car (vehicle/location/remotecontacts.cpp): whether its pass
  // runs (a fresh received state, near where the viewed car is heading),
  // and the share of a contact's impulse left at the time (the other car's)
  // as its state ages.
  bool RemoteContactsDue() const;
  float RemoteImpulseShare(double time) const;
  // Damage (vehicle/location/cardamage.cpp).
  void ApplyImpactDamage(const Vector3& localPoint, const Vector3& localDirection, const ContactRecord& record);
  // No damage for this car: the extra slot's, the player's while
  // invulnerable or driven down the pit lane by its aid, a computer car in
  // damage modes 1 and 3.
  bool SparedDamage();
  // The numbered parts on the wheel's suspension instance come off with it.
  void DetachSuspensionParts(std::int32_t wheel);
  void ApplyAeroDamage(float amount);
  // Wheels 0-3, wings 4 (front) and 5 (rear), body parts 6-17.
  void DetachPart(std::int32_t part);
  // Puts the wings back (and the wheels, when asked); the pit record's
  // repair request is cleared once nothing the crew can mend is left.
  void Repair(bool reattachWheels);
  void DamageEngine();
  bool PartAttached(std::int32_t part) const;
  // A wing or wheel is off, or the light aero damage a repair mends.
  bool NeedsRepair() const;
  // How far the body's aero is damaged, 0 (as new) to 1 (the most drag
  // damage adds); and the whole car's, where a lost wheel counts fully.
  float BodyDamage() const;
  float DamageLevel() const;
  // What a contact leaves behind (vehicle/location/contactreports.cpp): the
  // local player's rules told of a contact between two cars; an impact's
  // dent (car axes) to the graphics and the event buffer; whether a scenery
  // contact touches the foot of the wall; a wall tyre mark; a body mark.
  void NoteCarContact(const Vehicle& other) const;
  void RecordDeformation(const Vector3& localPoint, const Vector3& deformation);
  bool TouchesWallFoot(const ContactRecord& record) const;
  void LayWallMark(const ContactRecord& record, float impulse);
  void MarkBody(const ContactRecord& record);
  // A loose trackside object inside the car's box becomes a contact record.
  void ContactWithObject(CollisionObject& object);
  // The collision objects' calls.
  void TestAgainst(CollisionObject& object) override;
  void TakeSeparation(const Vector3& offset) override;
  void PartCameOff(std::int32_t part) override;
  // The part record to the network, at most every 0.125 s and when changed
  // (or 4 s passed).
  void SendPartState();

  BodyModel body;
  VehicleUpkeep upkeep;
  // Engine-state block: the state asked for, the state reached, the
  // starter's sound, and the flags of the last request.
  struct EngineStateBlock {
    std::int32_t requested = 0;
    std::int32_t current = 0;
    bool starterSound = false;
    bool started = false;
    bool changed = false;
    float stopTime = 0.0f;
    double lastEventTime = -1e30;
  };
  EngineStateBlock engineState;
  const TireBrand* tyreBrand = nullptr;
  // The 13 feeler points of the body (body axes) and the radius they span;
  // whether the set-up put the top rear corners (10, 11) on the rear wing,
  // so that they go with it.
  std::array<Vector3, 13> bodyPoints{};
  float collisionRadius = 0.0f;
  bool feelersOnRearWing = false;
  // The collision objects' view of the car.
  Vector3 CollisionCentre() const override { return position; }
  float CollisionSphereRadius() const override { return collisionRadius; }
  bool CollisionFlag() const override { return collisionFlag; }
  bool AIControlled() const override { return ControlKind() == 1; }
  std::int32_t collisionBodyChecksum = 0;
  // The stand-in collision instance (box and feeler segments), and the same
  // made if missing and brought to the car's current points and pose.
  std::unique_ptr<CarCollisionBox> collisionBox;
  CarCollisionBox& PosedCollisionBox();
  // Contact state: the largest hit of the last 0.25 s, the scrape sound,
  // the walls touched this pass, the last scenery test's position.
  struct LastHit {
    double time = -1e30;
    float impulse = 0.0f;
    Vector3 point;
  };
  LastHit lastHit;
  float scrapeIntensity = 0.0f;
  float scrapePitch = 1.0f;
  Vector3 scrapePoint;
  double lastRemoteWallTime = -1e30;
  bool wallTouched = false;
  bool headOnWall = false;
  Vector3 sceneryCheckPoint{1e30f, 1e30f, 1e30f};
  // Damage: 0 none, 1 light, 2 heavy; detached parts (bit n of DetachPart's numbers).
  std::int32_t aeroSeverity = 0;
  std::uint32_t detachedParts = 0;
  // The definition's damage record, its positions about the centre of mass.
  DamageDefinition damage;
  float lastTableRebuild = 0.0f;
  Vector3 cachedWaypointPoint;
  Vector3 wakeFront;
  Vector3 wakeRear;
  Vector3 wakeMean;
  // The wake this car leaves, shared with the cars of the same drafting
  // parameters (the dynamics manager owns it).
  const WakeTable* draftingTable = nullptr;

  // State behind the small helpers (vehicle/location/).
  // Player's model or replay: the replay's turn in the car's frame.
  Vector3 replayRotation;
  // AI randomness: the two limits kept, and the terms of a fresh draw.
  std::array<float, 2> aiRandomLimits{};
  float aiRandomValue = 0.0f;
  float aiRandomSpread = 0.0f;
  float aiRandomBase = 0.0f;
  float aiRandomOffset = 0.0f;
  std::array<float, 4> wheelHold{};
  // Level: the integer and the two values it derives from the factors.
  std::int32_t level = 0;
  std::array<float, 2> levelFactors{};
  float levelGain = 1.0f;
  float levelRate = 0.0f;
  // The pit crew's wear values: (A - B) + (C - D).
  std::array<float, 4> pitWearValues{};
  float wheelPartValue = 0.0f;
  // Engine values for the graphics; kUnsetEngineValue: from the throttle.
  static constexpr float kUnsetEngineValue = -789.0f;
  std::array<float, 3> graphicsEngineValues{kUnsetEngineValue, kUnsetEngineValue, kUnsetEngineValue};
  float lightFactor = 0.0f;
  // Last position checked against the track edge.
  Vector3 boundsCheckPoint{1e30f, 1e30f, 1e30f};
  // Pending wheel effects for the graphics.
  struct WheelEffect {
    std::int32_t wheel = 0;
    std::uint8_t kind = 0;
    std::uint8_t strength = 0;
    Vector3 point;
  };
  static constexpr std::size_t kWheelEffects = 12;
  std::array<WheelEffect, kWheelEffects> wheelEffects{};
  std::uint32_t wheelEffectCursor = 0;
  bool wheelEffectsPending = false;
  // Per-frame presentation.
  CarDrawState drawn;
  VehicleSounds sounds;
  // The effects the car leaves (computer-driven cars; the player's own model
  // keeps its own).
  CarEffectRecord effects;
  std::uint8_t frameCounter = 0;
  // 0..1: the traction-control sound's level; the scrape sound's gain.
  float tractionSoundValue = 0.0f;
  float scrapeGain = 0.0f;
  // The frame time of the latest FrameUpdate (seconds).
  double lastFrameTime = 0.0;
  // The height over the ground kept by SettleHeightOverGround and its reference.
  float heightOverGround = 0.0f;
  float referenceHeightOverGround = 0.0f;
  // Remote cars: the engine state received for their sounds.
  float remoteFuelFlow = 0.0f;
  float remoteDrivenSpin = 0.0f;
  float remoteEngineTorque = 0.0f;
  // Part state sending.
  double lastPartSendTime = -1e30;
  std::array<std::uint8_t, 16> lastPartRecord{};
  // The session time of the latest part record received for a remote car,
  // and of the latest backfire shown (the replay's time during playback).
  double receivedPartTime = -1e30;
  double backfireTime = -1e30;

 private:
  // A failure timer ran out: the failure happens, or waits (its timer
  // re-armed) until the car is in a state to suffer it.
  void Fail(std::int32_t timer, bool wornOut);
  // The engine weakens (false: it runs on a while) or dies.
  bool FailEngine(bool wornOut);
  // The wheel effects of computer-driven, remote and replayed cars; true
  // when a wheel touches the ground.
  bool UpdateDrivenWheelEffects(std::int32_t kind, float wetness, bool emit, float now);
  // The sparks a remote or replayed car's packed state asks for.
  void EmitPackedSparks();
  // The local or computer car's pending sparks handed to its graphics, which
  // throw what they were given.
  void EmitOwnSparks(bool emit);
  // The wet ground under the body throws up its spray.
  void SprayUnderBody(float wetness, float now);
  // Pass steps of the body model, in order.
  void UpdateGearbox(float dt);
  void ApplyAeroAndGravity();
  void UpdateDriveline(float dt);
  void UpdateWheelForces(float dt);
  // Returns the compression (negative above the ground).
  float WheelGroundContact(std::size_t w, float dt);
  // All four wheels' tyre forces, in wheel order onto the body.
  void TyreForce(float q, float dt);
  void AddForceAtPoint(const Vector3& f, const Vector3& point);
  void IntegrateBody(float dt);
  void IntegrateWheelSpin(std::size_t w, float dt);
  void UpdateEngineSpeed(float dt);
  void UnderbodyAndBumpStops();
  // The wheel's share of the drivetrain inertia: 1/2, 1/4 or 0.
  float DrivenShare(std::size_t w) const;

  // The kind change moving the state into or out of the full model.
  void TransferToPlayer(bool limiter);
  void TransferFromPlayer();
  // The phase of the 40 Hz tick at the current step, in seconds.
  double StepPhase() const;
  bool LimiterOnForTransfer();
  void UprightCheck(float dt);
  void LastGoodPositionCheck();
  // The reference point in body axes.
  Vector3 ReferenceInBody() const;

  Slot& owner_;
};
