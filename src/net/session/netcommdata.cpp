#include "net/session/netcommdata.h"

#include "net/session/dispatcher.h"
#include "net/session/slots.h"

NetCommData::NetCommData(NetComm& owner)
    : net(owner), slots(std::make_unique<NetSlots>(*this)), dispatcher(std::make_unique<NetDispatcher>(*this)) {
  nodeIds.fill(-1);
  nodeIndexOfId.fill(-1);
  hostSlotOwner.fill(kFreeOwner);
  clientSlotOwner.fill(kFreeOwner);
  kickTime.fill(kNotKicked);
  for (PlayerNodeInfo& info : nodeInfo) info.ResetAll();
  storedSessionSettings.header = VehicleMessage::MakeHeader(0, 0, 63, 0, VehicleMessage::kNoSlot, 0);
  storedVehicleRules.header = storedSessionSettings.header;
  for (VehicleMessage& record : slotVehicleRules) record.header = storedSessionSettings.header;
}

NetCommData::~NetCommData() = default;
