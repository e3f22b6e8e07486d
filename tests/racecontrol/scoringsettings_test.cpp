/*
 * Checks where scoring settings come from and how their text is turned into values, which scoring
 * records a slot accepts, and two calculations, wear scale and track segment count. The settings
 * tests load the sample mod into the global data tree and scene list, choose a race by its key and
 * only then look settings up. Because the tree and the list are global, they are emptied before
 * and after each test. The message tests use real slots, and a slot's lap capacity tells whether a
 * record was applied.
 */
#include "racecontrol/scoring/scoringsettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/config.h"
#include "app/game.h"
#include "contentfolder.h"
#include "foundation/base/link.h"
#include "foundation/datatree/datatree.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/content/scenelist.h"
#include "profile/content/treelookups.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/scoring/scoringmessage.h"
#include "racecontrol/scoring/scoringsetting.h"
#include "racecontrol/scoring/tracksegments.h"
#include "racecontrol/scoring/wearscale.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

// The sample mod and its tracks in the data tree, as the content loading
// reads them; the current race is chosen by the test.
class SampleModScoringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything can fail, since TearDown also runs after a failed assertion here and
    // puts this value back.
    savedTracks_ = config.TracksDir;
    Reset();
    config.TracksDir = ContentFolder() + "GameData/Locations/";
    ASSERT_TRUE(dataTree.ReadFile((ContentFolder() + "SKM/MeridianGT.skm").c_str(), nullptr));
    ASSERT_EQ(sceneList.Scan(), 2);
  }
  void TearDown() override {
    Reset();
    config.TracksDir = savedTracks_;
  }
  static void Reset() {
    sceneList = SceneList();
    dataTree.DeleteChildren();
  }
  // Sets a key of the given block (null value: removes it).
  static void SetKey(const char* parent, const char* key, const char* value) {
    DataNode* node = dataTree.FindChild(parent);
    if (node == nullptr) node = dataTree.AddChild(parent, nullptr, nullptr, nullptr);
    // The old node goes first, so that setting a key twice replaces its value and does not leave
    // two nodes of the same name.
    DataNode::Unlink(node->FindChild(key));
    if (value != nullptr) dataTree.AddChild(key, value, nullptr, node);
  }

 private:
  std::string savedTracks_;
};

TEST_F(SampleModScoringTest, SeasonRaceOverridesTheModDefaults) {
  sceneList.SelectByRaceKey("KestrelRidge");
  // The default passed in differs from the expected value, so the 4 can only have come from the
  // content. The second race is looked up with default 0 for the same reason.
  EXPECT_EQ(ScoringInt("MinimumYellowLaps", 2), 4);
  EXPECT_EQ(ScoringInt("minimumyellowlaps", 2), 4);  // case ignored
  sceneList.SelectByRaceKey("PortHalloran");
  EXPECT_EQ(ScoringInt("MinimumYellowLaps", 0), 2);
  ScoringSettings settings;
  settings.Read("Race", true, true);
  EXPECT_EQ(settings.minimumYellowLaps, 2);
  EXPECT_TRUE(settings.closePits);
  EXPECT_EQ(settings.pitsClosedLaps, 0);
  EXPECT_FLOAT_EQ(settings.formationSpeed, 25.0f);
  // A key no source names: its default.
  EXPECT_EQ(settings.luckyDogLapsLeft, 10);
  EXPECT_EQ(GetScoringSetting("LuckyDogLapsLeft"), nullptr);
}

TEST_F(SampleModScoringTest, SourcesAreSearchedMostSpecificFirst) {
  PlayerFileItems items;
  // The season's name is set and the items are linked before the first lookup; the last step adds
  // its key under the node that FindCurrentSeason returns.
  ASSERT_TRUE(items.season.Set("Meridian GT 2026"));
  LinkRegistration<PlayerFileItems> itemsLink{items};
  sceneList.SelectByRaceKey("PortHalloran");
  // Top of the mod tree, then "DefaultScoring", then the season.
  dataTree.AddChild("ZKey", "1", nullptr, nullptr);
  EXPECT_EQ(ScoringInt("ZKey", 0), 1);
  SetKey("DefaultScoring", "ZKey", "2");
  EXPECT_EQ(ScoringInt("ZKey", 0), 2);
  dataTree.AddChild("ZKey", "3", nullptr, FindCurrentSeason());
  EXPECT_EQ(ScoringInt("ZKey", 0), 3);
}

