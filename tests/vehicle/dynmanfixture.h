/*
 * Lets a test drive a DynMan by hand: it assigns the clock, calls Update and then reads the
 * counters and lists the recorders have filled. The vehicle code reaches the recorders through
 * links, which the fixture's LinkRegistration members set up. Some recorder methods count and then
 * call the base class, so the simulation still moves; others only note the call or answer from
 * plain fields that a test can set beforehand. SetUp enters the manager with the shared game state
 * set to running, and TearDown puts the saved state back.
 */
#pragma once
// A dynamics manager with its slots, a session clock the test sets, and
// links that record what the vehicles asked of the parts above them.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/ailink.h"
#include "vehicle/links/netlink.h"
#include "vehicle/links/pluginslink.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"
#include "testplugin.h"

// Time stands still until a test assigns the clock field or something calls SetSessionClock, so a
// test decides exactly how many steps an Update has to catch up.
class TestClock : public VidManService {
 public:
  TestClock() : VidManService("VidMan") {}
  double SessionClock() const override { return clock; }
  void SetSessionClock(double seconds) override { clock = seconds; }
  double clock = 0.0;
};

// Counts the player's physics steps (and those on a 40 Hz tick), the body
// ticks, the definitions read and the wear updates.
class RecordingParts : public VehicleParts {
 public:
  // Only a reference to the manager is kept, so the manager must outlive this object; the fixture
  // declares dynMan first for that reason.
  explicit RecordingParts(DynMan& dynMan) : dynMan_(dynMan) {}
  // No file is read: the name is noted and 0 returned. Only mode 0 changes the values, and then
  // just the one field, from passesInFile.
  int LoadDefinition(const char* name, SetupRecord&, const char*, std::int32_t mode, DefinitionValues& values) override {
    definitionNames.emplace_back(name);
    if (mode == 0) values.aiMinPassesPerTick = passesInFile;
    return 0;
  }
  void PlayerPhysicsStep(Vehicle& vehicle, double time) override {
    ++playerSteps;
    // A step is on a tick when the step count divides evenly by kTickSteps. Over 3600 steps the
    // frame test expects 400 of these, one in nine.
    if (dynMan_.stepCount % DynMan::kTickSteps == 0) ++playerStepsOnTick;
    VehicleParts::PlayerPhysicsStep(vehicle, time);
  }
  void UpdateBodyModel(Vehicle& vehicle, float dt) override {
    ++bodyTicks;
    VehicleParts::UpdateBodyModel(vehicle, dt);
  }
  // The base class is not called here, so the damage is recorded but not applied by it.
  void DamagePlayerModel(Vehicle&, const PlayerDamage& damage) override { playerDamage.push_back(damage); }
  std::int32_t PlayerAidLevel(const Vehicle&, std::int32_t aid) override {
    // The range is checked before the cast, since a negative number would turn into a huge index.
    // Aids outside 0 to 12 read as 0.
    return aid >= 0 && aid < static_cast<std::int32_t>(aids.size()) ? aids[static_cast<std::size_t>(aid)] : 0;
  }

  std::vector<std::string> definitionNames;
  std::int32_t passesInFile = 1;
  int playerSteps = 0;
  int playerStepsOnTick = 0;
  int bodyTicks = 0;
  std::vector<PlayerDamage> playerDamage;
  std::array<std::int32_t, 13> aids{};

 private:
  DynMan& dynMan_;
};

class RecordingAI : public VehicleAI {
 public:
  // One counter serves every slot, so two cars over 400 ticks give 800 updates.
  void Update(Slot&) override { ++updates; }
  std::int32_t State(const Slot&) override { return state; }
  int updates = 0;
  std::int32_t state = 0;
};

