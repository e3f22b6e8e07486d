#pragma once
// HDVehicle: the full physics of the local player's car. One exists, owned
// by the composition root; computer-driven and remote cars never use it.
// It binds the car's multibody model (chassis, uprights, wheels, an
// optional rear axle, the fuel tank and the driver's head) to the wheels,
// springs, tyres and aerodynamics, and keeps the suspension rig that the
// setup adjusts.
//
// The model file is outside input: a missing body or bar leaves a null
// pointer that every use checks, and a model without a chassis or a wheel
// is not bound (traced; the car is not driven).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "foundation/math/vector3.h"
#include "physics/boundingtree.h"
#include "physics/matrix3d.h"
#include "physics/multibodymodel.h"
#include "physics/vector3d.h"
#include "vehicle/playercar/headphysics.h"
#include "vehicle/playercar/hdvehiclefields.h"

class PlayerFileItems;
class Random;
class Slot;
class TerrainMaterial;
struct CarEffectRecord;
struct ServerVehicleRules;
struct TrackWaypoint;
struct DataLogSample;
struct WearStateRecord;
struct PlayerInputs;
struct SteeringAxisBinding;
struct RaceStartState;
class Vehicle;
class VehicleDefinition;
class VehicleSetup;

// A one-shot switch sound's gain and pitch.
struct SwitchSound {
  float gain = 1.0f;
  float pitch = 1.0f;
};
// The varied gain and pitch of a switch sound: two draws at the shared
// random cursor, which moves on by two.
SwitchSound SwitchSoundVariation(Random& random);

class HDVehicle : public HDVehicleFields {
 public:
  // Setup indices ApplySetting acts on.
  enum Setting : int {
    kWedgeSetting = 5,
    kLeftFenderFlareSetting = 10,
    kRightFenderFlareSetting = 11,
    kTrackBarSetting = 15,
    kFWSetting = 28,
    kRWSetting = 29,
    kRadiatorSetting = 30,
  };

  HDVehicle();
  ~HDVehicle();
  HDVehicle(const HDVehicle&) = delete;
  HDVehicle& operator=(const HDVehicle&) = delete;

  // Hands temperatures, disc wear and pressures over to the setup's start
  // state, frees the model and the head, and returns to the defaults.
  void Release();

  // Loads the model file and binds bodies and bars by name. True when the
  // chassis and all four wheels were found (the car can be driven).
  bool BindModel(const std::string& path);
  // World position of the end of the named bar that sits on body; zero
  // (traced) when there is no such bar.
  Vector3d GetBarEnd(std::string_view name, const RigidBody* body);
  // Moves the front wishbones' outer ends for the caster settings.
  void SetupFrontFiveLink(const VehicleSetup& setup, const VehicleDefinition& definition);
  // The steering rack: rest positions, lock and rack travel.
  void SetupSteering(const VehicleSetup& setup, const VehicleDefinition& definition);
  // One changed setup value (physical value) by its setup index.
  void ApplySetting(int kind, double value);
  void SetTrackBar(double value);
  void SetWedge(double value);

  // Wheel bodies follow their spindles (or the rear axle).
  void SyncWheelBodies();
  void RestoreStepState();
  void RevertStep();

  void StopMotion();
  // The chassis's reference point to position, with orientation angles;
  // every body moves with it.
  void PlaceAt(const Vector3d& position, const Vector3d& angles);
  void MoveBy(const Vector3d& offset);
  void SetHold(double h0, double h1, double h2, double h3);
  // Wheel i relative to the chassis: its offset (less the reference
  // offset), its orientation and that of its spindle (or the rear axle).
  void GetWheelFrames(int i, Vector3d& offset, Matrix3d& wheelFrame, Matrix3d& spindleFrame) const;
  void GetBodyAngularVelocityLocal(Vector3d& out) const;
  double GetWheelHeight(int wheel) const;
  // A knock from another car: into the collision accumulators and the force
  // feedback's impacts.
  void AddExternalForce(const Vector3d& point, const Vector3d& force);
  // Ends the knock: called at every 40 Hz tick before the contacts are
  // tested, so a knock acts for the one tick after its contact.
  void ClearExternalForce() { externalForce = externalTorque = {}; }

