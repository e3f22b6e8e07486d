#pragma once
// MessageDispatcher: hands each vehicle message to the receivers registered
// for its (class, type). Every receipt says which senders it obeys (see
// MessageSource) and which payload lengths it reads; a record that fails
// either check is dropped with a trace line before any receiver sees it, so
// a receiver only checks the ranges of the values it reads. A received
// record that no receiver takes is dropped with a trace too.
//
// Both message queues feed it: the local events (LocalEventsFeed) and the
// messages received from the network session (ReceivedMessages). A receiver
// may raise new local events, add receipts or remove them (its own too)
// while a record is delivered. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

struct VehicleMessage;
class EventBuffer;

class MessageDispatcher {
 public:
  // The record and the sender bits it counts as (MessageSource).
  using Handler = std::function<void(const VehicleMessage&, std::uint32_t)>;
  struct Receipt {
    std::int32_t messageClass = 0;
    std::int32_t type = 0;
    std::uint32_t senders = 0;  // MessageSource bits it obeys
    std::int32_t minLength = 0;
    std::int32_t maxLength = 0;
    Handler handler;
  };

  // Registers a receipt; the id removes it again.
  std::int32_t Add(Receipt receipt);
  void Remove(std::int32_t id);

  // What became of a delivered record: a receiver took it, every receipt of
  // its kind refused its length or its sender, or no receipt takes its kind.
  enum class Outcome { kTaken, kLengthRefused, kSenderRefused, kNoReceipt };

  // Delivers one record to the receipts of its kind. received: it came from
  // the network session (its source node tells the sender); otherwise it was
  // raised on this machine.
  Outcome Deliver(const VehicleMessage& record, bool received);

  // Whether some receipt of the kind obeys a sender with these bits (the
  // network host asks before it queues and relays a peer's record).
  bool Obeys(std::int32_t messageClass, std::int32_t type, std::uint32_t senders) const;

 private:
  struct Registered {
    std::int32_t id;
    Receipt receipt;
  };
  std::vector<Registered> receipts_;
  std::int32_t nextId_ = 1;
};

// Feeds the local events into a dispatcher for as long as it lives.
class LocalEventsFeed {
 public:
  LocalEventsFeed(EventBuffer& events, MessageDispatcher& dispatcher);
  ~LocalEventsFeed();
  LocalEventsFeed(const LocalEventsFeed&) = delete;
  LocalEventsFeed& operator=(const LocalEventsFeed&) = delete;

 private:
  EventBuffer& events_;
  std::int32_t id_;
};
