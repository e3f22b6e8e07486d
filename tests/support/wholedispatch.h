#pragma once
// Every receiver of vehicle messages that the program registers, over one
// dispatcher and both queues, wired as the program wires them, around a
// small field of cars (slot 2 driven from node 2, the others here by the
// AI). The session's peers are SessionPeers' (node 1 hosts, node 3
// administers); the replay's playing is switched by the test. Everything is
// registered as its link for as long as the object lives.
#include <string>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/lineorder/lineorderreceipts.h"
#include "racecontrol/pitstops/pitstopreceipts.h"
#include "racecontrol/pitstops/pitstopstatefactory.h"
#include "racecontrol/receipt/hostnoticereceipts.h"
#include "racecontrol/receipt/racecontrolreceipts.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/standings/standingsreceipts.h"
#include "racecontrol/steward.h"
#include "racecontrol/timing/carrulesreceipts.h"
#include "sessionpeers.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/lineorder/lineorderreceipt.h"
#include "vehicle/receipts/careventreceipts.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"
#include "world/events/messagedispatcher.h"
#include "world/events/receivedmessages.h"
#include "world/objects/collisionobjectreceipts.h"
#include "world/objects/collisionobjects.h"
#include "world/weather/weather.h"
#include "world/weather/weatherreceipts.h"

struct WholeDispatch {
  static constexpr std::int32_t kRemoteSlot = 2;

  // Cars in slots 0..count-1 for a session of that type; slot 2 is remote.
  void Field(std::int32_t count, std::int32_t sessionType) {
    game.sessionType = sessionType;
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
    for (std::int32_t id = 0; id < count; ++id) {
      Slot& slot = *dynMan.GetSlot(id);
      slot.entry.controlKind = id == kRemoteSlot ? 2 : 1;
      const std::string name = "Driver " + std::to_string(id);
      slot.SetDriverName(0, name.c_str(), false);
    }
    dynMan.RebuildActiveList();
    for (std::int32_t id = 0; id < count; ++id) rules.Find(id)->InitSession();
  }

  // Delivers a record as raised on this machine (node 0) or as received
  // from that node of the network session.
  MessageDispatcher::Outcome DeliverFrom(VehicleMessage record, std::int32_t node) {
    record.sourceNode = node;
    return dispatcher.Deliver(record, node != 0);
  }

  EventBuffer events;
  MessageDispatcher dispatcher;
  LocalEventsFeed feed{events, dispatcher};
  ReceivedMessages received{dispatcher};
  SessionPeers peers;
  SwitchedReplay replay;
  PlayerFileItems settings;
  // The slots' rules and pit records are made with the slots.
  VehicleRulesFactory rules;
  Steward steward;
  PitStopStateFactory pits{steward};
  LinkRegistration<SlotRulesFactory> rulesMaker{rules};
  LinkRegistration<SlotPitFactory> pitMaker{pits};
  DynMan dynMan;
  Weather weather;
  CollisionObjects objects;

  RaceControlReceipts raceControlReceipts{steward, rules, dispatcher};
  StandingsReceipts standingsReceipts{steward, dispatcher};
  CarRulesReceipts carRulesReceipts{rules, dispatcher};
  PitStopReceipts pitStopReceipts{pits, dispatcher};
  LineOrderReceipt lineOrderReceipt{steward.lineOrder, dynMan, dispatcher};
  LineOrderReceipts lineOrderReceipts{steward, dynMan, dispatcher};
  CarEventReceipts carEventReceipts{dynMan, dispatcher};
  HostNoticeReceipts hostNoticeReceipts{rules, dynMan, dispatcher};
  WeatherReceipts weatherReceipts{weather, dispatcher};
  CollisionObjectReceipts collisionObjectReceipts{objects, dispatcher};

  LinkRegistration<EventBuffer> eventsLink{events};
  LinkRegistration<MessageSource> peersLink{peers};
  LinkRegistration<ReplayService> replayLink{replay};
  LinkRegistration<PlayerFileItems> settingsLink{settings};
  LinkRegistration<VehicleRulesFactory> rulesLink{rules};
  LinkRegistration<StewardService> stewardLink{steward};
  LinkRegistration<Steward> stewardSelfLink{steward};
  LinkRegistration<DynMan> dynManLink{dynMan};
  LinkRegistration<Weather> weatherLink{weather};
};
