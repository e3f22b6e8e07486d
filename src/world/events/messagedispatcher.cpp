/*
 * Matches a record to receipts by class and type, then checks sender bits and length before
 * calling a handler. Deliver keeps three flags along the way and turns them into one Outcome at
 * the end. LocalEventsFeed ties an EventBuffer to a dispatcher by registering a receiver in its
 * constructor and removing it in its destructor.
 */
#include "world/events/messagedispatcher.h"

#include <algorithm>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "world/events/eventbuffer.h"
#include "world/events/messagesource.h"

std::int32_t MessageDispatcher::Add(Receipt receipt) {
  const std::int32_t id = nextId_++;
  receipts_.push_back({id, std::move(receipt)});
  return id;
}

void MessageDispatcher::Remove(std::int32_t id) {
  std::erase_if(receipts_, [id](const Registered& r) { return r.id == id; });
}

MessageDispatcher::Outcome MessageDispatcher::Deliver(const VehicleMessage& record, bool received) {
  const std::uint32_t senders = Linked<MessageSource>().Senders(record, received);
  bool known = false;
  bool taken = false;
  bool lengthRefused = false;
  // A receiver may register or remove receipts; walk a copy of the ids.
  std::vector<std::int32_t> ids;
  for (const Registered& r : receipts_)
    if (r.receipt.messageClass == record.Class() && r.receipt.type == record.Type()) ids.push_back(r.id);
  for (const std::int32_t id : ids) {
    const auto it = std::find_if(receipts_.begin(), receipts_.end(), [id](const Registered& r) { return r.id == id; });
    // An earlier handler removed this receipt. One added meanwhile is not in ids and misses this
    // record.
    if (it == receipts_.end()) continue;
    known = true;
    const Receipt& receipt = it->receipt;
    // One shared bit is enough: senders 0x6 passes a receipt that obeys 0x4, while senders 0
    // passes none.
    if ((senders & receipt.senders) == 0) {
      TRACE(1, "Message class %d type %d from node %d dropped: sender not allowed", record.Class(), record.Type(),
            record.sourceNode);
      continue;
    }
    if (record.Length() < receipt.minLength || record.Length() > receipt.maxLength ||
        static_cast<std::size_t>(record.Length()) > VehicleMessage::kPayloadSize) {
      TRACE(1, "Message class %d type %d dropped: %d payload bytes where %d to %d are read", record.Class(),
            record.Type(), record.Length(), receipt.minLength, receipt.maxLength);
      lengthRefused = true;
      continue;
    }
    const Handler handler = receipt.handler;  // the receipt may go while it runs
    taken = true;
    handler(record, senders);
  }
  // A local record without a receipt goes untraced.
  if (!known && received)
    TRACE(2, "Message class %d type %d from node %d dropped: no receiver", record.Class(), record.Type(),
          record.sourceNode);
  // One handler that ran outweighs any refusal, and a refused length outweighs a refused sender.
  if (taken) return Outcome::kTaken;
  if (lengthRefused) return Outcome::kLengthRefused;
  return known ? Outcome::kSenderRefused : Outcome::kNoReceipt;
}

// Looks at kind and sender only, so Deliver can still refuse the record for its length.
bool MessageDispatcher::Obeys(std::int32_t messageClass, std::int32_t type, std::uint32_t senders) const {
  return std::any_of(receipts_.begin(), receipts_.end(), [&](const Registered& r) {
    return r.receipt.messageClass == messageClass && r.receipt.type == type && (r.receipt.senders & senders) != 0;
  });
}

// The receiver holds dispatcher by reference, so both the dispatcher and the events must outlive
// the feed.
LocalEventsFeed::LocalEventsFeed(EventBuffer& events, MessageDispatcher& dispatcher)
    : events_(events),
      id_(events.AddReceiver([&dispatcher](const VehicleMessage& record) { dispatcher.Deliver(record, false); })) {}

LocalEventsFeed::~LocalEventsFeed() { events_.RemoveReceiver(id_); }
