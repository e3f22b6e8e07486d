#include "world/objects/collisionobjectreceipts.h"

#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"
#include "world/objects/collisionobjects.h"
#include "world/objects/collisionobjectstate.h"

CollisionObjectReceipts::CollisionObjectReceipts(CollisionObjects& objects, MessageDispatcher& dispatcher)
    : receipts_(dispatcher) {
  for (std::int32_t kind = 0; kind <= CollisionObjectState::kMaxKind; ++kind) {
    MessageDispatcher::Receipt receipt;
    receipt.messageClass = 0;
    receipt.type = kind;
    // Own records arrive too: the objects skip them, as they do records of
    // peers that may not move the object.
    receipt.senders = MessageSource::kLocal | MessageSource::kHost | MessageSource::kSlotOwner |
                      MessageSource::kAdministrator;
    receipt.minLength = receipt.maxLength = CollisionObjectState::kPayloadLength;
    receipt.handler = [&objects](const VehicleMessage& record, std::uint32_t senders) {
      objects.ApplyState(record, senders);
    };
    receipts_.Add(receipt);
  }
}
