/*
 * Checks retire, un-retire and disqualify records before they touch a car's rules. A record passes
 * the class and type filter, then the sender and content checks, then the lookup of the car's
 * rules, and only then is it handed over. A record of another kind is declined without a trace,
 * while a refused one is traced with its reason.
 */
#include "racecontrol/rules/rulesmessages.h"

#include <cmath>

#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"

namespace {

constexpr int kRaceSlots = 104;
constexpr int kMaxReason = 9;

// Why a record for these receivers must be dropped; null when it may be obeyed.
const char* RefusalReason(const VehicleMessage& message, const RulesMessageSender& sender) {
  if (!sender.MaySpeakForCar()) return "sender neither drives the car nor hosts";
  if (message.SlotId() >= kRaceSlots) return "slot id out of range";
  if (message.Type() != VehicleRules::kRetireType) return message.Length() == 0 ? nullptr : "unexpected payload";
  // The length has to be checked before the reads below: the reason is byte 0 and the lap distance
  // the four bytes from 1, five in all.
  if (message.Length() != VehicleRules::kRetireLength) return "wrong length";
  if (message.ReadU8(0) > kMaxReason) return "reason out of range";
  // NaN and infinities are stopped here, before the distance can reach the car's rules.
  if (!std::isfinite(message.ReadFloat(1))) return "lap distance not finite";
  return nullptr;
}

}  // namespace

bool HandleRulesMessage(const VehicleMessage& message, const RulesMessageSender& sender,
                        const VehicleRulesFactory& records) {
  const int type = message.Type();
  if (message.Class() != VehicleRules::kRulesClass ||
      (type != VehicleRules::kRetireType && type != VehicleRules::kUnretireType &&
       type != VehicleRules::kDisqualifyType)) {
    return false;
  }
  if (const char* why = RefusalReason(message, sender)) {
    TRACE(1, "dropped rules record %d/%d for slot %d: %s", message.Class(), type, message.SlotId(), why);
    return false;
  }
  VehicleRules* rules = records.Find(message.SlotId());
  if (rules == nullptr) {
    TRACE(1, "dropped rules record %d/%d: no record for slot %d", message.Class(), type, message.SlotId());
    return false;
  }
  if (type == VehicleRules::kDisqualifyType) {
    rules->HandleDisqualifyMessage();
  } else {
    // Un-retire records take this path too, so the handler receives the whole message, type
    // included.
    rules->HandleRetireMessage(message);
  }
  return true;
}
