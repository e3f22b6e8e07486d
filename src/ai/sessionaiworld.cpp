#include "ai/sessionaiworld.h"

#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

std::int32_t SessionAIWorld::StartLocation() { return steward_.startLocation; }

const float* SessionAIWorld::PitLaneSpeedLimit() { return &steward_.pitSpeedLimit; }

bool SessionAIWorld::PlayerPitSpot(std::int32_t& controlKind, std::int32_t& pitSpot) {
  const Slot* player = dynMan_.PlayerSlot();
  if (player == nullptr || !dynMan_.playerPresent) return false;
  controlKind = player->ControlKind();
  pitSpot = player->garageSpot;
  return true;
}
