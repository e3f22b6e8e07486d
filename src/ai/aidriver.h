#pragma once
// AIDriver: one slot's computer driver: where the car is on the waypoint
// path, which line it holds, which cars are near, and the steering that
// follows. Every slot has one whatever its control kind; the driving work
// runs only for cars the AI drives, the path tracking for every car.
//
// The driver reads and commands its car through DriverCar and shares the
// session's values, the order ring and the other drivers through
// DriverField. Both outlive the driver's use of them. Main thread only.
#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>

#include "ai/passing/rival.h"
#include "ai/personality/personality.h"
#include "ai/ring/nearcar.h"
#include "foundation/math/lastsine.h"
#include "foundation/math/vector3.h"

class DriverCar;
class DriverRace;
class LookAheadPoints;
class Waypoint;
struct DriverField;

class AIDriver {
 public:
  static constexpr std::int32_t kLookAhead = 20;
  static constexpr std::int32_t kNearCars = 5;
  static constexpr std::int32_t kSafetyCarId = 104;
  // The speed hint that caps nothing (m/s).
  static constexpr float kNoSpeedHint = 500.0f;

  struct PlannedStop {
    std::int32_t lap = 0;
    float fuel = 0.0f;
    std::int32_t spare = 0;
    // 8: the stop is done.
    std::int32_t flags = 0;
  };

  AIDriver();
  ~AIDriver();
  AIDriver(const AIDriver&) = delete;
  AIDriver& operator=(const AIDriver&) = delete;

  // --- Binding -------------------------------------------------------------------
  // The car and the session; a null car unbinds.
  void SetVehicle(DriverCar* car, DriverField* field);
  // What race control and the pit crew answer for this slot; null for none.
  void SetRace(DriverRace* race) { race_ = race; }
  void SetSlotId(std::int32_t id);

  // --- Accessors ------------------------------------------------------------------
  std::int32_t SetState(std::int32_t n) { return state = n; }
  std::int32_t SetWantedBranch(std::int32_t b) { return wantedBranch = b; }
  // 18 means the pit-lane speed limit; not for the safety car.
  void SetSpeedHint(std::int32_t v);
  void ClearLookAhead() { lookAhead.fill(nullptr); }
  Waypoint* FindCurrentWaypoint();
  void SetDefinitionWords(const std::int32_t values[8]);
  // Each raised to at least 1.
  void SetThrottleScales(const float values[2]);
  // w's successor, taking the branch link to `branch` (-1: wantedBranch).
  Waypoint* NextOnPath(Waypoint* w, std::int32_t branch) const;
  // Signed lap distance to the other car (positive ahead), wrapped once.
  float LapGapTo(const AIDriver* other) const;
  float LapGapToWaypoint(const Waypoint* w) const;
  float PathGapToWaypoint(const Waypoint* w) const;
  bool IsOffRoad(float offset) const;
  std::int32_t GetPlannedStopLap() const;
  // Within about 1.73 m of the slot's garage or pit spot.
  bool AtGarageSpot() const;
  bool AtPitSpot() const;
  // The waypoint of garageBranch nearest the slot's pit box (else the
  // path's nearest), and its pit lane; none without a pit group or a garage
  // branch.
  void FindGarageWaypoint();
  bool IsSafetyCar() const;
  Waypoint* Current() const { return lookAhead[0]; }
  Waypoint* Aim() const;

  // --- Hooks -------------------------------------------------------------------------
  void RequestPitStop();
  void CancelPitRequest();
  void DelayPlannedStops(std::int32_t laps);
  void PlanPitFuel();
  void FinishPitStop();
  void Resume();
  void CancelPitAndReset();
  void StartFromGarage();
  void SetStartState();
  void SelectLine(std::int32_t line);
  void SelectGridLine();
  bool ShouldRetire() const;
  // The compound index to fit at a stop: wets on a track at least a quarter
  // wet, else the kind the pit strategy keeps for the dry; the highest index
  // of that kind, 0 when the brand has none.
  std::int32_t ChooseTyreCompound() const;

  // --- Personality -------------------------------------------------------------------
  // From the talent node of driverName under the field's talent root.
  void LoadPersonality(const std::string& driverName);
  void UpdateComposure();
  void ScheduleMistake();

  // --- Nearby cars ------------------------------------------------------------------
  void UpdateNearCars();
  // The look-ahead waypoint nearest p when p is on its road; else null.
  // points: the look-ahead's positions, filled this step.
  Waypoint* FindWaypointNear(const LookAheadPoints& points, const Vector3& p) const;

