#pragma once
// OwnedReceipts: the receipts one object adds to a message dispatcher, kept
// together and removed when the object goes, so that no handler outlives the
// object it calls.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "world/events/messagedispatcher.h"

class OwnedReceipts {
 public:
  explicit OwnedReceipts(MessageDispatcher& dispatcher) : dispatcher_(dispatcher) {}
  ~OwnedReceipts() {
    for (const std::int32_t id : ids_) dispatcher_.Remove(id);
  }
  OwnedReceipts(const OwnedReceipts&) = delete;
  OwnedReceipts& operator=(const OwnedReceipts&) = delete;

  void Add(MessageDispatcher::Receipt receipt) { ids_.push_back(dispatcher_.Add(std::move(receipt))); }

  // One receipt of an owner's table: what it takes and the owner's handler.
  template <class Owner>
  struct Member {
    std::int32_t messageClass;
    std::int32_t type;
    std::uint32_t senders;  // MessageSource bits it obeys
    std::int32_t minLength;
    std::int32_t maxLength;
    void (Owner::*handler)(const VehicleMessage&, std::uint32_t);
  };
  // Adds the member's receipt, calling its handler on owner (the object
  // these receipts belong to); AddMembers does so for each of a table.
  template <class Owner>
  void AddMember(Owner* owner, const Member<Owner>& m) {
    const auto handler = m.handler;
    Add({m.messageClass, m.type, m.senders, m.minLength, m.maxLength,
         [owner, handler](const VehicleMessage& record, std::uint32_t from) { (owner->*handler)(record, from); }});
  }
  template <class Owner>
  void AddMembers(Owner* owner, std::initializer_list<Member<Owner>> members) {
    for (const Member<Owner>& m : members) AddMember(owner, m);
  }

 private:
  MessageDispatcher& dispatcher_;
  std::vector<std::int32_t> ids_;
};
