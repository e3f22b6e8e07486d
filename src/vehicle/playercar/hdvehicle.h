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
#include <string>
#include <string_view>

#include "physics/matrix3d.h"
#include "physics/multibodymodel.h"
#include "physics/vector3d.h"
#include "vehicle/playercar/headphysics.h"
#include "vehicle/playercar/hdvehiclefields.h"

class VehicleDefinition;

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

  MultibodyModel model;
  HeadPhysics head;

 private:
  // The defaults after the zeroing of Release.
  void SetDefaults();
  // The pairing and caster move of one front wheel.
  void AdjustCaster(int wheel, double caster);
  // The bar named "track_bar" joining chassis and rear axle; null if none.
  ModelBar* FindTrackBar();
};

// True when |a - b| < 1e-9.
bool NearlyEqual(double a, double b);
// In the x-z plane: the parameter t at which p + t d meets the line through
// q along e; 3.4028235e38 when they do not meet.
double IntersectParameterXZ(const Vector3d& p, const Vector3d& d, const Vector3d& q, const Vector3d& e);
