// The special-effects module over a small installation: where the terrain
// data file is, what a session load sets up from it, the failure without it,
// and the per-frame vibration phases.
#include "world/terrain/trackeffects.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/config.h"
#include "app/services/ai.h"
#include "app/game.h"
#include "app/osman.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "foundation/base/link.h"
#include "foundation/datatree/datatree.h"
#include "foundation/files/filechecksum.h"
#include "foundation/files/searchpaths.h"
#include "platform/paths.h"
#include "platform/windowsystem.h"
#include "foundation/engine/scenerecords.h"
#include "profile/content/scenelist.h"
// After the content list: its function shares the content list class name.
#include "engine/scenes/sceneload.h"
#include "profile/playerfile/playerfileitems.h"
#include "replaystub.h"
#include "sessionclockstub.h"
#include "standinmodules.h"
#include "tempfolder.h"
#include "world/terrain/aidatabaselink.h"
#include "world/terrain/terrainground.h"

namespace {

class GridOnly : public AIDatabaseService {
 public:
  std::int32_t GetGridLocation(std::int32_t place, Vector3& position, Vector3& angles) const override {
    position = place == 0 ? Vector3{10.0f, 2.0f, -5.0f} : Vector3{};
    angles = Vector3{};
    return 0;
  }
};

// An AI path along the x axis, one waypoint every 10 m.
class CountedGrooves : public AIDatabaseLink {
 public:
  // Packs both arguments into one number, so 1 and 2 would give 12; -1 means it was not called.
  void LayGrooveStrips(std::int32_t first, std::int32_t last) override { grooves = first * 10 + last; }
  std::int32_t WaypointCount() override { return waypoints; }
  // The position is written even for a number out of range; the return value tells whether the
  // waypoint exists.
  bool WaypointPosition(std::int32_t n, Vector3& position) override {
    position = Vector3{10.0f * static_cast<float>(n), 0.0f, 0.0f};
    return n >= 0 && n < waypoints;
  }
  int grooves = -1;
  // With none, the load has no waypoint to look for ground under, and the grid place is the one
  // point asked about.
  std::int32_t waypoints = 0;
};

// Ground whose every point up to x = groundEndsAt lies on the material of
// groundIndex; with groundFound false the scene had no ground faces.
class OneMaterialGround : public TerrainGround {
 public:
  bool BuildOrLoad() override {
    ++builds;
    return groundFound;
  }
  void BuildCollisionMesh() override { ++collisionMeshes; }
  // Notes the query before deciding, so asked holds the latest point even when the answer is null.
  // A point exactly at groundEndsAt still has ground. The material comes from the linked
  // SpecialFX, which must have read its terrain data by then; an index past the last material
  // gives null.
  TerrainMaterial* FindMaterial(const Vector3& point, double maxAbove) override {
    asked = point;
    askedAbove = maxAbove;
    if (point.x > groundEndsAt) return nullptr;
    return Linked<SpecialFX>().GetTerrainMaterial(groundIndex);
  }
  void Free() override { ++frees; }
  bool groundFound = true;
  float groundEndsAt = 1e30f;
  std::int32_t groundIndex = 1;
  int builds = 0, collisionMeshes = 0, frees = 0;
  Vector3 asked;
  double askedAbove = 0.0;
};

// Two materials and three reactions. ROAD is also a prefix of ROAD_ASPHALT, so a name such as
// Road_Asphalt_01 fits both blocks and their order decides.
constexpr const char* kTerrain =
    "// our sample surfaces\n"
    "HATFilterMethod=1\n"
    "[FEEDBACK]\nMATERIALS=\"ROAD\"\nDRY=1.0\n\n"
    "[FEEDBACK]\nMATERIALS=\"ROAD_ASPHALT,GRASS\"\nDRY=1.1 WET=0.8 LEGAL=TRUE\n\n"
    "[LOOSE]\nREACTION=SPARK MAX=50\nREACTION=SPARK MAX=60 SCALE=(2,2,2)\nREACTION=FLAMES MAX=20\n";

// Holds the module and what it always needs. The links are declared after the objects they
// register and so are destroyed first, leaving no link to a dead object.
class SpecialFXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sceneList = {};
    dataTree.DeleteChildren();
    SceneList().push_back(&scene);
    // The trailing slash matters: tests append file and folder names directly.
    config.TracksDir = root.folder() + "Locations/";
    osMan.AttachWindowSystem(platform::CreateHeadlessWindowSystem());
    vidMan.sceneLoaded = true;
  }
  void TearDown() override {
    // Runs while the scene is still listed. It may be the second Post of a test, or one without an
    // Init before it, and must cope with both.
    fx.Post();
    // The scene is a fixture member, so the global list must let go of it before it is destroyed.
    std::erase(SceneList(), &scene);
    sceneList = {};
    dataTree.DeleteChildren();
  }
  // One track, PortHalloran, with its season race's extra lines, made current.
  void WriteTrack(const std::string& raceLines) {
    const std::string folder = config.TracksDir + "PortHalloran/";
    std::filesystem::create_directories(folder);
    WriteWholeFile(folder + "PortHalloran.scn", "MASFile=cmaps.mas\n");
    WriteWholeFile(folder + "PortHalloran.gdb", "PortHalloran\n{\n  VenueName = Port Halloran\n" + raceLines + "}\n");
    // The current race can be set only after the scan has found the track; the checks on race
    // values and on the terrain file's path build on it.
    ASSERT_EQ(sceneList.Scan(), 1);
    sceneList.SetCurrent(0);
    sceneList.SetCurrentRacePaths(&settings);
  }

  TempFolder root;
  // The loaded track scene the particle systems go into.
  Scene scene;
  PlayerFileItems settings;
  SessionClockStub vidMan;
  ReplayStub replay;
  SpecialFX fx;
  LinkRegistration<PlayerFileItems> settingsLink{settings};
  LinkRegistration<VidManService> vidManLink{vidMan};
  LinkRegistration<ReplayService> replayLink{replay};
  LinkRegistration<SpecialFX> fxLink{fx};
};

