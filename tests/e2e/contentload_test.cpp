// The real program loads its mod at start-up: the sample content, a mod
// installed since the last start, and a mod it cannot run with.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "contentfolder.h"
#include "programrun.h"
#include "tempfolder.h"

namespace {

// The sample oval, whose season race names a terrain data file of its own.
constexpr const char* kPortHalloran = "GameData\\Locations\\PortHalloran\\PortHalloran.scn";

class ContentLoadTest : public ::testing::Test {
 protected:
  // An installation: the sample content copied into the program's folder.
  void SetUp() override {
    std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
  }
  int Run(const char* script = "start\nrun 2\nquit\n") {
    ProgramRun run(folder.path(), locks.path(), script, {"trace=2"});
    const int status = run.Wait();
    trace = run.TraceText();
    errors = run.Errors();
    return status;
  }
  bool Traced(const std::string& text) const { return trace.find(text) != std::string::npos; }
  // A profile whose chosen track is the scene file (a path under GameData).
  void ChooseTrack(const std::string& sceneFile) {
    std::filesystem::create_directories(folder / "UserData/Rhea");
    WriteWholeFile(folder / "UserData/Rhea/Rhea.PLR",
                   "[ SCENE ]\nGame Description=\"MeridianGT.skm\"\nScene File=\"" + sceneFile + "\"\n");
  }

