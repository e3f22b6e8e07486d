// What the car reads of its multibody model file: the wheel centres (the
// stand-in for the car graphics' wheel positions) and the unsprung mass.
#include <array>
#include <string_view>

#include "physics/multibodymodel.h"
#include "physics/rigidbody.h"
#include "profile/content/vehicleentry.h"
#include "vehicle/location/wheelcentres.h"
#include "vehicle/car/vehicle.h"

namespace {

// Both name lists use the same corner order, so one index picks the wheel and spindle of one
// corner.
constexpr std::array<std::string_view, 4> kWheelBodies{"fl_wheel", "fr_wheel", "rl_wheel", "rr_wheel"};
constexpr std::array<std::string_view, 4> kSpindleBodies{"fl_spindle", "fr_spindle", "rl_spindle", "rr_spindle"};

bool LoadModel(const std::string& modelFile, MultibodyModel& model) {
  // Load reports success as 0; an empty name fails without a load being tried.
  return !modelFile.empty() && model.Load(modelFile, VehicleEntry::kPhysicsFileKey) == 0;
}

}  // namespace

bool ReadWheelCentres(const std::string& modelFile, std::array<Vector3, 4>& centres) {
  MultibodyModel model;
  if (!LoadModel(modelFile, model)) return false;
  for (std::size_t w = 0; w < 4; ++w) {
    const RigidBody* body = model.FindBody(kWheelBodies[w]);
    // All four wheels are required. On false, centres may already hold the wheels found before the
    // missing one.
    if (body == nullptr) return false;
    centres[w] = {static_cast<float>(body->position.x), static_cast<float>(body->position.y),
                  static_cast<float>(body->position.z)};
  }
  return true;
}

bool Vehicle::ComputeUnsprungMass(const std::string& modelFile, float& unsprungMass, float& height) {
  MultibodyModel model;
  // Cleared before loading, so a failed load leaves both outputs at 0.
  unsprungMass = 0.0f;
  height = 0.0f;
  if (!LoadModel(modelFile, model)) return false;
  double total = 0.0;
  double moment = 0.0;
  for (std::size_t w = 0; w < 4; ++w) {
    for (std::string_view name : {kWheelBodies[w], kSpindleBodies[w]}) {
      const RigidBody* body = model.FindBody(name);
      // A missing body simply adds nothing here, unlike in ReadWheelCentres, so the result can be
      // true with a mass of 0.
      if (body == nullptr) continue;
      total += body->mass;
      moment += body->mass * body->position.y;
    }
  }
  if (const RigidBody* axle = model.FindBody("rear_axle"); axle != nullptr) {
    total += axle->mass;
    moment += axle->mass * axle->position.y;
  }
  unsprungMass = static_cast<float>(total);
  // The height is the mean weighted by mass: 20 kg at 0.3 m and 10 kg at 0.6 m give 12/30 = 0.4 m.
  // The test avoids dividing by zero.
  height = total > 0.0 ? static_cast<float>(moment / total) : 0.0f;
  return true;
}
