#pragma once
// Who a received record speaks for, as the session knows its peers: the
// node the transport lists as the host, a slot's owner as the host assigned
// it (a client: as the records say), an administrator as the host granted
// it. Nothing a node publishes about itself makes it host or administrator.
#include "world/events/messagesource.h"

class NetComm;

class NetMessageSource final : public MessageSource {
 public:
  explicit NetMessageSource(NetComm& net) : net_(net) {}
  bool IsHost(std::int32_t node) const override;
  bool OwnsSlot(std::int32_t node, std::int32_t slotId) const override;
  bool IsAdministrator(std::int32_t node) const override;

 private:
  NetComm& net_;
};
