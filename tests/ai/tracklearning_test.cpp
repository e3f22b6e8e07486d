// Track learning: the learned-line file (name, exact layout, reading back
// with its guards), switching learning mode, the start at the green, the lap
// reports against the loosening goal and the learning adjustment itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ai/learning/learnedlinefile.h"
#include "foundation/files/filestream.h"
#include "contentfolder.h"
#include "drivingfield.h"
#include "learningrig.h"
#include "testtrace.h"

namespace {

using TrackLearning = LearningRig;

// Cuts off the first line, so the layout checks can compare the rest as exact text. A text without
// a line break gives an empty string; without that test npos + 1 would wrap to 0 and the whole
// text would come back.
std::string WithoutHeader(const std::string& text) {
  const std::size_t end = text.find('\n');
  return end == std::string::npos ? std::string{} : text.substr(end + 1);
}

TEST_F(TrackLearning, ThreeZeroWaypointsGiveTheExactFile) {
  AIDatabase three;
  // The count is a field of its own beside the vector, so both are set to 3.
  three.waypoints.resize(3);
  three.waypointCount = 3;
  const std::string path = folder / "three.ini";
  ASSERT_TRUE(WriteLearnedLineFile(path, three));
  const std::string text = ReadWholeFile(path);
  // The engine's header line comes first.
  EXPECT_EQ(text.find('\n') + 1, static_cast<std::size_t>(FileStream::kHeaderSize));
  // The exact text pins the order size then records, the index counted from 0, three decimals and
  // the closing blank line.
  EXPECT_EQ(WithoutHeader(text), "size=3\nlat=(0,0.000,0.000)\nlat=(1,0.000,0.000)\nlat=(2,0.000,0.000)\n\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// Reads for a track of 3 waypoints. The return value tells a missing file from a present one; a
// refused file still returns true and shows its refusal by a count of -1 and a null lateral array.
TEST_F(TrackLearning, ReadingKeepsOnlyWholeFilesOfThisTrack) {
  struct Case {
    const char* name;
    const char* text;
    std::int32_t count;
    // The lateral offset expected at index 2, compared for accepted files.
    float at2;
    const char* traced;  // a part of the trace line; "" for none
  };
  // The first row's index 2.9 truncates to 2, so waypoint 2 gets the offset 1.5. The values 1e40
  // and -1e39 lie beyond the largest float, about 3.4e38, and are expected to end in the same "cut
  // short" message as a missing record.
  const Case cases[] = {
      {"values by truncated index", "size=3\nlat=(0,0,0)\nlat=(1,0,0)\nlat=(2.9,1.5,-2.0)\n", 3, 1.5f,
       "read (3 waypoints)"},
      {"an index past the end is ignored", "size=3\nlat=(0,0,0)\nlat=(1,0,0)\nlat=(2,0,0)\nlat=(3,1.5,2.0)\n", 3,
       0.0f, ""},
      {"a lat line before the size is ignored", "lat=(2,1.5,2.0)\nsize=3\nlat=(0,0,0)\nlat=(1,0,0)\nlat=(2,0,0)\n", 3,
       0.0f, ""},
      {"another track's size is refused", "size=60\nlat=(2,1.5,2.0)\n", -1, 0.0f, "size 60 refused"},
      {"a huge size is refused", "size=1073741823\nlat=(2,1.5,2.0)\n", -1, 0.0f, "refused"},
      {"a negative size is refused", "size=-4\nlat=(2,1.5,2.0)\n", -1, 0.0f, "refused"},
      {"a file cut short is refused", "size=3\nlat=(0,0.5,0)\nlat=(1,0.5,0)\n", -1, 0.0f, "cut short"},
      {"a value beyond any float is refused", "size=3\nlat=(0,0,0)\nlat=(1,1e40,0)\nlat=(2,0,0)\n", -1, 0.0f,
       "cut short"},
      {"a speed value beyond any float is refused", "size=3\nlat=(0,0,0)\nlat=(1,0,-1e39)\nlat=(2,0,0)\n", -1, 0.0f,
       "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / "case.ini";
    WriteWholeFile(path, c.text);
    // A new log folder for every case, so a message from an earlier case can't satisfy this one.
    TempFolder logs;
    std::string traced;
    LearnedLine line;
    {
      ScopedTestTrace log(logs.folder());
      // True even for the rows that are refused; count below carries the verdict.
      ASSERT_TRUE(ReadLearnedLineFile(path, 3, line));
      for (const std::string& message : log.Messages()) traced += message + "\n";
    }
    EXPECT_EQ(line.count, c.count);
    if (*c.traced != '\0') {
      EXPECT_NE(traced.find(c.traced), std::string::npos) << traced;
      EXPECT_NE(traced.find("case.ini"), std::string::npos) << "the line names the file: " << traced;
    }
    // A refused file leaves no array, so there is nothing to compare at index 2.
    if (c.count < 0) {
      EXPECT_EQ(line.lateral, nullptr);
      continue;
    }
    // Asserted, since the next check reads through the pointer.
    ASSERT_NE(line.lateral, nullptr);
    EXPECT_EQ(line.lateral[2], c.at2);
  }
  // A missing file returns false and leaves count at -1, so code that looks at count alone treats
  // it like a refused file.
  LearnedLine none;
  EXPECT_FALSE(ReadLearnedLineFile(folder / "missing.ini", 3, none));
  EXPECT_EQ(none.count, -1);
}

// Four switches in a row: a refusal with three cars, off while already off, on with two cars, and
// off again. The last one writes the file.
TEST_F(TrackLearning, SwitchingNeedsTwoCarsAndWritesTheFileWhenItEnds) {
  field.activeCars = 3;
  db().SetLearningMode(true, field);
  EXPECT_FALSE(db().learningMode);
  // Switching off while learning is not on still prints its message, but must not write a file:
  // nothing was learned.
  db().SetLearningMode(false, field);
  EXPECT_FALSE(std::filesystem::exists(SavedFile()));
  field.activeCars = 2;
  db().SetLearningMode(true, field);
  EXPECT_TRUE(db().learningMode);
  db().SetLearningMode(false, field);
  EXPECT_FALSE(db().learningMode);
  // One console line per call, in call order, so the refused request and the idle switch-off are
  // both accounted for.
  EXPECT_EQ(console.lines, (std::vector<std::string>{"Learning mode requires only 1 AI be present and testing",
                                                     "Learning mode Deactivated", "Learning mode Activated",
                                                     "Learning mode Deactivated"}));
  const std::string text = ReadWholeFile(SavedFile());
  // The compared text is 8 characters long including the line break; the rig's track has 60
  // waypoints.
  EXPECT_EQ(WithoutHeader(text).substr(0, 8), "size=60\n");
}

TEST_F(TrackLearning, StartsAtTheGreenReportsEachLapAndIsReadNextSession) {
  field.sessionPhase = 5;
  driver.UpdateStandingCar();
  ASSERT_TRUE(db().learningMode);
  ASSERT_EQ(chat.lines.size(), 1u);
  EXPECT_EQ(chat.lines[0].text, "Track learning started.  Stay out of my way, human.");
  EXPECT_EQ(chat.lines[0].sender, "Ilse Varga");

  // A first lap without error misses the goal of 0, which loosens.
  driver.learnError = 0.0f;
  // The error must be below the goal, not equal to it: 0 against a goal of 0 is a miss. The goal
  // then grows by 0.02, and the next lap's 0.01 is under it.
  driver.ReportLearningLap();
  EXPECT_EQ(chat.lines.back().text, "I can do better. Off by 0.00 meters");
  EXPECT_FLOAT_EQ(driver.learnGoal, 0.02f);
  EXPECT_TRUE(db().learningMode);
  EXPECT_FALSE(std::filesystem::exists(SavedFile()));
  // The next one within it ends learning and writes the file.
  driver.learnError = 0.01f;
  // Success switches learning mode off, and that switch writes the file, as a switch-off by hand
  // does.
  driver.ReportLearningLap();
  EXPECT_EQ(chat.lines.back().text, "Track Learning successful at 0.01 meters");
  EXPECT_FALSE(db().learningMode);
  ASSERT_TRUE(std::filesystem::exists(SavedFile()));

  // Every driver of that vehicle reads it at the next session.
  AIDriver next;
  // The reset comes last, once the car, the field and the race are in place.
  next.SetVehicle(&car, &field);
  next.SetRace(&race);
  next.ResetForSession(false);
  EXPECT_EQ(next.learnedCount, db().waypointCount);
  ASSERT_NE(next.learnedLateral, nullptr);
}

// Learning needs two active cars, slot 1 and the autocalibrate setting together. Each row breaks
// one of the three and keeps the other two, so a row that starts learning points at the condition
// that was not tested.
TEST_F(TrackLearning, NoLearningWithThreeCarsOrOutsideTheLearningSlot) {
  struct Case {
    const char* name;
    std::int32_t cars;
    std::int32_t slot;
    std::int32_t autocalibrate;
  };
  const Case cases[] = {
      {"three cars", 3, 1, 1},
      {"another slot", 2, 2, 1},
      {"setting off", 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field.activeCars = c.cars;
    field.autocalibrate = c.autocalibrate;
    driver.SetSlotId(c.slot);
    // Put back to 4 in every round, so that each case sees the change to phase 5 anew, whatever
    // the round before left here. Otherwise a later case could pass just because no phase change
    // was seen.
    driver.lastPhase = 4;
    field.sessionPhase = 5;
    driver.UpdateStandingCar();
    EXPECT_FALSE(db().learningMode);
    EXPECT_TRUE(chat.lines.empty());
    // The driver must also still be waiting, not sent out on track.
    EXPECT_EQ(driver.state, AIState::WaitInGarage);
  }
}

// A chat request ends learning regardless of the goal, but not at once: the driver answers, and
// the mode goes off at the next lap report.
TEST_F(TrackLearning, FinishEndsLearningAtTheNextReport) {
  db().SetLearningMode(true, field);
  // Far above the starting goal of 0, so without the request this lap would count as a miss.
  driver.learnError = 3.0f;
  driver.ReplyToChat("finish now, Ilse Varga");
  ASSERT_GE(chat.lines.size(), 1u);
  EXPECT_EQ(chat.lines[0].text, "next lap will be my last");
  EXPECT_EQ(chat.lines[0].sender, "");
  EXPECT_EQ(driver.texts[0], "Lag.");
  // Bit 0 is set once the message is handled, before the report that ends learning.
  EXPECT_EQ(driver.chatFlags & 1, 1);
  driver.ReportLearningLap();
  EXPECT_FALSE(db().learningMode);
  EXPECT_EQ(chat.lines.back().text, "Track Learning successful at 3.00 meters");
}

// Each message containing "faster", in upper or lower case, adds 1.0 to learned2 on branch 0. Two
// messages give 2.0 there, while waypoints 10 and 11, moved to branch 1, stay at 0.
TEST_F(TrackLearning, FasterRaisesTheMainPathOnly) {
  db().waypoints[10].branchId = 1;
  db().waypoints[11].branchId = 1;
  db().SetLearningMode(true, field);
  driver.ReplyToChat("faster");
  driver.ReplyToChat("go FASTER please");
  for (const Waypoint& w : db().waypoints) EXPECT_EQ(w.learned2, w.branchId == 0 ? 2.0f : 0.0f) << w.index;
  EXPECT_TRUE(chat.lines.empty());
}

TEST_F(TrackLearning, AnOffsetBeyondSixMetresMovesTheCorrectionBack) {
  struct Case {
    const char* name;
    float offset;
    bool movesBack;
  };
  const Case cases[] = {{"beyond 6 m: the previous waypoint", -6.5f, true}, {"within 2 m: the waypoint", 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared in every round, because the first case leaves a correction on the previous waypoint
    // that the second would read as its own.
    for (Waypoint& w : db().waypoints) w.learned1 = w.learned2 = 0.0f;
    Waypoint& w = db().waypoints[30];
    w.learned1 = c.offset;
    driver.learnSettled = 1;
    driver.learnSteerSign = 0;
    driver.learnErrorCount = 0;
    // The positive 7.0 calls for a negative correction. With an offset of -6.5, already beyond 6
    // m, it lands on the previous waypoint, which must fall from 0 to below -0.5; with an offset
    // of 0 it lands on the waypoint itself.
    driver.LearnAtWaypoint(&w, 7.0f, false);
    EXPECT_EQ(w.prev->learned1 < -0.5f, c.movesBack);
    if (!c.movesBack) {
      EXPECT_LT(w.learned1, -0.5f);
    }
  }
}

// All three values start at 40, above the limit, and a single call must bring them to 15 or less.
// The limit thus covers stored values and both neighbours, not just what the call adds.
TEST_F(TrackLearning, Learned2NeverExceedsFifteen) {
  Waypoint& w = db().waypoints[20];
  w.prev->learned2 = w.learned2 = w.next->learned2 = 40.0f;
  driver.learnSettled = 1;
  driver.LearnAtWaypoint(&w, 0.1f, true);
  EXPECT_LE(w.prev->learned2, 15.0f);
  EXPECT_LE(w.learned2, 15.0f);
  EXPECT_LE(w.next->learned2, 15.0f);
}

// A line learned on a dry track adds its speed values only by the track's
// dry share: in the wet they would ask for dry-track corner speeds. The
// offsets keep their full size; while learning the waypoints' own values
// count as they are.
TEST_F(TrackLearning, ALearnedLinesSpeedValuesCountByTheDryShare) {
  // The size has to match the 60 waypoints of the track, or the reader refuses the file.
  std::string text = "size=60\n";
  for (int i = 0; i < 60; ++i) text += "lat=(" + std::to_string(i) + ",1.5,4.0)\n";
  WriteWholeFile(folder / "dry.ini", text);
  driver.ReadLearnedLine(folder / "dry.ini");
  ASSERT_EQ(driver.learnedCount, 60);
  Waypoint& w = db().waypoints[20];
  // The waypoint's own values differ from the file's 1.5 and 4.0, so the results show which source
  // was used.
  w.learned1 = -0.5f;
  w.learned2 = 2.0f;
  struct Case {
    const char* name;
    float dryShare;
    bool learning;
    float lateral;
    float speed;
  };
  // Half wet gives 4.0 * 0.5 = 2.0, which equals the waypoint's own speed value; the offset of 1.5
  // shows that the file was used. The last row has a dry share of 0 and still expects the full
  // 2.0.
  const Case cases[] = {
      {"dry track", 1.0f, false, 1.5f, 4.0f},
      {"half wet", 0.5f, false, 1.5f, 2.0f},
      {"fully wet", 0.0f, false, 1.5f, 0.0f},
      {"learning in the wet", 0.0f, true, -0.5f, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db().lineBlend = c.dryShare;
    db().learningMode = c.learning;
    const AIDriver::LearnedValues values = driver.LearnedAt(w);
    EXPECT_FLOAT_EQ(values.lateral, c.lateral);
    EXPECT_FLOAT_EQ(values.speed, c.speed);
  }
}

}  // namespace

namespace {

// Learning on the generated Kestrel Ridge: the player's car stands, one
// point-mass AI car in slot 1 laps on a test day until a lap beats the goal.
TEST(TrackLearningOnKestrelRidge, LapsUntilTheGoalAndTheNextSessionDrivesTheFile) {
  TestAIWorld world;
  // Declared after the object it registers, here and for the console and chat, so it is destroyed
  // first and no registration outlives its object.
  LinkRegistration<AIWorld> worldLink{world};
  TempFolder folder;
  KeptConsole console;
  LinkRegistration<OnScreenService> consoleLink{console};
  KeptChat chat;
  LinkRegistration<NetCommService> chatLink{chat};
  AIDatabase db;
  db.InitFrom(ContentFolder() + "GameData/Locations/KestrelRidge/KestrelRidge.aiw", 100);
  db.Restart();
  // Asserted before the cars are placed at waypoints 0 and 5.
  ASSERT_GT(db.waypointCount, 100);

  DrivingField run(db);
  run.AddCar(*db.GetWaypoint(0), -4.0f, 0.0f);
  run.cars[0]->controlKind = 0;
  run.AddCar(*db.GetWaypoint(5), 0.0f, 10.0f);
  DriverField& field = run.field;
  field.sessionType = 0;
  field.sessionPhase = 5;
  field.autocalibrate = 1;
  field.sceneName = "GameData\\Locations\\KestrelRidge\\KestrelRidge";
  // The learned file goes to the temporary folder, not into the content tree.
  field.learnedLineFolder = folder.folder();
  NamedRace race;
  AIDriver& d = *run.drivers[1];
  d.SetRace(&race);

  // The start is noticed by a waiting driver at the change from phase 4 to 5. The state goes to
  // Racing afterwards, so that the car laps.
  d.SetState(AIState::WaitInGarage);
  d.lastPhase = 4;
  d.UpdateStandingCar();
  ASSERT_TRUE(db.learningMode);
  ASSERT_FALSE(chat.lines.empty());
  EXPECT_EQ(chat.lines[0].text, "Track learning started.  Stay out of my way, human.");
  d.SetState(AIState::Racing);

  // Sets the car's speed for each step: at most 25, and at most 70 percent of the lowest corner
  // speed among the next 20 waypoints. Looking ahead slows the car before a corner rather than in
  // it. Car 0 is left alone and stands.
  const auto hold = [&](std::size_t i, KinematicCar& car) {
    if (i == 0) return;
    float limit = 25.0f;
    const Waypoint* w = d.lookAhead[0];
    for (int k = 0; k < 20 && w != nullptr; ++k, w = w->next)
      limit = std::min(limit, 0.7f * car.AICornerSpeed(w->lineRadius, 1.0f));
    car.speed = limit;
  };
  float lastDistance = d.lapDistance;
  int laps = 0;
  // The lap and step limits end the loop if learning doesn't succeed; the assertion after it then
  // reports the laps driven.
  for (int step = 0; db.learningMode && laps < 12 && step < 400000; ++step) {
    run.Step(hold);
    // A drop of more than half a lap marks the start line. On a lap of 3000, going from 2990 to 5
    // gives 1505 < 2990, a new lap; slipping back from 500 to 498 gives 1998 < 500, which is
    // false.
    if (d.lapDistance + 0.5f * db.lap_length < lastDistance) {
      ++laps;
      d.HandleEvent(1);
    }
    lastDistance = d.lapDistance;
    // The driver's own clock is set by hand here, before it is compared with runEndAt.
    d.now = field.now;
    if (d.now > d.runEndAt) d.TickChecks();
  }
  ASSERT_FALSE(db.learningMode) << laps << " laps";
  // The first lap always misses its goal of 0.
  EXPECT_GE(laps, 2);
  // One start message plus one report per lap: two laps give three lines.
  EXPECT_EQ(chat.lines.size(), static_cast<std::size_t>(laps) + 1u);

  ASSERT_GE(chat.lines.size(), 3u);
  // Covers the lines between the start message and the success message. rfind with position 0
  // matches at the very beginning of the text or not at all.
  for (std::size_t n = 1; n + 1 < chat.lines.size(); ++n)
    EXPECT_EQ(chat.lines[n].text.rfind("I can do better. Off by ", 0), 0u) << chat.lines[n].text;
  EXPECT_EQ(chat.lines.back().text.rfind("Track Learning successful at ", 0), 0u) << chat.lines.back().text;
  EXPECT_EQ(chat.lines.back().sender, "Ilse Varga");

  const std::string saved = folder / "GameData/Vehicles/Kestrel/KestrelRidge.ini";
  const std::string text = ReadWholeFile(saved);
  EXPECT_EQ(WithoutHeader(text).rfind("size=" + std::to_string(db.waypointCount) + "\n", 0), 0u);

  AIDriver next;
  next.SetVehicle(run.cars[1].get(), &field);
  next.SetRace(&race);
  next.ResetForSession(false);
  EXPECT_EQ(next.learnedCount, db.waypointCount);
}

}  // namespace