  // --- Lines -----------------------------------------------------------------------------
  // Offset of the line at w (null: the aim waypoint) plus extra, weaved and
  // clamped to the road outside qualifying and learning.
  float LineOffset(std::int32_t code, float extra, const Waypoint* w) const;
  float BlendedLineOffset(const Waypoint* w) const;
  std::int32_t NearestLineCode(bool force) const;
  void SetLineOffsetAdjust(float lateralPosition);
  bool ChangeLine(std::int32_t code, float rate, bool force, float within);
  void RestartLine();
  // Lateral places for the field standing in grid rows.
  static void SpreadGridRows(DriverField& field);
  void ReserveStrip(bool fromVehicleWaypoint);

  // --- States and driving events ------------------------------------------------------
  // 0 reset, 1..3 timing lines 0..2 crossed, 4 pit entry line, 5 pit exit
  // line, 6 the pit crew is done, 7 the caution mode changed.
  void HandleEvent(std::int32_t kind);
  // The commands and phase reactions of a car in a standing state (0..4).
  void UpdateStandingCar();
  // Puts the driver on the path after its car was placed: start < 0 the
  // nearest waypoint, else the nearest of branch `start`.
  void ResetPathState(std::int32_t start);
  void ResetForSession(bool reload);
  // Hands the car, standing at its start spot, over to this driver.
  void InitForControl();

  // --- The decision step ----------------------------------------------------------------
  // One AI step of this car: decisions, steering, speed and the smoothed
  // commands handed to the car.
  void Update();
  // The state's work of this step; false when the car stands this step.
  bool DecideState();
  void TickChecks();
  void HealthCheck();
  // Smooths throttle and brake over the last three steps (a harder brake
  // passes at once), makes every command finite and in range and hands
  // them to the car.
  void ApplyCommands();

  // --- Pit strategy (ai/strategy/) ----------------------------------------------------
  // The session's stops: planned laps and fuel, the window, the start fuel
  // and the tyres fitted. Only for a computer-driven car.
  void PlanPitStrategy();
  // The lap's pit decision, two seconds after the start/finish line.
  void CheckPitAtLine();
  // The extra reasons to come in while the field runs behind the safety car.
  void CheckPitUnderCaution();
  // Whole laps the fuel in the tank, and a full tank, last (100 when fuel
  // is not used up or the car's fuel figure is unknown).
  std::int32_t FuelLaps() const;
  std::int32_t TankLaps() const;
  // The five-second checks: a damaged car with a failed part comes in; a
  // stopped disabled car outside the races is serviced where it stands.
  void CheckPitForDamage();
  void ServiceInPlace();

  // --- Following, side by side and giving way (ai/passing/) -----------------------
  // Speed management behind the car of near record `index`.
  void FollowCar(std::int32_t index, float margin, float lateralWeight, bool toTarget);
  // Holds this car's half of the road beside the car in near slot `index`
  // (or takes that car's line); false when this car's side is too narrow.
  bool SideBySide(std::int32_t index, float rate);
  // Two-abreast lines: slows for, and steers clear of, the car directly in
  // front in this car's file.
  void ReactToCarAhead(std::int32_t index);
  // The speed to keep in a line (formation, caution, restart): followId -2
  // leads the line, else the slot id of the car followed; otherId -1 none.
  float LineFollowSpeed(std::int32_t followId, std::int32_t otherId);
  // Whether this car gives way to the other; side 1 or 2 also moves the
  // wanted lateral. Answers side, or 0 when not giving way.
  std::int32_t YieldTo(std::int32_t otherSlot, std::int32_t side);
  bool QualifyingPriority() const;
  // Forgets what was kept about the cars around (rivals, squeezes, passing,
  // side-by-side, free road) and the recovery and stuck check; t is now.
  void ResetFollowing(float t);