  // Aerodynamics.
  void SetupAero(VehicleSetup& setup, const VehicleDefinition& definition);
  void SetFrontWing(double value);
  void SetRearWing(double value);
  void SetRadiator(double value);
  void DamageFrontWing(double amount);
  void DamageRearWing(double amount);
  void DamageBody(double amount);
  void DamageDiffuser(double amount);
  void AeroImpactFront(double amount);
  void AeroImpactSide(double amount);
  void AeroImpactRear(double amount);
  // The air's forces on the chassis for its present motion.
  void ApplyAeroForces();
  // One fender flap; the wake at chassis z is blended + gradient (z - z_ref).
  void ApplyFenderFlap(const AeroSurface& flap, const Vector3d& blendedWake, const Vector3d& wakeGradient);

  // Damage outside the step. A negative amount resets the wheel's bend;
  // otherwise each unit bends it up to 5 degrees in a random direction.
  void BendWheel(int wheel, double amount);
  // A wheel (with its spindle) comes off the car, detached != 0, or goes
  // back on at its nominal point with its bend reset.
  void SetWheelDetached(int wheel, std::uint8_t detached);
  // The joints and hinges of the wheel's carrier (spindle, or the rear axle)
  // take the carrier's present pose as their rest on the other body.
  void ReanchorCarrierJoints(int wheel);
  // Wing damage gone, body and diffuser damage down to a remainder; with
  // resetWheels every wheel's bend reset too.
  void RepairAero(bool resetWheels);
  // The effects of an effects step: each wheel's skid levels and surface
  // reactions, the engine's smoke and the undertray's sparks. A replay
  // sets the levels but emits nothing.
  void EmitWheelEffects(CarEffectRecord& effects, bool replay);
  // The largest wheel bend in tens of degrees, 0..1.
  double GetSuspensionDamage() const;
  // For the force feedback: how far the steering axis should move (times its
  // gain) to reach the angle the loaded front tyres would settle at; 0 for a
  // binding that is not the steering on an axis or without front load.
  double GetSteeringFeedback(const SteeringAxisBinding& binding) const;

  // Records: the wear and damage of a driver swap, and the data log's
  // sample. ApplyDamageState refuses (traced, false) a record that is not a
  // whole finite one or whose fuel or engine life is out of range.
  void PackWearState(WearStateRecord& out) const;
  bool ApplyDamageState(std::span<const std::uint8_t> bytes);
  void FillDataLogSample(DataLogSample& out) const;

  // Set-up. LoadPhysics reads the slot's upgraded definition, its setup
  // and model; false (traced) when the car cannot be driven: no definition,
  // a model that does not bind, or masses, inertias or engine values that
  // could only step into NaN. LoadFromFiles is the same from file names,
  // for the car object given (none in a bare rig).
  bool LoadPhysics(Slot& slot);
  bool LoadFromFiles(const std::string& definitionName, const std::string& vehicleFile, const std::string& setupFile,
                     const std::string& headFile, bool deleteDefinition, Vehicle* car = nullptr);
  bool BuildBodies(VehicleSetup& carSetup, const VehicleDefinition& definition);
  bool ApplyPhysicsKeys(VehicleSetup& carSetup, const VehicleDefinition& definition);
  void SetupTires(int wheel);
  void SetAxleCompound(int wheel, std::int32_t compound);
  void ApplyDrivingAids();
  // Steady motion at velocity in a suitable gear, engine running.
  void SetRollingState(const Vector3d& velocity);
  void LoadHeadPhysics(const std::string& file, const Vector3d& eyePoint);
  void GetHeadOffset(Vector3& offset, Vector3& rotation);
  // The radius of the wheel's compound; 0.325 m without one.
  double CompoundRadius(int wheel) const;

  // The physics step to the target time and its parts.
  void PhysicsStep(double target);
  void PredictorStep(double h);
  double CorrectorStep(double h);
  void ComputeForces();
  void ApplyGroundContacts();
  // Each wheel's wetness: the weather's on-line value, or where the two
  // differ the value at the wheel's distance from the racing line.
  void UpdateWheelWetness();
  // The air and track temperatures and the rain, from the weather.
  void ReadOutsideConditions();
  // Keeps the strongest scraping spark (point in the chassis frame).
  void RecordSpark(const Vector3d& point, double slidingSpeed, double load);
  void ApplySuspensionForces();
  void ApplyFuelTankForces();
  void ApplyPitcrewPush();
  // Each wheel's tyre and brake heat, wear and grip after a step of dt.
  void UpdateWheelHeat(double dt);
  // The feeler segments against the track's collision mesh, while the
  // player file's "Alternate Collision" is on (the mesh is built on first
  // use).
  void ApplyAlternateCollision();
  // Spindles that came apart from the car (or, with frontOnly, both front
  // ones) back at their nominal places; the wheel bodies then follow them.
  // True when the wheel bodies were placed again (always with frontOnly).
  bool RealignSpindles(bool frontOnly);

