/*
 * Brings a received scoring record into the local rules record of its slot. The kind, this
 * machine's role, the sender and the slot id are tested in turn before
 * VehicleRules::ReadScoringRecord gets the message.
 */
#include "racecontrol/scoring/scoringmessage.h"

#include "app/game.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr int kRaceSlots = 104;
constexpr std::size_t kSlotByte = 2;

}  // namespace

bool ApplyScoringMessage(const VehicleMessage& message, const RulesMessageSender& sender,
                         const VehicleRulesFactory& records) {
  if (message.Class() != kScoringSettingsClass || message.Type() != kScoringSettingsType) return false;
  if ((game.networkRole & 1) != 0 || ReplayIsPlaying()) return false;
  // A payload of two bytes or fewer has no slot byte; it is given id 104, which the range test
  // below drops.
  const int slotId = message.UsedLength() > kSlotByte ? message.ReadU8(kSlotByte) : kRaceSlots;
  if (!sender.host || slotId >= kRaceSlots) {
    TRACE(1, "dropped scoring record for slot %d: %s", slotId, sender.host ? "slot id out of range" : "not from the host");
    return false;
  }
  VehicleRules* rules = records.Find(slotId);
  if (rules == nullptr) {
    TRACE(1, "dropped scoring record: no record for slot %d", slotId);
    return false;
  }
  // The setup must come before the read, because InitSession clears the fields that the read
  // fills.
  if (rules->slot == nullptr || rules->slot->ControlKind() == -1) rules->InitSession();
  rules->ReadScoringRecord(message);
  return true;
}