  // --- Reactions to nearby cars and pass decisions (ai/passing/) -------------------
  // Once per step: the geometry of the five near records, the squeezes and
  // the reaction to each car.
  void ReactToNearCars();
  void ReactToNearCar(std::int32_t index);
  // What one reaction knows of the other car (ai/passing/nearcontext.h).
  struct NearContext;
  // Keeps this car's side against a car alongside or overlapping beside
  // it: squeeze, line change or bound; `band` is the lateral tested.
  void KeepSide(NearContext& c, float band, bool beside);
  // The car ahead (class 2): whether and where to pass it, the pass itself
  // and, when it stays behind, following it and running beside another car.
  void ReactToCarInFront(NearContext& c);
  std::int32_t DecidePass(NearContext& c, float approach, float required, bool canPass);
  void ExecutePass(NearContext& c);
  void StayBehind(NearContext& c);
  // The local player's car.
  bool IsPlayerVehicle() const;
  // Metres moved since the previous step (kept by the lateral bounds), the
  // waypoint the reactions saw last and whether the car has reached a new
  // one since (the pass decisions are looked at again there).
  float stepDistance = 0.0f;
  Vector3 stepFrom;
  const Waypoint* reactionWaypoint = nullptr;
  bool reachedWaypoint = false;

  // --- Line permissions and recovery (ai/recovery/) ---------------------------------
  // The last driving step: which lines the car may move to, the drift to
  // its preferred line, and the recovery of a car spun, stopped or stuck.
  void CheckRecovery();
  void Recover();
  void Rejoin();
  void CheckStuck();
  // A car crawling on the road during a recovery: its path speed (at least
  // the database's least speed while recovering), and the strip it holds
  // reserved for the cars behind while that is below its corner speed.
  void HoldRecoveryStrip();
  // The eight speed bands choosing the look-ahead entry steered at.
  float AimBand(std::int32_t k) const;

  // --- Path tracking and steering ---------------------------------------------------
  bool TrackPath();
  void UpdateRoadRoom();
  void UpdateLateralBounds();
  std::int32_t LowerLateralMax(float x);
  std::int32_t RaiseLateralMin(float x);
  void FilterLateralTarget();
  void Steer();

  // --- Track learning and learned lines (ai/learning/) -----------------------------
  // Replaces the learned arrays with the file's values; a file that does not
  // open leaves none (learnedCount -1).
  void ReadLearnedLine(const std::string& path);
  // Looks for this car's learned-line file and reads it when found.
  void LookUpLearnedLine();
  // The learned lateral offset and speed value at main-path waypoint w: the
  // waypoint's own while learning, else this car's file's entries (0 without
  // them). The file's speed values were learned on a dry track, in m/s over
  // what the dry grip allows, so they count only by the track's dry share.
  struct LearnedValues {
    float lateral = 0.0f;
    float speed = 0.0f;
  };
  LearnedValues LearnedAt(const Waypoint& w) const;
  // The learning adjustment at main-path waypoint w for a lateral error x
  // (metres, positive right of the racing line); fromTracking when the path
  // tracking reached w.
  void LearnAtWaypoint(Waypoint* w, float x, bool fromTracking);
  // At the green of a test day: starts track learning when this car may
  // learn (the learning car, two cars, "Autocalibrate AI Mode" on).
  bool StartTrackLearning();
  // The lap report of the learning car, two seconds after the line.
  void ReportLearningLap();
  // The vehicle file and the current driver's name and abbreviation (empty
  // for none).
  const char* VehicleFile() const;
  const char* DriverName() const;
  const char* DriverAbbreviation() const;

  // --- Chat (ai/chat/) ----------------------------------------------------------------
  // A line the local player submitted: learning commands, "Lag." when it
  // names this driver, now and then an unprompted reply. At most one reply
  // is queued.
  void ReplyToChat(const char* line);
  // This car touched another; the point in the car's body frame (z towards
  // the rear).
  void OnCarContact(const Vector3& contact);
  // The five-second tick: sends the queued line (if any, in a session) and
  // empties the queue.
  void FlushChat();
  // A line to the chat at once, mode 1, under this driver's name or none.
  void SendChat(const char* text, bool underName);

  // --- Reference values ------------------------------------------------------------
  // Every active car's reference corner speed and expected lap time, once
  // per session (until the database's flag is cleared again); cars of the
  // same vehicle file and upgrade code share one computation.
  void PreparePerformanceAll();