TEST_F(SampleModScoringTest, KeysReadAsNumbersWordsAndTimes) {
  struct Case {
    const char* key;
    const char* value;
  };
  // Numbers out of range are mostly pulled to the nearest limit: 7 gives 2, -3 gives 0 and 4 gives
  // 3. FormationAndStart is different, as 3 gives 0. "nan" counts as 0, and "12abc" is read as far
  // as its digits go.
  const Case keys[] = {{"FreezeOrder", "yes"}, {"ParcFerme", "7"},     {"BlueFlags", "-3"},
                       {"PitsClosedLaps", "4"}, {"GarageDepth", "nan"}, {"FormationAndStart", "3"},
                       {"RaceTime", "90"},      {"RaceTimeScaled", "60.5"}, {"Race2Day", "Saturday-and-Sunday"},
                       {"Race2Start", "14:30"}, {"Race2Laps", "25"},    {"PrivateQualifying", "TRUE"},
                       {"SafetyCarOvalMult", "1.5"}, {"Race2Duration", "12abc"}};
  for (const Case& k : keys) SetKey("DefaultScoring", k.key, k.value);
  sceneList.SelectByRaceKey("PortHalloran");
  ScoringSettings settings;
  // The session name is the prefix of its keys, so "Race2" reads Race2Day, Race2Start, Race2Laps
  // and Race2Duration.
  settings.Read("Race2", true, false);
  EXPECT_FALSE(settings.freezeOrder);  // not a number: 0
  EXPECT_EQ(settings.parcFerme, 2);
  EXPECT_EQ(settings.blueFlags, 0);
  EXPECT_EQ(settings.pitsClosedLaps, 3);
  EXPECT_EQ(settings.garageDepth, 0.0f);
  EXPECT_EQ(settings.formationAndStart, 0);
  EXPECT_EQ(settings.modRaceMinutes, 60.5f);  // the scaled time wins
  // The day is cut to 11 characters.
  EXPECT_EQ(settings.raceDay, "Saturday-an");
  // The time of day is kept in seconds: 14:30 is 14.5 hours, or 52200.
  EXPECT_EQ(settings.startTimeOfDay, 14.5f * 3600.0f);
  EXPECT_EQ(settings.modRaceLaps, 25);
  EXPECT_TRUE(settings.privateQualifying);
  EXPECT_EQ(settings.safetyCarMult, 1.5f);
  EXPECT_EQ(settings.sessionMinutes, 12.0f);
}

TEST_F(SampleModScoringTest, FreeSettingsOutsideAByteGiveTheDefault) {
  struct Case {
    const char* value;  // null: no key
    std::int32_t expected;
  };
  // 0 and 255 are the limits and are kept. Values outside them give the default of 11 and are not
  // clamped, including one too large for 32 bits.
  const Case cases[] = {{nullptr, 11}, {"300", 11}, {"-1", 11}, {"0", 0}, {"255", 255}, {"99999999999", 11}};
  for (const Case& c : cases) {
    SetKey("DefaultScoring", "FreeSettings", c.value);
    EXPECT_EQ(GetFreeSettings(), c.expected) << (c.value != nullptr ? c.value : "absent");
  }
}

// Race control's records in the real slots, on a client machine.
class ScoringMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRole_ = game.networkRole;
    game.networkRole = 2;
    // The bound is inclusive, so the safety car's slot gets its id as well.
    for (std::int32_t i = 0; i <= DynManService::kSafetyCarSlot; ++i) dynMan.GetSlot(i)->SetId(i);
  }
  void TearDown() override { game.networkRole = savedRole_; }

  static VehicleMessage Scoring(int slotByte) {
    VehicleMessage message;
    message.header = VehicleMessage::MakeHeader(kScoringSettingsClass, VehicleMessage::kOrdinary,
                                                kScoringSettingsType, 8, VehicleMessage::kNoSlot, 10);
    message.WriteU8(2, static_cast<std::uint8_t>(slotByte));
    return message;
  }

  VehicleRulesFactory factory;
  // Linked before dynMan is constructed and released after it is destroyed, so the factory is
  // available for as long as the slots exist.
  LinkRegistration<SlotRulesFactory> factoryLink{factory};
  DynMan dynMan;

 private:
  std::int32_t savedRole_ = 0;
};

