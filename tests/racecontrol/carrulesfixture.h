#pragma once
// A field of cars with their real rules records, message queue, dispatcher
// and the receivers of the penalty, serve and timing-line records, around a
// scripted session: its lap limit, deadline, phase and caution state, the
// console lines shown and the log lines written.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/datatree/datatree.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/rules/rulessession.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/timing/carrulesreceipts.h"
#include "racecontrol/timing/rulesservices.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "vehicle/slots/slotdriverfactory.h"
#include "world/events/eventbuffer.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

// Answers from its public fields, which start with no deadline and no lap limit, so a test sets
// only the values its case depends on.
class ScriptedRulesSession : public RulesSession {
 public:
  float PhaseStart() override { return phaseStart; }
  float PhaseDeadline() override { return deadline; }
  std::int32_t RaceLapLimit() override { return lapLimit; }
  // Records the request only. Ids stay in call order, and a car removed twice appears twice.
  void RemoveFromLineOrder(std::int32_t slotId) override { leftLineOrder.push_back(slotId); }

  float phaseStart = 0.0f;
  float deadline = kNoTimeLimit;
  std::int32_t lapLimit = kNoLapLimit;
  std::vector<std::int32_t> leftLineOrder;
};

class ScriptedRulesServices : public RulesServices {
 public:
  // Keeps a reference, so the session must be built before this object and outlive it.
  explicit ScriptedRulesServices(ScriptedRulesSession& session) : session_(session) {}
  std::int32_t ChargeFine(float amount) override {
    // The cast drops the fraction: a fine of 1999.9 takes 1999 and returns 1999. Nothing stops the
    // balance from going below zero.
    const auto charged = static_cast<std::int32_t>(amount);
    money -= charged;
    return charged;
  }
  std::int32_t Money() override { return money; }
  void SendChat(const char* line) override { chat.emplace_back(line); }
  void LogEvent(const char* name, const char* text) override { log.push_back(std::string(name) + ": " + text); }
  std::int32_t SessionPhase() override { return phase; }
  // Changes the phase that SessionPhase reports, so code asking again afterwards sees the new one.
  void ShowCheckered() override { phase = 8; }
  std::int32_t YellowState() override { return yellow; }
  std::int32_t GreenRestartState() override { return greenRestart; }
  void SetGreenRestartState(std::int32_t state) override { greenRestart = state; }
  // Written through to the session, so that RaceLapLimit there returns the new limit at once.
  void SetRaceLapLimit(std::int32_t limit) override { session_.lapLimit = limit; }
  // One flag serves all slots: the last call decides its value, whichever car it was for.
  void SetStopGo(std::int32_t /*slotId*/, bool pending) override { stopGo = pending; }

  // Log lines that begin with the text.
  int LogLines(const std::string& start) const {
    int count = 0;
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test. LogEvent puts the event's name first, so a name alone is enough to count
    // its lines.
    for (const std::string& line : log) count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
  }

  std::int32_t money = 100000;
  std::int32_t phase = 5;
  std::int32_t yellow = 0;
  std::int32_t greenRestart = 0;
  bool stopGo = false;
  std::vector<std::string> chat;
  std::vector<std::string> log;

 private:
  ScriptedRulesSession& session_;
};