  // --- Speed planning and control ----------------------------------------------------
  // Looks along the path for how fast the car may go now and proposes
  // pedals; runs the grid-spot and pit-box approaches. False when the car
  // has just stopped on its grid spot or in its box: the step's driving ends.
  bool PlanSpeed();
  // This step's raw speedMargin into the history, smoothed so that it
  // crosses 0 gently and grows from near 0 by at most doubling (part of
  // PlanSpeed).
  void SmoothMargin();
  // Lowers targetSpeed (toTarget) or limitSpeed to v, never below
  // minTargetSpeed.
  void LowerSpeedTarget(float v, bool toTarget);
  // The car's top speed at w on a line of lateral curvature `curvature`.
  float WaypointSpeed(const Waypoint* w, std::int32_t line, float curvature) const;
  // Throttle and brake for a speed error (m/s); only lowers the throttle
  // and only raises the brake.
  void PedalMap(float speedError, float gain, float horizon);
  // The same with the car's airflow ratio already read in this step (the
  // car does not change while its driver decides).
  void PedalMap(float speedError, float gain, float horizon, float hold);
  // Turns this step's speed targets into throttle and brake.
  void SpeedControl();
  void ShiftGears();
  void ShiftUp();
  void ShiftDown();
  // The successor of w on the path (NextOnPath with `branch`), and the
  // lateral curvature of line code `line` there: lanes 1 for lines 9 and
  // 10, the racing line for 8, lane 0 otherwise, averaged over three.
  Waypoint* NextWithLineData(Waypoint* w, std::int32_t line, float& curvature, std::int32_t branch) const;

  // --- Members (in the object's order) --------------------------------------------
  DriverCar* vehicle = nullptr;
  float tractionHoldUntil = 0.0f;
  float minTargetSpeed = 0.0f;
  float tractionCheckFrom = 0.0f;
  float brakeGripFactor = 1.0f;
  float frontGrip = 0.0f;
  float rearGrip = 0.0f;
  float learnError = 0.0f;
  float learnGoal = 0.0f;
  std::unique_ptr<float[]> learnedLateral;
  std::unique_ptr<float[]> learnedLateral2;
  std::int32_t learnedCount = -1;
  float brakeDecel = 0.0f;
  float accelCapability = 0.0f;
  float lateralSmooth = 0.0f;
  float lateralCorrection = 0.0f;
  float prevFrontGrip = 0.0f;
  std::int32_t drivingLines = 1;
  std::int32_t lastControlKind = -1;
  float weaveAmplitude = 0.0f;
  float carLength = 4.0f;
  float carWidth = 1.7f;
  float runEndAt = FLT_MAX;
  std::int32_t slotId = -1;
  std::int32_t garageBranch = -1;
  std::uint8_t limitFlag = 0;
  float followSpeed = 0.0f;
  std::array<NearCar, kNearCars> near{};
  std::array<Waypoint*, kLookAhead> lookAhead{};
  Waypoint* garageWaypoint = nullptr;
  std::int32_t garagePitLane = 1;
  float nextTickAt = 0.0f;
  float lateralTarget = 0.0f;
  float lateralMax = 0.0f;
  float lateralMin = 0.0f;
  float reachMax = 0.0f;
  float reachMin = 0.0f;
  float headingLateral = 0.0f;
  float roadRight = 0.0f;
  float roadLeft = 0.0f;
  float edgeRight = 0.0f;
  float edgeLeft = 0.0f;
  float lateralWanted = 0.0f;
  float lateralOverride = 0.0f;
  float lateral = 0.0f;
  float steer = 0.0f;
  float throttle = 0.0f;
  float brake = 1.0f;
  float throttleCap = 1.0f;
  float speed = 0.0f;
  float maxSpeedSeen = 0.0f;
  std::int32_t aimIndex = 0;
  float now = 0.0f;
  float dt = 0.025f;
  float targetSpeed = FLT_MAX;
  float limitSpeed = 0.0f;
  // The lowest speed the cars around asked for this step (FLT_MAX: none);
  // braking for them is never scaled down by the planned braking share.
  float nearCarCap = FLT_MAX;
  // The speed the track's hints cap the car to; kNoSpeedHint is no cap.
  // The safety car takes no hints, so it keeps the value a reset gives.
  float speedHint = kNoSpeedHint;
  Personality personality;
  std::int32_t lineCode = 8;
  std::int32_t prevLineCode = 8;
  std::int32_t state = 0;
  float lineOffsetAdjust = 0.0f;
  float prevLineOffsetAdjust = 0.0f;
  float lapDistance = 0.0f;
  std::uint8_t onRoad = 1;
  std::int32_t wantedBranch = 0;
  std::int32_t branchId = 0;
  std::int32_t prevBranchId = 0;
  std::int32_t plannedStopCount = 0;
  std::array<PlannedStop, 5> plannedStops{};
  std::int32_t plannedStopIndex = 0;
  std::uint8_t pitRequested = 0;
  float garageLeaveAt = 0.0f;
  std::int32_t lastStopLap = 0;
  // Laps a stint may last (-1: no window); fuel a lap takes and fuel put in
  // at the start; per wheel the tread below which the car wants new tyres.
  std::int32_t pitWindow = -1;
  float fuelPerLap = 1.0f;
  float startFuel = 0.0f;
  std::array<double, 4> tyrePitThreshold{0.85, 0.85, 0.85, 0.85};
  // The compound kind fitted in the dry (see TireCompoundKind).
  std::int32_t dryCompoundKind = 2;
  // Track learning: the last extrapolated error, the steering side seen
  // (-1, 0, 1), whether the line has settled, the run of waypoints off by
  // more than 0.5 m and when the settling completes (FLT_MAX: not armed).
  float learnLastError = 0.0f;
  std::int32_t learnSteerSign = 0;
  std::int32_t learnSettled = 0;
  std::int32_t learnErrorCount = 0;
  float learnSettleAt = FLT_MAX;
  std::int32_t chatCooldown = 0;
  std::int32_t chatFlags = 0;
  std::array<std::string, 8> texts;