// The plugin manager with plugins registered in process: a version-3
// plugin that counts the feed's calls, unless a test lists others.
class RecordingNet : public VehicleNet, public VehiclePlugins {
 public:
  bool PluginsEnabled() override { return true; }
  std::int32_t PluginCount() override { return static_cast<std::int32_t>(plugins.size()); }
  const VeloraTelemetryPlugin* Plugin(std::int32_t n) override {
    return n >= 0 && n < PluginCount() ? plugins[static_cast<std::size_t>(n)] : nullptr;
  }
  const VeloraHardwarePlugin* HardwarePlugin() override { return hardware; }
  // Received states: their times by slot, what contacts did to them, and
  // the session's settings for remote cars (the server's safety-car
  // setting: -1 none received, else 0 or 1).
  bool LatestStateTime(std::int32_t slotId, double& time) override {
    // When no time is stored for the slot, the caller's variable is left as it was and only the
    // result says so.
    const auto found = stateTimes.find(slotId);
    if (found == stateTimes.end()) return false;
    time = found->second;
    return true;
  }
  // Moves add up by slot: the first creates a zero entry and later ones are added to it, so a test
  // reads the total and not the last offset.
  void MoveVehicleSample(std::int32_t slotId, const Vector3& offset) override { sampleMoves[slotId] += offset; }
  void AddVehicleSampleVelocity(std::int32_t slotId, const Vector3& change) override {
    sampleVelocity[slotId] += change;
  }
  float NetworkCollisionRadius() override { return collisionRadius; }
  float RemoteContactFadeTime() override { return fadeTime; }
  bool ServerSafetyCarCollidable(bool& collidable) override {
    // The out value is written even when nothing was received: -1 gives false with a false result,
    // 0 gives false with a true result, and 1 gives true for both.
    collidable = serverSafetyCar == 1;
    return serverSafetyCar >= 0;
  }
  std::map<std::int32_t, double> stateTimes;
  std::map<std::int32_t, Vector3> sampleMoves;
  std::map<std::int32_t, Vector3> sampleVelocity;
  float collisionRadius = 0.0f;
  float fadeTime = 0.0f;
  std::int32_t serverSafetyCar = -1;
  int Scorings() const { return static_cast<int>(counter.extendedScoring.size()); }
  // Telemetry records of a 1/90 s step, and of a 40 Hz tick.
  int FastTelemetry() const { return CountTelemetry(true); }
  int TickTelemetry() const { return CountTelemetry(false); }

  // Must stay declared before plugins, whose initial value takes the address of this object's
  // table.
  TestPlugin counter{3};
  std::vector<const VeloraTelemetryPlugin*> plugins{&counter.Table()};
  const VeloraHardwarePlugin* hardware = nullptr;

 private:
  int CountTelemetry(bool fast) const {
    int n = 0;
    // The 0.02 s limit lies between the two record lengths, 1/90 s (about 0.011) and 1/40 s
    // (0.025). The comparison yields 0 or 1, so adding it counts the records of the wanted kind.
    for (const PluginTelemetryExtended& record : counter.extendedTelemetry) n += (record.common.deltaTime < 0.02f) == fast;
    return n;
  }
};

class RecordingRaceControl : public VehicleRaceControl {
 public:
  void LogEvent(const char* name, const char* text) override { events.push_back(std::string(name) + " " + text); }
  const char* GetPitGroupName(std::int32_t n) override {
    // The pointer leads into groupNames, so it holds only until that list or entry changes. Past
    // the end the answer is null.
    return n < static_cast<std::int32_t>(groupNames.size()) ? groupNames[static_cast<std::size_t>(n)].c_str() : nullptr;
  }
  // Every slot gets the same place and zero angles, so cars put in the garage share one position
  // unless a test moves them.
  void GetGarageSpot(Slot&, Vector3& position, Vector3& angles) override {
    position = garage;
    angles = {};
  }
  // The garage position is filled in even though the result is false.
  bool GetStartSpot(Slot& slot, Vector3& position, Vector3& angles) override {
    GetGarageSpot(slot, position, angles);
    return false;
  }
  void UpdateRules(Slot&, float) override { ++ruleUpdates; }
  struct Contact {
    std::int32_t slot;
    std::int32_t other;
    double time;
  };
  void RecordContact(Slot& slot, std::int32_t other, double time) override {
    // The slot is reduced to its id, so the record stays valid whatever happens to the slot later.
    contacts.push_back({slot.Id(), other, time});
  }
  void UpdateRepairRequest(Slot& slot, bool raise) override { repairRequests.push_back({slot.Id(), raise}); }
  void RaiseRepairLevel(Slot& slot, std::int32_t level) override { repairLevels.push_back({slot.Id(), level}); }
  std::vector<std::pair<std::int32_t, bool>> repairRequests;
  std::vector<std::pair<std::int32_t, std::int32_t>> repairLevels;
  std::vector<Contact> contacts;
  std::vector<std::string> events;
  std::vector<std::string> groupNames;
  Vector3 garage{100.0f, 0.0f, 100.0f};
  int ruleUpdates = 0;
};

