// The plugin feed: which records each interface version receives, how the
// scoring and telemetry fields are made, the event text between scoring
// calls, the commentary requests a plugin hands back, and the rates at
// which the dynamics manager feeds the plugins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "dynmanfixture.h"
#include "testplugin.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/plugins/plugincommentary.h"
#include "vehicle/plugins/plugingaps.h"
#include "vehicle/plugins/pluginracecontrol.h"

namespace {

// Drives the plugin feed with recording plugins and compares what they received with what the test
// put into the slots, race control and the car model. One fixture calls SendTelemetry and
// SendScoring directly, with its own sources for standings, gaps, commentary and the player's
// physics reached through links. A second one moves the clock and lets the dynamics manager decide
// when to send. Plugins must be registered before a send, and the event text has to exist before
// anything can be appended to it. The byte checks rely on whole records being cleared, not just
// their named fields.
bool AllZero(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// Every byte after the text's terminating NUL is 0.
template <std::size_t N>
bool TextTailClean(const char (&text)[N]) {
  // strnlen stops at N, so a text without a NUL gives length N and fails the first test instead of
  // being read past its end.
  const std::size_t length = strnlen(text, N);
  return length < N && AllZero(text + length, N - length);
}

// Race control's values as a test sets them, per slot id.
class TestRaceControl : public PluginRaceControl {
 public:
  PluginSessionState Session() override { return session; }
  // Indexing the map creates a default standing for a slot the test has not set, so unset cars
  // still give a valid answer.
  PluginCarStanding Standing(const Slot& slot) override { return standings[slot.Id()]; }
  std::int32_t LapRecordCount(const Slot& slot) override {
    return static_cast<std::int32_t>(laps[slot.Id()].size());
  }
  PluginLapRecord LapRecord(const Slot& slot, std::int32_t lap) override {
    // An index past the list throws here. A feed that asked for a lap without checking
    // LapRecordCount first would fail the test visibly.
    return laps[slot.Id()].at(static_cast<std::size_t>(lap));
  }
  PluginSessionState session;
  std::map<std::int32_t, PluginCarStanding> standings;
  std::map<std::int32_t, std::vector<PluginLapRecord>> laps;
};

// Gaps of slot ids: 1.5 s per place behind, laps = place difference / 3.
class TestGaps : public PluginGaps {
 public:
  void ComputeGap(const Slot& ahead, const Slot& car, float& time, std::int32_t& laps) override {
    // The result depends on the ids alone: slot 2 behind slot 0 gives 3.0 s, and 2 / 3 in whole
    // numbers gives 0 laps.
    time = 1.5f * static_cast<float>(car.Id() - ahead.Id());
    laps = (car.Id() - ahead.Id()) / 3;
  }
};

class RecordingCommentary : public PluginCommentary {
 public:
  struct Event {
    std::string name;
    double values[3];
    std::uint8_t flags;
  };
  void PlayEvent(const char* name, double a, double b, double c, std::uint8_t flags) override {
    // The name is copied into a string, because the pointer may refer to a buffer that lives no
    // longer than the call.
    events.push_back({name, {a, b, c}, flags});
  }
  std::vector<Event> events;
};

// The player's full model, handed out for the player slot's car.
class PhysicsParts : public RecordingParts {
 public:
  using RecordingParts::RecordingParts;
  // Other cars get null, so the feed must cope with a car that has no full model.
  HDVehicle* PlayerPhysics(Vehicle& vehicle) override { return &vehicle == playerCar ? &physics : nullptr; }
  HDVehicle physics;
  const Vehicle* playerCar = nullptr;
};

class PluginFeedTest : public DynManFixture {
 protected:
  // The base fixture must be set up before slots are used. Slot 0 becomes the player's car and
  // slots 1 and 2 AI cars, placed first to third in id order; tests rely on slot 0 leading.
  void SetUp() override {
    DynManFixture::SetUp();
    Use(0, 0);
    Use(1, 1);
    Use(2, 1);
    for (std::int32_t id = 0; id < 3; ++id) {
      SlotAt(id).vehicleName = "Car " + std::to_string(id);
      race.standings[id].place = id + 1;
    }
    physicsParts.playerCar = &SlotAt(0).vehicle;
  }
  PluginFeed& Feed() { return dynMan.plugins; }
  // Replaces the whole list, so an earlier plugin gets nothing more after a second call. Only
  // pointers to the plugins' tables are kept: the plugins must outlive the sends.
  void Register(std::initializer_list<const TestPlugin*> list) {
    net.plugins.clear();
    for (const TestPlugin* plugin : list) net.plugins.push_back(&plugin->Table());
  }

  TestRaceControl race;
  // Each registration is declared after the object it links. Members are destroyed in reverse
  // order, so a link is gone before its object is.
  LinkRegistration<PluginRaceControl> pluginRaceLink{race};
  TestGaps gaps;
  LinkRegistration<PluginGaps> gapsLink{gaps};
  RecordingCommentary commentary;
  LinkRegistration<PluginCommentary> commentaryLink{commentary};
  PhysicsParts physicsParts{dynMan};
  LinkRegistration<VehicleParts> physicsLink{physicsParts};
};

TEST_F(PluginFeedTest, EachInterfaceVersionReceivesItsRecords) {
  TestPlugin v1(1), v2(2), v3(3);
  Register({&v1, &v2, &v3});
  Feed().SendTelemetry(1.0f / 90.0f);
  Feed().SendScoring();

  struct Case {
    const TestPlugin& plugin;
    std::size_t telemetry, extendedTelemetry, scoring, extendedScoring, polls;
  };
  // Version 1 takes telemetry alone, version 2 adds scoring, and version 3 gets the extended form
  // of both instead of the plain one, plus one commentary poll for the scoring call.
  const Case cases[] = {
      {v1, 1, 0, 0, 0, 0},
      {v2, 1, 0, 1, 0, 0},
      {v3, 0, 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugin.version);
    EXPECT_EQ(c.plugin.telemetry.size(), c.telemetry);
    EXPECT_EQ(c.plugin.extendedTelemetry.size(), c.extendedTelemetry);
    EXPECT_EQ(c.plugin.scoring.size(), c.scoring);
    EXPECT_EQ(c.plugin.extendedScoring.size(), c.extendedScoring);
    EXPECT_EQ(c.plugin.pollsSeen.size(), c.polls);
  }
  ASSERT_EQ(v2.scoring[0].vehicles.size(), 3u);
  EXPECT_EQ(v2.scoring[0].header.session.vehicleCount, 3);
  EXPECT_STREQ(v2.scoring[0].vehicles[1].vehicleName, "Car 1");
  ASSERT_EQ(v3.extendedScoring[0].vehicles.size(), 3u);
  EXPECT_STREQ(v3.extendedScoring[0].vehicles[2].scoring.vehicleName, "Car 2");
  EXPECT_STREQ(v1.telemetry[0].common.vehicleName, "Car 0");
  // The request is handed over cleared.
  EXPECT_TRUE(AllZero(&v3.pollsSeen[0], sizeof(CommentaryRequest)));
}

TEST_F(PluginFeedTest, PluginsThatWantNothingAreSkipped) {
  TestPlugin quiet(3);
  quiet.wantsTelemetry = false;
  quiet.wantsScoring = false;
  Register({&quiet});
  // Without this the appended text would be dropped, and the check at the end would have nothing
  // to look for.
  dynMan.eventText.Create();
  dynMan.AppendEventText("kept");
  Feed().SendTelemetry(1.0f / 90.0f);
  Feed().SendScoring();
  EXPECT_TRUE(quiet.extendedTelemetry.empty());
  EXPECT_TRUE(quiet.extendedScoring.empty());
  EXPECT_EQ(dynMan.eventText.Text(), "kept") << "no scoring taken, no events cleared";
}

TEST_F(PluginFeedTest, EndTimeInWholeSecondsUpToTwoToTheThirtyOne) {
  struct Case {
    float end;
    float reported;
  };
  // 2147483648 is two to the thirty-first, which a float holds exactly. Anything that reaches it,
  // and NaN too, is reported as that value; smaller times are rounded to the nearest second, so
  // 1799.6 becomes 1800.
  const Case cases[] = {
      {std::numeric_limits<float>::max(), 2147483648.0f},  // no time limit
      {std::numeric_limits<float>::infinity(), 2147483648.0f},
      {std::numeric_limits<float>::quiet_NaN(), 2147483648.0f},
      {3.0e9f, 2147483648.0f},
      {1799.4f, 1799.0f},
      {1799.6f, 1800.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    race.session.endTime = c.end;
    PluginScoringSession session{};
    Feed().FillScoringHeader(session);
    EXPECT_EQ(session.endTime, c.reported);
  }
}

TEST_F(PluginFeedTest, SectorsAndLapListEntries) {
  struct Case {
    const char* what;
    std::int32_t sector;
    std::int32_t laps;
    std::vector<PluginLapRecord> list;
    std::uint8_t reportedSector;
    float last[3];     // sector 1, sector 2, lap
    float current[2];  // sector 1, sector 2
  };
  // The sector is reported as (sector + 1) modulo 3, so the third reads 0. The completed laps
  // index the list: with laps = 1, entry 0 supplies the last lap and entry 1 the current one. With
  // laps = 4 and a single entry, both indexes lie past the end and the times stay 0.
  const Case cases[] = {
      {"first lap, first sector", 0, 0, {{10.0f, 31.0f, 62.0f, 0.0f}}, 1, {0, 0, 0}, {31.0f, 62.0f}},
      {"second sector", 1, 0, {{10.0f, 31.0f, 62.0f, 0.0f}}, 2, {0, 0, 0}, {31.0f, 62.0f}},
      {"third sector", 2, 1, {{10.0f, 31.0f, 62.0f, 90.0f}, {100.0f, 30.0f, 0.0f, 0.0f}}, 0, {31.0f, 62.0f, 90.0f},
       {30.0f, 0.0f}},
      {"laps beyond the list", 0, 4, {{10.0f, 31.0f, 62.0f, 90.0f}}, 1, {0, 0, 0}, {0, 0}},
      {"no list", 0, 2, {}, 1, {0, 0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sources carry over from case to case, so all three values are set anew each time.
    race.standings[1].sector = c.sector;
    race.standings[1].laps = c.laps;
    race.laps[1] = c.list;
    PluginVehicleScoring out{};
    Feed().FillVehicleScoring(SlotAt(1), out);
    EXPECT_EQ(out.sector, c.reportedSector);
    EXPECT_EQ(out.laps, c.laps);
    EXPECT_EQ(out.lastSector1, c.last[0]);
    EXPECT_EQ(out.lastSector2, c.last[1]);
    EXPECT_EQ(out.lastLap, c.last[2]);
    EXPECT_EQ(out.currentSector1, c.current[0]);
    EXPECT_EQ(out.currentSector2, c.current[1]);
  }
}

TEST_F(PluginFeedTest, AnEventBetweenTwoScoringCallsIsInTheSecondOnly) {
  TestPlugin v2(2), v3(3);
  Register({&v2});
  dynMan.AppendEventText("before any scoring ");  // no text yet: dropped
  // This first call brings the text into being, which is why the later append is kept while the
  // one before it was lost. Each call then hands over what has gathered and empties it, so a
  // second call in a row reports nothing.
  Feed().SendScoring();
  Feed().SendScoring();
  dynMan.AppendEventText("Lap 1 ");
  Feed().SendScoring();
  Feed().SendScoring();
  ASSERT_EQ(v2.scoring.size(), 4u);
  EXPECT_EQ(v2.scoring[0].events, "");
  EXPECT_EQ(v2.scoring[1].events, "");
  EXPECT_EQ(v2.scoring[2].events, "Lap 1 ");
  EXPECT_EQ(v2.scoring[3].events, "");
  // The extended form empties it the same way.
  Register({&v3});
  // The text still exists from the calls above, so this append is kept although the new plugin has
  // not been sent anything yet.
  dynMan.AppendEventText("Pit ");
  Feed().SendScoring();
  Feed().SendScoring();
  ASSERT_EQ(v3.extendedScoring.size(), 2u);
  EXPECT_EQ(v3.extendedScoring[0].events, "Pit ");
  EXPECT_EQ(v3.extendedScoring[1].events, "");
}

TEST_F(PluginFeedTest, ExtendedScoringGapsLeaderAndCarFields) {
  TestPlugin v3(3);
  Register({&v3});
  // Slot 2 follows slot 1, giving 1.5 s to the next car and 3.0 s to the leader in slot 0. Slot 1
  // names an unused slot as the car ahead: its gap to the next stays 0, while its gap to the
  // leader is still worked out.
  race.standings[2].carAhead = 1;
  race.standings[1].carAhead = 7;  // an unused slot: no gap
  race.standings[2].inPitLane = true;
  SlotAt(2).classText = "GT";
  SlotAt(2).vehicle.localVelocity = {1.0f, 2.0f, -30.0f};
  Feed().SendScoring();
  const auto& cars = v3.extendedScoring.at(0).vehicles;
  ASSERT_EQ(cars.size(), 3u);
  EXPECT_EQ(cars[0].isPlayer, 1);
  EXPECT_EQ(cars[1].isPlayer, 0);
  EXPECT_EQ(cars[1].control, 1);
  EXPECT_EQ(cars[1].timeBehindNext, 0.0f);
  EXPECT_EQ(cars[1].timeBehindLeader, 1.5f);
  EXPECT_EQ(cars[2].timeBehindNext, 1.5f);
  EXPECT_EQ(cars[2].timeBehindLeader, 3.0f);
  EXPECT_EQ(cars[2].inPits, 1);
  EXPECT_EQ(cars[2].place, 3);
  EXPECT_STREQ(cars[2].vehicleClass, "GT");
  EXPECT_EQ(cars[2].localVelocity.z, -30.0f);
  // Without a car placed first there is no leader.
  for (auto& [id, standing] : race.standings) standing.place = id + 2;
  Feed().SendScoring();
  EXPECT_EQ(v3.extendedScoring.at(1).vehicles[2].timeBehindLeader, 0.0f);
}

TEST_F(PluginFeedTest, ThePlayersFieldsComeFromItsDriverModel) {
  TestPlugin v1(1), v3(3);
  Register({&v1, &v3});
  // A reference, not a copy: the feed reads this same object through PlayerPhysics.
  HDVehicle& physics = physicsParts.physics;
  physics.controls.throttle = 0.9;
  physics.controls.brake = 0.1;
  physics.controls.steering = 0.25;
  physics.controls.clutch = 0.4;
  physics.step.steeringForce = 12.0;
  physics.wheels[1].brakeTemperature = 650.0;
  physics.wheels[1].gaugePressure = 170.0;
  physics.wheels[1].treadTemperature = {350.0, 351.0, 352.0};
  Vehicle& car = SlotAt(0).vehicle;

  struct Case {
    std::int32_t kind;
    float throttle, brake, steering, clutch, steeringForce, brakeTemperature, pressure, tread;
  };
  // Kind 0 takes the controls and wheel values from the full model. With kind 1 throttle, brake
  // and steering come from the body's inputs, and clutch, steering force and wheel values must be
  // 0, although the model still holds the old numbers.
  const Case cases[] = {
      {0, 0.9f, 0.1f, 0.25f, 0.4f, 12.0f, 650.0f, 170.0f, 351.0f},
      {1, 0.7f, 0.2f, -0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},  // the AI drives the player's car
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    car.SetHoldState(c.kind, false);
    // The numbers differ from the model's throughout, so a field taken from the wrong source shows
    // up in either case.
    car.inputs = {-0.3f, 0.7f, 0.2f};  // steering, throttle, brake of the body model
    v1.telemetry.clear();
    v3.extendedTelemetry.clear();
    Feed().SendTelemetry(0.025f);
    ASSERT_EQ(v1.telemetry.size(), 1u);
    ASSERT_EQ(v3.extendedTelemetry.size(), 1u);
    // Both record forms must carry the same common values, so one set of expectations serves for
    // version 1 and version 3.
    for (const PluginTelemetryCommon& common : {v1.telemetry[0].common, v3.extendedTelemetry[0].common}) {
      EXPECT_FLOAT_EQ(common.throttle, c.throttle);
      EXPECT_FLOAT_EQ(common.brake, c.brake);
      EXPECT_FLOAT_EQ(common.steering, c.steering);
      EXPECT_FLOAT_EQ(common.clutch, c.clutch);
      EXPECT_FLOAT_EQ(common.steeringForce, c.steeringForce);
      EXPECT_EQ(common.deltaTime, 0.025f);
    }
    for (const PluginWheelTelemetry& wheel : {v1.telemetry[0].wheels[1], v3.extendedTelemetry[0].wheels[1].wheel}) {
      EXPECT_FLOAT_EQ(wheel.brakeTemperature, c.brakeTemperature);
      EXPECT_FLOAT_EQ(wheel.pressure, c.pressure);
      EXPECT_FLOAT_EQ(wheel.treadTemperature[1], c.tread);
    }
  }
}

TEST_F(PluginFeedTest, AKnockedOffWheelShowsInTheExtendedAndHardwareRecords) {
  TestPlugin v3(3);
  Register({&v3});
  std::vector<HardwareTelemetry> hardwareRecords;
  VeloraHardwarePlugin hardware{};
  // The hardware plugin is a plain table of function pointers. It passes its object back as the
  // first argument, which is how a lambda without captures reaches the vector.
  hardware.object = &hardwareRecords;
  hardware.TakeTelemetry = [](void* self, const HardwareTelemetry* record) {
    // The record is copied, since the pointer need not stay valid once the call has returned.
    static_cast<std::vector<HardwareTelemetry>*>(self)->push_back(*record);
  };
  net.hardware = &hardware;
  // Parts 0 to 3 are the wheels, so part 2 must mark wheel 2 in both records and leave the body
  // part flag alone.
  SlotAt(0).vehicle.DetachPart(2);
  Feed().SendTelemetry(1.0f / 90.0f);
  ASSERT_EQ(v3.extendedTelemetry.size(), 1u);
  ASSERT_EQ(hardwareRecords.size(), 1u);
  for (std::int32_t w = 0; w < 4; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(v3.extendedTelemetry[0].wheels[w].detached, w == 2 ? 1 : 0);
    EXPECT_EQ(hardwareRecords[0].wheels[w].detached, w == 2 ? 1 : 0);
  }
  EXPECT_EQ(v3.extendedTelemetry[0].partDetached, 0) << "a wheel is not a body part";
  EXPECT_EQ(hardwareRecords[0].playerDriving, 1);
}

// Records are handed out zeroed: bytes after a shortened text and every
// unused byte are 0, whatever an earlier record held.
TEST_F(PluginFeedTest, NoOldBytesReachAPlugin) {
  TestPlugin v2(2), v3(3);
  Register({&v2, &v3});
  // The long name goes first so that its end would still stand behind "Short" if the record's
  // buffer were reused without clearing.
  SlotAt(1).vehicleName = "A very long vehicle name indeed, for the test";
  Feed().SendScoring();
  SlotAt(1).vehicleName = "Short";
  Feed().SendScoring();
  ASSERT_EQ(v2.scoring.size(), 2u);
  ASSERT_EQ(v3.extendedScoring.size(), 2u);
  EXPECT_TRUE(TextTailClean(v2.scoring[1].vehicles[1].vehicleName));
  EXPECT_TRUE(TextTailClean(v3.extendedScoring[1].vehicles[1].scoring.vehicleName));
  const PluginScoringHeaderExtended& header = v3.extendedScoring[1].header;
  EXPECT_TRUE(AllZero(header.reserved, sizeof header.reserved));
  EXPECT_TRUE(AllZero(header.unusedZero, sizeof header.unusedZero));
  EXPECT_EQ(header.vehiclesSlot, 0u);
  EXPECT_EQ(header.session.eventTextSlot, 0u);
  for (const PluginVehicleScoringExtended& car : v3.extendedScoring[1].vehicles)
    EXPECT_TRUE(AllZero(car.reserved, sizeof car.reserved));

  // Telemetry goes through the same long-then-short sequence, because its records are filled
  // separately from the scoring ones.
  SlotAt(0).vehicleName = "A very long vehicle name indeed, for the test";
  Feed().SendTelemetry(1.0f / 90.0f);
  SlotAt(0).vehicleName = "P";
  Feed().SendTelemetry(1.0f / 90.0f);
  const PluginTelemetryExtended& record = v3.extendedTelemetry.at(1);
  EXPECT_TRUE(TextTailClean(record.common.vehicleName));
  EXPECT_TRUE(AllZero(record.reserved, sizeof record.reserved));
  EXPECT_EQ(record.unused, 0);
  for (const PluginWheelTelemetryExtended& wheel : record.wheels) {
    EXPECT_TRUE(AllZero(wheel.reserved, sizeof wheel.reserved));
    EXPECT_EQ(wheel.unused, 0);
    EXPECT_TRUE(TextTailClean(wheel.terrainName));
  }
  EXPECT_TRUE(TextTailClean(v2.telemetry.at(1).common.vehicleName));
}

TEST_F(PluginFeedTest, ScoringArraysGrowToTheFieldPlusFive) {
  TestPlugin v2(2), v3(3);
  Register({&v2, &v3});
  Feed().SendScoring();
  // Three cars plus five make 8. Ten cars need 15, and nine would need 14, which the existing 15
  // already hold.
  EXPECT_EQ(Feed().ScoringCapacity(), 8u);
  EXPECT_EQ(Feed().ExtendedCapacity(), 8u);
  for (std::int32_t id = 3; id < 10; ++id) Use(id, 1);
  Feed().SendScoring();
  EXPECT_EQ(Feed().ScoringCapacity(), 15u);
  // A kind of -1 frees the slot, so the next record lists nine cars while the capacity stays.
  Use(9, -1);
  Feed().SendScoring();
  EXPECT_EQ(Feed().ScoringCapacity(), 15u) << "the arrays never shrink";
  EXPECT_EQ(v2.scoring.back().vehicles.size(), 9u);
}

TEST_F(PluginFeedTest, CommentaryRequestsAreOutsideInput) {
  TestPlugin v3(3);
  Register({&v3});
  // The length is passed along because some names have no NUL or hold a control character, so it
  // cannot be measured safely. The request starts zeroed: a copy shorter than the field leaves
  // zeros behind it.
  const auto request = [](const char* name, std::size_t length, double a, double b, double c, std::uint8_t flags) {
    CommentaryRequest r{};
    std::memcpy(r.name, name, length);
    r.values[0] = a;
    r.values[1] = b;
    r.values[2] = c;
    r.flags = flags;
    return r;
  };
  // The 32 letters fill the name field completely. The feed has to end the text itself, so 31
  // letters reach the commentary.
  const std::string full(32, 'A');  // no room for a NUL
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    CommentaryRequest request;
    bool played;
    std::string name;
  };
  // A length of 9 for "Overtake" includes its NUL. One non-finite value drops the whole request
  // instead of being replaced by 0. In the last name the escape ends before the N because N is no
  // hex digit; a letter from a to f there would become part of the escape.
  const Case cases[] = {
      {"a request", request("Overtake", 9, 1.0, 2.0, 3.0, 4), true, "Overtake"},
      {"a name without its NUL", request(full.c_str(), 32, 0.0, 0.0, 0.0, 0), true, std::string(31, 'A')},
      {"a NaN value", request("Crash", 6, 1.0, nan, 0.0, 0), false, ""},
      {"an infinite value", request("Crash", 6, 0.0, 0.0, -inf, 0), false, ""},
      {"an empty name", request("", 1, 0.0, 0.0, 0.0, 0), false, ""},
      {"an unprintable name", request("Bad\x01Name", 9, 0.0, 0.0, 0.0, 0), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Events gather across sends, so they are cleared before each request to make the count below
    // stand for one poll.
    commentary.events.clear();
    v3.commentary = c.request;
    Feed().SendScoring();
    ASSERT_EQ(commentary.events.size(), c.played ? 1u : 0u);
    if (!c.played) continue;
    EXPECT_EQ(commentary.events[0].name, c.name);
    EXPECT_EQ(commentary.events[0].values[0], c.request.values[0]);
    EXPECT_EQ(commentary.events[0].values[2], c.request.values[2]);
    EXPECT_EQ(commentary.events[0].flags, c.request.flags);
  }
  // An empty optional makes the plugin answer the poll without a request, as opposed to asking for
  // an empty name.
  v3.commentary.reset();
  commentary.events.clear();
  Feed().SendScoring();
  EXPECT_TRUE(commentary.events.empty()) << "nothing asked, nothing played";
}

TEST_F(PluginFeedTest, LifeCycleCallsByVersion) {
  TestPlugin v2(2), v3(3);
  Register({&v2, &v3});
  // Enter brings the startup, Restart the session start and the notice the session end. Version 2
  // is told only of startup and shutdown.
  dynMan.Enter();
  dynMan.Restart();
  dynMan.NotifyPluginsSessionEnd();
  EXPECT_EQ(v2.startups, 1);
  EXPECT_EQ(v3.startups, 1);
  EXPECT_EQ(v2.sessionStarts, 0);
  EXPECT_EQ(v3.sessionStarts, 1);
  EXPECT_EQ(v2.sessionEnds, 0);
  EXPECT_EQ(v3.sessionEnds, 1);
  // Scoring is sent once more so that the arrays and the event text exist; otherwise the checks
  // after Exit could not show that they are released.
  Feed().SendScoring();
  dynMan.Exit();
  EXPECT_EQ(v2.shutdowns, 1);
  EXPECT_EQ(v3.shutdowns, 1);
  EXPECT_EQ(Feed().ScoringCapacity(), 0u);
  EXPECT_EQ(Feed().ExtendedCapacity(), 0u);
  EXPECT_FALSE(dynMan.eventText.Exists());
}

TEST_F(PluginFeedTest, APluginWithoutOperationsIsLeftAlone) {
  // A zeroed table has null function pointers. It reports version 0, and the whole life cycle
  // below must pass without calling through any of them.
  VeloraTelemetryPlugin empty{};
  net.plugins = {&empty};
  EXPECT_EQ(PluginFeed::InterfaceVersion(empty), 0u);
  dynMan.Enter();
  Feed().SendTelemetry(1.0f / 90.0f);
  Feed().SendScoring();
  dynMan.Exit();
}

// Without a plugin manager (the plain link) the dynamics manager feeds nobody.
TEST(PluginFeedPlain, NoPluginsNoFeed) {
  // A bare manager without the fixture's links must find no plugins and stay inactive.
  DynMan dynMan;
  EXPECT_FALSE(dynMan.plugins.Active());
}

class PluginRatesTest : public DynManFixture {
 protected:
  // Time is worked out from the frame number, not added up, so rounding errors do not gather and
  // the record counts stay exact. Frames start at 1, as a clock of 0 would not move time on.
  void RunSeconds(int seconds) {
    for (int frame = 1; frame <= seconds * 60; ++frame) {
      clock.clock = frame / 60.0;
      dynMan.Update();
    }
  }
};

// Ten simulated seconds with the player driving and five AI cars: 90 Hz
// telemetry of the player's car and 2 Hz scoring of the six, every record
// as the cars stood when it was made.
TEST_F(PluginRatesTest, TenSecondsFeedNineHundredTelemetryAndTwentyScoringRecords) {
  for (std::int32_t id = 1; id <= 5; ++id) Use(id, 1);
  Use(0, 0);
  for (std::int32_t id = 0; id <= 5; ++id) SlotAt(id).vehicleName = "Car " + std::to_string(id);
  dynMan.Restart();
  TestPlugin& plugin = net.counter;
  const Vehicle& player = SlotAt(0).vehicle;
  int mismatches = 0;
  // The callback runs while the record is being delivered, when the car still stands as it was
  // recorded. Compared after the run, all but the last records would differ from a car that has
  // driven on. Exact equality is intended: the values are copied, not recomputed.
  plugin.onExtendedTelemetry = [&](const PluginTelemetryExtended& record) {
    const Vector3 reference = player.ReferencePoint();
    const bool same = record.common.position.x == reference.x && record.common.position.y == reference.y &&
                      record.common.position.z == reference.z &&
                      record.common.localVelocity.z == player.localVelocity.z &&
                      record.common.orientation[2].z == player.orientation.m[2][2] &&
                      record.common.gear == player.gear && record.fuel == player.fuel;
    mismatches += same ? 0 : 1;
  };
  RunSeconds(10);

  // 90 records a second for ten seconds, although the frames come at 60 a second. The manager
  // therefore has to send from its own steps within a frame.
  ASSERT_EQ(plugin.extendedTelemetry.size(), 900u);
  EXPECT_EQ(mismatches, 0);
  for (const PluginTelemetryExtended& record : plugin.extendedTelemetry) {
    // The reported step is the fixed 1/90 s, not the frame's 1/60 s.
    EXPECT_EQ(record.common.deltaTime, 1.0f / 90.0f);
    EXPECT_STREQ(record.common.vehicleName, "Car 0");
    EXPECT_TRUE(TextTailClean(record.common.vehicleName));
    EXPECT_TRUE(TextTailClean(record.common.trackName));
    EXPECT_TRUE(AllZero(record.reserved, sizeof record.reserved));
    EXPECT_EQ(record.unused, 0);
    for (const PluginWheelTelemetryExtended& wheel : record.wheels) {
      EXPECT_TRUE(AllZero(wheel.reserved, sizeof wheel.reserved));
      EXPECT_EQ(wheel.unused, 0);
    }
  }
  ASSERT_EQ(plugin.extendedScoring.size(), 20u);
  for (const TestPlugin::ScoringExtended& scoring : plugin.extendedScoring) {
    EXPECT_EQ(scoring.header.session.vehicleCount, 6);
    EXPECT_EQ(scoring.header.session.sessionType, 1);
    // The session has no time limit here, so the end time is the highest value the header reports.
    EXPECT_EQ(scoring.header.session.endTime, 2147483648.0f);
    EXPECT_TRUE(AllZero(scoring.header.reserved, sizeof scoring.header.reserved));
    ASSERT_EQ(scoring.vehicles.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
      const PluginVehicleScoringExtended& car = scoring.vehicles[k];
      EXPECT_EQ(car.isPlayer, k == 0 ? 1 : 0);
      EXPECT_EQ(car.control, k == 0 ? 0 : 1);
      EXPECT_STREQ(car.scoring.vehicleName, ("Car " + std::to_string(k)).c_str());
      EXPECT_TRUE(AllZero(car.reserved, sizeof car.reserved));
    }
  }
  // One poll goes with each of the 20 scoring calls.
  EXPECT_EQ(plugin.pollsSeen.size(), 20u);
}

TEST_F(PluginRatesTest, WithTheAIDrivingThePlayersCarTelemetryComesAtFortyHertz) {
  Use(1, 1);
  Use(0, 0);
  dynMan.Restart();
  // This comes after Restart, so the change of driver happens within the running session.
  SlotAt(0).vehicle.SetHoldState(1, false);  // the player hands the car to the AI
  RunSeconds(10);
  // Ten seconds at 40 a second give 400, and the fast count must stay at 0, or the plugin would be
  // fed along both paths. Scoring keeps its 2 a second whoever drives.
  EXPECT_EQ(net.TickTelemetry(), 400);
  EXPECT_EQ(net.FastTelemetry(), 0);
  EXPECT_EQ(net.Scorings(), 20);
}

}  // namespace
