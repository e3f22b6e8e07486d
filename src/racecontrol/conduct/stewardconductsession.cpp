/*
 * Answers the conduct rules' questions by reading the Steward's current fields at each call, so a
 * changed setting takes effect at once. It holds only a reference, so the Steward must outlive it.
 */
#include "racecontrol/conduct/stewardconductsession.h"

#include "foundation/base/link.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"

float StewardConductSession::PitSpeedLimit() { return steward_.pitSpeedLimit; }

float StewardConductSession::WallLimitContinuous() { return steward_.scoring.wallRidingContinuous; }

float StewardConductSession::WallLimitCumulative() { return steward_.scoring.wallRidingCumulative; }

std::int32_t StewardConductSession::BlueFlags() { return steward_.blueFlags; }

bool StewardConductSession::PrivateQualifying() { return steward_.privateQualifying; }

bool StewardConductSession::HeadlightsRequired() { return steward_.headlightsRequired; }

// An id without a slot counts as not in line.
bool StewardConductSession::InLineOrder(std::int32_t slotId) {
  const Slot* slot = Linked<DynMan>().GetSlot(slotId);
  return slot != nullptr && steward_.lineOrder.Contains(slot);
}
