/*
 * Drains the queue with received set to true, so each record is judged by its source node.
 */
#include "world/events/receivedmessages.h"

#include "world/events/messagedispatcher.h"

ReceivedMessages::ReceivedMessages(MessageDispatcher& dispatcher) : dispatcher_(dispatcher) {}

void ReceivedMessages::Dispatch() {
  queue_.Drain([this](const VehicleMessage& record) { dispatcher_.Deliver(record, true); }, "Receive queue");
}
