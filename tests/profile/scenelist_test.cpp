/*
 * Builds small track folders on disk, scans them into the shared sceneList and checks what lands
 * in the list, in the SeasonRaces branch of the data tree and in the trace. Scan has to run first:
 * it fills entries, picks the current scene and drops an earlier filter result, after which
 * ApplyFilter fills filtered with indices into entries. The lookups of season races and named
 * nodes work from the current scene, the season in the profile and the data tree, so the tests
 * steer them by changing those three.
 */
#include "profile/content/scenelist.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "contentfixture.h"
#include "foundation/base/link.h"
#include "foundation/files/filechecksum.h"
#include "profile/content/seasonraces.h"
#include "profile/content/treelookups.h"

namespace {

class SceneListTest : public ContentFixture {
 protected:
  // A track: its scene file and, unless databaseText is null, its track database.
  void WriteTrack(const std::string& belowTracks, const char* databaseText) const {
    Write(Tracks(belowTracks + ".scn"), "MASFile=cmaps.mas\n");
    if (databaseText != nullptr) Write(Tracks(belowTracks + ".gdb"), databaseText);
  }
  // Wraps the lines in the braces of one race node. The lines must bring their own newlines, or
  // the closing brace would land on the last property; empty lines give a race without properties.
  static std::string Database(const std::string& race, const std::string& lines) {
    return race + "\n{\n" + lines + "}\n";
  }
  // The three tracks of the fixture.
  void WriteThreeTracks() const {
    // The one track here with a TrackName, which the string lookups below rely on.
    WriteTrack("KestrelRidge/KestrelRidge",
               Database("KestrelRidge",
                        "  Filter Properties = GTM Road\n  VenueName = Kestrel Ridge\n"
                        "  EventName = Kestrel Ridge 300\n  TrackName = Kestrel Ridge Raceway\n")
                   .c_str());
    WriteTrack("PortHalloran/PortHalloran", Database("PortHalloran",
                                                     "  Filter Properties = GTM Street\n  VenueName = Port Halloran\n"
                                                     "  EventName = Harbour Night Race\n")
                                                .c_str());
    // Differs from the other two on purpose: the file name is not the folder name, the venue
    // starts in lower case to test the sort order, and there is no "Filter Properties" line.
    WriteTrack("Marsh/MarshOval",
               Database("MarshOval", "  VenueName = marsh Valley\n  EventName = Marsh Oval 200\n").c_str());
  }
  std::vector<std::string> RaceKeys() const {
    std::vector<std::string> keys;
    for (const SceneEntry& scene : sceneList.entries) keys.push_back(scene.raceKey);
    return keys;
  }
  // Reads the races in tree order, which need not be the order of sceneList.entries. A tree
  // without the SeasonRaces node gives an empty list.
  static std::vector<std::string> SeasonRaceNames() {
    std::vector<std::string> names;
    if (const DataNode* races = dataTree.FindChild("SeasonRaces")) {
      for (const DataNode* race = races->firstChild; race != nullptr; race = race->nextSibling)
        names.push_back(race->Name());
    }
    return names;
  }
};

TEST_F(SceneListTest, ThreeTrackFixtureListsTheTracksInVenueOrderWithTheTraceLines) {
  WriteThreeTracks();
  // Skipped: a second MarshOval, a 24-character name, a track the mod's filter
  // leaves out; listed with a warning: a track without its database.
  WriteTrack("Zed/MarshOval", Database("MarshOval", "  VenueName = Elsewhere\n").c_str());
  // The limit counts the extension: 20 characters plus ".scn" make 24, reported as one too many,
  // so 23 still fit.
  WriteTrack("Long/TwentyCharacterName1", Database("TwentyCharacterName1", "").c_str());
  // Dropped by the filter without a trace line, unlike the other two skipped tracks.
  WriteTrack("Proto/ProtoRing", Database("ProtoRing", "  Filter Properties = LMP\n").c_str());
  // Without a database there is no venue to sort by and no race node, yet the scene itself is
  // still listed.
  WriteTrack("Bare/BareTrack", nullptr);
  dataTree.AddChild("Track Filter", "GTM", "mod.skm", nullptr);

  // Seven scene files less three skipped. MarshOval and BareTrack have no filter properties but
  // stay in the list: the scan drops a track whose properties fail the filter, not one that has
  // none.
  EXPECT_EQ(sceneList.Scan(), 4);
  // By venue and event name, byte by byte: no venue first, lower case after upper case.
  EXPECT_EQ(RaceKeys(), (std::vector<std::string>{"BareTrack", "KestrelRidge", "PortHalloran", "MarshOval"}));
  // The stored path uses a backslash below the tracks folder and carries no extension.
  EXPECT_EQ(sceneList.entries[1].scenePath, config.TracksDir + "KestrelRidge\\KestrelRidge");
  // BareTrack is absent because it has no database, and the skipped tracks leave no node behind.
  // MarshOval comes before PortHalloran here, the reverse of the venue order above.
  EXPECT_EQ(SeasonRaceNames(), (std::vector<std::string>{"KestrelRidge", "MarshOval", "PortHalloran"}));
  EXPECT_EQ(sceneList.entries[0].databaseChecksum, -1);
  std::int32_t sum = 0;
  // Recomputes the sum with the list's own range and weight, so the test holds no fixed number and
  // follows a change of those constants.
  ASSERT_TRUE(FileChecksum((root / Tracks("KestrelRidge/KestrelRidge.gdb")).c_str(), SceneList::kDatabaseChecksumRange,
                           SceneList::kDatabaseChecksumWeight, sum));
  EXPECT_EQ(sceneList.entries[1].databaseChecksum, sum);

  // The messages follow the folder names: Bare, Long, Zed. Marsh comes before Zed, which is why
  // the MarshOval in Zed is the duplicate that gets skipped.
  const std::vector<std::string> expected = {
      "WARNING: Unable to find track-specific gdb file for: " + config.TracksDir + "Bare\\BareTrack.scn",
      "ATTENTION: Skipping scene because the filename TwentyCharacterName1.scn exceeds the maximum length by 1 "
      "character(s)",
      "ATTENTION: Skipping scene because the filename MarshOval.scn matches an existing scene",
  };
  EXPECT_EQ(TraceMessages(), expected);
  // Without a scene order or a profile choice the last scene stays current.
  EXPECT_EQ(sceneList.current, 3);
  // The event name belongs to the current scene, so this also shows that the MarshOval kept is the
  // one from the Marsh folder.
  std::string event;
  EXPECT_EQ(GetSeasonRaceEventName(event, 80), 0);
  EXPECT_EQ(event, "Marsh Oval 200");
}

TEST_F(SceneListTest, ScanWithoutSceneFilesSaysWhy) {
  // Gives the tracks folder something to walk through that is not a scene file.
  Write(Tracks("Empty/readme.txt"), "");
  EXPECT_EQ(sceneList.Scan(), 0);
  EXPECT_EQ(TraceMessages(), (std::vector<std::string>{
                                 "Could not find any scene files.  Possible problems:",
                                 "  1) Incorrect season or tracks directory specified in config.ini",
                                 "  2) We do not have read permission for those directories",
                                 "  3) There are no scene files!",
                                 "Number of SCN files found was 0, but those passing SKM filter were 0",
                             }));
  // One scene file now exists but fails the filter, so the two counts in the message differ.
  WriteTrack("Proto/ProtoRing", Database("ProtoRing", "  Filter Properties = LMP\n").c_str());
  dataTree.AddChild("Track Filter", "GTM", "mod.skm", nullptr);
  EXPECT_EQ(sceneList.Scan(), 0);
  EXPECT_TRUE(Traced("Number of SCN files found was 1, but those passing SKM filter were 0"));
}

TEST_F(SceneListTest, RescanReplacesTheSeasonRacesAndForgetsTheOldFilter) {
  WriteThreeTracks();
  ASSERT_EQ(sceneList.Scan(), 3);
  ASSERT_EQ(sceneList.ApplyFilter("GTM"), 2);
  // Only the scene file goes and the database stays. The race must vanish all the same, because a
  // scan starts from the scene files.
  std::filesystem::remove(root / Tracks("PortHalloran/PortHalloran.scn"));
  EXPECT_EQ(sceneList.Scan(), 2);
  EXPECT_EQ(SeasonRaceNames(), (std::vector<std::string>{"KestrelRidge", "MarshOval"}));
  // The filtered entries hold indices into entries, which would be stale after a rescan.
  // ApplyFilter has to run again before they can be used.
  EXPECT_TRUE(sceneList.filtered.empty());
  EXPECT_EQ(sceneList.FilteredEntry(1), nullptr);
}

TEST_F(SceneListTest, CurrentSceneComesFromTheSceneOrderThenTheProfile) {
  WriteThreeTracks();
  DataNode* order = dataTree.AddChild("SceneOrder", nullptr, "mod.skm", nullptr);
  // PortHalloran is neither first nor last in the list, so it can become current only through the
  // scene order. The odd spelling shows that case is ignored.
  dataTree.AddChild("portHALLORAN", nullptr, nullptr, order);
  dataTree.AddChild("KestrelRidge", nullptr, nullptr, order);
  ASSERT_EQ(sceneList.Scan(), 3);
  EXPECT_EQ(sceneList.Current()->raceKey, "PortHalloran");

  // The scene named in the profile beats the scene order, which still starts with PortHalloran.
  Linked<PlayerFileItems>().sceneDescription.Set("kestrelridge");
  ASSERT_EQ(sceneList.Scan(), 3);
  EXPECT_EQ(sceneList.Current()->raceKey, "KestrelRidge");
  // A null key means the current scene; both calls must return the very same node.
  EXPECT_EQ(FindSeasonRace(nullptr), FindSeasonRace("KESTRELRIDGE"));
  EXPECT_STREQ(FindSeasonRace(nullptr)->GetValue("TrackName"), "Kestrel Ridge Raceway");

  PlayerFileItems other;
  // Given an items object, the paths go there; with null, further down, they go into the linked
  // player items.
  sceneList.SetCurrentRacePaths(&other);
  EXPECT_EQ(other.sceneFile.value.Text(), config.TracksDir + "KestrelRidge\\KestrelRidge.SCN");
  // The description takes the spelling of the race key, not the "kestrelridge" set in the profile
  // above.
  EXPECT_STREQ(other.sceneDescription.value.Text(), "KestrelRidge");
  EXPECT_EQ(other.aiDatabaseFile.value.Text(), config.TracksDir + "KestrelRidge\\KestrelRidge.AIW");
  sceneList.SelectByRaceKey("PortHalloran");
  sceneList.SetCurrentRacePaths(nullptr);
  EXPECT_STREQ(Linked<PlayerFileItems>().sceneDescription.value.Text(), "PortHalloran");
}

TEST_F(SceneListTest, LookUpsByFileRaceKeyAndEventName) {
  WriteThreeTracks();
  ASSERT_EQ(sceneList.Scan(), 3);
  // Folder, extension and case do not matter to the match. Index 1 is PortHalloran's place in the
  // venue order.
  EXPECT_EQ(sceneList.IndexOfScene("Somewhere\\portHalloran.SCN"), 1);
  EXPECT_EQ(sceneList.IndexOfScene("Unknown.scn"), -1);
  EXPECT_EQ(sceneList.EntryForScene("Unknown.scn"), nullptr);
  sceneList.SelectByFile("marshoval");
  EXPECT_EQ(sceneList.Current()->raceKey, "MarshOval");
  // An unknown file or race key leaves the current scene as it was.
  sceneList.SelectByFile("Unknown.scn");
  EXPECT_EQ(sceneList.Current()->raceKey, "MarshOval");
  sceneList.SelectByRaceKey("unknown");
  EXPECT_EQ(sceneList.Current()->raceKey, "MarshOval");

  ASSERT_NE(sceneList.EntryForEventName("harbour night RACE"), nullptr);
  EXPECT_EQ(sceneList.EntryForEventName("harbour night RACE")->raceKey, "PortHalloran");
  EXPECT_EQ(sceneList.EntryForEventName("Nowhere 500"), nullptr);
  sceneList.SelectByEventName("Kestrel Ridge 300");
  EXPECT_EQ(sceneList.Current()->raceKey, "KestrelRidge");

  std::string text = "untouched";
  // The size includes the terminator: 8 leaves room for the seven letters of "Kestrel". The null
  // race key reads the current scene, KestrelRidge.
  EXPECT_EQ(GetSeasonRaceString(text, 8, "TrackName", nullptr), 0);
  EXPECT_EQ(text, "Kestrel");
  // A missing property and an unknown race both return 1 and leave the text alone, as the check
  // after them shows.
  EXPECT_EQ(GetSeasonRaceString(text, 80, "Attrition", nullptr), 1);
  EXPECT_EQ(GetSeasonRaceString(text, 80, "TrackName", "Unknown"), 1);
  EXPECT_EQ(text, "Kestrel");
  // Index 7 is past the three entries, so there is no current race to find.
  sceneList.SetCurrent(7);
  EXPECT_EQ(FindSeasonRace(nullptr), nullptr);
}

TEST_F(SceneListTest, FilterKeepsTracksWhosePropertiesPassAndNotesTheirSceneOrder) {
  WriteThreeTracks();
  ASSERT_EQ(sceneList.Scan(), 3);
  // MarshOval has no "Filter Properties": it never passes.
  EXPECT_EQ(sceneList.ApplyFilter("*"), 2);
  EXPECT_EQ(sceneList.filterText, "*");
  EXPECT_EQ(sceneList.filtered[0].sceneIndex, 0);
  EXPECT_EQ(sceneList.filtered[0].filterProperties, "GTM Road");
  EXPECT_EQ(sceneList.filtered[0].sceneOrder, 0);  // no scene order at all
  // The filter matches a single word of the properties, here in "GTM Street".
  EXPECT_EQ(sceneList.ApplyFilter("Street"), 1);
  EXPECT_EQ(sceneList.FilteredEntry(0)->raceKey, "PortHalloran");
  EXPECT_EQ(sceneList.FilteredEntry(3), nullptr);

  // Added after the scan and still noticed, because ApplyFilter looks up the scene order each time
  // it runs.
  DataNode* order = dataTree.AddChild("SceneOrder", nullptr, "mod.skm", nullptr);
  dataTree.AddChild("PortHalloran", nullptr, nullptr, order);
  dataTree.AddChild("MarshOval", nullptr, nullptr, order);
  EXPECT_EQ(sceneList.ApplyFilter("GTM"), 2);
  // KestrelRidge passes the filter but is not in the order, so it is kept and marked. MarshOval is
  // in the order but fails the filter, so the order alone does not let a track in.
  EXPECT_EQ(sceneList.filtered[0].sceneOrder, SceneList::kNotInSceneOrder);
  EXPECT_EQ(sceneList.filtered[1].sceneOrder, 0);
  sceneList.SetFilteredCurrent(1);
  EXPECT_EQ(sceneList.filteredCurrent, 1);
  // An index past the two filtered entries is ignored.
  sceneList.SetFilteredCurrent(5);
  EXPECT_EQ(sceneList.filteredCurrent, 1);
}

TEST_F(SceneListTest, VehicleConfigurationsOfTheTrackFolder) {
  WriteThreeTracks();
  // Holds both accepted forms, a quoted value and a block of upgrades, then a line without quotes,
  // which is skipped silently, and a quoted name with an unquoted value, which is skipped with a
  // trace message.
  Write(Tracks("KestrelRidge/vehicleconfig.ini"),
        "// classes and their upgrades\n"
        "\"GTM\"=\"Sprint\"   // the short form\n"
        "\"GTM Evo\":\n{\n  Engine=2,7,0\n  Brakes=1\n}\n"
        "no quote here is ignored\n"
        "\"GTM\" = Sprint\n");
  // A longer file name and an upper-case extension still count as a configuration file.
  Write(Tracks("KestrelRidge/VehicleConfigWet.INI"), "\"LMP\"=\"Rain\"\n");
  // A configuration file in a subfolder of the track folder must not be read.
  Write(Tracks("KestrelRidge/Deeper/vehicleconfig.ini"), "\"Ignored\"=\"Below\"\n");
  ASSERT_EQ(sceneList.Scan(), 3);
  const SceneEntry* kestrel = sceneList.EntryForScene("KestrelRidge");
  ASSERT_NE(kestrel, nullptr);
  // Two entries from the first file and one from the second; the faulty line adds none.
  ASSERT_EQ(kestrel->vehicleConfigs.size(), 3u);
  EXPECT_EQ(kestrel->vehicleConfigs[0].name, "GTM");
  EXPECT_EQ(kestrel->vehicleConfigs[0].value, "Sprint");
  EXPECT_EQ(kestrel->vehicleConfigs[1].name, "GTM Evo");
  // "Engine=2,7,0" gives level 2, and the upgrade is found whatever the case of its name.
  EXPECT_EQ(kestrel->vehicleConfigs[1].upgrades.GetLevel("engine"), 2);
  EXPECT_EQ(kestrel->vehicleConfigs[1].upgrades.choices[0].owned, 7u);  // the mask, with levels 0 and 2
  EXPECT_EQ(kestrel->vehicleConfigs[1].upgrades.GetLevel("Brakes"), 1);
  EXPECT_EQ(kestrel->vehicleConfigs[2].value, "Rain");
  EXPECT_TRUE(sceneList.EntryForScene("PortHalloran")->vehicleConfigs.empty());

  const std::string file = config.TracksDir + "KestrelRidge\\vehicleconfig.ini";
  EXPECT_EQ(TraceMessages(), (std::vector<std::string>{
                                 "Couldn't figure out line in VehicleConfigs file \"" + file + "\":",
                                 "Erroneous line->\"GTM\" = Sprint",
                             }));
}

TEST_F(SceneListTest, NamedNodesComeFromTheRaceThenTheSeasonThenTheMod) {
  WriteTrack("KestrelRidge/KestrelRidge",
             Database("KestrelRidge", "  RaceLaps = 40\n  SeasonScoringInfo\n  {\n    First = 12\n  }\n").c_str());
  // RaceLaps exists at all three levels with 40, 30 and 20, and the minimum lap percentage only in
  // the mod and the seasons, so each value tells where it was found.
  dataTree.AddChild("RaceLaps", "20", "mod.skm", nullptr);
  dataTree.AddChild("Min Lap Percentage", "70", "mod.skm", nullptr);
  DataNode* autumn = dataTree.AddChild("Season", "Autumn Cup", "mod.skm", nullptr);
  dataTree.AddChild("Min Lap Percentage", "80", nullptr, autumn);
  dataTree.AddChild("RaceLaps", "30", nullptr, autumn);
  DataNode* spring = dataTree.AddChild("Season", "Spring Cup", "mod.skm", nullptr);
  dataTree.AddChild("Min Lap Percentage", "90", nullptr, spring);
  // The scan must come before the lookups: it loads the race node and makes the single track
  // current.
  ASSERT_EQ(sceneList.Scan(), 1);

  EXPECT_STREQ(FindNamedNode("RaceLaps")->value.Text(), "40");
  // No season is chosen yet, so the seasons are passed over and the mod's 70 applies.
  EXPECT_STREQ(FindNamedNode("Min Lap Percentage")->value.Text(), "70");
  // The season is found although its name carries an extension here; case is ignored too, as
  // "autumn cup" shows.
  Linked<PlayerFileItems>().season.Set("Spring Cup.aos");
  EXPECT_EQ(FindCurrentSeason(), spring);
  EXPECT_STREQ(FindNamedNode("Min Lap Percentage")->value.Text(), "90");
  Linked<PlayerFileItems>().season.Set("autumn cup");
  EXPECT_EQ(FindCurrentSeason(), autumn);
  // The race still wins over the chosen season, which has 30.
  EXPECT_STREQ(FindNamedNode("RaceLaps")->value.Text(), "40");
  EXPECT_STREQ(FindNamedNode("SeasonScoringInfo")->firstChild->value.Text(), "12");
  Linked<PlayerFileItems>().season.Set("Winter Cup");
  EXPECT_EQ(FindCurrentSeason(), nullptr);
  EXPECT_EQ(FindNamedNode("Unknown"), nullptr);
  // Searches just the tree passed in: autumn's second child is its RaceLaps. With no tree passed,
  // the next call finds nothing, although the data tree has a RaceLaps.
  EXPECT_EQ(FindNodeInTrees("RaceLaps", nullptr, nullptr, autumn, false), autumn->firstChild->nextSibling);
  EXPECT_EQ(FindNodeInTrees("RaceLaps", nullptr, nullptr, nullptr, false), nullptr);
}

TEST_F(SceneListTest, TrackDatabaseChecksumOfMissingFileIsMinusOne) {
  // The same -1 that a scan stores for a track without a database.
  EXPECT_EQ(SceneList::TrackDatabaseChecksum((root / "nowhere.scn").c_str()), -1);
  EXPECT_EQ(SceneList::TrackDatabaseChecksum(nullptr), -1);
}

}  // namespace
