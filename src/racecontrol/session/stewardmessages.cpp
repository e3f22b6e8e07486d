// The Steward's messages of the session flow: phase, start times and the
// formation skip, raised by the authority and applied on every machine.
#include "app/game.h"
#include "app/services/camera.h"
#include "app/services/net.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/receipt/racemessages.h"
#include "racecontrol/steward.h"
#include "vehicle/slots/slot.h"

namespace {

bool ReplayPlays() { return Linked<ReplayService>().GetState() == ReplayService::kPlaying; }

float Now() { return static_cast<float>(Linked<VidManService>().SessionClock()); }

}  // namespace

// Phase at offset 0, time at 4; SetPhaseFromMessage must read the same layout. The time becomes
// the phase's deadline, and kNotSet leaves it open.
void Steward::SendPhaseMessage(std::int32_t phase, float time) {
  VehicleMessage& record = RaiseRaceMessage(racemessages::kPhase, racemessages::kDelivery);
  record.WriteU32(0, static_cast<std::uint32_t>(phase));
  record.WriteFloat(4, time);
}

// The start comes from the receiver's own clock, the deadline from the message.
void Steward::SetPhaseFromMessage(const VehicleMessage& message) {
  if (ReplayPlays()) return;
  const std::int32_t phase = static_cast<std::int32_t>(message.ReadU32(0));
  skipRequested = false;
  phaseStartTime = Now();
  greenTime = phaseStartTime;
  phaseDeadline = message.ReadFloat(4);
  // A message for the phase already running only renews the times; this is how the rolling start's
  // green is announced during the formation lap.
  if (phase != game.sessionPhase) EnterPhase(phase);
}

void Steward::SendStartTimes() {
  const float now = Now();
  // Nothing is sent this early online; under kStartLights the authority tries again next frame.
  if (Linked<NetCommService>().GetState() != 0 && now < 32.0f) return;
  VehicleMessage& record = RaiseRaceMessage(racemessages::kStartTimes, racemessages::kDelivery);
  record.WriteFloat(0, now + 3.0f);
  // The random part is drawn by the sender, so all machines share one green. Sent at 40, the
  // lights start at 43 and the green falls from 48 on, at least a second after the last lamp at
  // 47.
  record.WriteFloat(4, now + 3.0f + 5.0f + 2.0f * randomSource.NextUnit());
}

void Steward::ApplyStartTimes(const VehicleMessage& message) {
  if (ReplayPlays()) return;
  skipRequested = false;
  lightsStartTime = message.ReadFloat(0);
  phaseStartTime = message.ReadFloat(4);
  greenTime = phaseStartTime;
  phaseDeadline = greenTime + raceTimeLimit;
  if (game.sessionPhase != kStartLights) EnterPhase(kStartLights);
  // Timed laps count from the green itself, not from the moment the message arrives.
  for (Slot* slot : FieldVehicles().Active()) FieldVehicles::StartTimedLap(*slot, greenTime);
}

void Steward::SendSkipTime(float time) {
  VehicleMessage& record = RaiseRaceMessage(racemessages::kSkipTime, racemessages::kDelivery);
  record.WriteFloat(0, time);
}

void Steward::ApplySkipTime(const VehicleMessage& message) { skipTime = message.ReadFloat(0); }