TEST_F(SpecialFXTest, TerrainDataFilePath) {
  struct Case {
    const char* name;
    const char* raceLines;
    // An empty path means the name was refused; there is no falling back to the tracks folder's
    // file.
    std::string expected;  // below the tracks folder; empty: none
  };
  const Case cases[] = {
      {"no key: the tracks folder's file", "", "terrain.tdf"},
      {"a name beside the scene, extension replaced", "  TerrainDataFile = NIGHT.TER\n", "PortHalloran/NIGHT.tdf"},
      {"a leading dot is no extension", "  TerrainDataFile = .hidden\n", "PortHalloran/.hidden.tdf"},
      {"a name leaving the folder", "  TerrainDataFile = ..\\..\\secret.tdf\n", ""},
      {"an absolute name", "  TerrainDataFile = /etc/passwd\n", ""},
  };
  for (const Case& c : cases) {
    // WriteTrack scans the same track again with other race lines, so the values of the previous
    // row are cleared first.
    dataTree.DeleteChildren();
    WriteTrack(c.raceLines);
    const std::string path = fx.GetTerrainDataFilePath();
    if (c.expected.empty()) {
      EXPECT_EQ(path, "") << c.name;
    } else {
      // Both sides are resolved, so that different spellings of one path compare equal.
      EXPECT_EQ(platform::ResolvePath(path), platform::ResolvePath(config.TracksDir + c.expected)) << c.name;
    }
  }
}

