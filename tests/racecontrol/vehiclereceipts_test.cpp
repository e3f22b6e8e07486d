// The receivers of every kind of vehicle message, wired as the program
// wires them: which kinds are taken from which senders, and what the
// receivers of the cars' own records and of the host's notices do.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/services/audio.h"
#include "app/services/camera.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "app/services/profile.h"
#include "foundation/base/link.h"
#include "foundation/messages/settingpair.h"
#include "foundation/messages/vehiclemessage.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "racecontrol/scoringrecord/scoringreceipt.h"
#include "racecontrol/standings/standingsmessage.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "world/objects/collisionobjectstate.h"
#include "world/weather/weatherstate.h"
#include "../support/wholedispatch.h"

namespace {

constexpr std::uint32_t L = MessageSource::kLocal;
constexpr std::uint32_t H = MessageSource::kHost;
constexpr std::uint32_t O = MessageSource::kSlotOwner;
constexpr std::uint32_t A = MessageSource::kAdministrator;
constexpr std::int32_t kFieldSize = 4;

// What the cars' and the host's receivers hand on.
class EventLog : public VehicleRaceControl {
 public:
  void LogEvent(const char* name, const char* text) override { lines.push_back(std::string(name) + ": " + text); }
  std::vector<std::string> lines;
};

class ContactStats : public GameStatsService {
 public:
  void ReportVehicleContact(const char* driver, std::int32_t slotId, float /*strength*/, const char* otherDriver,
                            std::int32_t otherSlotId) override {
    reports.push_back(std::string(driver) + "(" + std::to_string(slotId) + ") " + otherDriver + "(" +
                      std::to_string(otherSlotId) + ")");
  }
  void ReportObjectContact(const char* driver, std::int32_t slotId, float /*strength*/,
                           const char* objectKind) override {
    reports.push_back(std::string(driver) + "(" + std::to_string(slotId) + ") " + objectKind);
  }
  std::vector<std::string> reports;
};

class Ambience : public SoundService {
 public:
  void PlayRandomThunder(float volume) override { thunder.push_back(volume); }
  void TriggerPitHorn(const float* /*carPosition*/) override { ++horns; }
  std::vector<float> thunder;
  int horns = 0;
};

class Notices : public NetCommService {
 public:
  void ShowMessage(const char* text) override { shown.emplace_back(text); }
  std::vector<std::string> shown;
};

class Cameras : public CamManService {
 public:
  void StepCameraChoice() override { ++steps; }
  int steps = 0;
};

class Presentation : public VehiclePresentation {
 public:
  void ApplyImpact(Slot& slot, double /*time*/, const Vector3& point, const Vector3& /*deformation*/) override {
    impacts.push_back(slot.Id());
    lastPoint = point;
  }
  void ApplyPartRecord(Slot& slot, const PartRecord& record) override {
    partRecords.push_back(slot.Id());
    lastParts = record;
  }
  std::vector<std::int32_t> impacts;
  std::vector<std::int32_t> partRecords;
  Vector3 lastPoint;
  PartRecord lastParts;
};

class MonitorOptions : public OptionsService {};

class GameModes : public PlayerFileService {
 public:
  std::int32_t GetSettingsType() const override { return mode; }
  std::int32_t mode = 2;
};

VehicleMessage Record(std::int32_t messageClass, std::int32_t type, std::int32_t length, std::int32_t slotId) {
  VehicleMessage record;
  record.time = 12.5f;
  record.header = VehicleMessage::MakeHeader(messageClass, VehicleMessage::kOrdinary, type, length, slotId, 10);
  return record;
}

class VehicleReceiptsTest : public ::testing::Test {
 protected:
  VehicleReceiptsTest() : saved_{game.sessionType, game.sessionPhase, game.networkRole} {
    game.networkRole = 3;
    session.Field(kFieldSize, 10);
  }
  ~VehicleReceiptsTest() override {
    game.sessionType = saved_[0];
    game.sessionPhase = saved_[1];
    game.networkRole = saved_[2];
  }
  Slot& Car(std::int32_t id) { return *session.dynMan.GetSlot(id); }

