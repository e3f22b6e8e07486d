// Engine state requests of a car and the records it sends of its engine and
// its detachable parts.
#include <algorithm>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/messages/vehiclemessage.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/location/partrecord.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"

namespace {

constexpr double kEngineEventInterval = 2.5;
constexpr int kVehicleClass = 1;
constexpr int kEngineEventType = 0;
constexpr int kPartStateType = 2;
constexpr double kPartSendSpacing = 0.125;
constexpr double kPartResendAfter = 4.0;

}  // namespace

// State 0 acts at once. Other requests leave the wanted state in requested, with current at 0 and
// starterTimer set to the starter time or the stop time.
void Vehicle::SetEngineState(std::int32_t state) {
  EngineStateBlock& block = engineState;
  block.changed = true;
  block.started = false;
  if (state == 0) {
    starterTimer = 0.0f;
    block.current = 0;
    block.requested = 0;
    block.starterSound = false;
    return;
  }
  // While the timer runs, a request other than 0 goes no further and leaves requested and current
  // as they were; 0 has already returned above, clearing the timer.
  if (starterTimer > 0.0f) return;
  if (block.current < state) {
    starterTimer = body.params.starterTime;
    block.starterSound = true;
    sounds.PlayEvent(soundslot::kStarter, 2, 1.0f, 1.0f);
    // Going from 0 to 1 leaves changed false and sets started instead.
    if (state == 1 && block.current == 0) {
      block.requested = 1;
      block.changed = false;
      block.started = true;
      return;
    }
  } else {
    // An equal or lower state comes here too, so asking again for the current state also puts
    // current back to 0.
    starterTimer = block.stopTime;
    block.starterSound = false;
    // With a limit of 900 the event needs engineSpeed above 450, as well as throttle and fuel.
    if (inputs.throttle > 0.0f && fuel > 0.0f && engineSpeed > 0.5f * body.params.revLimit) SendEngineEvent();
  }
  block.requested = state;
  block.current = 0;
}

void Vehicle::SendEngineEvent() {
  // Requests inside the interval are dropped, not queued, and do not move the last event time.
  if (lastUpdateTime - engineState.lastEventTime < kEngineEventInterval) return;
  engineState.lastEventTime = lastUpdateTime;
  VehicleMessage& message = Linked<EventBuffer>().Alloc();
  message = VehicleMessage{};
  message.time = static_cast<float>(lastUpdateTime);
  message.header = VehicleMessage::MakeHeader(kVehicleClass, VehicleMessage::kOrdinary, kEngineEventType, 0,
                                              Owner().Id() & 0xFF, game.sessionType);
}

void Vehicle::SendPartState() {
  const double now = lastUpdateTime;
  // The gap applies even to a changed record; the change is found by a later call, because
  // lastPartRecord is updated only on sending.
  if (now - lastPartSendTime < kPartSendSpacing) return;
  const PartRecord record = Linked<VehiclePresentation>().GetPartRecord(Owner());
  PartRecord last;
  last.bytes = lastPartRecord;
  // An unchanged record is still repeated: 3 s after the last send it is skipped, after 5 s it
  // goes out again.
  if (now - lastPartSendTime <= kPartResendAfter && PartRecord::Compare(record, last) == 0) return;
  // A small spread keeps the cars from sending in the same frame.
  lastPartSendTime = now + randomSource.NextUnit() / 32.0;
  // The whole record is kept for the next comparison, although only its first length bytes are
  // sent.
  lastPartRecord = record.bytes;
  const int length = record.SendLength();
  VehicleMessage& message = Linked<EventBuffer>().Alloc();
  message = VehicleMessage{};
  message.time = static_cast<float>(now);
  message.header = VehicleMessage::MakeHeader(kVehicleClass, VehicleMessage::kOrdinary, kPartStateType, length,
                                              Owner().Id() & 0xFF, game.sessionType);
  std::copy(record.bytes.begin(), record.bytes.begin() + length, message.payload.begin());
}