TEST_F(SpecialFXTest, SessionLoadSetsUpTheTerrainAndPostFreesIt) {
  WriteTrack("  AITireWear = 0.5\n  PlayerFuelMult = 2\n");
  WriteWholeFile(config.TracksDir + "terrain.tdf", kTerrain);
  Material asphalt, sky;
  InitMaterialName(asphalt, "road_asphalt");
  InitMaterialName(sky, "SKY");
  // The library keeps pointers to these two locals, so they are taken out again at the end of the
  // test.
  AddLibraryMaterial(GlobalMaterialLibrary(), &asphalt, false);
  AddLibraryMaterial(GlobalMaterialLibrary(), &sky, false);
  GridOnly aiDatabase;
  CountedGrooves grooves;
  OneMaterialGround ground;
  LinkRegistration<AIDatabaseService> aiLink{aiDatabase};
  LinkRegistration<AIDatabaseLink> groovesLink{grooves};
  LinkRegistration<TerrainGround> groundLink{ground};
  // Asks for the collision mesh as well; the test without an AI database leaves this setting alone
  // and expects no mesh.
  settings.alternateCollision.value = 1;

  ASSERT_EQ(fx.Init(), 0);
  ASSERT_EQ(fx.MaterialCount(), 2);
  EXPECT_EQ(fx.HATFilterMethod, 1);
  // Both materials match ROAD_ASPHALT: the earlier one wins.
  EXPECT_EQ(fx.FindTerrainMaterial("Road_Asphalt_01"), 0);
  EXPECT_EQ(fx.FindTerrainMaterial("GRASS"), 1);
  EXPECT_EQ(fx.FindTerrainMaterial("GRAVEL"), -1);
  EXPECT_EQ(fx.GetTerrainMaterial(2), nullptr);
  void* user = nullptr;
  // The load ties each library material to its terrain material through the user pointer, which
  // spares a lookup by name later.
  GetMaterialUserPointer(asphalt, user, 0);
  EXPECT_EQ(user, fx.GetTerrainMaterial(0));
  // user still holds the asphalt's pointer, so a null afterwards comes from the sky, whose name
  // fits no block.
  GetMaterialUserPointer(sky, user, 0);
  EXPECT_EQ(user, nullptr);
  // The two sparks differ in scale: the shortcut is the last one.
  ASSERT_EQ(fx.ReactionCount(), 3);
  EXPECT_EQ(fx.sparkReaction, fx.GetReaction(1));
  EXPECT_EQ(fx.flamesReaction, fx.GetReaction(2));
  EXPECT_EQ(fx.whiteSmokeReaction, nullptr);
  // Ground, collision mesh and grooves; the material under grid place 0.
  EXPECT_EQ(ground.builds, 1);
  EXPECT_EQ(ground.collisionMeshes, 1);
  EXPECT_EQ(grooves.grooves, 10);
  EXPECT_EQ(ground.asked.x, 10.0f);
  // The ground may lie up to 10 above the grid position and still be found.
  EXPECT_EQ(ground.askedAbove, 10.0);
  EXPECT_EQ(fx.startMaterial, fx.GetTerrainMaterial(1));
  // The AI's grips are copied from the start material, the second block with DRY=1.1 and WET=0.8.
  // The next three come from the race lines, and aiFuelMult, which has no line, is 1.
  EXPECT_FLOAT_EQ(fx.aiDryGrip, 1.1f);
  EXPECT_FLOAT_EQ(fx.aiWetGrip, 0.8f);
  EXPECT_FLOAT_EQ(fx.aiTireWear, 0.5f);
  EXPECT_FLOAT_EQ(fx.aiFuelMult, 1.0f);
  EXPECT_FLOAT_EQ(fx.playerFuelMult, 2.0f);
  std::int32_t sum = 0;
  // Recomputed over the same file with the arguments that reproduce the module's sum; the cast
  // below turns the signed result into the stored unsigned form.
  ASSERT_TRUE(FileChecksum((config.TracksDir + "terrain.tdf").c_str(), 0x5D, 7, sum));
  EXPECT_EQ(fx.terrainChecksum, static_cast<std::uint32_t>(sum));

  // Called here and not left to TearDown, because the ground and its link are locals that are gone
  // by then, and its Free could not be counted.
  fx.Post();
  EXPECT_EQ(ground.frees, 1);
  EXPECT_EQ(fx.MaterialCount(), 0);
  EXPECT_EQ(fx.ReactionCount(), 0);
  EXPECT_EQ(fx.startMaterial, nullptr);
  EXPECT_EQ(fx.sparkReaction, nullptr);
  RemoveLibraryMaterial(GlobalMaterialLibrary(), &asphalt, false);
  RemoveLibraryMaterial(GlobalMaterialLibrary(), &sky, false);
}

