#pragma once
// The Steward with a field of cars in real slots (their rules records made
// by race control's maker), the peers of a network session (node 1 hosts,
// node 2 drives slot 2, node 3 administers).
#include <string>
#include <vector>

#include "racecontrol/rules/vehiclerules.h"
#include "sessionpeers.h"
#include "stewardfixture.h"
#include "straighttrackpath.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

class StandingsFixture : public StewardFixture {
 protected:
  StandingsFixture() {
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
  }

  // Cars in slots 0..count-1 (the other slots empty), driven by the AI, made for a session of that
  // type and phase; each eligible, in grid order by slot.
  void Field(std::int32_t count, std::int32_t sessionType, std::int32_t phase = 5) {
    for (std::int32_t id = 0; id < count; ++id) {
      Slot& slot = *dynMan.GetSlot(id);
      slot.vehicle.SetHoldState(1, false);
      slot.entry.controlKind = 1;
      const std::string name = "Driver " + std::to_string(id);
      slot.SetDriverName(0, name.c_str(), false);
    }
    for (std::int32_t id = count; id < DynMan::kRaceSlots; ++id) dynMan.GetSlot(id)->entry.controlKind = -1;
    dynMan.RebuildActiveList();
    Start(sessionType);
    game.sessionPhase = phase;
    for (std::int32_t id = 0; id < count; ++id) {
      Car(id).InitSession();
      Car(id).gridPosition = id + 1;
      Car(id).SetPlace(id + 1);
    }
  }
  // A car leaves the session.
  void Leave(std::int32_t id) {
    dynMan.GetSlot(id)->entry.controlKind = -1;
    dynMan.RebuildActiveList();
  }
  VehicleRules& Car(std::int32_t id) { return *rules.Find(id); }
  // The slot ids of the place table's first n entries.
  std::vector<std::int32_t> Table(std::int32_t n) const {
    return {steward.places.slots.begin(), steward.places.slots.begin() + n};
  }
  // The records of that kind among those the last frame raised.
  std::vector<VehicleMessage> Sent(std::int32_t messageClass, std::int32_t type) const {
    std::vector<VehicleMessage> found;
    for (const VehicleMessage& record : sent)
      if (record.Class() == messageClass && record.Type() == type) found.push_back(record);
    return found;
  }

  SessionPeers peers;
  LinkRegistration<MessageSource> peersLink{peers};
  LinkRegistration<SlotRulesFactory> rulesMaker{rules};
  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};
};
