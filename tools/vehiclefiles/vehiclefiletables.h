#pragma once
// The parameter tables of the sample content's tyre brand and car
// definitions. vehiclefiles writes the files from them; the tests read the
// files back and compare them with these tables.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Triple = std::array<double, 3>;
using Pair = std::array<double, 2>;

// A slip curve sampled from a smooth shape: y = sin(shape * atan(stiffness * x)),
// x running from 0 in `step` increments over `points` values, scaled so
// that the peak is 1 and written with four decimals.
struct SlipCurveParams {
  std::string name;
  double step;
  double dropoffFunction;
  int points;
  double stiffness;
  double shape;
};

// The sampled points of a curve, as written.
std::vector<double> SlipCurvePoints(const SlipCurveParams& curve);

// One axle's values of a compound.
struct AxleParams {
  Pair dryLatLong;
  Pair wetLatLong;
  double radius;
  double width;
  double springBase;
  double springkPa;
  double damper;
  Triple loadSens;
  Triple latPeak;
  Triple longPeak;
  double rollingResistance;
  Pair heating;
  Pair temperatures;  // optimum, reference (Celsius)
  Pair optimumPressure;
  double wearRate;  // as written (the reader holds it times 3.2)
  double softness;
};

struct CompoundParams {
  std::string name;
  bool wetWeather;
  AxleParams front;
  AxleParams rear;
};

struct TireBrandParams {
  std::string fileName;  // below the vehicles folder
  std::string title;
  std::vector<SlipCurveParams> curves;  // lateral, braking, tractive
  std::vector<CompoundParams> compounds;
};

struct RangeParams {
  double min;
  double step;
  double count;
  double setting;
};

// A range of one choice: an adjustment the car does not offer, written so
// that its file says so (the value the setup holds without the key).
inline constexpr RangeParams FixedRange(double value) { return {value, 0.0, 1.0, 0.0}; }

struct WingParams {
  Triple dragParams;
  Triple liftParams;
  Triple center;
  double liftHeight;  // front wing only
  Triple right;       // force when moving right: x above 0 opposes it
  Triple down;        // force when moving down: y above 0 opposes it
  RangeParams range;
};

struct FenderParams {
  Triple center;
  Triple dragParams;
  Triple liftParams;
  Pair peakYaw;  // degrees, second value
  RangeParams flare;
};

// One axle's wheel sections (both sides alike).
struct WheelParams {
  RangeParams camber;  // degrees
  RangeParams pressure;
  RangeParams rideHeight;
  RangeParams spring;
  RangeParams slowBump;
  RangeParams slowRebound;
  double brakeTorque;
  std::array<double, 4> brakeResponseCurve;  // cold, optimum low, optimum high, hot
  Pair bumpTravel;                           // bump, rebound travel
  // Adjustments the garage offers around the tuned car; their default
  // choices leave the car as tuned (no packers or spring rubbers, no fast
  // damping above the knee, the first pad compound). The disc thickness is
  // fixed at 0: the player's car
  // scales its brake heating and cooling by the thickest disc on offer, so
  // a range would change how its brakes warm.
  RangeParams packer = FixedRange(0.0);        // m
  RangeParams springRubber = FixedRange(0.0);  // N/m, the first choice detached
  RangeParams fastBump = FixedRange(0.0);
  RangeParams fastRebound = FixedRange(0.0);
  RangeParams brakeDisc = FixedRange(0.0);  // m
  RangeParams brakePad = FixedRange(0.0);   // compound number
};

// An engine: its torque curve points (rpm, brake torque, throttle torque);
// the restrictor-plate file scales the throttle torques.
struct EngineParams {
  std::string fileName;  // beside the definition, without extension
  std::vector<Triple> torqueCurve;
  double restrictorFactor;
  double fuelConsumption;
  double inertia;
  Pair idleRpm;
  RangeParams revLimit;  // rpm
  // Written in the definition's engine block: the boost and engine-braking
  // maps, their first choices neutral (the engines have no boost effects).
  RangeParams boost;
  RangeParams brakingMap;
};

// A third (heave) spring with its packer and dampers; the sample cars
// offer one, detached by default.
struct ThirdSpringParams {
  RangeParams packer;  // m
  RangeParams spring;  // N/m, 0 detached
  RangeParams slowBump;
  RangeParams fastBump;
  RangeParams slowRebound;
  RangeParams fastRebound;
};

// The settings a car's default setup file gives over its definition.
struct SetupFileParams {
  std::string fileName;  // below the vehicles folder
  int fuelSetting;
  int rearWingSetting;
  int topGearSetting;  // the setting of the car's highest forward gear
};

// A car's sound file: its engine layers (minimum, maximum and natural rpm,
// the same for coast and power) and the folder, inside the vehicle sound
// folder, that its own sound files lie in.
struct CarSoundParams {
  std::string fileName;  // below the vehicles folder
  std::string soundFolder;
  std::vector<Triple> layers;
  std::array<double, 2> trannyBlendRpm;
};