  // Drivetrain.
  void DrivetrainStep(double h);
  // The differentials' locking torques for a sub-step h, added to the
  // wheels' road torques before the solve.
  void ApplyDifferentials(double h, std::array<double, 4>& road) const;
  bool IsDriven(int wheel) const;
  // The overall ratio of a gear: -1 reverse, 0 neutral (0), 1.. forward.
  double GearRatio(std::int32_t gear) const;
  // -0.5 for two driven wheels, -0.25 for four.
  double DriveRadiusFactor() const;
  // The driven wheels' mean spin times -1 (positive rolling forwards).
  double DrivenMeanSpin() const;
  double DrivenRadius() const;

  // The driver's controls and the driving aids of one step.
  void ProcessControls();
  // The shift points, aid strengths and clutch values of the definition
  // and setup.
  void SetupControls(VehicleSetup& setup, const VehicleDefinition& definition);
  // Whether a new shift press (raw +1 up, -1 down) passes the repeat,
  // override and manual-override filters.
  bool ShiftPressAllowed(std::int32_t raw, std::int32_t shiftMode, std::int32_t repeatShifts, double autoOverride) const;
  // Effective lock, speed-sensitive steering and opposite lock; returns the
  // steering multiplier.
  double SteerWithAids(const std::array<std::int32_t, 13>& aids);
  // Where the car is against the track's path: the nearest waypoint, its
  // forward and lateral directions (level), the car's lateral offset and
  // the path's width on that side. False without a path.
  // The lateral offset and the target speed are blended with the
  // neighbouring waypoint by how far the car is towards it.
  struct PathPoint {
    std::int32_t index = -1;
    Vector3d point;
    Vector3d forward;
    Vector3d lateral;
    double segment = 0.0;
    double ahead = 0.0;  // how far the waypoint lies ahead of the car along forward
    double lateralOffset = 0.0;
    double width = 0.0;
    double targetSpeed = 0.0;  // m/s; 0 where the path gives none
  };
  bool NearestPathPoint(PathPoint& out);
  // The braking help towards the path's target speed (level 1 or 2).
  void ApplyBrakingHelp(const PathPoint& p, std::int32_t level);
  // The braking help's look-ahead to the next corner (above 14 m/s).
  void ApplyCornerLookAhead(const PathPoint& p);
  // How the automatic pit lane moves the steering help's target: while
  // active, by shift instead of the car's own offset from the path.
  struct PitSteer {
    bool active = false;
    Vector3d shift;
  };
  // The automatic pit lane's drive (the car in the pit lane with the aid on):
  // out of reverse, to its pit or garage spot, and not into the cars ahead.
  // path is null when the track has no path.
  PitSteer DriveToPitSpot(const PathPoint* path);
  void ApplySteeringHelp(const PathPoint& p, std::int32_t level, double multiplier, bool inPitLane,
                         const PitSteer& pit);
  // Braking help, the automatic pit lane's drive and steering help;
  // multiplier is the steering's after speed-sensitive steering and
  // opposite lock.
  void ApplyPathAids(const std::array<std::int32_t, 13>& aids, double multiplier, bool autopit, bool inPitLane);
  // The chassis's reference point in the world.
  Vector3d ReferencePoint() const;
  // Spin recovery: clears the aids' extra force pair, then turns a car
  // that stands still facing the wrong way back towards the path, and
  // pushes one that is off it (level 2 and up) forwards. autopit is true
  // while the automatic pit lane drives the car.
  void ApplySpinRecovery(std::int32_t level, bool autopit);
  void ShiftAutomatically(std::int32_t mode, bool autoReverse, const PlayerInputs& in);
  void RequestManualGear(std::int32_t selection, std::int32_t shift, bool neutralRequest, bool neutralBound);
  // Traction control, clutch, hold, brake split, stability control,
  // handbrake, anti-lock brakes and the brake capacities.
  void ApplyBrakeAids(const std::array<std::int32_t, 13>& aids, bool tractionOverride);
  // Engine management.
  void UpdateEngineControl(bool assist, std::int32_t mode);
  void UpdateEngineThermals();
  // One step of the starter cranking the engine.
  void Crank();
  // One step of the launch control with its control held or not: arming,
  // the launch on release, and the clutch and throttle while it runs.
  void UpdateLaunchControl(bool held);
  // One step of the push-to-pass boost: pressed is the boost control's
  // press, now the simulation time, displayBoostTime the player's setting.
  void UpdateBoost(bool pressed, std::int32_t requestedLevel, double now, double displayBoostTime);
  // While the launch control is armed or launching: automatic up-shifts and
  // the throttle lift for the step, and the launch's traction control.
  void ApplyLaunchAids(std::array<std::int32_t, 13>& aids, std::int32_t& assistance) const;

