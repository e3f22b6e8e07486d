// The sample cars' graphics made by cargen at build time, loaded as a race
// and the showroom load them: every part the program looks up by name is
// there at every detail choice, the wheels turn about the suspension
// model's wheel centres, the physics file declares the collision body's
// sum, the upgrade levels bring their parts, the team textures and skins
// lie where the skin lookup finds them, and the network sessions'
// placeholder car loads.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "carscenefixture.h"
#include "cardimensions.h"
#include "engine/materials/materiallibrary.h"
#include "engine/meshes/meshops.h"
#include "engine/projectors/projectorops.h"
#include "foundation/engine/texturestage.h"
#include "foundation/archives/masfile.h"
#include "foundation/text/configline.h"
#include "vehicle/definition/collisionbodychecksum.h"

namespace {

constexpr std::uint32_t kCollisionBodyMesh = 0x100000;

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

const Mesh* MeshNamed(const Instance& instance, const char* name) {
  for (const auto& mesh : instance.meshes)
    if (SameName(mesh->name, name)) return mesh.get();
  return nullptr;
}

bool HasMaterial(const Mesh& mesh, const char* name) {
  for (std::int32_t n = 0; n < static_cast<std::int32_t>(mesh.faces.size()); ++n) {
    const Material* material = GetFaceMaterial(mesh, n);
    if (material != nullptr && SameName(material->name, name)) return true;
  }
  return false;
}

// The faces drawn: every shown mesh of the instance and its children.
int DrawnTriangles(const Instance& instance) {
  int count = 0;
  for (const auto& mesh : instance.meshes)
    if ((mesh->flags & Mesh::kHidden) == 0) count += static_cast<int>(mesh->faces.size());
  for (const auto& child : instance.children) count += DrawnTriangles(*child);
  return count;
}

// The minimum and maximum corner over the instance's mesh vertices.
void Bounds(const Instance& instance, Vector3& low, Vector3& high) {
  low = {1e9f, 1e9f, 1e9f};
  high = -low;
  for (const auto& mesh : instance.meshes) {
    for (std::int32_t n = 0; n < GetMeshVertexTotal(*mesh); ++n) {
      float p[3];
      GetMeshVertexPosition(*mesh, n, &p[0], &p[1], &p[2]);
      low = {std::min(low.x, p[0]), std::min(low.y, p[1]), std::min(low.z, p[2])};
      high = {std::max(high.x, p[0]), std::max(high.y, p[1]), std::max(high.z, p[2])};
    }
  }
}

// The count values of a key of the car's cockpit information (3 or 4);
// none when the file has no such line.
std::vector<float> CockpitValues(const std::string& path, const char* key, std::size_t count) {
  std::ifstream in(path);
  std::string text;
  std::vector<float> values(4, 0.0f);
  while (std::getline(in, text)) {
    ConfigLine line;
    std::strncpy(line.line, text.c_str(), ConfigLine::kSize - 1);
    if (line.Normalise() != ConfigLine::kContent) continue;
    if (line.GetFloats(key, &values[0], &values[1], &values[2], count == 4 ? &values[3] : nullptr)) {
      values.resize(count);
      return values;
    }
  }
  return {};
}

// The car's dimensions as its built physics files give them.
::testing::AssertionResult ReadDimensions(const SampleCar& car, CarDimensions& dimensions) {
  std::string error;
  if (ReadCarDimensions(ContentFolder() + CarPath(car, car.model + ".hdv"), dimensions, error))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << error;
}

// The headlights' beam hangs on the car's root, added onto the lit ground
// from the nose down the road ahead (-z), dark until the program switches
// it on.
void ExpectDarkHeadlight(Scene& scene, const Instance& root) {
  const Projector* beam = FindProjector(scene, "HEADLIGHT", &root, true);
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(beam->flags & Projector::kEnabled, 0u);
  EXPECT_EQ(beam->receiverMask, static_cast<std::uint32_t>(Mesh::kLit));
  EXPECT_EQ(beam->sourceBlend, 2);
  EXPECT_EQ(beam->destBlend, 2);
  ASSERT_NE(beam->texture, nullptr);
  EXPECT_LT(beam->direction.z, -0.9f);
  EXPECT_LT(beam->direction.y, 0.0f);
  EXPECT_LT(beam->origin.z, -1.0f) << "at the nose";
  EXPECT_EQ(scene.enabledProjectors[1], 0);
}

struct DetailCase {
  const char* name;
  GenDetail detail;
  bool showroom;
};
const DetailCase kDetails[] = {
    {"player at the highest detail", {0, 3, 0}, false},
    {"player at high detail", {0, 2, 0}, false},
    {"opponent at medium detail", {1, 3, 1}, false},
    {"opponent at the lowest detail", {1, 3, 0}, false},
    {"showroom", {}, true},
};

TEST_F(CarSceneTest, EveryNamedPartLoadsAtEveryDetailChoice) {
  for (const SampleCar& car : SampleCars()) {
    int triangles[2] = {};
    for (const DetailCase& choice : kDetails) {
      SCOPED_TRACE(car.model + ", " + choice.name);
      Load(Expand(car, choice.detail, choice.showroom));
      if (HasFatalFailure()) return;
      const Instance* root = Find("SLOT007");
      ASSERT_NE(root, nullptr);
      for (const char* name : {"LFTIRE", "RFTIRE", "LRTIRE", "RRTIRE", "FWING", "RWING", "DEBRIS0", "DEBRIS1",
                               "DEBRIS2", "DEBRIS3", "COCKPIT", "HELMET", "BODY", "ARMS", "WHEEL", "WIPERLEFT",
                               "FLSuspIns", "FRSuspIns", "RLSuspIns", "RRSuspIns"}) {
        const Instance* part = Find(name, root);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_FALSE(part->meshes.empty()) << name;
      }
      for (const char* name : {"LFSPINDLE", "RFSPINDLE", "LRSPINDLE", "RRSPINDLE"}) {
        const Instance* spindle = Find(name, root);
        ASSERT_NE(spindle, nullptr) << name;
        ASSERT_EQ(spindle->meshes.size(), 1u);
        EXPECT_TRUE(HasMaterial(*spindle->meshes.front(), "DISCGLOW")) << name;
      }
      const char* lights[4][2] = {{"HLIGHTDS", "HLGLO_DS"}, {"HLIGHTPS", "HLGLO_PS"}, {"BLIGHTDS", "BLGLO_DS"},
                                  {"BLIGHTPS", "BLGLO_PS"}};
      for (const auto& light : lights) {
        const Instance* instance = Find(light[0], root);
        ASSERT_NE(instance, nullptr) << light[0];
        EXPECT_NE(MeshNamed(*instance, light[1]), nullptr) << light[1];
      }
      EXPECT_EQ(Find("ARMS", root)->meshes.size(), 2u);
      EXPECT_EQ(Find("COCKPIT", root)->meshes.size(), 1u) << "one dashboard for each dash choice";
      int bodies = 0, hulls = 0;
      for (const auto& mesh : root->meshes) {
        if ((mesh->flags & kCollisionBodyMesh) != 0) {
          ++hulls;
          EXPECT_NE(mesh->flags & Mesh::kHidden, 0u) << "the collision body is not drawn";
        } else {
          ++bodies;
        }
      }
      EXPECT_EQ(bodies, 1);
      EXPECT_EQ(hulls, 1);
      ExpectDarkHeadlight(*scene_, *root);
      if (choice.detail.controlKind == 0 && choice.detail.playerDetail == 3 && !choice.showroom)
        triangles[1] = DrawnTriangles(*root);
      if (choice.detail.controlKind == 1 && choice.detail.opponentDetail == 0) triangles[0] = DrawnTriangles(*root);
      Unload();
    }
    EXPECT_GE(triangles[1], 2000) << car.model;
    EXPECT_LE(triangles[1], 10000) << car.model;
    EXPECT_LT(triangles[0], triangles[1] * 3 / 4) << car.model << ": the lowest detail draws fewer";
  }
}

TEST_F(CarSceneTest, WheelsTurnAboutTheSuspensionModelsWheelCentres) {
  for (const SampleCar& car : SampleCars()) {
    SCOPED_TRACE(car.model);
    CarDimensions dimensions;
    ASSERT_TRUE(ReadDimensions(car, dimensions));
    const std::vector<float> offsets = CockpitValues(ContentFolder() + CarPath(car, car.model + "_Cockpit.ini"), "WheelOffsets", 4);
    ASSERT_EQ(offsets.size(), 4u);
    Load(Expand(car, {0, 3, 0}, false));
    if (HasFatalFailure()) return;
    const Instance* root = Find("SLOT007");
    ASSERT_NE(root, nullptr);
    const char* tyres[4] = {"LFTIRE", "RFTIRE", "LRTIRE", "RRTIRE"};
    for (int wheel = 0; wheel < 4; ++wheel) {
      SCOPED_TRACE(tyres[wheel]);
      Vector3 low, high;
      Bounds(*Find(tyres[wheel], root), low, high);
      const Vector3 centre = (low + high) * 0.5f;
      const Vector3& axle = dimensions.wheels[static_cast<std::size_t>(wheel)];
      // The graphics' wheel centre: its bounds' centre moved by its offset.
      EXPECT_NEAR(centre.x + offsets[static_cast<std::size_t>(wheel)], axle.x, 0.01);
      EXPECT_NEAR(centre.y, axle.y, 0.01);
      EXPECT_NEAR(centre.z, axle.z, 0.01);
      // The left front tyre is modelled off its axle's centre.
      if (wheel == 0) {
        EXPECT_GT(std::fabs(centre.x - axle.x), 0.01);
      }
    }
    Unload();
  }
}

// The quoted text of a key of the car's cockpit information.
std::string CockpitText(const std::string& path, const char* key) {
  std::ifstream in(path);
  std::string text;
  while (std::getline(in, text)) {
    ConfigLine line;
    std::strncpy(line.line, text.c_str(), ConfigLine::kSize - 1);
    if (line.Normalise() != ConfigLine::kContent) continue;
    char value[64] = {};
    if (line.GetString(key, value)) return value;
  }
  return "";
}

TEST_F(CarSceneTest, CockpitInformationFitsTheCockpit) {
  for (const SampleCar& car : SampleCars()) {
    SCOPED_TRACE(car.model);
    const std::string cockpit = ContentFolder() + CarPath(car, car.model + "_Cockpit.ini");
    Load(Expand(car, {0, 3, 0}, false));
    if (HasFatalFailure()) return;
    const Instance* root = Find("SLOT007");
    ASSERT_NE(root, nullptr);
    // The eye is the driver's: inside the helmet, at its middle's height.
    const std::vector<float> eye = CockpitValues(cockpit, "Eyepoint", 3);
    ASSERT_EQ(eye.size(), 3u);
    Vector3 low, high;
    Bounds(*Find("HELMET", root), low, high);
    EXPECT_GT(eye[0], low.x);
    EXPECT_LT(eye[0], high.x);
    EXPECT_NEAR(eye[1], 0.5f * (low.y + high.y), 0.06f);
    // Each dial's picture is a texture of the dashboard, where the gauge
    // looks for it.
    const Instance* dashboard = Find("COCKPIT", root);
    ASSERT_NE(dashboard, nullptr);
    for (const char* key : {"TachometerBackground", "SpeedometerBackground"}) {
      // A stage keeps its texture's name without the extension.
      const std::string dial = std::filesystem::path(CockpitText(cockpit, key)).stem().string();
      EXPECT_FALSE(dial.empty()) << key;
      bool found = false;
      for (const auto& mesh : dashboard->meshes) {
        for (std::int32_t n = 0; n < static_cast<std::int32_t>(mesh->faces.size()); ++n) {
          const Material* material = GetFaceMaterial(*mesh, n);
          if (material == nullptr) continue;
          for (const TextureStage& stage : material->stages) found = found || SameName(stage.textureName, dial.c_str());
        }
      }
      EXPECT_TRUE(found) << key << " " << dial;
    }
    Unload();
  }
}

TEST_F(CarSceneTest, PhysicsFileDeclaresTheCollisionBodysSum) {
  for (const SampleCar& car : SampleCars()) {
    SCOPED_TRACE(car.model);
    CarDimensions dimensions;
    ASSERT_TRUE(ReadDimensions(car, dimensions));
    ASSERT_TRUE(dimensions.declaredChecksum.has_value());
    Load(Expand(car, {1, 3, 0}, false));
    if (HasFatalFailure()) return;
    const Instance* root = Find("SLOT007");
    ASSERT_NE(root, nullptr);
    CollisionBodyChecksum sum;
    int vertices = 0;
    for (const auto& mesh : root->meshes) {
      if ((mesh->flags & kCollisionBodyMesh) == 0) continue;
      for (std::int32_t n = 0; n < GetMeshVertexTotal(*mesh); ++n, ++vertices) {
        Vector3 p;
        GetMeshVertexPosition(*mesh, n, &p.x, &p.y, &p.z);
        sum.Add(p);
      }
    }
    EXPECT_GT(vertices, 8);
    EXPECT_EQ(sum.Value(), *dimensions.declaredChecksum);
    Unload();
  }
}

TEST_F(CarSceneTest, UpgradeLevelsBringTheirParts) {
  const SampleCar& car = SampleCars().front();
  ASSERT_TRUE(car.upgrades);
  // The showroom shows each level's parts, one block a level.
  Load(Expand(car, {}, true));
  if (HasFatalFailure()) return;
  const Instance* root = Find("SLOT007");
  ASSERT_NE(root, nullptr);
  // Passes 0 to 2 find levels; pass 3 finds none and ends the block after
  // showing the highest levels once more.
  for (const char* pass : {"UPGRADES_0", "UPGRADES_1", "UPGRADES_2", "UPGRADES_3"})
    EXPECT_NE(Find(pass, root), nullptr) << pass;
  EXPECT_EQ(Find("UPGRADES_4", root), nullptr);
  Unload();
  struct Case {
    std::int32_t engine, aero;
    const char* cover;
    const char* splitter;
  };
  for (const Case& c : {Case{0, 0, "A9GT_cover", "A9GT_splitter"}, Case{1, 1, "A9GT_stage1", "A9GT_lowdrag"},
                        Case{2, 0, "A9GT_stage1", "A9GT_splitter"}}) {
    SCOPED_TRACE(c.cover);
    UpgradeSelection selection;
    selection.SetLevel("Engine", c.engine);
    selection.SetLevel("Aero", c.aero);
    Load(Expand(car, {1, 3, 3}, false, &selection));
    if (HasFatalFailure()) return;
    const Instance* parts = Find("UPGRADES", Find("SLOT007"));
    ASSERT_NE(parts, nullptr);
    EXPECT_NE(MeshNamed(*parts, c.cover), nullptr);
    EXPECT_NE(MeshNamed(*parts, c.splitter), nullptr);
    Unload();
  }
}

TEST_F(CarSceneTest, TeamTexturesAndSkinsLieWhereTheLookupFindsThem) {
  for (const SampleCar& car : SampleCars()) {
    SCOPED_TRACE(car.model);
    MASFile team;
    ASSERT_EQ(team.Open((ContentFolder() + CarPath(car, "TEAM.MAS")).c_str()), 0);
    for (const SampleCarTeam& entry : car.teams) {
      const std::string file = entry.vehicleFile.empty() ? entry.skinFile : entry.vehicleFile;
      const std::string stem = std::filesystem::path(file).stem().string();
      const std::string skin = entry.vehicleFile.empty() ? entry.skinFile : stem + ".dds";
      EXPECT_TRUE(std::filesystem::exists(ContentFolder() + CarPath(car, skin))) << skin;
      for (const char* slot : {"window", "rims", "driver", "arms", "wing", "helmet"})
        EXPECT_EQ(team.Find((stem + slot + ".dds").c_str()), 0) << stem << slot;
    }
  }
}

TEST_F(CarSceneTest, ThePaintNamesTheWorldReflectionForItsProgrammableLevel) {
  for (const SampleCar& car : SampleCars()) {
    SCOPED_TRACE(car.model);
    Load(Expand(car, {0, 3, 0}, false));
    if (HasFatalFailure()) return;
    const Material* paint = FindMaterial(GlobalMaterialLibrary(), "wccarbody");
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->renderSourceName, "WORLDREF");
    EXPECT_NE(paint->flags & Material::kSamplesRenderSource, 0u);
    ASSERT_EQ(paint->stages.size(), 2u);
    EXPECT_EQ(paint->stages[0].flags & TextureStage::kSamplesRenderSource, 0u);
    EXPECT_NE(paint->stages[1].flags & TextureStage::kSamplesRenderSource, 0u);
    // The programmable level's shader blends the map over the livery; the
    // others draw the livery alone.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(paint->levels[n].stageCount, n == 1 ? 2 : 1) << n;
    EXPECT_STREQ(paint->levels[1].shaderName, "L1CMAPT0");
  }
}

TEST_F(CarSceneTest, NetworkPlaceholderCarLoadsWithItsTyres) {
  ASSERT_EQ(LoadScene(nullptr, &scene_, "GameData\\Vehicles\\MultiplayerVehicle.SCN", Scene::kNoReport), 0)
      << LastErrorText();
  const Instance* root = Find("TEMPNETVEH");
  ASSERT_NE(root, nullptr);
  for (const char* name : {"LFTIRE", "RFTIRE", "LRTIRE", "RRTIRE", "LFSPINDLE", "FWING", "RWING"})
    EXPECT_NE(Find(name, root), nullptr) << name;
  ExpectDarkHeadlight(*scene_, *root);
}

}  // namespace