TEST_F(SpecialFXTest, AWetTrackGivesTheRoadSoundsTheirWetForms) {
  WriteTrack("");
  WriteWholeFile(config.TracksDir + "terrain.tdf", kTerrain);
  OneMaterialGround ground;
  LinkRegistration<TerrainGround> groundLink{ground};
  ASSERT_EQ(fx.Init(), 0);
  ASSERT_EQ(fx.MaterialCount(), 2);
  fx.GetTerrainMaterial(1)->soundSlots = {20, 36, 40};  // a surface of its own sounds
  struct Case {
    bool wet;
    std::array<std::int32_t, 3> road, own;
  };
  // The rows run in sequence on one loaded module. Wet is set twice to show that the slots do not
  // climb further, 17 to 18 and 34 to 35 just once, and the dry row brings the original numbers
  // back. The second material's slots are not the road's and stay as they are.
  const Case cases[] = {{true, {18, 35, 40}, {20, 36, 40}}, {true, {18, 35, 40}, {20, 36, 40}},
                        {false, {17, 34, 40}, {20, 36, 40}}};
  for (const Case& c : cases) {
    fx.SetWetSounds(c.wet);
    EXPECT_EQ(fx.GetTerrainMaterial(0)->soundSlots, c.road) << c.wet;
    EXPECT_EQ(fx.GetTerrainMaterial(1)->soundSlots, c.own) << c.wet;
  }
}

TEST_F(SpecialFXTest, WithoutAnAIDatabaseThereIsNoStartMaterial) {
  WriteTrack("");
  WriteWholeFile(config.TracksDir + "terrain.tdf", kTerrain);
  OneMaterialGround ground;
  LinkRegistration<TerrainGround> groundLink{ground};
  // Set before the load to show that Init leaves the grip alone when no start material is found.
  fx.aiDryGrip = 0.97f;
  ASSERT_EQ(fx.Init(), 0);
  EXPECT_EQ(fx.startMaterial, nullptr);
  EXPECT_FLOAT_EQ(fx.aiDryGrip, 0.97f);
  EXPECT_EQ(ground.collisionMeshes, 0);
}

TEST_F(SpecialFXTest, AMissingFileFailsTheSessionLoadWithAMessage) {
  WriteTrack("  TerrainDataFile = Missing\n");
  StandInModules modules;
  modules.vidMan.sceneLoaded = true;
  // The game reaches the module as a SpecialFXService, a separate link from the SpecialFX one in
  // the fixture.
  LinkRegistration<SpecialFXService> lifeCycleLink{fx};
  testing::internal::CaptureStderr();
  EXPECT_NE(game.Init(), 0);
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("Could not open " + fx.GetTerrainDataFilePath()), std::string::npos) << shown;
  EXPECT_EQ(fx.MaterialCount(), 0);
}