class ConsoleLines : public OnScreenService {
 public:
  void AddMessage(const char* text, std::int32_t /*level*/, std::uint32_t /*colour*/) override {
    lines.emplace_back(text);
  }
  bool Shown(const std::string& text) const {
    // Matches any part of a line, with case significant, so a test need not repeat the whole
    // message.
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

// Node 1 hosts, node 2 drives slot 2, node 3 administers.
class FieldPeers : public MessageSource {
 public:
  bool IsHost(std::int32_t node) const override { return node == 1; }
  bool OwnsSlot(std::int32_t node, std::int32_t slotId) const override { return node == 2 && slotId == 2; }
  bool IsAdministrator(std::int32_t node) const override { return node == 3; }
};

// Makes every slot's driver a recorder of the driving events it is given.
class DriverEvents : public SlotDriverFactory {
 public:
  // The recorders share one list, which keeps the order of events across cars. They hold it by
  // reference, so this factory must outlive the drivers it makes.
  std::unique_ptr<SlotDriver> Make(Slot& /*slot*/) override { return std::make_unique<Recorder>(heard); }
  // (slot id, event) in the order given.
  std::vector<std::pair<std::int32_t, std::int32_t>> heard;

 private:
  class Recorder : public SlotDriver {
   public:
    explicit Recorder(std::vector<std::pair<std::int32_t, std::int32_t>>& heard) : heard_(heard) {}
    void SetSlotId(std::int32_t id) override { id_ = id; }
    void HandleEvent(std::int32_t kind) override { heard_.emplace_back(id_, kind); }

   private:
    std::vector<std::pair<std::int32_t, std::int32_t>>& heard_;
    // An event that arrives before SetSlotId is recorded under -1.
    std::int32_t id_ = -1;
  };
};

class CarRulesFixture : public ::testing::Test {
 protected:
  static constexpr std::int32_t kRace1 = 10;

  CarRulesFixture() {
    // The destructor restores by index, so the order of these three values must match the one
    // there.
    saved_ = {game.sessionType, game.sessionPhase, game.networkRole};
    game.networkRole = 3;
    // Cleared before and after a test: keys left by earlier code must not steer this one, and
    // those added by ModKey must not leak out.
    dataTree.DeleteChildren();
  }
  ~CarRulesFixture() override {
    dataTree.DeleteChildren();
    game.sessionType = saved_[0];
    game.sessionPhase = saved_[1];
    game.networkRole = saved_[2];
  }

  // Cars in slots 0..count-1, driven by the AI (slot 0 by the player when
  // asked), their records made for a session of that type.
  void Field(std::int32_t count, std::int32_t sessionType, bool playerInSlot0 = false) {
    game.sessionType = sessionType;
    // Numbers the whole slot table, not just the cars in use, so an unused slot has its own id
    // too.
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
    for (std::int32_t id = 0; id < count; ++id) {
      Slot& slot = *dynMan.GetSlot(id);
      slot.vehicle.SetHoldState(1, false);
      slot.entry.controlKind = playerInSlot0 && id == 0 ? 0 : 1;
      const std::string name = "Driver " + std::to_string(id);
      slot.SetDriverName(0, name.c_str(), false);
    }
    dynMan.RebuildActiveList();
    // Runs last, once the session type, control kinds, names and active list are in place for
    // InitSession to find.
    for (std::int32_t id = 0; id < count; ++id) Car(id).InitSession();
  }
  // The result of Find is used unchecked, so the id must belong to a car that has a rules record.
  VehicleRules& Car(std::int32_t id) { return *rules.Find(id); }

  // A mod key at the top of the mod's data tree.
  void ModKey(const char* name, const char* value) { dataTree.AddChild(name, value, "test.skm", nullptr); }
  // Delivers the local events raised so far.
  void Deliver() { events.Dispatch(); }

  // Members are built in this order and destroyed in reverse. An object must therefore stand above
  // whatever is constructed from it, as session does for services, and above the link that
  // registers it.
  ScriptedRulesSession session;
  ScriptedRulesServices services{session};
  ConsoleLines console;
  PlayerFileItems settings;
  VehicleRulesFactory rules;
  EventBuffer events;
  MessageDispatcher dispatcher;
  LocalEventsFeed feed{events, dispatcher};
  CarRulesReceipts receipts{rules, dispatcher};
  FieldPeers peers;
  DriverEvents drivers;

 private:
  std::array<std::int32_t, 3> saved_{};
  LinkRegistration<RulesSession> sessionLink_{session};
  LinkRegistration<RulesServices> servicesLink_{services};
  LinkRegistration<OnScreenService> consoleLink_{console};
  LinkRegistration<PlayerFileItems> settingsLink_{settings};
  LinkRegistration<SlotRulesFactory> rulesMaker_{rules};
  LinkRegistration<VehicleRulesFactory> rulesLink_{rules};
  LinkRegistration<EventBuffer> eventsLink_{events};
  LinkRegistration<MessageSource> peersLink_{peers};
  LinkRegistration<SlotDriverFactory> driversLink_{drivers};

 protected:
  // Declared after the factory links, so the rules and driver factories are registered before it
  // is built, and destroyed before the recorder list its slots' drivers refer to.
  DynMan dynMan;

 private:
  LinkRegistration<DynMan> dynManLink_{dynMan};
};
