// Kestrel Ridge's session load through the real special effects and AI
// database: every reaction of its terrain data file gets its particle
// system (the textures come from the generated archive), and the groove is
// laid as marks of the dry and wet groove reactions.
#include <gtest/gtest.h>

#include <string>

#include "ai/aiterrainview.h"
#include "app/config.h"
#include "app/services/scene.h"
#include "contentfolder.h"
#include "foundation/base/link.h"
#include "foundation/datatree/datatree.h"
#include "profile/content/scenelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "testtrace.h"
#include "waypointtext.h"
#include "world/terrain/terrainground.h"
#include "world/terrain/trackeffects.h"
// After the content list: its function shares the content list class name.
#include "engine/scenes/sceneload.h"
#include "foundation/engine/scenerecords.h"

namespace {

class LoadedScene : public VidManService {
 public:
  LoadedScene() { sceneLoaded = true; }
};

// Ground everywhere, of the road's material.
class RoadEverywhere : public TerrainGround {
 public:
  TerrainMaterial* FindMaterial(const Vector3&, double) override { return Linked<SpecialFX>().GetTerrainMaterial(0); }
};

TEST(KestrelRidgeEffects, EveryReactionGetsItsSystemAndTheGrooveIsLaidAsMarks) {
  TempFolder folder;
  ScopedTestTrace traced(folder.folder());
  config.TracksDir = ContentFolder() + "GameData/Locations/";
  PlayerFileItems settings;
  LoadedScene vidMan;
  TestAIWorld world;
  AIDatabase db;
  AITerrainView path(db);
  RoadEverywhere ground;
  SpecialFX fx;
  LinkRegistration<PlayerFileItems> settingsLink{settings};
  LinkRegistration<VidManService> vidManLink{vidMan};
  LinkRegistration<AIWorld> worldLink{world};
  LinkRegistration<AIDatabaseLink> pathLink{path};
  LinkRegistration<TerrainGround> groundLink{ground};
  LinkRegistration<SpecialFX> fxLink{fx};
  LinkRegistration<SurfaceStrips> stripsLink{fx};
  // The loaded track scene the particle systems go into.
  struct ListedScene {
    Scene scene;
    ListedScene() { SceneList().push_back(&scene); }
    ~ListedScene() { std::erase(SceneList(), &scene); }
  } trackScene;
  sceneList.Scan();
  sceneList.SelectByRaceKey("KestrelRidge");
  sceneList.SetCurrentRacePaths(&settings);
  db.InitFrom(config.TracksDir + "KestrelRidge/KestrelRidge.aiw", 100);
  db.Restart();
  ASSERT_GT(db.waypointCount, 100);

  ASSERT_EQ(fx.Init(), 0);
  ASSERT_GT(fx.ReactionCount(), 0);
  std::int32_t kindsSeen = 0;
  for (std::int32_t i = 0; i < fx.ReactionCount(); ++i) {
    const Reaction& reaction = *fx.GetReaction(i);
    SCOPED_TRACE(Reaction::SystemName(reaction.kind));
    ASSERT_NE(reaction.System(), nullptr);
    EXPECT_EQ(static_cast<std::int32_t>(reaction.System()->emitters.size()), reaction.capacity);
    kindsSeen |= 1 << reaction.kind;
  }
  EXPECT_EQ(kindsSeen, 0xFFFF);  // every kind but rain
  for (const std::string& message : traced.Messages()) {
    EXPECT_EQ(message.find("Could not create"), std::string::npos) << message;
    EXPECT_EQ(message.find("mParticleData"), std::string::npos) << message;
  }

  // One mark per waypoint of the closed main path, in each groove.
  std::int32_t loop = 0;
  for (const Waypoint& w : db.waypoints) loop += w.branchId == 0 ? 1 : 0;
  for (const std::int32_t kind : {Reaction::kGroove, Reaction::kWetGroove}) {
    const Reaction* groove = nullptr;
    for (std::int32_t i = 0; i < fx.ReactionCount() && groove == nullptr; ++i) {
      if (fx.GetReaction(i)->kind == kind) groove = fx.GetReaction(i);
    }
    ASSERT_NE(groove, nullptr);
    EXPECT_EQ(groove->LiveCount(), loop) << kind;
  }
  // The weather fades the wet groove to nothing and back: laid again.
  fx.SetReactionAlpha(Reaction::kWetGroove, 0.0f);
  fx.SetReactionAlpha(Reaction::kWetGroove, 0.5f);
  fx.KillReactionParticles(Reaction::kGroove);
  std::int32_t wetLive = 0, dryLive = 0;
  for (std::int32_t i = 0; i < fx.ReactionCount(); ++i) {
    if (fx.GetReaction(i)->kind == Reaction::kWetGroove) wetLive = fx.GetReaction(i)->LiveCount();
    if (fx.GetReaction(i)->kind == Reaction::kGroove) dryLive = fx.GetReaction(i)->LiveCount();
  }
  EXPECT_EQ(wetLive, loop);
  EXPECT_EQ(dryLive, 0);
  fx.Post();
  EXPECT_EQ(fx.ReactionCount(), 0);
  sceneList = {};
  dataTree.DeleteChildren();
}

}  // namespace
