/*
 * Answers lookups in the session's vehicle list by linear search or by index; the pointers
 * returned lead into that vector, so they last only until it is changed.
 */
#include "profile/sessionstate.h"

const SessionVehicle* SessionState::FindSlot(std::int32_t slot) const {
  for (const SessionVehicle& vehicle : vehicles) {
    if (vehicle.slot == slot) return &vehicle;
  }
  return nullptr;
}

const SessionVehicle* SessionState::AtPlace(std::int32_t place) const {
  for (const SessionVehicle& vehicle : vehicles) {
    if (vehicle.place == place) return &vehicle;
  }
  return nullptr;
}

const SessionVehicle* SessionState::LocalPlayer() const {
  // The negative case is tested first, since the cast would turn -1 into a huge index.
  if (localPlayer < 0 || static_cast<std::size_t>(localPlayer) >= vehicles.size()) return nullptr;
  return &vehicles[static_cast<std::size_t>(localPlayer)];
}
