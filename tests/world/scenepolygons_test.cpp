// Gathering the ground of a track scene loaded through the engine: which
// faces are ground, the smoothing keys by filter method, the digest, and a
// scene without ground.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/meshes/meshops.h"
#include "world/ground/meshrefine.h"
#include "world/ground/scenepolygons.h"
#include "worldscenefixture.h"

namespace {

// Builds small track scenes on disk, loads them through the engine and runs CollectScenePolygons
// over them, then checks the triangles, smoothing keys and digest that come out. A scene is made
// by writing a mesh and naming it in an instance block, whose keys decide whether the mesh is
// ground. Source describes the loaded scene to the collector and supplies the material table
// through a callback, which counts its calls in a field shared with the tests. Digests are
// compared between scenes, so one collected first serves as the yardstick for later ones.
class ScenePolygonsTest : public WorldSceneTest {
 protected:
  // ASPHALT and KERB are legal track, GRASS is not, WALLPAINT has no grip;
  // other names map to no terrain material.
  GroundSource Source(Scene* scene, std::int32_t filterMethod = 0) {
    GroundSource source;
    source.scene = scene;
    source.sceneName = "track.scn";
    source.filterMethod = filterMethod;
    // The callback holds a pointer to the fixture, so a source must not be used after its test has
    // ended.
    source.materials = [this](const char* name) {
      ++lookups;
      const std::string n = name;
      if (n == "ASPHALT") return GroundMaterial{0, 1.0f, true, 3};
      if (n == "KERB") return GroundMaterial{1, 0.9f, true, 3};
      if (n == "GRASS") return GroundMaterial{2, 0.6f, false, 7};
      if (n == "WALLPAINT") return GroundMaterial{3, 0.0f, true, 0};
      return GroundMaterial{};
    };
    return source;
  }

  // Collects the ground of a one-instance scene made of the faces.
  std::int32_t Collect(const std::vector<Face>& faces, GroundMesh& mesh, const std::string& keys = "HATTARGET=TRUE",
                       std::int32_t filterMethod = 0, bool* groundFound = nullptr) {
    WriteMesh("ground.kvm", faces);
    Scene* scene = Load(InstanceBlock("Ground", "ground.kvm " + keys));
    // A scene that fails to load leaves mesh and groundFound untouched, so a caller needs the
    // triangle count to tell this 0 from a digest.
    if (scene == nullptr) return 0;
    return CollectScenePolygons(Source(scene, filterMethod), mesh, groundFound);
  }