  TempFolder folder;
  TempFolder locks;
  std::string trace;
  std::string errors;
};

TEST_F(ContentLoadTest, TheSampleModAndItsContentLoadAtStartUp) {
  ASSERT_EQ(Run(), 0) << errors << trace;
  EXPECT_TRUE(Traced("Content found: 2 tracks, 13 vehicles")) << trace;
  EXPECT_TRUE(Traced("Mod \"MeridianGT.skm\" season \"\": 1 seasons")) << trace;
  EXPECT_LT(trace.find("Content found"), trace.find("Entered Game::Setup()"));
  EXPECT_EQ(ReadWholeFile(folder / "UserData/KnownSKMs.ini").find("MeridianGT.skm") == std::string::npos, false);
}

TEST_F(ContentLoadTest, ANewlyInstalledModIsLoadedAtTheNextStart) {
  ASSERT_EQ(Run(), 0) << errors << trace;
  WriteWholeFile(folder / "SKM/Sprint.skm", "Mod Name = Sprint Trophy\nVehicle Filter = GTM\nTrack Filter = GTM\n");
  ASSERT_EQ(Run(), 0) << errors << trace;
  EXPECT_TRUE(Traced("Mod \"Sprint.skm\" season \"\"")) << trace;
  EXPECT_FALSE(Traced("Mod \"MeridianGT.skm\"")) << trace;
  const std::string known = ReadWholeFile(folder / "UserData/KnownSKMs.ini");
  EXPECT_NE(known.find("MeridianGT.skm"), std::string::npos) << known;
  EXPECT_NE(known.find("Sprint.skm"), std::string::npos) << known;
}

TEST_F(ContentLoadTest, AModWithoutTracksStopsTheStartWithAMessage) {
  std::filesystem::remove(folder / "SKM/MeridianGT.skm");
  WriteWholeFile(folder / "SKM/Empty.skm", "Mod Name = Empty\nVehicle Filter = GTM\nTrack Filter = NOTHING\n");
  EXPECT_NE(Run(), 0);
  EXPECT_TRUE(Traced("No scene files found")) << trace;
  EXPECT_NE(errors.find("The mod \"Empty.skm\" has no tracks or no vehicles."), std::string::npos) << errors;
  EXPECT_FALSE(Traced("Entered Game::Setup()")) << trace;
  EXPECT_TRUE(Traced("Entered Game::Exit()")) << trace;
}

// A start writes nothing into the folders it reads from, so the path layer's
// cache keeps every listing it made and lists each folder once.
TEST_F(ContentLoadTest, AStartLeavesTheInstallationsFoldersAsTheyWere) {
  ASSERT_EQ(Run("quit\n"), 0) << errors << trace;  // the first start makes the configuration and user folders
  namespace fs = std::filesystem;
  const fs::file_time_type settled = fs::file_time_type::clock::now() - std::chrono::hours(1);
  std::vector<fs::path> folders = {folder.path()};
  for (const auto& item : fs::recursive_directory_iterator(folder.path()))
    if (item.is_directory()) folders.push_back(item.path());
  for (const fs::path& path : folders) fs::last_write_time(path, settled);

  ASSERT_EQ(Run("quit\n"), 0) << errors << trace;
  for (const fs::path& path : folders) EXPECT_EQ(fs::last_write_time(path), settled) << path;
  const std::string label = "Folder listings read: ";
  const std::size_t at = trace.rfind(label);
  ASSERT_NE(at, std::string::npos) << trace;
  EXPECT_LE(std::stoul(trace.substr(at + label.size())), folders.size()) << trace;
}

TEST_F(ContentLoadTest, TheSessionLoadsTheTracksSceneFileAndPostUnloadsIt) {
  ChooseTrack(kPortHalloran);
  ASSERT_EQ(Run(), 0) << errors << trace;
  const std::size_t loaded = trace.find("Loaded the track scene ");
  ASSERT_NE(loaded, std::string::npos) << trace;
  EXPECT_NE(trace.find("PortHalloran", loaded), std::string::npos) << trace;
  EXPECT_LT(trace.find("Entered Game::Init()"), loaded);
  EXPECT_LT(loaded, trace.find("Entered VidMan::Post()")) << trace;
}

TEST_F(ContentLoadTest, TheSessionLoadsKestrelRidgeWithItsGroundWallsAndTriggers) {
  ChooseTrack("GameData\\Locations\\KestrelRidge\\KestrelRidge.scn");
  ASSERT_EQ(Run(), 0) << errors << trace;
  // 17 stretches of ground and of walls, the five triggers, the sky box
  // with its three cloud layers, five cones, two posts, a sign, the rotating sign and the flag;
  // the open ground, its banks, the paint and the lamps of the 14 night lights;
  // the heads of the 15 pit lamps that throw their light pools, and the seven
  // hidden sound sources; the boards of the 52 pit boxes; the glass on the
  // pit wall and the unseen world its mirror draws (the banks and horizon
  // again, two meshes).
  const std::string label = "Loaded the track scene GameData\\Locations\\KestrelRidge\\KestrelRidge.scn: ";
  const std::size_t loaded = trace.find(label);
  ASSERT_NE(loaded, std::string::npos) << trace;
  const std::string counts = "147 instances, 148 meshes,";
  EXPECT_EQ(trace.compare(loaded + label.size(), counts.size(), counts), 0) << trace.substr(loaded);
  EXPECT_NE(trace.find("faces, 5 triggers", loaded), std::string::npos) << trace.substr(loaded);
}

// A mod that orders the sample teams' pit groups dresses the first twelve
// boxes of either circuit with the teams' logos from the circuit's own logo
// archive; no material is left without its picture.
TEST_F(ContentLoadTest, ThePitBoxesShowTheirTeamsLogos) {
  std::ofstream(folder / "SKM/MeridianGT.skm", std::ios::app)
      << ReadWholeFile(std::string(VELORA_TRACK_DESCRIPTIONS) + "MeridianPitGroups.txt");
  for (const char* scene : {"GameData\\Locations\\KestrelRidge\\KestrelRidge.scn", kPortHalloran}) {
    ChooseTrack(scene);
    ASSERT_EQ(Run(), 0) << errors << trace;
    EXPECT_TRUE(Traced("Pit-box logos: 12 boxes show their pit group's logo")) << scene << trace;
    EXPECT_FALSE(Traced("Unable to adjust texture")) << scene << trace;
  }
}

TEST_F(ContentLoadTest, TheSessionReadsTheTracksOwnTerrainData) {
  ChooseTrack(kPortHalloran);
  ASSERT_EQ(Run(), 0) << errors << trace;
  // Six surfaces; the three paved ones share their skid, wet skid and spray
  // reactions, grass and gravel their soft skids and dirt: 16 reactions,
  // one of each kind.
  EXPECT_TRUE(Traced("Read 6 terrain materials and 16 reactions from "
                     "GameData\\Locations\\PortHalloran\\PortHalloran.tdf"))
      << trace;
  EXPECT_TRUE(Traced("Entered Game::Run()")) << trace;
}

TEST_F(ContentLoadTest, AMissingTerrainDataFileStopsTheSessionLoadWithAMessage) {
  ChooseTrack(kPortHalloran);
  std::filesystem::remove(folder / "GameData/Locations/PortHalloran/PortHalloran.tdf");
  EXPECT_NE(Run(), 0);
  EXPECT_NE(errors.find("Could not open GameData\\Locations\\PortHalloran\\PortHalloran.tdf"), std::string::npos)
      << errors;
  EXPECT_TRUE(Traced("Could not open")) << trace;
  EXPECT_FALSE(Traced("Entered Game::Run()")) << trace;
}

// The track's height tree is built at the first session load, kept in the log
// folder's "HAT" folder, and read back at the next start instead of being
// prepared again.
TEST_F(ContentLoadTest, KestrelRidgesHeightTreeIsBuiltOnceAndReadFromItsCacheAfterwards) {
  namespace fs = std::filesystem;
  // Scene and terrain data older than anything a start writes.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(folder / "GameData/Locations/terrain.tdf", old);
  fs::last_write_time(folder / "GameData/Locations/KestrelRidge/KestrelRidge.scn", old);
  ChooseTrack("GameData\\Locations\\KestrelRidge\\KestrelRidge.scn");
  const std::string cache = folder / "UserData/Log/HAT/KestrelRidge.hat";
  ASSERT_EQ(Run(), 0) << errors << trace;
  const std::string built = "Height tree built: ";
  const std::size_t at = trace.find(built);
  ASSERT_NE(at, std::string::npos) << trace;
  EXPECT_GT(std::stoul(trace.substr(at + built.size())), 10000u) << trace;  // the circuit's ground, refined
  ASSERT_TRUE(fs::exists(cache)) << trace;
  const auto written = fs::last_write_time(cache);

  ASSERT_EQ(Run(), 0) << errors << trace;
  EXPECT_TRUE(Traced("Height tree read from ")) << trace;
  EXPECT_FALSE(Traced("Height tree built: ")) << trace;
  EXPECT_EQ(fs::last_write_time(cache), written);
}

}  // namespace
