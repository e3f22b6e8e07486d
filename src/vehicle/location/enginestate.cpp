// Engine state requests of a car and the engine event record.
#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"

namespace {

constexpr double kEngineEventInterval = 2.5;
constexpr int kVehicleClass = 1;
constexpr int kEngineEventType = 0;

}  // namespace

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
  if (starterTimer > 0.0f) return;
  if (block.current < state) {
    starterTimer = body.params.starterTime;
    block.starterSound = true;
    if (state == 1 && block.current == 0) {
      block.requested = 1;
      block.changed = false;
      block.started = true;
      return;
    }
  } else {
    starterTimer = block.stopTime;
    block.starterSound = false;
    if (inputs.throttle > 0.0f && fuel > 0.0f && engineSpeed > 0.5f * body.params.revLimit) SendEngineEvent();
  }
  block.requested = state;
  block.current = 0;
}

void Vehicle::SendEngineEvent() {
  if (lastUpdateTime - engineState.lastEventTime < kEngineEventInterval) return;
  engineState.lastEventTime = lastUpdateTime;
  VehicleMessage& message = Linked<EventBuffer>().Alloc();
  message = VehicleMessage{};
  message.time = static_cast<float>(lastUpdateTime);
  message.header = VehicleMessage::MakeHeader(kVehicleClass, VehicleMessage::kOrdinary, kEngineEventType, 0,
                                              Owner().Id() & 0xFF, game.sessionType);
}
