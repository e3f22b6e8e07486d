#pragma once
// A field of cars with their real rules and pit records, the Steward whose
// lane and start values the pit records read, the message queue with the
// rules' and the pit records' receivers, a hand-set session clock, the
// random tables filled with fixed values, a pit-lane path of one waypoint
// kind, and a tyre brand of two dry compounds and a wet one.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "../support/sessionclockstub.h"
#include "app/game.h"
#include "app/services/ui.h"
#include "carrulesfixture.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/pitstops/pitstopreceipts.h"
#include "racecontrol/pitstops/pitstopstate.h"
#include "racecontrol/pitstops/pitstopstatefactory.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/steward.h"
#include "racecontrol/timing/carrulesreceipts.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"
#include "vehicle/slots/slotdriverfactory.h"
#include "vehicle/tyres/tirebrand.h"
#include "world/events/eventbuffer.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

// One waypoint everywhere, of the kind the test chooses (1: the pit lane).
class OneWaypointPath : public TrackPath {
 public:
  const TrackWaypoint* Waypoint(std::int32_t index) override { return index == 0 ? &waypoint : nullptr; }
  std::int32_t FindNearestWaypoint(const Vector3& /*point*/, std::int32_t /*start*/) override { return 0; }
  TrackWaypoint waypoint;
};

class PitStopFixture : public ::testing::Test {
 protected:
  PitStopFixture() {
    saved_ = {game.sessionType, game.sessionPhase, game.networkRole};
    saved_random_ = randomSource;
    game.networkRole = 3;
    game.sessionPhase = Steward::kGreenFlag;
    randomSource.unit.fill(0.25f);
    randomSource.signedUnit.fill(0.5f);
    randomSource.position = 0;
    dataTree.DeleteChildren();
    for (const char* name : {"Soft", "Hard", "Wet"}) {
      brand.compounds.emplace_back();
      brand.compounds.back().name = name;
    }
    brand.compounds.back().wetWeather = true;
  }
  ~PitStopFixture() override {
    dataTree.DeleteChildren();
    randomSource = saved_random_;
    game.sessionType = saved_[0];
    game.sessionPhase = saved_[1];
    game.networkRole = saved_[2];
  }

  // Cars in slots 0..count-1 driven by the AI, slot 0 by the player when
  // asked; every car on the track.
  void Field(std::int32_t count, std::int32_t sessionType, bool playerInSlot0 = false) {
    game.sessionType = sessionType;
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
    for (std::int32_t id = 0; id < count; ++id) {
      Slot& slot = *dynMan.GetSlot(id);
      slot.entry.controlKind = playerInSlot0 && id == 0 ? 0 : 1;
      slot.entry.startPosition = id + 1;
      const std::string name = "Driver " + std::to_string(id);
      slot.SetDriverName(0, name.c_str(), false);
      PitStopState& pit = Pit(id);
      for (PitChoice& choice : pit.choices) choice.Reset();
      pit.config.SetDefaults();
      pit.tyreBrand = &brand;
      slot.vehicle.tyreBrand = &brand;
      pit.Clear();
      pit.PlaceOnTrack();
    }
    dynMan.RebuildActiveList();
    for (std::int32_t id = 0; id < count; ++id) {
      Car(id).InitSession();
      Car(id).ResetTiming();
    }
  }
  VehicleRules& Car(std::int32_t id) { return *rules.Find(id); }
  PitStopState& Pit(std::int32_t id) { return *pits.Find(id); }
  Vehicle& Body(std::int32_t id) { return dynMan.GetSlot(id)->vehicle; }
  void ModKey(const char* name, const char* value) { dataTree.AddChild(name, value, "test.skm", nullptr); }
  // Local records of that class and type raised since the last Deliver.
  int Raised(int messageClass, int type) const {
    int count = 0;
    for (std::int32_t n = 0; n < events.Count(); ++n)
      count += events.Record(n).Class() == messageClass && events.Record(n).Type() == type ? 1 : 0;
    return count;
  }
  void Deliver() { events.Dispatch(); }
  void GivePenalty(std::int32_t id, std::int32_t kind, std::int16_t seconds) {
    VehicleRules& car = Car(id);
    car.penalties[0] = PenaltyEntry{kind, 3, seconds};
    car.penaltyCount = 1;
  }

  TireBrand brand;
  ScriptedRulesSession session;
  ScriptedRulesServices services{session};
  ConsoleLines console;
  PlayerFileItems settings;
  SessionClockStub clock;
  OneWaypointPath path;
  VehicleRulesFactory rules;
  EventBuffer events;
  MessageDispatcher dispatcher;
  LocalEventsFeed feed{events, dispatcher};
  CarRulesReceipts receipts{rules, dispatcher};
  FieldPeers peers;
  DriverEvents drivers;
  Steward steward;
  PitStopStateFactory pits{steward};
  PitStopReceipts pitReceipts{pits, dispatcher};

 private:
  std::array<std::int32_t, 3> saved_{};
  Random saved_random_;
  LinkRegistration<RulesSession> sessionLink_{session};
  LinkRegistration<RulesServices> servicesLink_{services};
  LinkRegistration<OnScreenService> consoleLink_{console};
  LinkRegistration<PlayerFileItems> settingsLink_{settings};
  LinkRegistration<VidManService> clockLink_{clock};
  LinkRegistration<TrackPath> pathLink_{path};
  LinkRegistration<SlotRulesFactory> rulesMaker_{rules};
  LinkRegistration<VehicleRulesFactory> rulesLink_{rules};
  LinkRegistration<SlotPitFactory> pitMaker_{pits};
  LinkRegistration<PitStopStateFactory> pitLink_{pits};
  LinkRegistration<EventBuffer> eventsLink_{events};
  LinkRegistration<MessageSource> peersLink_{peers};
  LinkRegistration<SlotDriverFactory> driversLink_{drivers};

 protected:
  DynMan dynMan;

 private:
  LinkRegistration<DynMan> dynManLink_{dynMan};
};
