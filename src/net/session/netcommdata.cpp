/*
 * Builds the session's shared state block and sets its tables to their empty values. The helpers
 * are made one after another because later ones take references to earlier ones, and parts then
 * lends out plain pointers to objects this block owns.
 */
#include "net/session/netcommdata.h"

#include "net/session/bandwidthallocator.h"
#include "net/session/dispatcher.h"
#include "net/session/linkstats.h"
#include "net/session/netlinksession.h"
#include "net/session/remotesamples.h"
#include "net/session/slots.h"
#include "net/transport/faultylink.h"

NetCommData::NetCommData(NetComm& owner)
    : net(owner),
      slots(std::make_unique<NetSlots>(*this)),
      dispatcher(std::make_unique<NetDispatcher>(*this)),
      linkSession(std::make_unique<NetLinkSession>(*this)),
      linkStats(std::make_unique<LinkStats>(*linkSession)),
      remote(std::make_unique<RemoteSamples>(*linkStats, *linkSession)),
      allocator(std::make_unique<BandwidthAllocator>(*linkSession)) {
  parts.link = linkStats.get();
  parts.remote = remote.get();
  parts.relay = allocator.get();
  nodes.Clear();
  building.Clear();
  // Zero is a valid node id, so a zeroed table would give each slot to node 0; -1 marks a slot as
  // free.
  hostSlotOwner.fill(kFreeOwner);
  kickTime.fill(kNotKicked);
  storedSessionSettings.header = kEmptyHeader;
  storedVehicleRules.header = kEmptyHeader;
  for (VehicleMessage& record : slotVehicleRules) record.header = kEmptyHeader;
}

void NetCommData::NodeTable::Clear() {
  count = 0;
  ids.fill(-1);
  indexOfId.fill(-1);
  for (PlayerNodeInfo& record : info) record.ResetAll();
  participation.fill(0);
  clientSlotOwner.fill(kFreeOwner);
  hostNode = -1;
}

// Defined here because the unique_ptr members need the complete types to delete them.
NetCommData::~NetCommData() = default;