class RecordingProfile : public VehicleProfile {
 public:
  std::int32_t GameMode() override { return gameMode; }
  std::int32_t CrashRecovery() override {
    // Each reading of the setting counts as one check. Two cars at 8 Hz for ten seconds make 2 *
    // 80 readings.
    ++recoveryChecks;
    return crashRecovery;
  }
  void AddToOdometer(const std::string&, float metres) override { odometerMetres.push_back(metres); }
  std::int32_t AIDamageMode() override { return aiDamageMode; }
  float DamageMultiplier() override { return damageMultiplier; }
  bool SafetyCarCollidable() override { return safetyCarCollidable; }
  float damageMultiplier = 1.0f;
  bool safetyCarCollidable = true;
  std::int32_t gameMode = 1;
  std::int32_t crashRecovery = 3;
  std::int32_t aiDamageMode = 0;
  int recoveryChecks = 0;
  std::vector<float> odometerMetres;
};

// The order of the members matters: each recorder comes before its registration, and members are
// destroyed in reverse, so a registration goes before the object it refers to. A derived fixture's
// own recorders are built after these and destroyed before them.
class DynManFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game object is shared beyond this fixture, so its state is saved before it is changed.
    // The new state is in place before Enter runs.
    savedState_ = game.state;
    savedSession_ = game.sessionType;
    game.state = Game::kRun;
    game.sessionType = 1;
    dynMan.Enter();
  }
  // A derived fixture that overrides this must call it, as DraftingTest does, or the changed state
  // stays for later tests.
  void TearDown() override {
    game.state = savedState_;
    game.sessionType = savedSession_;
  }

  // Slots in use by control kind, the active list rebuilt; a kind-0 slot
  // becomes the player's.
  void Use(std::int32_t id, std::int32_t kind) {
    Slot& slot = *dynMan.GetSlot(id);
    slot.vehicle.SetHoldState(kind, false);
    // The player is chosen before the list is rebuilt, because playerIndex is a place in that list
    // and not a slot id. With slots 5, 9 and 40 in use and 40 the player's, the rebuilt list
    // starts 5, 9, 40 and playerIndex is 2.
    if (kind == 0) {
      dynMan.SetPlayerVehicle(id);
      dynMan.SetViewedVehicle(id);
    }
    dynMan.RebuildActiveList();
  }
  Slot& SlotAt(std::int32_t id) { return *dynMan.GetSlot(id); }

  TestClock clock;
  LinkRegistration<VidManService> clockLink{clock};
  DynMan dynMan;
  RecordingParts parts{dynMan};
  RecordingAI ai;
  RecordingNet net;
  RecordingRaceControl race;
  RecordingProfile profile;
  LinkRegistration<VehicleParts> partsLink{parts};
  LinkRegistration<VehicleAI> aiLink{ai};
  LinkRegistration<VehicleNet> netLink{net};
  LinkRegistration<VehiclePlugins> pluginsLink{net};
  LinkRegistration<VehicleRaceControl> raceLink{race};
  LinkRegistration<VehicleProfile> profileLink{profile};

 private:
  std::int32_t savedState_ = 0;
  std::int32_t savedSession_ = 0;
};