  // Line-change state.
  float lineBlend = 0.0f;
  float lineChangeRate = 0.0f;
  float lineChangeUntil = 0.0f;
  float lineStepLimit = 0.0f;
  float noLineChangeUntil = 0.0f;
  bool lineChangeBlocked = false;
  float lineRevertTimer = 0.0f;
  float weavePeriod = 5.0f;
  float weaveScale = 0.5f;
  // The weave's sine for the current time: every line offset of a step asks.
  mutable LastSine weaveSine;
  std::int32_t leftAllowed = 1;
  std::int32_t rightAllowed = 1;
  float adjustHoldDistance = 0.0f;
  // Start states and timers the decision update reads.
  float restartTimer = -1.0f;
  float approachCounter = 0.0f;
  float stopTimer = 0.0f;
  std::int32_t tractionCounter = 0;

  // Path tracking.
  float aimFraction = 0.0f;
  float speedTrend = 0.0f;
  float pathSpeed = 0.0f;
  Vector3 heading;
  float wideMin = 0.0f;
  float wideMax = 0.0f;
  float lateralRate = 0.0f;
  float leftSqueezeUntil = -1.0f;
  float rightSqueezeUntil = -1.0f;
  std::int32_t passSide = 0;
  Waypoint* obstacleWaypoint = nullptr;
  float obstacleMin = 1.0f;
  float obstacleMax = -1.0f;
  float roomLeft = 1.0f;
  float roomRight = 1.0f;
  float refSpeed = 0.0f;
  float refSpeedRatio = 0.0f;
  float speedRatio = 0.0f;
  float maxSpeedGain = 0.0f;
  float lastAtSpeedTime = 0.0f;
  float cornerSpeed = 0.0f;
  float steerLock = 0.35f;
  std::uint8_t waypointChanged = 0;
  float projectionLateral = 0.0f;
  float projectionSegment = 0.0f;
  float projectionDistance = 0.0f;
  float lastSpeed = 0.0f;
  float oldLateralMin = 0.0f;
  float oldLateralMax = 0.0f;

  // Speed planning and control.
  float speedMargin = 0.0f;
  float prevSpeedMargin = 0.0f;
  std::array<float, 3> marginHistory{};
  // 0 limited, 1 falling freely, 2 rising freely.
  std::int32_t marginMode = 0;
  double turnCorrectionAtAim = 0.0;
  double lastSpeedStep = 0.0;
  Waypoint* slowerWaypoint = nullptr;
  float slowerWaypointUntil = -1.0f;
  float cornerHoldUntil = -1.0f;
  float obstacleUntil = -1.0f;
  float pitBoxDistance = 0.0f;
  // The shared write index (0..2) of the command and margin histories.
  std::int32_t historyIndex = 0;
  std::int32_t spinCounter = 0;
  float spinBrake = 0.0f;
  std::int32_t queueDepth = 0;
  // Grid-spot and pit-box approaches: set when a state starts one,
  // cleared on arrival.
  Waypoint* gridWaypoint = nullptr;
  float gridDistance = 0.0f;
  float approachDistance = 0.0f;
  std::int32_t pitApproach = 0;
  std::int32_t pitApproachArmed = 0;
  float preferredLineFrom = -1.0f;

  // Mistakes.
  float turnOffsetUntil = -1.0f;
  float softBrakeUntil = -1.0f;
  float throttleHalfUntil = -1.0f;
  float brakeHalfUntil = -1.0f;
  float nextMistakeAt = 0.0f;
  float turnCorrection = 0.0f;