// Terrain data and ground a race cannot run on stop the session load, each
// with its own message: no materials, no ground faces, a waypoint with no
// ground under it.
TEST_F(SpecialFXTest, GroundNoCarCanRaceOnFailsTheSessionLoadWithItsCause) {
  struct Case {
    const char* name;
    const char* terrain;
    bool groundFound;
    float groundEndsAt;
    const char* shown;  // null: the load goes on
  };
  const Case cases[] = {
      {"an empty terrain data file", "", true, 1e30f, "has no surface materials"},
      {"a file cut before its first block", "HATFilterMethod=1\n[FEEDB", true, 1e30f, "has no surface materials"},
      {"a scene without ground faces", kTerrain, false, 1e30f, "Cannot seem to find any HAT polys in"},
      {"ground under only the first 5 of 20 waypoints", kTerrain, true, 45.0f,
       "The track has no ground under 15 of its 20 AI waypoints (the first is waypoint 5)"},
      {"no ground under the last waypoint", kTerrain, true, 185.0f,
       "The track has no ground under 1 of its 20 AI waypoints (the first is waypoint 19)"},
      {"ground under every waypoint", kTerrain, true, 190.0f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dataTree.DeleteChildren();
    WriteTrack("");
    WriteWholeFile(config.TracksDir + "terrain.tdf", c.terrain);
    CountedGrooves path;
    path.waypoints = 20;
    OneMaterialGround ground;
    ground.groundFound = c.groundFound;
    ground.groundEndsAt = c.groundEndsAt;
    LinkRegistration<AIDatabaseLink> pathLink{path};
    LinkRegistration<TerrainGround> groundLink{ground};
    testing::internal::CaptureStderr();
    const int status = fx.Init();
    const std::string shown = testing::internal::GetCapturedStderr();
    if (c.shown == nullptr) {
      EXPECT_EQ(status, 0) << shown;
      // A good load must also be silent, so a warning printed along the way fails the row.
      EXPECT_EQ(shown, "");
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    }
    // Also follows a failed Init, which may have left materials behind that the next row must not
    // see.
    fx.Post();
  }
}

// The particle systems are made with the tracks folder on the search
// paths (and taken off again); the detail level thins all but the grooves
// and wall marks; a [LOOSE] folder outside the data folders is not used.
TEST_F(SpecialFXTest, ParticleSystemsFollowTheDetailLevelAndFindTheirTextures) {
  WriteTrack("");
  // TEX=fxdust is stored as FXDUST.BMP, hence the upper-case name, which matters where file names
  // are case-sensitive.
  WriteWholeFile(config.TracksDir + "FXDUST.BMP", "BM");
  WriteWholeFile(config.TracksDir + "terrain.tdf",
                 "[FEEDBACK]\nMATERIALS=\"ROAD\"\nDRY=1.0\nREACTION=DUST MAX=10 TEX=fxdust\n"
                 "REACTION=SKID MAX=10\nREACTION=GROOVE MAX=10\n\n"
                 "[LOOSE]\nREACTION=WALLSKID MAX=10\nREACTION=SPARK MAX=10\nSEARCHPATH=..\\..\\elsewhere\n");
  OneMaterialGround ground;
  LinkRegistration<TerrainGround> groundLink{ground};
  struct Case {
    std::int32_t level;
    // In the order the file names them, which is also the order of GetReaction.
    std::int32_t capacities[5];  // dust, skid, groove, wall skid, spark
  };
  for (const Case& c : {Case{4, {10, 10, 10, 10, 10}}, Case{0, {0, 0, 10, 10, 0}}}) {
    SCOPED_TRACE(c.level);
    settings.specialFX.value = c.level;
    // Counted before Init: an equal count afterwards shows that the tracks folder was taken off
    // again and the refused [LOOSE] folder not left on.
    const std::int32_t searchPaths = SearchPathList(false).Count();
    ASSERT_EQ(fx.Init(), 0);
    EXPECT_EQ(SearchPathList(false).Count(), searchPaths);
    ASSERT_EQ(fx.ReactionCount(), 5);
    for (std::int32_t i = 0; i < 5; ++i) {
      const Reaction& reaction = *fx.GetReaction(i);
      EXPECT_EQ(reaction.capacity, c.capacities[i]) << i;
      // A reaction thinned to nothing stays in the list, so the indices do not shift, but gets no
      // particle system.
      EXPECT_EQ(reaction.System() != nullptr, c.capacities[i] > 0) << i;
    }
    // The grooves' kind gets the strips; killing all empties every ring.
    StripSegment segment;
    segment.to.centre = {1.0f, 0.0f, 0.0f};
    // Index 2 is the groove, which keeps its capacity of 10 at both levels, so the strip is stored
    // even with effects turned down to 0.
    fx.AddStripSegment(Reaction::kGroove, segment);
    fx.AddStripSegment(Reaction::kWetGroove, segment);  // none of that kind: nothing
    EXPECT_EQ(fx.GetReaction(2)->LiveCount(), 1);
    fx.KillAllParticles();
    EXPECT_EQ(fx.GetReaction(2)->LiveCount(), 0);
    fx.Post();
  }
}

TEST_F(SpecialFXTest, ACarsOwnDebrisIsMadeLikeTheTracksWithASystemOfItsOwn) {
  WriteTrack("");
  WriteWholeFile(config.TracksDir + "FXDEBRIS.BMP", "BM");
  struct Case {
    const char* loose;
    std::int32_t level;
    std::int32_t capacity;  // 0: no debris of its own
  };
  const Case cases[] = {
      {"REACTION=PARTICLE MAX=20 TEX=fxdebris DURATION=8\n", 4, 20},
      {"REACTION=PARTICLE MAX=20 TEX=fxdebris DURATION=8\n", 2, 7},  // as the track's, by the detail level
      {"REACTION=PARTICLE MAX=20 TEX=fxdebris DURATION=8\n", 0, 0},
      {"REACTION=SPARK MAX=10\n", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.loose << " level " << c.level);
    WriteWholeFile(config.TracksDir + "terrain.tdf",
                   std::string("[FEEDBACK]\nMATERIALS=\"ROAD\"\nDRY=1.0\n\n[LOOSE]\n") + c.loose);
    OneMaterialGround ground;
    LinkRegistration<TerrainGround> groundLink{ground};
    settings.specialFX.value = c.level;
    ASSERT_EQ(fx.Init(), 0);
    const std::int32_t searchPaths = SearchPathList(false).Count();
    // Null when the file has no PARTICLE reaction or the detail level leaves it no capacity, so
    // callers must check before use.
    std::unique_ptr<Reaction> own = fx.MakeCarDebris(7);
    EXPECT_EQ(SearchPathList(false).Count(), searchPaths);
    ASSERT_EQ(own != nullptr, c.capacity > 0);
    if (own != nullptr) {
      // Index 0 is the debris reaction wherever own exists, because those rows name no other
      // reaction.
      const Reaction& track = *fx.GetReaction(0);
      EXPECT_EQ(own->kind, Reaction::kParticle);
      EXPECT_EQ(own->capacity, c.capacity);
      EXPECT_EQ(own->capacity, track.capacity);
      EXPECT_FLOAT_EQ(own->duration, 8.0f);
      ASSERT_NE(own->System(), nullptr);
      EXPECT_NE(own->System(), track.System());
      EXPECT_NE(own->bodies, nullptr) << "debris pieces have bodies";
      // Taken down by hand before Post: own itself lives until the end of the pass, after the
      // module has been emptied.
      own->Destroy();
      EXPECT_EQ(own->System(), nullptr);
    }
    fx.Post();
  }
}

TEST_F(SpecialFXTest, VibrationPhasesFollowTheFrameTimeAndWrap) {
  settings.cockpitVibrationFreq1.value = 42.0f;
  settings.cockpitVibrationFreq2.value = 10.0f;
  // Starts the phases from zero, so the first Update shows a single step.
  fx.Restart();
  vidMan.clock = 1.0;
  vidMan.frame = 1.0;
  fx.Update();
  // A phase grows by frequency times frame time, here 42 * 1.
  EXPECT_FLOAT_EQ(fx.vibrationPhases[0], 42.0f);
  EXPECT_FLOAT_EQ(fx.vibrationPhases[3], 12.15f);
  vidMan.clock = 2.0;
  fx.Update();
  // The second step reaches 84, above the limit of 64, and whole turns are removed: 84 - 13 * 2 pi
  // is about 2.32. Phase 4 is at 20 and stays unwrapped.
  EXPECT_NEAR(fx.vibrationPhases[0], std::fmod(84.0f, 6.2831855f), 1e-4);  // wrapped above 64
  EXPECT_FLOAT_EQ(fx.vibrationPhases[4], 20.0f);
  // A playing replay's own time step drives them, the session clock not.
  fx.Restart();
  replay.state = ReplayService::kPlaying;
  replay.time = 0.5;
  replay.step = 0.5;
  vidMan.clock = 7.0;
  vidMan.frame = 5.0;
  fx.Update();
  // 10 * 0.5 = 5 from the replay's step; the session's frame time of 5 would have given 50.
  EXPECT_FLOAT_EQ(fx.vibrationPhases[4], 5.0f);
}

}  // namespace
