#pragma once
// HDWheel: one corner of the player's car: its suspension unit, its wheel
// and spindle bodies in the multibody model, the tyre's contact with the
// ground and the state the thermal, brake and drivetrain models keep.
// Index 0 front left, 1 front right, 2 rear left, 3 rear right.
#include <array>
#include <cstdint>
#include <limits>

#include "physics/vector3d.h"
#include "vehicle/playercar/groundlattice.h"
#include "vehicle/playercar/springdamperunit.h"
#include "vehicle/playercar/tyrethermal.h"
#include "vehicle/tyres/loadcubic.h"
#include "vehicle/tyres/peakslipcurve.h"

class HatPolygon;
struct GarageValue;
struct TireWheelParams;
struct WheelDefinition;
class RigidBody;
class TireSlipCurve;
class Vehicle;

// Two spheres whose intersection is the tyre's shape.
struct TyreSpheres {
  Vector3d centre1;
  double radius1 = 0.0;
  Vector3d centre2;
  double radius2 = 0.0;
};

class HDWheel {
 public:
  // The anchor time of a wheel that holds no low-speed anchor.
  static constexpr double kNoAnchor = -std::numeric_limits<double>::max();
  // A rim scraping a sparking surface: the wheel effect's kind and strength.
  static constexpr std::uint8_t kSparkEffect = 15;
  static constexpr std::uint8_t kSparkStrength = 10;

  // The ground contact of one physics step: penetration, normal load,
  // slip, the tyre forces and the low-speed anchor, applied to the wheel
  // body. time (s) only advances the anchor.
  void UpdateContact(double time);
  // Penetration of the tyre into the triangle (a, b, c): the smaller of the
  // two spheres' depths, 0 when either misses; out is the closest point of
  // the sphere that gave it. With quickReject a triangle lying wholly beyond
  // the plane touching sphere 1 on a's side is skipped (it cannot touch).
  // A triangle whose depth cannot exceed deeper (sphere 1 alone shows it)
  // answers 0 without the second sphere's test.
  static double SphereTriangleDepth(const Vector3d& a, const Vector3d& b, const Vector3d& c,
                                    const TyreSpheres& spheres, bool quickReject, Vector3d& out,
                                    double deeper = 0.0);
  // False when the triangle cannot touch sphere 1 (and so the tyre): its
  // footprint lies beyond the sphere's reach across the ground, or all of it
  // lies below the sphere's underside over the footprint's nearest point.
  static bool TriangleInReach(const Vector3d& a, const Vector3d& b, const Vector3d& c, const TyreSpheres& spheres);
  // The direction from the wheel centre up to the top of the tyre for an
  // axle: across the horizontal rolling direction, never pointing down;
  // (0, 0, 1) for a vertical axle.
  static Vector3d RadialUp(const Vector3d& axle);
  // The tyre's shape for the wheel body's present pose, given RadialUp of
  // its axle.
  TyreSpheres Spheres(double effectiveRadius, const Vector3d& up) const;
  // Suspension: deflection from the spring's length and speed.
  void UpdateSpring(double length, double speed);
  // Removes the wheel body's torque about its axle and returns it.
  double TakeAxleTorque();
  // The tyre's thermal and wear coefficients from its compound; wear is
  // the session's and the track's wear multipliers, heat the heat one. The
  // inner air starts at the tread's mean temperature.
  void SetupTyreThermal(const TireWheelParams& params, double wear, double heat);
  // The brake's coefficients from the wheel's definition, its disc setting
  // and the duct setting; the disc starts at the chosen thickness and the
  // brake at the air's temperature (Celsius).
  void SetupBrake(const WheelDefinition& definition, const GarageValue& disc, double duct, double airCelsius);
  // After a step's integration: tread zones, inner air, pressure, wear,
  // failure and the grip factor the contact model uses.
  void UpdateThermal(double dt, const OutsideConditions& outside);
  // Gauge pressure and the tyre's spring rate from the inner air.
  void UpdatePressure();
  // A worn-through or overheated tyre: its response changes once.
  void FailTyre();
  // After a step's integration: brake heat, disc wear, fade and failure,
  // and the wheel's spin inertia with the disc left. body is the wheel's
  // carrier (spindle or rear axle); null counts as standing still.
  void UpdateBrake(double dt, const RigidBody* body, const OutsideConditions& outside);
  // No anchor now, nor in the saved copy.
  void ClearAnchor() {
    anchorTime = kNoAnchor;
    savedAnchorTime = kNoAnchor;
  }