  // Driver adjustments and read-outs.
  void AdjustBrakeBias(int direction);
  void SetBoostLevel(std::int32_t level);
  void RequestGear(std::int32_t gear, std::int32_t kind);
  void SetSpeedLimiter(bool on, bool silent);
  // The driver's limiter switch: with the ignition on, the automatic pit
  // lane off and a limiter fitted, the limiter changes state.
  void TogglePitLimiter();
  void PlayStarterSound();
  void PlaySpeedLimiterSound();
  void PlayLaunchControlSound();
  bool CanCrankEngine() const;
  void StartEngine(bool instant);
  void StopEngine();
  void WearOutEngine();
  double FuelNoise() const;
  double FuelFeedFactor() const;
  double FuelPressure() const;
  double GetDrivenWheelSpeed() const;
  bool DrivenWheelsAbove(double limit) const;

  MultibodyModel model;
  HeadPhysics head;
  // Set by the car's owner before each step: the pit crew may push the car.
  bool pitcrewPush = false;

 private:
  // The defaults after the zeroing of Release.
  void SetDefaults();
  // The pairing and caster move of one front wheel.
  void AdjustCaster(int wheel, double caster);
  // The bar named "track_bar" joining chassis and rear axle; null if none.
  ModelBar* FindTrackBar();
  void ChooseTyreBrand(VehicleSetup& carSetup, const VehicleDefinition& definition);
  bool ApplyEngineKeys(VehicleSetup& carSetup, const VehicleDefinition& definition);
  void WearEngine(double speed);
  void PlayOneShot(std::int32_t sound, const SwitchSound& variation);
  // The gear change heard from the car, up or down.
  void PlayShiftSound(bool up);
  bool PitcrewMayPush() const { return pitcrewPush; }
  void SaveStepStart();
  bool StateIsFinite() const;
  void RecoverFromNonFinite();

  // The feeler segments of the alternate collision, built on first use.
  BoundingTree alternateTree_;
  // The definition and setup the car was loaded with.
  std::unique_ptr<VehicleDefinition> definition_;
  std::unique_ptr<VehicleSetup> ownSetup_;
};

// The wheel centres after alignment, centring, tracks and wheelbases;
// bodyCentreX is the body's lateral middle.
void PlaceWheelCentres(std::array<Vector3d, 4>& centres, const VehicleDefinition& definition, double bodyCentreX);
// The next sub-step of the adaptive loop for the corrector's fraction, the
// chassis's squared speed and the time left; remaining when accepted.
double NextSubStep(double fraction, double chassisSpeedSquared, double remaining);
// The sliding velocity across a contact's normal, cut to unit length above
// 1 m/s: friction grows with the sliding speed up to there.
Vector3d CappedSliding(const Vector3d& velocity, const Vector3d& normal, double normalSpeed);
// The alternate collision's force at a contact of the feeler segments with
// the track's mesh: a spring and damper along the normal, friction across
// it; none while the contact pulls.
Vector3d TrackContactForce(const Vector3d& velocity, const Vector3d& normal, double depth);
// How far a point lies across the racing line at a waypoint, measured
// along its lateral axis.
double DistanceAcrossLine(const TrackWaypoint& waypoint, const Vector3d& point);
// A scraping spark's level (0..1) and size for the sliding speed (m/s)
// and the contact's load (N).
double SparkLevel(double slidingSpeed, double load);
double SparkSize(double slidingSpeed);
// A wheel angle reduced to one turn, keeping its sign.
double WrapWheelAngle(double angle);
// The water pressure gauge's target at an engine speed and temperature.
double WaterPressureTarget(double speed, double water);
// The aid levels after the allowed levels and the rules between aids.
std::array<std::int32_t, 13> ResolveDrivingAids(std::array<std::int32_t, 13> aids,
                                                const std::array<std::int32_t, 13>& allowed);
