#pragma once
// Shared set-up of the opponent, grid and session-simulation tests: content
// folders with vehicles in classes, a track whose season race carries the
// given lines, driver files read into the data tree, and vehicle slots that
// the test fills and watches.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/game.h"
#include "contentfixture.h"
#include "foundation/base/link.h"
#include "foundation/base/randgenerator.h"
#include "foundation/base/random.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/playerfile/playerfile.h"
#include "profile/session/opponentlist.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"
#include "scopedenvironment.h"

// 104 regular slots and up to two extra slots (one unless the test says
// otherwise); the active list is every slot with a control kind, in slot
// order.
class TestSlots : public SessionSlots {
 public:
  TestSlots() {
    for (std::size_t i = 0; i < cars.size(); ++i) cars[i].slotId = static_cast<std::int32_t>(i);
  }

  std::int32_t ActiveCount() override { return static_cast<std::int32_t>(ActiveList().size()); }
  SessionCar* Active(std::int32_t index) override {
    const std::vector<SessionCar*> active = ActiveList();
    return index >= 0 && index < static_cast<std::int32_t>(active.size()) ? active[static_cast<std::size_t>(index)]
                                                                          : nullptr;
  }
  SessionCar* Slot(std::int32_t number) override {
    const std::int32_t last = kSlotCount + extraSlots;
    return number >= 0 && number < last ? &cars[static_cast<std::size_t>(number)] : nullptr;
  }
  std::int32_t ExtraSlotCount() override { return extraSlots; }
  std::int32_t PlayerSlotId() override { return playerSlot; }
  void SetVehicleCount(std::int32_t count) override { vehicleCounts.push_back(count); }
  void RebuildActiveList() override {
    // As the dynamics manager does after the vehicle count changed.
    const std::int32_t keep = vehicleCounts.empty() ? kSlotCount : vehicleCounts.back();
    for (std::int32_t i = keep; i < kSlotCount; ++i) cars[static_cast<std::size_t>(i)].controlKind = -1;
  }
  void ApplyTrackVehicleConfig(SessionCar& car) override { configured.push_back(car.slotId); }
  void PreparePerformanceAll() override { ++preparations; }
  std::int32_t SessionLapCount() override { return laps; }
  float SessionStartTime() override { return start; }
  void SessionEndUpdate(std::int32_t flag) override { endUpdates.push_back(flag); }
  double SessionClock() override { return sessionClock; }
  void SetSessionClock(double seconds) override { sessionClock = seconds; }
  void StampMessage(VehicleMessage& record) override { record.sourceNode = 7; }
  void ClearMessageQueues() override { ++queueClears; }

  // The first n slots active: computer cars, or the player in slot 0.
  void Activate(std::int32_t n, bool withPlayer) {
    for (std::int32_t i = 0; i < n; ++i) cars[static_cast<std::size_t>(i)].controlKind = SessionCar::kComputer;
    if (withPlayer) {
      cars[0].controlKind = SessionCar::kLocalPlayer;
      playerSlot = 0;
    }
  }

  std::vector<SessionCar*> ActiveList() {
    std::vector<SessionCar*> active;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kSlotCount); ++i) {
      if (cars[i].controlKind != SessionCar::kEmpty) active.push_back(&cars[i]);
    }
    return active;
  }

  std::array<SessionCar, kSlotCount + 2> cars;
  std::int32_t extraSlots = 1;
  std::int32_t playerSlot = -1;
  std::int32_t laps = 0;
  float start = 0.0f;
  double sessionClock = 0.0;
  std::vector<std::int32_t> vehicleCounts;
  std::vector<std::int32_t> configured;
  std::vector<std::int32_t> endUpdates;
  int preparations = 0;
  int queueClears = 0;
};

class SessionFixture : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    opponentList.Clear();
    randGenerator.Seed(1);
    randomSource.Fill(11, 12);
    savedSession_ = game.sessionType;
    savedRole_ = game.networkRole;
  }
  void TearDown() override {
    opponentList.Clear();
    game.sessionType = savedSession_;
    game.networkRole = savedRole_;
    ContentFixture::TearDown();
  }

  // A vehicle in its own folder: file <name>.veh, the driver, the classes.
  void InstallVehicle(const std::string& name, const std::string& driver, const std::string& classes) const {
    Write(Vehicles(name + "/" + name + ".veh"),
          "Classes=\"" + classes + "\"\nHDVehicle=shared.hdv\nHeadPhysics=head.ini\nSounds=car.sfx\nGraphics=car.gen\n"
          "Team=\"Team " + name + "\"\nDriver=\"" + driver + "\"\nDescription=\"" + name + "\"\n");
  }
  // One track, Alder, whose season race holds the lines; it is the current one.
  void InstallTrack(const std::string& raceLines) {
    Write(Tracks("Alder/Alder.scn"), "MASFile=cmaps.mas\n");
    Write(Tracks("Alder/Alder.gdb"), "Alder\n{\n  TrackName = Alder Park\n" + raceLines + "}\n");
    ASSERT_EQ(sceneList.Scan(), 1);
    sceneList.SetCurrent(0);
  }
  // A driver file, read into the data tree as the content loading does.
  void InstallDriver(const std::string& name, const std::string& values) {
    const std::string file = "Talent/" + name + ".rcd";
    Write(file, name + "\n{\n" + values + "}\n");
    ASSERT_TRUE(dataTree.ReadFile((root / file).c_str(), nullptr));
  }
  // The listed vehicle of a name given to InstallVehicle.
  static const VehicleEntry* Listed(const std::string& name) { return FindVehicleByFile((name + ".veh").c_str()); }

  TestSlots slots;
  LinkRegistration<SessionSlots> slotsLink{slots};
  TempFolder home;
  ScopedEnvironment configHome{"XDG_CONFIG_HOME", home.path()};
  PlayerFile playerFile;

 private:
  std::int32_t savedSession_ = 0;
  std::int32_t savedRole_ = 0;
};