  // 1. Suspension.
  SpringDamperUnit suspension;
  std::int32_t index = 0;
  // 2. Integrated values.
  double rotation = 0.0;
  double savedRotation = 0.0;
  double spin = 0.0;  // rad/s about the axle
  double savedSpin = 0.0;
  double SpinInertia = 1.0;
  double inverseSpinInertia = 1.0;
  // 3. Low-speed anchor (world point and the time it was last moved).
  Vector3d anchor;
  double anchorTime = kNoAnchor;
  Vector3d savedAnchor;
  double savedAnchorTime = kNoAnchor;
  // 4. Contact outputs.
  double MinSpeed = 0.1;
  double inverseMinSpeed = 10.0;
  double slidingSpeed = 0.0;
  double maxFriction = 0.0;
  double gripUsage = 0.0;
  double heatFactor = 0.0;
  double lateralForce = 0.0;
  double lateralSpeed = 0.0;
  double longitudinalSpeed = 0.0;
  // 5. Bodies of the model (null when the model has none).
  RigidBody* wheelBody = nullptr;
  RigidBody* spindleBody = nullptr;
  // Where the spindle belongs: its point and rotation vector in the
  // chassis frame, kept by the set-up for the realignment.
  Vector3d nominalSpindlePoint;
  Vector3d nominalSpindleRotation;
  // Where the wheel body belongs in the chassis frame; a re-attached wheel
  // goes back there.
  Vector3d nominalWheelPoint;
  // Spring anchors in the frames of the carrier (spindle or axle) and the
  // chassis.
  Vector3d springSpindleAnchor;
  Vector3d springChassisAnchor;
  // The sprung weight this corner carries at rest (N).
  double staticLoad = 0.0;
  // 6. Damage.
  std::uint8_t detached = 0;
  std::uint8_t misaligned = 0;
  Vector3d misalignment;
  Vector3d nominalMisalignment;  // the set-up's alignment a reset returns to
  double bend = 0.0;
  // 7. Spring state.
  double springDeflection = 0.0;
  double springSpeed = 0.0;
  double springRestLength = 0.0;
  std::uint8_t suspensionDetached = 0;
  double springForce = 0.0;
  // 8. Tyre geometry and response.
  double Radius = 0.3;
  double RadiusRPM = 0.0;
  double Width = 0.1;
  double tyreSpring = 0.0;
  double tyreDamper = 0.0;
  std::array<double, 2> SpeedEffects{};
  LoadCubic latLoadSens;
  LoadCubic longLoadSens;
  const HatPolygon* groundHint = nullptr;
  double surfaceGrip = 1.0;
  double wetness = 0.0;
  double dryLat = 1.0;
  double latWetLoss = 0.0;
  double dryLong = 1.0;
  double longWetLoss = 0.0;
  PeakSlipCurve latPeak;
  PeakSlipCurve longPeak;
  const TireSlipCurve* latCurve = nullptr;
  const TireSlipCurve* brakingCurve = nullptr;
  const TireSlipCurve* tractiveCurve = nullptr;
  double curveNormaliser = 1.0;
  double PneumaticTrail = 0.0;
  double heatBase = 0.0;  // a b of HeatBasePeak
  double heatPeak = 1.0;  // 1 - b
  double camberThrust = 0.0;
  double optimumCamber = 0.0;
  double camberLongLoss = 0.0;  // per radian
  double camberRise = 0.0;      // (pi/2) / optimum
  double camberFall = 0.0;      // pi / (pi/2 - optimum)
  double camber = 0.0;
  double load = 0.0;
  double deflection = 0.0;
  double rollingResistance = 0.0;
  // 9. Tyre thermal state (the thermal model owns the rest).
  double gripFactor = 1.0;
  std::array<double, 3> treadTemperature{};
  double gaugePressure = 0.0;
  TyreThermal tyre;
  // 10. Rim.
  double rimRadius = 0.15;
  double rimSpring = 0.0;
  double rimDamper = 0.0;
  double sparkSpeedSquared = 0.0;
  // 11. Brake (the brake model owns the rest).
  double brakeTemperature = 0.0;
  double discThickness = 0.0;
  BrakeThermal brake;

  // The car object that shows this wheel's sparks; null: none shown.
  Vehicle* car = nullptr;
  // Set for a step in which the rim scraped a sparking surface fast enough.
  bool rimSparks = false;
  // The bump sines of the last ground lattice.
  BumpSineCache bumpSines;
  // The ground heights of the last ground lattice.
  LatticeHeightCache latticeHeights;
  // Working space of UpdateContact: GroundLattice::Find fills every point
  // and polygon anew, so it is kept rather than made (and zeroed) per call.
  GroundLattice lattice;
  // A tyre whose peak slip is not positive was traced once.
  bool peakSlipTraced = false;
};
