/*
 * Gives the vehicle a minimal working body: it rolls along its velocity, slows with the brake
 * input and asks the track world for the ground. Both the computer-driven and the player's step
 * end in the same rolling routine and differ only in where the time step comes from. Vehicle files
 * are copied to memory, passing through the slot's upgrade list when one applies.
 */
#include "vehicle/car/vehicleparts.h"

#include <algorithm>

#include "app/carstateworld.h"
#include "foundation/files/filestream.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/car/vehiclesetuprecord.h"
#include "vehicle/slots/slot.h"

void RollAndBrake(Vehicle& vehicle, float dt) {
  // Written this way round so that a NaN step is turned away along with zero and negative ones.
  if (!(dt > 0.0f)) return;
  const float speed = vehicle.worldVelocity.Length();
  // The speed lost in this step: half brake over 0.025 s takes 0.5 * 9 * 0.025 = 0.1125 m/s.
  const float brake = std::clamp(vehicle.inputs.brake, 0.0f, 1.0f) * VehicleParts::kBrakeDeceleration * dt;
  // A brake stronger than the remaining speed stops the car; scaling would turn the velocity
  // round, and a standing car would divide by zero.
  if (speed <= brake || speed == 0.0f) {
    vehicle.worldVelocity = {};
  } else {
    vehicle.worldVelocity *= (speed - brake) / speed;
  }
  vehicle.position += vehicle.worldVelocity * dt;
  // The local velocity is derived from the world one, so it has to be refreshed after braking or
  // the two would disagree.
  vehicle.orientation.TransformTransposed(vehicle.worldVelocity, vehicle.localVelocity);
  vehicle.moved = false;
}

namespace {

// The query for ground under a point, searched from `above` metres over it.
HeightQuery GroundQuery(const Vector3& point, float above, const HatPolygon* hint) {
  HeightQuery query;
  query.Init(point.x, point.y, point.z, above, hint);
  query.best = 1e37;
  return query;
}

}  // namespace

// The height is written only on success; the caller's value survives a miss.
bool VehicleParts::FindGround(const Vector3& point, float above, float& height) {
  HeightQuery query = GroundQuery(point, above, nullptr);
  if (!Linked<CarStateWorld>().FindPolygon(query)) return false;
  height = static_cast<float>(query.resultHeight);
  return true;
}

bool VehicleParts::HasGround(const Vector3& point, float above, const HatPolygon* hint) {
  HeightQuery query = GroundQuery(point, above, hint);
  return Linked<CarStateWorld>().FindPolygon(query);
}

std::unique_ptr<SetupRecord> VehicleParts::NewSetup() { return std::make_unique<VehicleSetupRecord>(); }

void VehicleParts::UpdateBodyModel(Vehicle& vehicle, float dt) { RollAndBrake(vehicle, dt); }

void VehicleParts::PlayerPhysicsStep(Vehicle& vehicle, double time) {
  // Nothing moves when the time is not past the last update, and the update time itself is left
  // for the caller to advance.
  RollAndBrake(vehicle, static_cast<float>(time - vehicle.lastUpdateTime));
}

bool VehicleParts::WriteUpgradedFile(Vehicle& vehicle, const std::string& sourceFile, const char* memoryName) {
  // The definition and the sound file take the lines of the slot's chosen
  // upgrades; any other file is copied as it is.
  const Slot& slot = vehicle.Owner();
  const VehicleEntry* entry = vehicleList.Entry(slot.entry.vehicleIndex);
  // Without an entry or an upgrade list even the definition and sound file fall through to the
  // plain copy.
  if (entry != nullptr && entry->upgradeList != nullptr && !sourceFile.empty()) {
    if (sourceFile == entry->hdvFile)
      return entry->upgradeList->WriteUpgradedFile(slot.entry.upgrades, sourceFile.c_str(), memoryName);
    if (sourceFile == entry->soundsFile)
      return entry->upgradeList->WriteUpgradedSoundFile(slot.entry.upgrades, sourceFile.c_str(), memoryName);
  }
  FileStream source;
  if (sourceFile.empty() || !source.OpenRead(sourceFile, 0)) return false;
  FileStream target;
  if (!target.OpenWrite(memoryName, FileStream::kBackEndStandard, 0, false, false)) return false;
  char buffer[4096];
  // The last block is usually short, so only the bytes read are written. The loop ends on zero or
  // a negative count.
  for (int n = source.Read(buffer, sizeof buffer); n > 0; n = source.Read(buffer, sizeof buffer)) target.Write(buffer, n);
  return target.Close();
}

void VehicleParts::UpdateWheelEffects(Vehicle& vehicle, std::int32_t mode) { vehicle.UpdateWheelEffects(mode != 0); }
