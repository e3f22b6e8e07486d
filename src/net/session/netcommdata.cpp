#include "net/session/netcommdata.h"

#include "net/session/dispatcher.h"
#include "net/session/slots.h"

NetCommData::NetCommData(NetComm& owner)
    : net(owner), slots(std::make_unique<NetSlots>(*this)), dispatcher(std::make_unique<NetDispatcher>(*this)) {
  nodes.Clear();
  building.Clear();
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

NetCommData::~NetCommData() = default;
