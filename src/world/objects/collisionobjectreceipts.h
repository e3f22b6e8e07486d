#pragma once
// CollisionObjectReceipts: hands the collision-object state records that
// reach this machine (class 0, kinds 0-5) to the collision objects, which
// check who sent them.
#include <cstdint>
#include <vector>

class CollisionObjects;
class MessageDispatcher;

class CollisionObjectReceipts {
 public:
  CollisionObjectReceipts(CollisionObjects& objects, MessageDispatcher& dispatcher);
  ~CollisionObjectReceipts();
  CollisionObjectReceipts(const CollisionObjectReceipts&) = delete;
  CollisionObjectReceipts& operator=(const CollisionObjectReceipts&) = delete;

 private:
  MessageDispatcher& dispatcher_;
  std::vector<std::int32_t> ids_;
};
