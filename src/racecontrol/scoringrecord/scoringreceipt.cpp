/*
 * Sends and receives one car's scoring together with the session state. Sending gathers the state
 * from the game and the Steward, packs it and copies the bytes into a raised race message.
 * Receiving runs the other way: length, then field ranges, then the slot's record are checked
 * before anything is changed, so a dropped message leaves no partial update. The session state is
 * applied last, and only on a client whose player drives that slot.
 */
#include "racecontrol/scoringrecord/scoringreceipt.h"

#include <cmath>

#include "app/game.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/steward.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kRaceSlots = 104;
constexpr std::int32_t kLastYellowState = 7;
constexpr std::int32_t kLastSector = 2;

// Why the message cannot be obeyed; null when it can.
const char* Fault(const ScoringMessage& message, const Steward& steward) {
  if (message.SlotId() >= kRaceSlots) return "slot id out of range";
  const ScoringSessionState state = message.Session();
  // These values come from 4-bit fields, so they cannot be negative and only the upper end needs a
  // check.
  if (state.phase > Steward::kSessionOver || state.yellowState > kLastYellowState) return "phase or yellow state";
  if (!steward.LightStatesInRange(state.startLight, state.pitInLight, state.pitOutLight, state.cautionLights))
    return "light state out of range";
  // Two bits can hold 3, but the sectors are 0 to 2.
  if ((message.bytes[0] & 3) > kLastSector) return "sector out of range";
  // A float field accepts every bit pattern, so NaN and infinity have to be refused before they
  // reach the timing values.
  if (!std::isfinite(message.LapStartTime()) || !std::isfinite(message.PitSpeeding()) ||
      !std::isfinite(state.phaseStart) || !std::isfinite(state.phaseDeadline))
    return "a time that is no number";
  return nullptr;
}

// A client takes the session state with the car it drives.
bool TakesSessionState(std::int32_t slotId) {
  // A machine with bit 0 of the network role set keeps its own session state, whatever car the
  // message names.
  if ((game.networkRole & 1) != 0) return false;
  const Slot* player = FieldVehicles().Player();
  return player != nullptr && player->Id() == slotId;
}

void ApplySessionState(Steward& steward, const ScoringSessionState& state) {
  game.sessionPhase = state.phase;
  steward.yellowState = static_cast<std::uint32_t>(state.yellowState);
  steward.phaseStartTime = state.phaseStart;
  steward.phaseDeadline = state.phaseDeadline;
  steward.startLight.SetState(state.startLight);
  steward.pitInLight.SetState(state.pitInLight);
  steward.pitOutLight.SetState(state.pitOutLight);
  steward.SetCautionLights(state.cautionLights);
}

}  // namespace

void SendScoringMessage(const VehicleRules& rules, const Steward& steward) {
  ScoringSessionState state;
  state.phase = game.sessionPhase;
  state.yellowState = static_cast<std::int32_t>(steward.yellowState);
  state.phaseStart = steward.phaseStartTime;
  state.phaseDeadline = steward.phaseDeadline;
  // The lights' `sentState` is what travels, and the receiver hands it to SetState.
  state.startLight = steward.startLight.sentState;
  state.pitInLight = steward.pitInLight.sentState;
  state.pitOutLight = steward.pitOutLight.sentState;
  state.cautionLights = steward.GetCautionLightState();
  const ScoringMessage message = PackScoringMessage(rules, game.sessionType, rules.SlotId(), state);
  VehicleMessage& record = RaiseRaceMessage(kScoringMessageKind, racemessages::kDelivery);
  // The raised record is filled in place through the returned reference, so the bytes are written
  // after the raise.
  for (std::size_t i = 0; i < ScoringMessage::kSize; ++i) record.WriteU8(i, message.bytes[i]);
}

bool ReceiveScoringMessage(const VehicleMessage& record, Steward& steward, const VehicleRulesFactory& records) {
  const auto message = ScoringMessage::FromBytes(record.payload.data(), record.UsedLength());
  // Fault looks inside the message, so it runs only when FromBytes accepted the length.
  const char* fault = message ? Fault(*message, steward) : "length";
  if (fault != nullptr) {
    TRACE(1, "Scoring message from node %d dropped: %s", record.sourceNode, fault);
    return false;
  }
  VehicleRules* rules = records.Find(message->SlotId());
  if (rules == nullptr) {
    TRACE(1, "Scoring message dropped: no record for slot %d", message->SlotId());
    return false;
  }
  // This has to come before the message is applied, so that the received values are the last ones
  // written.
  if (rules->slot == nullptr || rules->slot->ControlKind() == -1) rules->InitSession();
  ApplyScoringMessage(*rules, *message, game.sessionType);
  if (TakesSessionState(message->SlotId())) ApplySessionState(steward, message->Session());
  return true;
}
