/*
 * Expands compact records by one of two routes, motion summary or compact vehicle state.
 */
#include "app/carstateworld.h"

#include "app/motionsummary.h"
#include "app/services/net.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/messages/vehiclestatemessage.h"

bool CarStateWorld::ExpandCompactState(const VehicleMessage& compact, VehicleMessage& full, bool fromScratch) {
  if (MotionSummary::IsSummaryRecord(compact)) return MotionSummary::ExpandRecord(compact, full, fromScratch);
  // Expand works in place, so it gets a copy and full changes only on success.
  VehicleMessage expanded = compact;
  if (!VehicleStateMessage::Expand(expanded)) return false;
  CopyMessage(full, expanded);
  return true;
}

void CarStateWorld::StampMessage(VehicleMessage& record) { StampMessageSource(record); }