  // Adds up over all collections of a test; one that counts a single collection sets it to zero
  // first.
  int lookups = 0;
};

// A 10 m square cell as two up-facing faces, x from x0.
std::vector<SceneFace> Cell(float x0, const std::string& material, float slope = 0.0f) {
  // Height grows with the distance from x = 0, so cells on either side of it form a valley: with
  // slope 0.02 it is 0.2 m at x = -10 and 0 at the seam.
  const auto h = [&](float x) { return slope * std::fabs(x); };
  return {Facing({x0, h(x0), 0}, {x0 + 10, h(x0 + 10), 0}, {x0 + 10, h(x0 + 10), 10}, material),
          Facing({x0, h(x0), 0}, {x0 + 10, h(x0 + 10), 10}, {x0, h(x0), 10}, material)};
}

TEST_F(ScenePolygonsTest, OnlyUpFacingFacesOfGroundMaterialsInGroundMeshesAreTaken) {
  struct Case {
    const char* name;
    Face face;
    std::string keys;
    int triangles;  // besides the reference face
    bool notANumber = false;  // a corner's height made NaN after loading (the mesh reader refuses one)
  };
  // The long faces show two different limits: a 200 m edge is cut up and kept, while the 200 km
  // edge drops its face whole.
  const Case cases[] = {
      {"asphalt facing up", Facing({0, 0, 0}, {5, 0, 0}, {0, 0, 5}), "HATTARGET=TRUE", 1},
      {"mesh not flagged as ground", Facing({0, 0, 0}, {5, 0, 0}, {0, 0, 5}), "COLLTARGET=TRUE", 0},
      {"facing down", Facing({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, "ASPHALT", false), "HATTARGET=TRUE", 0},
      {"vertical", Facing({0, 0, 0}, {5, 0, 0}, {0, 5, 0}), "HATTARGET=TRUE", 0},  // normal level: kept as given
      {"unknown material", Facing({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, "CONCRETE"), "HATTARGET=TRUE", 0},
      {"material without grip", Facing({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, "WALLPAINT"), "HATTARGET=TRUE", 0},
      {"corner not a number", Facing({0, 0, 0}, {5, 0, 0}, {0, 0, 5}), "HATTARGET=TRUE", 0, true},
      {"200 m long: split in three", Facing({0, 0, 0}, {200, 0, 0}, {0, 0, 5}), "HATTARGET=TRUE", 3},
      {"edge over 100 km", Facing({0, 0, 0}, {2e5f, 0, 0}, {0, 0, 5}), "HATTARGET=TRUE", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps some ground in the scene in each case. Without it a refused face would bring in the
    // placeholder triangle, and that count of 1 would look the same as an accepted face.
    WriteMesh("reference.kvm", {Facing({500, 0, 500}, {501, 0, 500}, {500, 0, 501}, "KERB")});
    WriteMesh("case.kvm", {c.face});
    Scene* scene = Load(InstanceBlock("Reference", "reference.kvm HATTARGET=TRUE") +
                        InstanceBlock("Case", "case.kvm " + c.keys));
    ASSERT_NE(scene, nullptr);
    if (c.notANumber) {
      // x and z repeat the corner's loaded position, so the height alone turns bad.
      const float x = 5.0f, y = std::numeric_limits<float>::quiet_NaN(), z = 0.0f;
      SetMeshVertexPosition(*FindInstance(*scene, "CASE")->meshes[0], 1, &x, &y, &z);
    }
    GroundMesh mesh;
    CollectScenePolygons(Source(scene), mesh);
    EXPECT_EQ(mesh.TriangleCount(), 1 + c.triangles);
    UnloadScene(nullptr, scene);
  }
}

TEST_F(ScenePolygonsTest, SmoothingKeysFollowTheFilterMethod) {
  struct Case {
    std::int32_t method;
    std::uint8_t asphaltKey, grassKey;
  };
  // Methods 0 and 3 give both materials the key 255. Method 1 gives the legal flag as 1 or 0, and
  // method 2 gives the last number of the material table, 3 for asphalt and 7 for grass.
  for (const Case c : {Case{0, 255, 255}, Case{1, 1, 0}, Case{2, 3, 7}, Case{3, 255, 255}}) {
    SCOPED_TRACE(c.method);
    std::vector<Face> faces = Cell(0, "ASPHALT");
    for (const Face& f : Cell(10, "GRASS")) faces.push_back(f);
    GroundMesh mesh;
    lookups = 0;
    Collect(faces, mesh, "HATTARGET=TRUE", c.method);
    ASSERT_EQ(mesh.TriangleCount(), 4);
    // Triangles keep the order of the faces written, so 0 and 1 are the asphalt cell and 2 and 3
    // the grass cell.
    for (int t = 0; t < 4; ++t) {
      const MeshTriangle& triangle = mesh.Triangles()[static_cast<std::size_t>(t)];
      EXPECT_EQ(triangle.material, t < 2 ? 0 : 2);
      EXPECT_EQ(triangle.smoothingKey, t < 2 ? c.asphaltKey : c.grassKey);
    }
    EXPECT_EQ(lookups, 2);  // once per run of faces of one material
  }
}

// Under method 0 both sides have the key 255 and the material decides, so asphalt against kerb
// keeps its crease. Under method 1 the keys count across materials: kerb's 1 equals asphalt's 1
// and the valley is smoothed, while grass has 0 and the crease stays sharp.
TEST_F(ScenePolygonsTest, CreasesSmoothWithinAMaterialOrAcrossEqualLegalFlags) {
  struct Case {
    std::int32_t method;
    const char* right;
    bool bent;
  };
  // A valley along z at x = 0 between two materials, both legal.
  for (const Case c : {Case{0, "ASPHALT", true}, Case{0, "KERB", false}, Case{1, "KERB", true}, Case{1, "GRASS", false}}) {
    SCOPED_TRACE(std::to_string(c.method) + " " + c.right);
    std::vector<Face> faces = Cell(-10, "ASPHALT", 0.02f);
    for (const Face& f : Cell(0, c.right, 0.02f)) faces.push_back(f);
    GroundMesh mesh;
    Collect(faces, mesh, "HATTARGET=TRUE", c.method);
    PrepareMesh(1, mesh);
    double lift = 0.0;
    // The corner at (0, 0) lies on the seam at the bottom of the valley, so smoothing across the
    // crease shows as a positive lift.
    VisitVertices(mesh.CornerRoot(), [&](MeshVertex& v) {
      if (v.x == 0.0f && v.z == 0.0f) lift = v.adjusted - v.height;
    });
    EXPECT_EQ(lift > 1e-4, c.bent) << lift;
  }
}

TEST_F(ScenePolygonsTest, DigestFollowsLegalGeometryAndTheTriggerPanels) {
  const std::vector<Face> base = {Facing({0, 0, 0}, {10, 0, 0}, {0, 0, 10}, "ASPHALT"),
                                  Facing({20, 0, 0}, {30, 0, 0}, {20, 0, 10}, "GRASS")};
  GroundMesh mesh;
  const std::int32_t digest = Collect(base, mesh);
  EXPECT_EQ(digest, 1684103200);  // the same in every build: caches stay valid across builds
  struct Case {
    const char* name;
    Vector3 moved;  // a new first corner
    std::size_t face;
    bool changes;
  };
  const Case cases[] = {
      {"the same scene again", {0, 0, 0}, 0, false},
      {"a legal vertex moved 1 mm up", {0, 0.001f, 0}, 0, true},
      {"a legal vertex moved sideways", {0.5f, 0, 0}, 0, true},
      {"a grass vertex moved", {20, 1, 0}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Face> faces = base;
    // The grass corner rises 1 m but its face still points up, so the equal digest is not the
    // result of a face lost from the ground.
    faces[c.face].a = c.moved;
    GroundMesh again;
    EXPECT_EQ(Collect(faces, again) != digest, c.changes);
  }

  // Every face of a trigger panel counts, ground or not.
  WriteMesh("ground.kvm", base);
  // The panel stands upright, has a material without terrain and sits in a mesh not flagged as
  // ground, so it must change the digest without adding to the two triangles.
  WriteMesh("pit.kvm", {Facing({0, 5, 0}, {0, 6, 0}, {1, 5, 0}, "CONCRETE")});
  Scene* scene = Load(InstanceBlock("Ground", "ground.kvm HATTARGET=TRUE") + InstanceBlock("Pit", "pit.kvm"));
  ASSERT_NE(scene, nullptr);
  GroundSource source = Source(scene);
  GroundMesh withSpecial;
  source.triggerPanels = {FindInstance(*scene, "PIT")};
  ASSERT_NE(source.triggerPanels[0], nullptr);
  EXPECT_NE(CollectScenePolygons(source, withSpecial), digest);
  EXPECT_EQ(withSpecial.TriangleCount(), 2);
}

TEST_F(ScenePolygonsTest, ASceneWithoutGroundTracesWhyAndGetsA1cmTriangle) {
  GroundMesh mesh;
  // Starts as the opposite of the expected result, so the check also proves that the collector
  // writes it.
  bool groundFound = true;
  const std::int32_t digest = Collect(Cell(0, "ASPHALT"), mesh, "COLLTARGET=TRUE", 0, &groundFound);
  EXPECT_FALSE(groundFound);  // the placeholder is no ground to race on
  const std::vector<std::string> expected = {
      "Cannot seem to find any HAT polys in \"track.scn\".  Possible reasons:",
      " 1) There is no meshes with HATTarget=true",
      " 2) There is a typo in the SCN file (for example, a missing bracket ... is there 1 total Instances?)",
      " 3) None of the materials used on the HAT meshes match with any terrains in the TDF file",
  };
  EXPECT_EQ(TraceMessages(), expected);
  ASSERT_EQ(mesh.TriangleCount(), 1);
  const MeshTriangle& placeholder = mesh.Triangles()[0];
  EXPECT_EQ(placeholder.material, 0);
  EXPECT_EQ(placeholder.smoothingKey, 0);
  const float corners[3][2] = {{0, 0}, {0.01f, 0}, {0, 0.01f}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(placeholder.Corner(k)->x, corners[k][0]);
    EXPECT_EQ(placeholder.Corner(k)->z, corners[k][1]);
    EXPECT_EQ(placeholder.Corner(k)->height, 0.0);
  }
  GroundMesh empty;
  EXPECT_EQ(CollectScenePolygons(GroundSource{}, empty), digest);  // nothing folded either way
  GroundMesh real;
  // groundFound is still false from the first collection, so a true value must come from this one.
  Collect(Cell(0, "ASPHALT"), real, "HATTARGET=TRUE", 0, &groundFound);
  EXPECT_TRUE(groundFound);
}

}  // namespace
