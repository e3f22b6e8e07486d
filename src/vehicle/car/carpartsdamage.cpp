// What a contact does to the player's full model: the knock, aero damage by
// where the car was hit, bent and lost wheels, lost wings, cut tyres, the
// engine's end, and the repair that undoes some of it.
#include "vehicle/car/carparts.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

Vector3d Widen(const Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// Turns each damage kind into a call or a flag on the physics model; a car that model does not
// drive is left alone.
void CarParts::DamagePlayerModel(Vehicle& vehicle, const PlayerDamage& damage) {
  HDVehicle* car = Driving(vehicle);
  if (car == nullptr) return;
  // An unknown index becomes 0 just to keep the array index in range. The wheel cases test
  // wheelKnown first, so wheel 0 is not harmed in its place.
  const bool wheelKnown = damage.wheel >= 0 && damage.wheel < Vehicle::kWheelCount;
  const auto wheel = static_cast<std::size_t>(wheelKnown ? damage.wheel : 0);
  switch (damage.kind) {
    case PlayerDamage::kImpact:
      car->AddExternalForce(Widen(damage.point), Widen(damage.force));
      return;
    case PlayerDamage::kAeroFront:
      car->AeroImpactFront(damage.amount);
      return;
    case PlayerDamage::kAeroSide:
      car->AeroImpactSide(damage.amount);
      return;
    case PlayerDamage::kAeroRear:
      car->AeroImpactRear(damage.amount);
      return;
    case PlayerDamage::kBendWheel:
      if (wheelKnown) car->BendWheel(damage.wheel, damage.amount);
      return;
    case PlayerDamage::kCutTyre:
      if (wheelKnown) car->wheels[wheel].FailTyre();
      return;
    case PlayerDamage::kLoseWheel:
      if (wheelKnown) car->SetWheelDetached(damage.wheel, 1);
      return;
    case PlayerDamage::kLoseFrontWing:
      car->aero.frontWing.detached = 1;
      return;
    case PlayerDamage::kLoseRearWing:
      car->aero.rearWing.detached = 1;
      return;
    case PlayerDamage::kWearEngine:
      car->WearOutEngine();
      return;
    case PlayerDamage::kRepair: {
      // Here the amount is a switch: above zero, lost wheels go back on and RepairAero is told so;
      // otherwise they stay off, while both wings return either way.
      const bool wheels = damage.amount > 0.0f;
      if (wheels)
        for (int w = 0; w < Vehicle::kWheelCount; ++w)
          if (car->wheels[static_cast<std::size_t>(w)].detached != 0) car->SetWheelDetached(w, 0);
      car->aero.frontWing.detached = 0;
      car->aero.rearWing.detached = 0;
      car->RepairAero(wheels);
      return;
    }
  }
}

// No car is passed in, so the loaded flag alone decides instead of Driving.
void CarParts::ClearPlayerKnock() {
  if (player_.loaded) player_.ClearExternalForce();
}

// Zero is also the answer for an aid number out of range and for a car the full physics does not
// drive.
std::int32_t CarParts::PlayerAidLevel(const Vehicle& vehicle, std::int32_t aid) {
  const HDVehicle* car = Driving(vehicle);
  if (car == nullptr || aid < 0 || aid >= static_cast<std::int32_t>(car->choices.aids.size())) return 0;
  return car->choices.aids[static_cast<std::size_t>(aid)];
}
