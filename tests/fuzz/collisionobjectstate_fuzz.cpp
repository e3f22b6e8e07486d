// Collision-object states arrive from other machines: any record applied
// to the collision objects must leave every body finite and never crash or
// overrun, and the objects' next step must stay finite too.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "engine/instances/instance.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "world/events/eventbuffer.h"
#include "world/events/messagesource.h"
#include "world/objects/collisionobjects.h"
#include "world/searchgrid.h"

namespace {

// Every node owns slot 3, so the part records of that car come through.
class AnyOwner : public MessageSource {
 public:
  bool OwnsSlot(std::int32_t, std::int32_t slotId) const override { return slotId == 3; }
};

struct World {
  SearchGrid grid;
  CollisionObjects objects;
  EventBuffer events;
  AnyOwner source;
  Instance partInstance{nullptr};
  LinkRegistration<SearchGrid> gridLink{grid};
  LinkRegistration<CollisionObjects> objectsLink{objects};
  LinkRegistration<EventBuffer> eventsLink{events};
  LinkRegistration<MessageSource> sourceLink{source};

  World() {
    objects.Build(nullptr, "", nullptr);
    objects.partInstances = [this](std::int32_t, std::int32_t, std::int32_t) { return &partInstance; };
  }
};

bool Finite(const Vector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fresh world for each input, so that what earlier inputs woke does
  // not slow the later ones.
  auto world = std::make_unique<World>();
  // The first byte picks the sender bits; the rest is the stored record.
  if (size == 0) return 0;
  std::uint8_t bytes[VehicleMessage::kRecordSize] = {};
  std::memcpy(bytes, data + 1, std::min(size - 1, sizeof bytes));
  VehicleMessage record;
  record.Deserialise(std::span<const std::uint8_t, VehicleMessage::kRecordSize>(bytes, sizeof bytes));
  world->objects.ApplyState(record, data[0] & 0xFu);
  world->objects.StepItems(record.time);
  world->objects.Update();
  world->events.Reset();
  for (std::int32_t n = 0; n < world->objects.ActiveCount(); ++n) {
    const LooseBody* body = world->objects.Active(n)->Body();
    if (body != nullptr && (!Finite(body->body.position) || !Finite(body->body.velocity))) std::abort();
  }
  return 0;
}
