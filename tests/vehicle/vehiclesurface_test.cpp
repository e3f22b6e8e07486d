// The surface both car models read from a ground polygon: the generated
// circuits' terrain materials through TerrainSurface, and a computer car of
// the body model on the grass verge.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "bodysample.h"
#include "dynmanfixture.h"
#include "terrainfile.h"
#include "trackmaterials.h"
#include "vehicle/links/terrainsurface.h"
#include "world/heighttree/hatpolygon.h"
#include "world/terrain/terraindatafile.h"
#include "world/terrain/terrainsoundnames.h"

namespace {

// The generated circuits' terrain data file, read as a session reads it.
class GeneratedSurfaces {
 public:
  GeneratedSurfaces() {
    TerrainDataFile::Context context;
    context.seasonRaceValue = [](const char*, std::string&) { return false; };
    TerrainSoundNames sounds;
    file.ReadText(MakeTerrainFile("Kestrel Ridge"), context, sounds);
  }
  // A polygon of the material that covers the scene material name.
  HatPolygon PolygonOf(const char* sceneMaterial) {
    HatPolygon polygon;
    for (TerrainMaterial& m : file.materials) {
      if (polygon.material == nullptr && m.MatchesName(sceneMaterial)) polygon.material = &m;
    }
    EXPECT_NE(polygon.material, nullptr) << sceneMaterial;
    return polygon;
  }
  TerrainDataFile file;
};

TEST(VehicleSurfaceTest, TheTerrainMaterialsGiveGripBumpsAndSparks) {
  GeneratedSurfaces surfaces;
  TerrainSurface surface;
  struct Case {
    const char* material;
    float grip;
    float wet;
    float resistance;
    float bumpHeight;  // peak to peak
    float wavelength;
    bool sparks;
  };
  const Case cases[] = {
      {kRoadAsphalt, 1.0f, 0.72f, 0.0f, 0.004f, 2.5f, true},
      {kGrassVerge, 0.70f, 0.45f, 0.04f, 0.05f, 1.5f, false},
      {kWallConcrete, 0.90f, 0.70f, 0.0f, 0.0f, 0.1f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    const HatPolygon polygon = surfaces.PolygonOf(c.material);
    const SurfaceValues v = surface.Surface(&polygon);
    EXPECT_FLOAT_EQ(v.grip, c.grip);
    EXPECT_FLOAT_EQ(v.grip - v.wetLoss, c.wet);
    EXPECT_FLOAT_EQ(v.resistance, c.resistance);
    EXPECT_FLOAT_EQ(v.bumpAmplitude, c.bumpHeight / 4.0f);
    EXPECT_NEAR(v.bumpFrequency, 2.0 * std::numbers::pi / c.wavelength, 1e-5);
    EXPECT_EQ(v.sparks, c.sparks);
  }
  // No polygon, or one without a material: the plain surface.
  const HatPolygon bare;
  for (const HatPolygon* polygon : {static_cast<const HatPolygon*>(nullptr), &bare}) {
    const SurfaceValues v = surface.Surface(polygon);
    EXPECT_EQ(v.grip, 1.0f);
    EXPECT_EQ(v.bumpAmplitude, 0.0f);
  }
}

// Level ground at height 0 made of one polygon.
class OnePolygonGround : public CarStateWorld {
 public:
  explicit OnePolygonGround(const HatPolygon& polygon) : polygon_(polygon) {}
  bool FindPolygon(HeightQuery& query) override {
    query.resultHeight = 0.0;
    query.lastPolygon = &polygon_;
    return query.y + query.maxAbove >= 0.0;
  }
  bool GetHeight(HeightQuery& query, Vector3& normal) override {
    normal = {0.0f, 1.0f, 0.0f};
    return FindPolygon(query);
  }

 private:
  const HatPolygon& polygon_;
};

class BodyModelSurfaceTest : public DynManFixture {};

TEST_F(BodyModelSurfaceTest, AComputerCarOnTheGrassHasTheGrassesGrip) {
  GeneratedSurfaces surfaces;
  const HatPolygon grass = surfaces.PolygonOf(kGrassVerge);
  OnePolygonGround ground(grass);
  LinkRegistration<CarStateWorld> groundLink{ground};
  TerrainSurface surface;
  struct Case {
    bool registered;
    float grip;
  };
  for (const Case c : {Case{false, 1.0f}, Case{true, 0.70f}}) {
    std::optional<LinkRegistration<VehicleSurface>> surfaceLink;
    if (c.registered) surfaceLink.emplace(surface);
    Vehicle& car = SlotAt(5).vehicle;
    FillSampleBody(car);
    car.position = {0.0f, 0.30f, 0.0f};
    car.inputs = {0.0f, 0.0f, 1.0f};
    car.moved = true;
    car.UpdateBodyModel();
    for (const BodyWheelState& wheel : car.body.wheels) EXPECT_FLOAT_EQ(wheel.surfaceGrip, c.grip);
  }
}

}  // namespace
