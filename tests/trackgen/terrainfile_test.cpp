// The circuits' terrain data file: every material the generated scenes use
// finds its surface, with the values that set it apart; the sample content
// gives each circuit its file (Port Halloran's own, named by its season race).
#include "terrainfile.h"

#include <gtest/gtest.h>

#include <string>

#include "app/config.h"
#include "app/services/scene.h"
#include "contentfolder.h"
#include "foundation/base/link.h"
#include "foundation/datatree/datatree.h"
#include "platform/paths.h"
#include "profile/content/scenelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "particletextures.h"
#include "tempfolder.h"
#include "trackmaterials.h"
#include "world/terrain/trackeffects.h"
#include "world/terrain/terrainsoundnames.h"

namespace {

// The first surface whose names cover the scene material; null when none.
const TerrainMaterial* SurfaceOf(const TerrainDataFile& file, const char* sceneMaterial) {
  for (const TerrainMaterial& material : file.materials) {
    if (material.MatchesName(sceneMaterial)) return &material;
  }
  return nullptr;
}

TEST(TerrainFileTest, EverySceneMaterialFindsItsSurface) {
  struct Case {
    const char* material;
    bool legal;
    float dryGrip;
    float bumpAmplitude;  // a quarter of BUMPAMP
    double sink;
    bool wallSkids;
  };
  const Case cases[] = {
      {kRoadAsphalt, true, 1.0f, 0.001f, 0.0, false},  {kRoadPitLane, true, 1.0f, 0.0f, 0.0, false},
      {kKerbRed, true, 0.95f, 0.0075f, 0.0, false},    {kKerbWhite, true, 0.95f, 0.0075f, 0.0, false},
      {kGrassVerge, false, 0.7f, 0.0125f, 0.0, false}, {"GRAVEL_TRAP", false, 0.6f, 0.01f, 0.05, false},
      {kWallConcrete, false, 0.9f, 0.0f, 0.0, true},
  };
  TerrainDataFile file;
  TerrainSoundNames sounds;
  file.ReadText(MakeTerrainFile("test"), TerrainDataFile::Context{}, sounds);
  for (const Case& c : cases) {
    const TerrainMaterial* surface = SurfaceOf(file, c.material);
    ASSERT_NE(surface, nullptr) << c.material;
    EXPECT_EQ(surface->legal, c.legal) << c.material;
    EXPECT_FLOAT_EQ(surface->dryGrip, c.dryGrip) << c.material;
    EXPECT_FLOAT_EQ(surface->bumpAmplitude, c.bumpAmplitude) << c.material;
    EXPECT_DOUBLE_EQ(surface->sink, c.sink) << c.material;
    EXPECT_EQ(surface->wallSkids, c.wallSkids) << c.material;
  }
  // The hidden triggers are no ground; the cars' own sparks are there.
  EXPECT_EQ(SurfaceOf(file, kTrigger), nullptr);
  EXPECT_EQ(file.hatFilterMethod, 1);
  bool sparks = false;
  for (const Reaction& reaction : file.reactions) sparks = sparks || reaction.kind == Reaction::kSpark;
  EXPECT_TRUE(sparks);
}

// Every kind of reaction is there, and every texture a reaction names is
// one of the generated ones, a 32 x 32 BMP of 32 bits.
TEST(TerrainFileTest, EveryReactionKindWithItsGeneratedTexture) {
  TerrainDataFile file;
  TerrainSoundNames sounds;
  TerrainDataFile::Context context;
  context.reaction.waypointCount = 500;
  file.ReadText(MakeTerrainFile("test"), context, sounds);
  const std::vector<ParticleTexture> textures = MakeParticleTextures();
  std::uint32_t kinds = 0;
  for (const Reaction& reaction : file.reactions) {
    kinds |= 1u << reaction.kind;
    const std::string name = reaction.particleData->textureName.data();
    bool made = false;
    for (const ParticleTexture& texture : textures) made = made || texture.name == name;
    EXPECT_TRUE(made) << name;
  }
  EXPECT_EQ(kinds, 0xFFFFu);
  for (const ParticleTexture& texture : textures) {
    ASSERT_EQ(texture.bytes.size(), 54u + 32u * 32u * 4u) << texture.name;
    EXPECT_EQ(texture.bytes.substr(0, 2), "BM");
  }
}

TEST(TerrainFileTest, WritingReplacesTheFileWhole) {
  TempFolder folder;
  const std::string path = folder / "terrain.tdf";
  WriteWholeFile(path, "old");
  std::string error;
  ASSERT_TRUE(WriteTerrainFile(MakeTerrainFile("Sample"), path, error)) << error;
  EXPECT_EQ(ReadWholeFile(path), MakeTerrainFile("Sample"));
  EXPECT_FALSE(WriteTerrainFile("x", folder / "missing/terrain.tdf", error));
  EXPECT_NE(error.find("missing/terrain.tdf"), std::string::npos);
}

// Stands in for the video manager: a scene is loaded.
class LoadedScene : public VidManService {
 public:
  LoadedScene() { sceneLoaded = true; }
};

TEST(TerrainFileTest, EachSampleCircuitReadsItsFile) {
  struct Case {
    const char* raceKey;
    std::string file;  // below the tracks folder
  };
  const Case cases[] = {{"KestrelRidge", "terrain.tdf"}, {"PortHalloran", "PortHalloran/PortHalloran.tdf"}};
  config.TracksDir = ContentFolder() + "GameData/Locations/";
  PlayerFileItems settings;
  LoadedScene vidMan;
  SpecialFX fx;
  LinkRegistration<PlayerFileItems> settingsLink{settings};
  LinkRegistration<VidManService> vidManLink{vidMan};
  LinkRegistration<SpecialFX> fxLink{fx};
  sceneList.Scan();
  for (const Case& c : cases) {
    sceneList.SelectByRaceKey(c.raceKey);
    sceneList.SetCurrentRacePaths(&settings);
    EXPECT_EQ(platform::ResolvePath(fx.GetTerrainDataFilePath()), platform::ResolvePath(config.TracksDir + c.file))
        << c.raceKey;
    ASSERT_EQ(fx.Init(), 0) << c.raceKey;
    EXPECT_GE(fx.FindTerrainMaterial(kRoadAsphalt), 0) << c.raceKey;
    fx.Post();
  }
  sceneList = SceneList();
  dataTree.DeleteChildren();
}

}  // namespace