TEST_F(ScoringMessageTest, OnlyTheHostsRecordsForRaceSlotsAreApplied) {
  const RulesMessageSender host{false, true, false};
  const RulesMessageSender owner{false, false, true};
  // A slot without a vehicle has its record set up for the session first.
  ASSERT_EQ(factory.Find(7)->LapCapacity(), 0);
  EXPECT_TRUE(ApplyScoringMessage(Scoring(7), host, factory));
  EXPECT_GT(factory.Find(7)->LapCapacity(), 0);

  EXPECT_FALSE(ApplyScoringMessage(Scoring(8), owner, factory));
  EXPECT_FALSE(ApplyScoringMessage(Scoring(104), host, factory));
  VehicleMessage tooShort = Scoring(9);
  // Two bytes end just before the slot byte at offset 2.
  tooShort.SetLength(2);
  EXPECT_FALSE(ApplyScoringMessage(tooShort, host, factory));
  // The machine that runs the rules made the record itself.
  game.networkRole = 3;
  EXPECT_FALSE(ApplyScoringMessage(Scoring(9), host, factory));
  // A refused message must leave no trace, so the slots it named still have no laps.
  for (const std::int32_t slot : {8, 9}) EXPECT_EQ(factory.Find(slot)->LapCapacity(), 0) << slot;
}

TEST(WearScaleTest, TermsWithoutAPositiveDivisorStayUnset) {
  struct Case {
    const char* what;
    std::int32_t modLaps;
    float modMinutes;
    std::int32_t raceLaps;
    float raceTime;
    float expected;
  };
  // The lap term is (mod laps + 1) / (race laps + 1), here 60 / 10 = 6. The time term is (mod
  // seconds + 150) / (race seconds + 150), here 7350 / 3600. With both present the result is their
  // mean, (6 + 1) / 2 = 3.5, and with neither it is 1. A mod race time of 0 or less also gives 1,
  // even where the lap term alone would be 6.
  const Case cases[] = {
      {"neither term", -1, 120.0f, 0, 0.0f, 1.0f},
      {"lap term: mod distance in 10 laps", 59, 120.0f, 9, 0.0f, 6.0f},
      {"time term: a one-hour race", -1, 120.0f, 0, 3450.0f, 7350.0f / 3600.0f},
      {"both terms, the mean", 59, 120.0f, 9, 7200.0f, 3.5f},
      {"mod race time of 0", 59, 0.0f, 9, 7200.0f, 1.0f},
      {"negative mod race time", 59, -5.0f, 9, 0.0f, 1.0f},
      {"race laps + 1 of 0", 59, 120.0f, -1, 7200.0f, 1.0f},
      {"race laps + 1 below 0", 59, 120.0f, -7, 0.0f, 1.0f},
      {"race time limit + 150 of 0", -1, 120.0f, 0, -150.0f, 1.0f},
  };
  for (const Case& c : cases) {
    const float scale = WearScale(c.modLaps, c.modMinutes, c.raceLaps, c.raceTime);
    EXPECT_TRUE(std::isfinite(scale)) << c.what;
    EXPECT_FLOAT_EQ(scale, c.expected) << c.what;
  }
}

TEST(TrackSegmentsTest, CountFromTheLapLength) {
  struct Case {
    float length;
    std::int32_t count;
  };
  // One segment per started 200 m: 4260 / 200 is 21.3, which gives 22, and exactly 200 already
  // gives 2. Negative, NaN and infinite lengths give 1, while huge finite ones stop at
  // kMaxTrackSegments.
  const Case cases[] = {{4260.0f, 22}, {199.0f, 1}, {200.0f, 2}, {0.0f, 1},     {-50.0f, 1},
                        {NAN, 1},      {INFINITY, 1}, {1.0e7f, kMaxTrackSegments}, {3.0e38f, kMaxTrackSegments}};
  for (const Case& c : cases) EXPECT_EQ(TrackSegmentCount(c.length), c.count) << c.length;
}

}  // namespace
