#pragma once
// The line order over a real dynamics manager on a straight 2 km lap: cars
// placed by their distance round the lap, rules records that count line
// laps and keep the line messages shown, a safety car the test deploys,
// and the frame's events with a network stamp.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "straighttrackpath.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/lineorder/lineorder.h"
#include "vehicle/lineorder/lineordersession.h"
#include "vehicle/links/netlink.h"
#include "vehicle/slots/slot.h"
#include "vehicle/slots/slotrulesfactory.h"
#include "world/events/eventbuffer.h"

class LineRules : public SlotRules {
 public:
  std::int32_t LineLaps() const override { return lineLaps; }
  void LineMessage(std::int32_t followedId) override { shown.push_back(followedId); }
  std::int32_t lineLaps = 0;
  std::vector<std::int32_t> shown;
};

class LineRulesMaker : public SlotRulesFactory {
 public:
  std::unique_ptr<SlotRules> Make(Slot&) override { return std::make_unique<LineRules>(); }
};

class LineSessionStub : public LineOrderSession {
 public:
  bool SafetyCarDeployed() override { return deployed; }
  float SafetyCarLapDistanceOnPath(int /*pathIndex*/) override { return safetyCarDistance; }
  void NoteLineChange(float time) override { changes.push_back(time); }
  bool deployed = false;
  float safetyCarDistance = 0.0f;
  std::vector<float> changes;
};

class LineClock : public VidManService {
 public:
  LineClock() : VidManService("VidMan") {}
  double SessionClock() const override { return now; }
  double now = 100.0;
};

// Stamps every record with a mark the test can find in its bytes.
class StampingNet : public VehicleNet {
 public:
  static constexpr std::int32_t kStamp = 0x0A0B0C0D;
  void StampMessageTime(VehicleMessage& record) override { record.sourceNode = kStamp; }
};

class LineOrderFixture : public ::testing::Test {
 protected:
  static constexpr std::int16_t kNone = LineOrderList::kNone;

  void SetUp() override {
    saved_ = {game.state, game.sessionType, game.networkRole};
    game.state = Game::kRun;
    game.sessionType = 11;
    game.networkRole = 3;
    field.Enter();
  }
  void TearDown() override {
    game.state = saved_[0];
    game.sessionType = saved_[1];
    game.networkRole = saved_[2];
  }

  // An AI-driven car (eligible for lines) at that distance round the lap.
  Slot& CarAt(std::int32_t id, float distance) {
    Slot& slot = *field.GetSlot(id);
    slot.vehicle.SetHoldState(1, false);
    slot.vehicle.position = {distance, 0.0f, 0.0f};
    return slot;
  }
  LineRules& RulesOf(std::int32_t id) { return static_cast<LineRules&>(field.GetSlot(id)->Rules()); }
  // The cars in that order, each following the one in front.
  static void Fill(LineOrderList& line, std::initializer_list<std::int16_t> ids) {
    line.Clear();
    std::int16_t previous = kNone;
    for (const std::int16_t id : ids) {
      line.entries[static_cast<std::size_t>(line.count)] = {id, previous, 0.0f};
      previous = id;
      ++line.count;
    }
  }
  static std::vector<std::int32_t> Followed(const LineOrderList& line) {
    std::vector<std::int32_t> ids;
    for (std::int32_t n = 0; n < line.count; ++n) ids.push_back(line.entries[static_cast<std::size_t>(n)].followed);
    return ids;
  }

  LineClock clock;
  LinkRegistration<VidManService> clockLink{clock};
  LineRulesMaker rulesMaker;
  LinkRegistration<SlotRulesFactory> rulesMakerLink{rulesMaker};
  StraightTrackPath path{2000.0f, 5000.0f, 5000.0f};
  LinkRegistration<TrackPath> pathLink{path};
  LineSessionStub session;
  LinkRegistration<LineOrderSession> sessionLink{session};
  StampingNet net;
  LinkRegistration<VehicleNet> netLink{net};
  EventBuffer events;
  LinkRegistration<EventBuffer> eventsLink{events};
  DynMan field;
  LineOrder lines;

 private:
  std::array<std::int32_t, 3> saved_{};
};
