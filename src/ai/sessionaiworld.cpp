/*
 * Forwards the AI database's questions to the session's objects, which it holds by reference, so
 * they must outlive it. Nothing is cached here: each call reads the current state.
 */
#include "ai/sessionaiworld.h"

#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "world/weather/weather.h"

std::int32_t SessionAIWorld::StartLocation() { return steward_.startLocation; }

// The address of the Steward's own field is handed out, so a reader sees later changes to the
// limit.
const float* SessionAIWorld::PitLaneSpeedLimit() { return &steward_.pitSpeedLimit; }

bool SessionAIWorld::PlayerPitSpot(std::int32_t& controlKind, std::int32_t& pitSpot) {
  const Slot* player = dynMan_.PlayerSlot();
  // On false both outputs keep the caller's values.
  if (player == nullptr || !dynMan_.playerPresent) return false;
  controlKind = player->ControlKind();
  pitSpot = player->garageSpot;
  return true;
}

void SessionAIWorld::TrackWetness(float& first, float& second) {
  first = weather_.onPathWetness;
  second = weather_.offPathWetness;
}

void SessionAIWorld::SetWeatherValue(const char* key, std::span<const float> values) {
  weather_.SetWaypointValue(key, values);
}

void SessionAIWorld::FindGarageWaypoints() {
  const std::int32_t count = dynMan_.ActiveSlotCount();
  for (std::int32_t n = 0; n < count; ++n) {
    const Slot* slot = dynMan_.Active(n);
    if (slot == nullptr) continue;
    // Slots without a computer driver are skipped.
    if (AIDriver* driver = drivers_.Driver(slot->Id())) driver->FindGarageWaypoint();
  }
}