struct CarParams {
  std::string fileName;  // below the vehicles folder
  std::string title;
  std::string modelFile;
  double mass;
  Triple inertia;
  double cgHeight;
  Triple fuelTankPos;
  std::array<Triple, 4> undertray;  // front-left, front-right, rear-left, rear-right
  RangeParams fuel;
  RangeParams numPitstops;
  RangeParams pitstop;  // the same for the three stops
  RangeParams cgRight;  // ballast across and along the car, as weight fractions
  RangeParams cgRear;
  RangeParams wedge;  // turns
  Triple tcPenalty;      // levels 0, 1, 3
  Triple absPenalty;     // levels 0 to 2
  Pair clutchPenalty;    // levels 0, 1
  WingParams frontWing;
  WingParams rearWing;
  FenderParams fender;  // both sides, mirrored in x
  double bodyDragBase;
  double bodyDragHeightAvg;
  double bodyDragHeightDiff;
  double radiatorDrag;
  double radiatorLift;
  double brakeDuctDrag;
  double brakeDuctLift;
  RangeParams radiator;
  RangeParams brakeDuct;
  Triple bodyRight;
  Triple bodyDown;
  Triple bodyFore;
  double baseDropoff;
  double leadingExponent;
  double followingExponent;
  double vehicleWidth;
  Triple diffuserBase;
  double diffuserFrontHeight;
  Triple diffuserRake;
  Triple diffuserLimits;
  Triple diffuserCenter;

  // Chassis.
  Pair wheelTrack;  // front, rear
  double wheelBase;
  RangeParams frontAntiSway;  // spring-based bars: N/m added to the base
  RangeParams rearAntiSway;
  RangeParams frontToeIn;  // degrees
  RangeParams rearToeIn;   // degrees
  RangeParams caster;      // degrees, both sides
  // Fixed: the rear suspension is independent, so there is no track bar.
  RangeParams trackBar;  // m, both sides
  ThirdSpringParams front3rd;
  ThirdSpringParams rear3rd;
  double upshiftRpm;
  RangeParams steerLock;  // degrees
  RangeParams rearBrake;
  RangeParams brakePressure;
  RangeParams handbrakePress;
  EngineParams engine;
  int forwardGears;
  int finalDriveSetting;
  std::vector<int> gearSettings;  // first gear first
  RangeParams diffPump;
  RangeParams diffPower;
  RangeParams diffCoast;
  RangeParams diffPreload;
  // Fixed: the cars drive their rear wheels only, so there is no split to
  // set (its text reads the rear's whole share).
  RangeParams rearSplit;
  WheelParams front;
  WheelParams rear;
  SetupFileParams setupFile;
  CarSoundParams sounds;
  bool upgrades = false;  // an upgrade file of its own beside the definition
  // The sum of the car's collision body as tools/cargen makes it (written
  // when not 0); cargen fails the build while the two disagree.
  std::int32_t collisionBodyChecksum = 0;
};

// The class's gear file: gear and final-drive pairs (first, second) and
// the bevel.
struct GearFileParams {
  std::string fileName;  // below the vehicles folder
  std::vector<std::array<int, 2>> gears;
  std::vector<std::array<int, 2>> finals;
  std::array<int, 2> bevel;
};

// A detachable part of the damage file.
struct DamagePartParams {
  double detach;
  Triple position;
  std::array<double, 4> massInertia;
};

// The class's damage file.
struct DamageFileParams {
  std::string fileName;  // below the vehicles folder
  double radiusAdd;
  // The damage radius grows with the hit (per unit of hit strength) up to
  // its largest; a hit stronger than `engine` ends the engine.
  double radiusMult;
  double radiusMax;
  double engine;
  // Aero damage: the share of full damage per unit of hit strength, and
  // the impulse below which the body keeps its shape.
  double aeroDiv;
  double aeroMin;
  double frontWingDetach;
  double rearWingDetach;
  double wheelDetach;
  // The odds that a wing, a wheel or a numbered part hit hard enough
  // comes off.
  double wingRandom;
  double wheelRandom;
  double partRandom;
  std::vector<DamagePartParams> parts;
  std::string deactivateInstance;
  double wallSkidThresh;
  // What dents in the graphics: how far a vertex may move (less inside the
  // restriction spheres), the spheres dents stay out of (x, y, z, radius),
  // and the instances that dent.
  double defaultLimit;
  double restrictionLimit;
  std::vector<std::array<double, 4>> restrictionSpheres;
  std::vector<std::array<double, 4>> forceFieldSpheres;
  std::vector<std::string> deformableInstances;
  // Each wheel's suspension instance and the share of its width, from the
  // inside, where it starts and ends following the wheel.
  std::array<std::string, 4> suspensionInstances;
  std::array<double, 2> suspensionConnection;
};

// One spring of the head file: kind "NORMAL", "SLIDING" or "FREEDAMPING",
// its direction (sliding springs), head and body points, collision length
// (0: none), rate and damper.
struct HeadSpringParams {
  std::string kind;
  Triple direction;
  Triple head;
  Triple body;
  double collisionLength;
  double rate;
  double damper;
};

// The class's driver-head file: the head's mass and inertia, its limits
// (metres and degrees) and the springs holding it to the chassis.
struct HeadFileParams {
  std::string fileName;  // below the vehicles folder
  double mass;
  Triple inertia;
  Triple minPos, maxPos;
  Triple minOri, maxOri;
  std::vector<HeadSpringParams> springs;
};

// The driver's head and the fuel tank as bodies of each car's model: the
// head sits at the eye point above the centre of gravity, the tank at the
// definition's tank position; both come out of the chassis's mass.
inline constexpr double kModelHeadMass = 6.0;
inline constexpr Triple kModelHeadOffset{0.0, 0.62, 0.15};
inline constexpr double kModelTankMass = 10.0;

const TireBrandParams& SampleTireBrand();
const std::vector<CarParams>& SampleCars();
const GearFileParams& SampleGearFile();
const DamageFileParams& SampleDamageFile();
const HeadFileParams& SampleHeadFile();
