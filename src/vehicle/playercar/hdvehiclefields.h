#pragma once
// The plain state of the player car's physics object: everything that
// HDVehicle::Release zeroes and sets to its defaults in one assignment.
// The model and the head record, which own memory, live in HDVehicle.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "physics/vector3d.h"
#include "vehicle/playercar/aerostate.h"
#include "vehicle/playercar/controlaids.h"
#include "vehicle/playercar/hdvehiclestate.h"
#include "vehicle/playercar/hdwheel.h"
#include "vehicle/playercar/springdamperunit.h"

class ModelBar;
class RigidBody;
class Vehicle;
class VehicleSetup;
struct BarAttachment;

// One side of the steering rack.
struct SteeringSide {
  BarAttachment* chassisEnd = nullptr;  // the steering bar's end on the chassis
  double restLateral = 0.0;             // its x at rest
  double rackTravel = 0.0;              // at full lock
};

struct HDVehicleFields {
  static constexpr int kWheels = 4;
  static constexpr int kContactPoints = 12;
  static constexpr double kRoomTemperature = 293.16;
  static constexpr double kDefaultDiscThickness = 0.028;
  static constexpr double kDefaultTreadTemperature = 359.86;
  static constexpr double kDefaultPressure = 155.0;

  // 1. Control and engine state (the set-up and the step fill the rest).
  double time = 0.0;
  double engineSpeed = 0.0;
  double savedEngineSpeed = 0.0;
  double drivelineSpeed = 0.0;
  double savedDrivelineSpeed = 0.0;
  // 2. Bodies of the model that are not wheels.
  RigidBody* fuelTank = nullptr;
  RigidBody* driverHead = nullptr;
  // 3. Extra force and torque from the driving aids (world frame).
  Vector3d aidForce;
  Vector3d aidTorque;
  // 5. Wheels.
  std::array<HDWheel, kWheels> wheels{};
  // 6. Rear axle and the rig values of the setup.
  RigidBody* rearAxle = nullptr;
  // What carries wheel i round its axis: a solid rear axle, when fitted,
  // holds both rear wheels; otherwise each wheel rides on its own spindle
  // (null when neither exists).
  RigidBody* WheelCarrier(std::size_t i) const {
    return i >= 2 && rearAxle != nullptr ? rearAxle : wheels[i].spindleBody;
  }
  double trackBarBase = 0.0;
  double wedge = 0.0;
  double wedgeFactor = 0.0;
  // 7. Third springs.
  std::array<SpringDamperUnit, 2> thirdSprings{};
  std::array<std::uint8_t, 2> thirdSpringEnabled{};
  // 10. Chassis.
  RigidBody* chassis = nullptr;
  double chassisMass = 0.0;
  Vector3d referenceOffset;
  // Force and torque of each body (six doubles a body) kept for a revert.
  std::vector<double> savedForces;
  // 11. Steering rig.
  std::array<SteeringSide, 2> steering{};
  double fullLock = 0.0;
  double inverseFullLock = 0.0;
  double lockRatio = 0.0;
  double steeringOffset = 0.0;
  // The lock share of this step (the set share, more at low speed).
  double effectiveLockRatio = 0.0;
  // 12. Chassis contact points and the hold.
  std::array<Vector3d, kContactPoints> contactPoints{};
  std::array<double, kContactPoints> contactHeights{};
  std::uint8_t hold = 0;
  std::array<Vector3d, 4> holdTargets{};
  std::array<double, 4> holdOffsets{};
  // 14. Aerodynamics.
  AeroState aero;
  // The air, track and rain around the car; the car's owner may set them
  // before a step (the plain values are a dry 20 degree day).
  OutsideConditions outside;
  // 15. Engine temperatures (K).
  double waterTemperature = 0.0;
  double oilTemperature = 0.0;
  // 17. The car object and the setup in use.
  Vehicle* owner = nullptr;
  VehicleSetup* setup = nullptr;
  // 18. Extra force and torque from collisions with other cars (world).
  Vector3d externalForce;
  Vector3d externalTorque;
  // Set when the model's chassis and wheels were found: the car can be driven.
  bool bound = false;
  // Set by a completed set-up whose masses and inertias are usable.
  bool loaded = false;
  // 19. Driving state: controls, drivetrain, engine, the step's read-outs
  // and the set-up's choices.
  ControlValues controls;
  AidParameters aidParameters;
  ControlMemory controlMemory;
  DrivetrainValues drive;
  EngineValues engine;
  StepValues step;
  SetupChoices choices;
};
