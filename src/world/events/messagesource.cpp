/*
 * Tests each role on its own, so a host that owns the named slot gets at least 0x6 and a node
 * without roles gets 0.
 */
#include "world/events/messagesource.h"

#include "foundation/messages/vehiclemessage.h"

std::uint32_t MessageSource::Senders(const VehicleMessage& record, bool received) const {
  if (!received) return kLocal;
  std::uint32_t senders = 0;
  const std::int32_t node = record.sourceNode;
  if (IsHost(node)) senders |= kHost;
  if (record.SlotId() != VehicleMessage::kNoSlot && OwnsSlot(node, record.SlotId())) senders |= kSlotOwner;
  if (IsAdministrator(node)) senders |= kAdministrator;
  return senders;
}
