/*
 * Keeps the default stamping out of the header, which only forward-declares VehicleMessage.
 */
#include "vehicle/links/netlink.h"

#include "app/services/net.h"

void VehicleNet::StampMessageTime(VehicleMessage& record) { StampMessageSource(record); }
