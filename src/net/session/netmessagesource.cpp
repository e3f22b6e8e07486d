#include "net/session/netmessagesource.h"

#include "net/session/netcomm.h"

bool NetMessageSource::IsHost(std::int32_t node) const {
  const NetCommData& d = net_.Data();
  if (d.state == NetCommData::kOffline || node < 0) return false;
  return net_.IsServer() ? node == net_.GetLocalNodeID() : node == d.nodes.hostNode;
}

bool NetMessageSource::OwnsSlot(std::int32_t node, std::int32_t slotId) const {
  if (net_.Data().state == NetCommData::kOffline || node < 0) return false;
  return net_.OwnerOfSlot(slotId) == node;
}

// Only the host knows whom it granted; a client sees its peers' commands
// only as the host relays them.
bool NetMessageSource::IsAdministrator(std::int32_t node) const {
  const NetCommData& d = net_.Data();
  if (!net_.IsServer() || node < 0 || node >= NetCommData::kMaxNodes) return false;
  return d.adminLevel[static_cast<std::size_t>(node)] > 0;
}
