/*
 * Prepares a driver that already follows its path, so that a test can begin at the learning
 * itself. SetUp restarts the path database, ties it to the field, gives the driver its car, race
 * and slot, and tracks the path last, since that step needs all the others. Messages arrive
 * through links registered as long as the fixture lives and are kept in order of arrival.
 */
#pragma once
// One computer driver on a looped straight path (decisionrig.h) with a
// named driver and vehicle, a console and a network session that keep what
// they are given, and a user-data folder for the learned line.
#include <string>
#include <vector>

#include "ai/aidatabase.h"
#include "app/services/net.h"
#include "app/services/ui.h"
#include "decisionrig.h"
#include "foundation/base/link.h"
#include "tempfolder.h"

class NamedRace final : public DriverRace {
 public:
  const char* DriverName() const override { return "Ilse Varga"; }
  const char* DriverAbbreviation() const override { return "I Varga"; }
  const char* VehicleFile() const override { return "GameData\\Vehicles\\Kestrel\\Kestrel.veh"; }
};

class KeptConsole final : public OnScreenService {
 public:
  void AddMessage(const char* text, std::int32_t, std::uint32_t) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

class KeptChat final : public NetCommService {
 public:
  struct Line {
    std::string text;
    std::string sender;
  };
  int GetState() override { return state; }
  void SendChat(const char* text, std::int32_t, const char* sender) override {
    // A std::string must not be built from a null pointer, so a missing sender is kept as empty
    // text.
    lines.push_back({text, sender != nullptr ? sender : ""});
  }
  int state = 0;
  std::vector<Line> lines;
};

class LearningRig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(file.read);
    file.db.Restart();
    field.database = &file.db;
    field.rand.Seed(7);
    field.sessionType = 0;
    field.autocalibrate = 1;
    field.sceneName = "GameData\\Locations\\KestrelRidge\\KestrelRidge";
    field.learnedLineFolder = folder.folder();
    driver.SetVehicle(&car, &field);
    driver.SetRace(&race);
    driver.SetSlotId(1);
    field.activeIds[0] = 0;
    field.activeIds[1] = 1;
    field.activeCars = 2;
    driver.TrackPath();
    ASSERT_NE(driver.Current(), nullptr);
  }

  AIDatabase& db() { return file.db; }
  // The path joins two names set elsewhere in the rig: the folder of VehicleFile() and the last
  // part of field.sceneName, with .ini added. Change either and this must follow.
  std::string SavedFile() const { return folder / "GameData/Vehicles/Kestrel/KestrelRidge.ini"; }

  TempFolder folder;
  KeptConsole console;
  LinkRegistration<OnScreenService> consoleLink{console};
  KeptChat chat;
  LinkRegistration<NetCommService> chatLink{chat};
  DatabaseFromText file{FileOf(StraightPath(60, 10.0f, true, 8.0f))};
  DriverField field;
  StillCar car;
  NamedRace race;
  // Declared last and so destroyed first, while the car, race, field and database it was given
  // still exist.
  AIDriver driver;
};