std::int32_t ShiftAssistanceMode(const std::array<std::int32_t, 13>& aids);
// The share of the rev limit a rolling start aims the engine at.
double RollingTargetFraction(double forwardSpeed);
// The engine's life under the player file's failure rate: none (0) never
// fails; time-scaled ones (2, 3) last 1/timeScale as long in a race.
double ScaledEngineLife(double life, std::int32_t failureRate, bool raceSession, double timeScale);
// The fuel a parc-fermé car starts with: the record's share of the tank's
// capacity (the largest fuel setting).
double ParcFermeFuel(const GarageValue& fuelSetting, std::uint16_t recordFuel);
// What the failure rate does to the brakes' wear: none (0) never wears
// them; time-scaled ones (2, 3) wear them timeScale times as fast.
double BrakeWearRateFactor(std::int32_t failureRate, double timeScale);
// Whether a server's parc-fermé record sets the tyres' wear: qualifying
// sessions (types 5 to 8) always, race sessions (10 to 13) while the
// record's setting is at least the car's own count.
bool ParcFermeTyresApply(const ServerVehicleRules& rules, std::int32_t sessionType, std::int32_t carCount);
// The current season race's heat multiplier for a wheel's tyres: the
// axle's own, else the general one, else 1.
double SeasonTyreHeatMultiplier(int wheel);
// The largest share of a tyre's dry friction that any track material takes
// away when wet.
double WetGripRatio(std::span<const TerrainMaterial* const> materials, double dryFriction, double wetFriction);
// The player file's own levels of the 13 driving aids.
std::array<std::int32_t, 13> PlayerAidSettings(const PlayerFileItems& p);
// The console line that reminds the driver the speed limiter is on, for
// its control's binding name.
std::string SpeedLimiterReminder(const std::string& binding);
// The console line of a rear brake share: the label, then front:rear.
std::string BrakeBiasText(double rearShare);

// Whether "Hold Clutch On Start" keeps the clutch down now: with automatic
// shifting, a race started from the grid, during the countdown and shortly
// after the green flag.
bool HoldsClutchForStart(bool setting, std::int32_t shiftMode, const RaceStartState& start);
// The player's car retires for a reason unless one is set already; no car,
// nothing.
void SetPlayerRetirementReason(Vehicle* car, std::int32_t reason);
// The braking help's target speed (m/s) in the wet: wetness 0..1 and the
// car's wet-grip ratio lower it; dry, or a ratio that leaves no grip, it
// stays as it is.
double WetTargetSpeed(double target, double wetness, double wetGripRatio);
// The pedals that bring a car towards a spot it should reach with margin u
// (m/s of speed to spare): throttle 0.2 u for u >= 0, else no throttle and
// at least -0.2 u of brake.
void ApproachPedals(double u, double& throttle, double& brake);
// The share f (0..1) of the car's entry offset the pit lane's steering target
// keeps at x metres before the spot, for a window of reach r (> 7.5).
double PitSteerShare(double x, double r);
// How far a point lies from a spot on the ground, seen from above.
double LevelDistance(const Vector3d& point, const Vector3& spot);
// The share of the steering speed-sensitive steering takes away at a speed
// (m/s) for its factor.
double SpeedSensitiveShare(double factor, double speed);
// Stability control's brake correction for a slide-angle error (rad) at a
// level; 0 inside the level's dead band.
double StabilityCorrection(std::int32_t level, double slideError);
// The axis position (-1..1) whose curve value is target, by bisection on an
// increasing curve, to within 0.02; a bounded number of halvings.
double BisectAxisCurve(const std::function<double(double)>& curve, double target);
// A tyre's skid and soft-skid levels (0..1) for its grip usage; none when
// it carries no friction.
struct WheelSkid {
  double skid = 0.0;
  double softSkid = 0.0;
};
WheelSkid SkidLevels(double gripUsage, double maxFriction);
// True when |a - b| < 1e-9.
bool NearlyEqual(double a, double b);
// In the x-z plane: the parameter t at which p + t d meets the line through
// q along e; 3.4028235e38 when they do not meet.
double IntersectParameterXZ(const Vector3d& p, const Vector3d& d, const Vector3d& q, const Vector3d& e);
