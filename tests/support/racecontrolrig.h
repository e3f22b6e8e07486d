#pragma once
// Race control wired as the program wires it: both message queues draining
// into one dispatcher, the Steward with race control's receipts, and the
// maker of the per-car rules records; the local events, the Steward and the
// records' maker are registered as their links for as long as the rig lives.
#include "foundation/base/link.h"
#include "racecontrol/receipt/racecontrolreceipts.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/standings/standingsreceipts.h"
#include "racecontrol/steward.h"
#include "world/events/eventbuffer.h"
#include "world/events/messagedispatcher.h"
#include "world/events/receivedmessages.h"

struct RaceControlRig {
  EventBuffer events;
  MessageDispatcher dispatcher;
  LocalEventsFeed feed{events, dispatcher};
  ReceivedMessages received{dispatcher};
  VehicleRulesFactory rules;
  Steward steward;
  RaceControlReceipts receipts{steward, rules, dispatcher};
  StandingsReceipts standingsReceipts{steward, dispatcher};
  // Delivers a record as raised on this machine (node 0) or as received
  // from that node of the network session.
  void DeliverFrom(VehicleMessage record, std::int32_t node) {
    if (node == 0) {
      events.Alloc() = record;
      events.Dispatch();
    } else {
      record.sourceNode = node;
      received.Push(record);
      received.Dispatch();
    }
  }

  LinkRegistration<EventBuffer> eventsLink{events};
  LinkRegistration<StewardService> stewardLink{steward};
  LinkRegistration<Steward> stewardSelfLink{steward};
  LinkRegistration<VehicleRulesFactory> rulesLink{rules};
};