  WholeDispatch session;
  EventLog log;
  ContactStats stats;
  Ambience ambience;
  Notices notices;
  Cameras cameras;
  Presentation presentation;
  MonitorOptions options;
  GameModes modes;

 private:
  std::array<std::int32_t, 3> saved_;
  LinkRegistration<VehicleRaceControl> logLink_{log};
  LinkRegistration<GameStatsService> statsLink_{stats};
  LinkRegistration<SoundService> ambienceLink_{ambience};
  LinkRegistration<NetCommService> noticesLink_{notices};
  LinkRegistration<CamManService> camerasLink_{cameras};
  LinkRegistration<VehiclePresentation> presentationLink_{presentation};
  LinkRegistration<OptionsService> optionsLink_{options};
  LinkRegistration<PlayerFileService> modesLink_{modes};
};

// The kinds the dispatcher routes, the senders each obeys and a length it
// reads; every other (class, type) has no receipt. Records come from this
// machine, the host, the car's own machine or an administrator; the host is
// the one that runs the session, a car's machine speaks only for its car.
struct Route {
  std::int32_t messageClass;
  std::int32_t firstType;
  std::int32_t lastType;
  std::uint32_t senders;
  std::int32_t length;
};
constexpr Route kRoutes[] = {
    // Motion states: collision objects from anyone but this machine (their
    // receiver tells), the cars' states from their own machines.
    {0, 0, 5, L | H | O | A, CollisionObjectState::kPayloadLength},
    {0, 7, 48, L | O, VehicleStateMessage::kFullLength},
    // Effects: a car's backfire, part states, dent, damage and wall mark
    // from its machine; the weather, its cloud names and lightning from the
    // host; the lights only as played back here.
    {1, 0, 0, L | O, 0},
    {1, 2, 2, L | O, 16},
    {1, 4, 4, L | H, WeatherState::kLength},
    {1, 5, 5, L | H, 2},
    {1, 6, 6, L | H, 1},
    {1, 7, 7, L | O, 10},
    {1, 8, 8, L | O, 4},
    {1, 9, 9, L | O, 12},
    {1, 10, 10, L, 2},
    // Per-car race control: contact reports and the pit horn from the car's
    // machine; thunder, the lucky dog, lap corrections, penalty mass and lap
    // adjustments from the host; penalties and serves from the car's machine
    // or the host, their live steward's forms from the host or an
    // administrator.
    {2, 0, 0, L | O, 4},
    {2, 1, 1, L | H, 1},
    {2, 2, 2, L | O, 0},
    {2, 4, 4, L | H, 1},
    {2, 5, 7, L | H, 2},
    {2, 8, 8, L | H | O, 1},
    {2, 9, 9, L | H | A, 1},
    {2, 10, 10, L | H | O, 1},
    {2, 11, 11, L | H | A, 1},
    // Session and race control.
    {3, 5, 5, L | H, standingsmessage::kHeaderBytes},
    {3, 6, 6, L | O, 11},
    {3, 7, 7, L | H, kFieldSize},
    {3, 8, 11, L | H, 8},
    {3, 12, 12, L | H, 4},
    {3, 13, 13, L | H, 2},
    {3, 16, 18, L | H | O, 0},
    {3, 20, 21, L | H, 0},
    {3, 24, 24, L | H, 1},
    {3, 25, 27, L | H, 0},
    // Sending a car to the back of the grid: asked by anyone, done only by
    // the session's authority.
    {3, 28, 28, L | H | O | A, 0},
    {3, 29, 29, L | O, 6},
    {3, 30, 31, L | O, 0},
    // Pit records: repairs from the car's machine or the host, the pit state
    // from the car's machine; scoring settings and records from the host; a
    // car's locked tyre compounds from its machine or the host.
    {5, 0, 1, L | H | O, 0},
    {5, 2, 2, L | O, 1},
    {5, 3, 3, L | H, 3},
    {5, 4, 4, L | H, kScoringMessageKind.length},
    {5, 43, 43, L | H | O, 1},
};

const Route* RouteOf(std::int32_t messageClass, std::int32_t type) {
  for (const Route& route : kRoutes)
    if (route.messageClass == messageClass && type >= route.firstType && type <= route.lastType) return &route;
  return nullptr;
}

TEST_F(VehicleReceiptsTest, EveryKindIsTakenFromItsSendersOnly) {
  struct Source {
    const char* name;
    std::int32_t node;  // 0: this machine
    std::uint32_t bit;  // 0: no role in the session
  };
  const Source sources[] = {
      {"this machine", 0, L}, {"the host", 1, H}, {"the car's machine", 2, O}, {"another client", 4, 0},
      {"an administrator", 3, A},
  };
  // Slot 2's car is driven from node 2; a playing replay keeps the
  // receivers from changing the session as they take the records.
  session.replay.state = ReplayService::kPlaying;
  for (std::int32_t messageClass = 0; messageClass < 8; ++messageClass) {
    for (std::int32_t type = 0; type < 64; ++type) {
      const Route* route = RouteOf(messageClass, type);
      for (const Source& source : sources) {
        SCOPED_TRACE(std::to_string(messageClass) + "/" + std::to_string(type) + " from " + source.name);
        const VehicleMessage record =
            Record(messageClass, type, route != nullptr ? route->length : 0, WholeDispatch::kRemoteSlot);
        MessageDispatcher::Outcome expected = MessageDispatcher::Outcome::kNoReceipt;
        if (route != nullptr)
          expected = (route->senders & source.bit) != 0 ? MessageDispatcher::Outcome::kTaken
                                                        : MessageDispatcher::Outcome::kSenderRefused;
        EXPECT_EQ(session.DeliverFrom(record, source.node), expected);
      }
    }
  }
}

TEST_F(VehicleReceiptsTest, AClientsWeatherOnTheHostChangesNothing) {
  VehicleMessage flash = Record(1, 6, 1, VehicleMessage::kNoSlot);
  flash.WriteU8(0, 255);
  session.DeliverFrom(flash, 2);
  EXPECT_EQ(session.weather.lightningFlash, 0.0f);
  session.DeliverFrom(flash, 1);
  EXPECT_EQ(session.weather.lightningFlash, 1.0f);
}

TEST_F(VehicleReceiptsTest, AContactReportIsLoggedForTheCarsRunHereAndHeardFromTheOthers) {
  constexpr std::int32_t kSound = 40;
  struct Case {
    const char* name;
    std::int32_t slotId;
    std::int32_t other;  // byte 3; -1: a 3-byte report
    std::int32_t node;
    const char* logged;  // null: nothing
    const char* reported;
    bool heard;
  };
  const Case cases[] = {
      {"the track, by a car run here", 1, 113, 0, "Incident: Driver 1(1) reported contact (1.00) with Track",
       "Driver 1(1) Track", false},
      {"a car's part", 0, 111, 0, "Incident: Driver 0(0) reported contact (1.00) with Vehicle?",
       "Driver 0(0) Vehicle", false},
      {"an object of no known kind", 0, 200, 0, "Incident: Driver 0(0) reported contact (1.00) with Unknown",
       "Driver 0(0) Unknown", false},
      {"another car, by the remote car", 2, 3, 2,
       "Incident: Driver 2(2) reported contact (1.00) with another vehicle Driver 3(3)", "Driver 2(2) Driver 3(3)",
       true},
      {"a 3-byte report of the remote car", 2, -1, 2, nullptr, nullptr, true},
      {"a car not in use", 1, 50, 0, nullptr, nullptr, false},
      {"from an unused slot", 60, 113, 0, nullptr, nullptr, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    log.lines.clear();
    stats.reports.clear();
    for (std::int32_t id = 0; id < kFieldSize; ++id) Car(id).vehicle.sounds.StopAll();
    VehicleMessage record = Record(2, 0, test.other < 0 ? 3 : 4, test.slotId);
    PackSettingPair(record, 0, kSound, 1, 1.0f, 1.0f);
    if (test.other >= 0) record.WriteU8(3, static_cast<std::uint8_t>(test.other));
    session.DeliverFrom(record, test.node);
    EXPECT_EQ(log.lines, test.logged != nullptr ? std::vector<std::string>{test.logged} : std::vector<std::string>{});
    EXPECT_EQ(stats.reports,
              test.reported != nullptr ? std::vector<std::string>{test.reported} : std::vector<std::string>{});
    if (test.slotId < kFieldSize) {
      EXPECT_EQ(Car(test.slotId).vehicle.sounds.PendingGain(kSound) > 0.0f, test.heard);
    }
  }
}

TEST_F(VehicleReceiptsTest, AReplayDrivenCarPlaysItsContactWithoutALogLine) {
  Car(1).entry.controlKind = 3;
  VehicleMessage record = Record(2, 0, 4, 1);
  PackSettingPair(record, 0, 40, 1, 1.0f, 1.0f);
  record.WriteU8(3, 113);
  session.DeliverFrom(record, 0);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_GT(Car(1).vehicle.sounds.PendingGain(40), 0.0f);
}

TEST_F(VehicleReceiptsTest, ThunderIsHeardAsTheRaceIsShown) {
  struct Case {
    const char* name;
    bool monitor;
    bool realtimeInMonitor;
    bool replayDriven;
    bool playing;
    std::int32_t gameMode;
    bool heard;
  };
  const Case cases[] = {
      {"in the race", false, false, false, false, 2, true},
      {"under a menu page", true, false, false, false, 2, false},
      {"under a menu page that lets the race run on", true, true, false, false, 2, true},
      {"cars driven from a replay that is not playing", false, false, true, false, 2, false},
      {"cars driven from a playing replay", false, false, true, true, 2, true},
      {"a replay played back in a race mode", false, false, false, true, 2, false},
      {"a replay played back in the replay mode", false, false, false, true, 6, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ambience.thunder.clear();
    options.monitorMode = test.monitor;
    session.settings.realtimeInMonitor.Set(test.realtimeInMonitor ? 1 : 0);
    session.replay.driven = test.replayDriven;
    session.replay.state = test.playing ? ReplayService::kPlaying : ReplayService::kOff;
    modes.mode = test.gameMode;
    VehicleMessage thunder = Record(2, 1, 1, VehicleMessage::kNoSlot);
    thunder.WriteU8(0, 51);
    session.DeliverFrom(thunder, 1);
    EXPECT_EQ(ambience.thunder, test.heard ? std::vector<float>{0.2f} : std::vector<float>{});
  }
}

TEST_F(VehicleReceiptsTest, APenaltyMassReplacesTheCarsLastOne) {
  const auto penalty = [this](std::int32_t slotId, std::int32_t kilograms) {
    VehicleMessage record = Record(2, 6, 2, VehicleMessage::kNoSlot);
    record.WriteU8(0, static_cast<std::uint8_t>(slotId));
    record.WriteU8(1, static_cast<std::uint8_t>(kilograms));
    session.DeliverFrom(record, 1);
  };
  Car(1).vehicle.addedMass = 5.0f;  // added for another reason
  penalty(1, 30);
  penalty(1, 20);
  EXPECT_EQ(Car(1).vehicle.addedMass, 25.0f);
  EXPECT_EQ(session.rules.Find(1)->penaltyMass, 20.0f);
  session.settings.measurementUnits.Set(1);
  penalty(3, 10);
  EXPECT_EQ(notices.shown, (std::vector<std::string>{"30.0 kg penalty mass applied to Driver 1",
                                                     "20.0 kg penalty mass applied to Driver 1",
                                                     "22.1 lb penalty mass applied to Driver 3"}));
  // A penalty the scoring record set without adding it to the car takes
  // nothing off the car's own mass.
  session.rules.Find(0)->penaltyMass = 200.0f;
  penalty(0, 5);
  EXPECT_EQ(Car(0).vehicle.addedMass, 0.0f);
  notices.shown.resize(3);
  // A slot outside the field, or one not in use, changes nothing.
  penalty(200, 10);
  penalty(kFieldSize + 1, 10);
  EXPECT_EQ(notices.shown.size(), 3u);
  EXPECT_EQ(Car(kFieldSize + 1).vehicle.addedMass, 0.0f);
}

TEST_F(VehicleReceiptsTest, ALapAdjustmentStaysWithinTheCarsLaps) {
  VehicleRules& rules = *session.rules.Find(0);
  rules.lapsCompleted = 3;
  const std::int32_t last = rules.LapCapacity() - 1;
  ASSERT_GT(last, 10);
  struct Case {
    std::int32_t change;
    std::int32_t laps;
    const char* shown;
  };
  const Case cases[] = {
      {2, 5, "+2 lap adjustment applied to Driver 0"},
      {-9, 0, "-5 lap adjustment applied to Driver 0"},
      {0, 0, "0 lap adjustment applied to Driver 0"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.shown);
    notices.shown.clear();
    VehicleMessage record = Record(2, 7, 2, VehicleMessage::kNoSlot);
    record.WriteU8(1, static_cast<std::uint8_t>(static_cast<std::int8_t>(test.change)));
    session.DeliverFrom(record, 1);
    EXPECT_EQ(rules.lapsCompleted, test.laps);
    EXPECT_EQ(notices.shown, std::vector<std::string>{test.shown});
  }
  rules.lapsCompleted = last - 1;
  VehicleMessage record = Record(2, 7, 2, VehicleMessage::kNoSlot);
  record.WriteU8(1, 100);
  session.DeliverFrom(record, 1);
  EXPECT_EQ(rules.lapsCompleted, last);
}

TEST_F(VehicleReceiptsTest, LineSharesNeedOneByteForEachActiveCar) {
  VehicleMessage shares = Record(3, 7, kFieldSize + 1, VehicleMessage::kNoSlot);
  for (std::int32_t i = 0; i <= kFieldSize; ++i) shares.WriteU8(static_cast<std::size_t>(i), 255);
  session.DeliverFrom(shares, 1);
  EXPECT_EQ(Car(0).lineShare, 0.0f);
  shares.header = Record(3, 7, kFieldSize, VehicleMessage::kNoSlot).header;
  session.DeliverFrom(shares, 1);
  for (std::int32_t id = 0; id < kFieldSize; ++id) EXPECT_EQ(Car(id).lineShare, 1.0f);
}

TEST_F(VehicleReceiptsTest, TheCarsOwnEffectsAreNotDoneTwice) {
  VehicleMessage impact = Record(1, 7, 10, 0);
  impact.WriteU8(0, 127);
  impact.WriteFloat(6, 3.0f);
  session.DeliverFrom(impact, 0);  // car 0 dented itself as it hit
  impact.header = Record(1, 7, 10, WholeDispatch::kRemoteSlot).header;
  session.DeliverFrom(impact, 2);
  EXPECT_EQ(presentation.impacts, std::vector<std::int32_t>{WholeDispatch::kRemoteSlot});
  EXPECT_EQ(presentation.lastPoint.x, 2.0f);

  VehicleMessage parts = Record(1, 2, 6, WholeDispatch::kRemoteSlot);
  parts.WriteU8(5, 9);
  parts.WriteU8(6, 7);  // past the short form: not read
  session.DeliverFrom(parts, 2);
  session.DeliverFrom(Record(1, 2, 7, WholeDispatch::kRemoteSlot), 2);  // neither form
  EXPECT_EQ(presentation.partRecords, std::vector<std::int32_t>{WholeDispatch::kRemoteSlot});
  EXPECT_EQ(presentation.lastParts.bytes[5], 9);
  EXPECT_EQ(presentation.lastParts.bytes[6], 0);
  EXPECT_EQ(Car(WholeDispatch::kRemoteSlot).vehicle.receivedPartTime, 12.5);
}

TEST_F(VehicleReceiptsTest, ABackfireIsHeardFromTheCarsRunAsTheReplayRuns) {
  const auto heard = [this](std::int32_t slotId) {
    const VehicleSounds& sounds = Car(slotId).vehicle.sounds;
    return sounds.PendingGain(30) + sounds.PendingGain(31) + sounds.PendingGain(32) > 0.0f;
  };
  session.DeliverFrom(Record(1, 0, 0, 1), 0);
  EXPECT_TRUE(heard(1));
  Car(0).entry.controlKind = 3;
  session.replay.driven = true;
  session.DeliverFrom(Record(1, 0, 0, 0), 0);
  session.DeliverFrom(Record(1, 0, 0, 3), 0);
  EXPECT_TRUE(heard(0));
  EXPECT_FALSE(heard(3));
}

TEST_F(VehicleReceiptsTest, ATimingLineStepsTheCamerasAndFeedsTheReplay) {
  session.dynMan.SetViewedVehicle(1);
  const auto crossing = [](std::int32_t slotId, std::int32_t line) {
    VehicleMessage record = Record(3, 6, 11, slotId);
    record.WriteFloat(0, -1.0f);
    record.WriteFloat(4, 30.0f);
    record.WriteU16(8, static_cast<std::uint16_t>((line << 14) | 2));
    record.WriteU8(10, 255);
    return record;
  };
  session.DeliverFrom(crossing(1, 0), 0);
  session.DeliverFrom(crossing(1, 1), 0);
  session.DeliverFrom(crossing(0, 0), 0);
  EXPECT_EQ(cameras.steps, 1);
  EXPECT_EQ(session.replay.timings, 3);
  Car(0).entry.controlKind = 3;  // the replay's own crossings are its own
  session.DeliverFrom(crossing(0, 0), 0);
  EXPECT_EQ(session.replay.timings, 3);
}

TEST_F(VehicleReceiptsTest, TheLuckyDogIsAwardedOnceOnEachMachine) {
  VehicleRules& car = *session.rules.Find(1);
  const std::int32_t lineLaps = car.lineLaps;
  VehicleMessage luckyDog = Record(2, 4, 1, VehicleMessage::kNoSlot);
  luckyDog.WriteU8(0, 1);
  session.DeliverFrom(luckyDog, 0);  // the authority awarded it as it sent this
  EXPECT_EQ(car.lineLaps, lineLaps);
  game.networkRole = 2;
  session.DeliverFrom(luckyDog, 1);
  EXPECT_EQ(car.lineLaps, lineLaps - 1);
}

TEST_F(VehicleReceiptsTest, TheSafetyCarsRunFollowsTheHostOnAClient) {
  SafetyCarControl& safetyCar = Linked<SafetyCarControl>();
  safetyCar.active = false;
  session.DeliverFrom(Record(3, SafetyCarControl::kAutoDriveOn, 0, VehicleMessage::kNoSlot), 0);
  EXPECT_FALSE(safetyCar.active);  // the authority switched it itself
  game.networkRole = 2;
  session.DeliverFrom(Record(3, SafetyCarControl::kAutoDriveOn, 0, VehicleMessage::kNoSlot), 1);
  EXPECT_TRUE(safetyCar.active);
  session.DeliverFrom(Record(3, SafetyCarControl::kAutoDriveOff, 0, VehicleMessage::kNoSlot), 1);
  EXPECT_FALSE(safetyCar.active);
}

}  // namespace
