#pragma once
// CollisionObjectReceipts: hands the collision-object state records that
// reach this machine (class 0, kinds 0-5) to the collision objects, which
// check who sent them.
#include "world/events/ownedreceipts.h"

class CollisionObjects;

class CollisionObjectReceipts {
 public:
  CollisionObjectReceipts(CollisionObjects& objects, MessageDispatcher& dispatcher);
  CollisionObjectReceipts(const CollisionObjectReceipts&) = delete;
  CollisionObjectReceipts& operator=(const CollisionObjectReceipts&) = delete;

 private:
  OwnedReceipts receipts_;
};