  std::array<std::int32_t, 8> definitionWords{};
  std::array<float, 2> throttleScales{1.0f, 1.0f};

  // States: the phase the standing handler saw last, the garage wait, the
  // pit and grid approaches, the start and the launch revving.
  std::int32_t lastPhase = 0;
  std::int32_t raceStartFlag = 0;
  float lineRetryTime = 0.0f;
  float catchUpUntil = 0.0f;
  float launchToggleAt = 0.0f;
  float launchToggledAt = 0.0f;
  std::int32_t launchUp = 0;
  float replaceAt = 0.0f;
  // The line a car drifts back to and when it draws it again.
  std::int32_t preferredLine = 8;
  float preferredLineDrawAt = 0.0f;
  // Passing and line-choice parameters; [3] is the passing parameter
  // (4 - aggression) the reactions to nearby cars read.
  std::array<float, 5> passingParams{};
  std::int32_t lineSeed = 2;
  // The aim's extension beyond its speed band (0..1), kept by the path
  // tracking.
  float aimExtension = 0.0f;
  // Three-entry command histories with one shared write index.
  std::array<float, 3> throttleHistory{};
  std::array<float, 3> brakeHistory{};

  // Following and passing: one record per other car by slot id, a human's
  // last four lateral places alongside, the delay before taking another
  // car's line.
  std::array<Rival, kSafetyCarId> rivals{};
  std::array<float, 4> humanLateral{};
  std::int32_t humanLateralIndex = 0;
  float followLineDelay = -1.0f;
  // State of the near-car reactions: how many cars being passed moved our
  // bounds this step, the squeeze kept from step to step, until when the
  // pass side holds, which side was claimed this step (-1, 0, 1), whom we
  // follow while a yellow freezes the order, and who runs beside us.
  std::int32_t squeezeCount = 0;
  float squeezeMin = 0.0f;
  float squeezeMax = 0.0f;
  float passSideUntil = -1.0f;
  std::int32_t passSideClaim = 0;
  Rival* followTarget = nullptr;
  Rival* sideBySideRecord = nullptr;
  float sideBySideUntil = -1.0f;
  float partnerSwitchAt = -1.0f;
  float laneMoveHoldUntil = -1.0f;
  // Free road beside and ahead of / behind the car on each side (metres;
  // kFreeRoad: nothing there), this step's and the previous step's.
  static constexpr float kFreeRoad = 99999.0f;
  float freeAheadRight = kFreeRoad;
  float freeBehindRight = kFreeRoad;
  float freeAheadLeft = kFreeRoad;
  float freeBehindLeft = kFreeRoad;
  float prevFreeAheadRight = kFreeRoad;
  float prevFreeBehindRight = kFreeRoad;
  float prevFreeAheadLeft = kFreeRoad;
  float prevFreeBehindLeft = kFreeRoad;
  // Recovery: a recovery runs, the end of its phase's least duration, the
  // next stuck check and where the car stood at the last one.
  std::uint8_t recovering = 0;
  float recoveryUntil = 0.0f;
  float stuckCheckAt = 0.0f;
  Vector3 stuckCheckPos;
  // The last step the stuck detector watched the car: a car that stood
  // between two of its steps (on the grid, in its box) starts a new check.
  float stuckWatchedAt = -1.0f;

 private:
  // Lane 0 and lane 1 at w, from the racing line.
  float Lane(std::int32_t lane, const Waypoint& w) const;
  void FillLookAhead();
  void UpdateRoadBounds();
  void UpdateReferenceSpeed();
  void UpdateReach();
  void ApplyObstacle();
  // Takes this driver out of the field's list of drivers by slot id.
  void Unlist();
  // The per-state part of DecideState; false when the car stands this step.
  bool StateStep();
  void PitApproach(float distance);
  // The garage wait of states 12 and 13.
  void WaitStep();
  // Pull-over of a disabled car; true when it ends the step.
  bool PullOver(std::int32_t stateBefore);
  void LaunchRevs();
  void ChooseAim();
  void BlendLines();
  void ResetLineTiming();
  // The car no longer heads for its grid spot or that spot's branch.
  void ForgetGridSpot();
  void Disable();
  // LearnAtWaypoint; depth counts the moves to a previous waypoint.
  void LearnStep(Waypoint* w, float x, bool fromTracking, std::int32_t depth);

  DriverField* field_ = nullptr;
  DriverRace* race_ = nullptr;
};

// b - a, brought once into -pi..pi.
float AngleDifference(float a, float b);
