/*
 * Packs a car's locked compounds into one message byte and unpacks such a byte into the car's
 * rules.
 */
#include "racecontrol/pitstops/lockedcompounds.h"

#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/rules/vehiclerules.h"
#include "vehicle/tyres/tirebrand.h"

namespace {

constexpr std::int32_t kNone = 15;

std::uint8_t Nibble(std::int32_t compound) {
  // 0 to 14 pass unchanged; -1, 15 and anything larger become 15.
  return static_cast<std::uint8_t>(compound >= 0 && compound < kNone ? compound : kNone);
}

std::int32_t Compound(std::int32_t nibble) { return nibble == kNone ? -1 : nibble; }

bool NamesCompound(std::int32_t nibble, const TireBrand* brand) {
  // With three compounds, 0 to 2 and 15 pass.
  return nibble == kNone || (brand != nullptr && nibble < brand->CompoundCount());
}

}  // namespace

void PostLockedCompounds(std::int32_t slotId, const std::array<std::int32_t, 4>& locked) {
  VehicleMessage& record = RaiseRaceMessage(kLockedCompoundsKind, racemessages::kDelivery);
  record.SetSlotId(slotId);
  // Front compound 2 with none at the rear gives 2 * 16 + 15 = 47. Positions 1 and 3 are not sent.
  record.WriteU8(0, static_cast<std::uint8_t>(Nibble(locked[0]) << 4 | Nibble(locked[2])));
}

bool LockedCompoundsValid(std::uint8_t value, const TireBrand* brand) {
  return NamesCompound(value >> 4, brand) && NamesCompound(value & 0xF, brand);
}

void ApplyLockedCompoundsMessage(const VehicleMessage& message, VehicleRules& rules) {
  const std::uint8_t value = message.ReadU8(0);
  // A byte of 47 sets positions 0 and 1 to 2, and positions 2 and 3 to -1.
  rules.lockedCompounds[0] = rules.lockedCompounds[1] = Compound(value >> 4);
  rules.lockedCompounds[2] = rules.lockedCompounds[3] = Compound(value & 0xF);
}
