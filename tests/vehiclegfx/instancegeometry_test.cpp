// Measuring an instance by its most detailed meshes: meshes seen only from
// afar, shadow meshes and collision bodies rank lower and stay out of the
// box, the furthest vertex and the radius.
#include "vehiclegfx/instancegeometry.h"

#include <gtest/gtest.h>

#include <string>

#include "carscenefixture.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/meshes/mesh.h"
#include "engine/scenefiles/scenefile.h"

namespace {

// Measures one instance built from box meshes of known size, so that the expected numbers can be
// worked out by hand. SetUp writes four mesh files, each a box given by its centre and half-size.
// Load puts a chosen list of them into a scene with a single instance and returns that instance,
// or null when loading fails. The test starts the video manager, then asks the measuring functions
// about one list after another, destroying each instance before the same name is loaded again.
class InstanceGeometryTest : public CarSceneTest {
 protected:
  void SetUp() override {
    CarSceneTest::SetUp();
    WriteMesh("far.kvm", {{{0.0f, 0.0f, 5.0f}, {1.0f, 1.0f, 1.0f}}}, "PAINT", 0, 50.0f);
    WriteMesh("near.kvm", {{{0.0f, 0.0f, 1.0f}, {1.0f, 2.0f, 1.0f}}}, "PAINT");
    WriteMesh("shadow.kvm", {{{0.0f, 0.0f, 0.0f}, {3.0f, 0.1f, 3.0f}}}, "SHADE", Mesh::kShadowObject);
    WriteMesh("body.kvm", {{{0.0f, 0.0f, -4.0f}, {1.0f, 1.0f, 1.0f}}}, "SHELL");
  }
  Instance* Load(const std::string& meshes) {
    WriteWholeFile(folder_ / "thing.scn", Block("THING", {2.0f, 0.0f, 0.0f}, meshes));
    return LoadSceneFile(*TrackScene(), "thing.scn", 0) == 0 ? FindInstance(*TrackScene(), "THING") : nullptr;
  }
};

TEST_F(InstanceGeometryTest, TheMostDetailedMeshesMeasureTheInstance) {
  struct Case {
    const char* name;
    const char* meshes;
    std::int32_t rank;
    Vector3 min, max;
    float furthestZ;
    double radiusSquared;
  };
  // On z, far.kvm spans 4 to 6, near.kvm 0 to 2 and body.kvm -5 to -3. In the second case far and
  // body count together, so the box runs from -5 to 6 and the furthest corner (1, 1, 6) gives 1 +
  // 1 + 36.
  const Case cases[] = {
      {"the near mesh outranks the others", "MESHFILE=far.kvm\nMESHFILE=near.kvm\nMESHFILE=shadow.kvm\n"
       "MESHFILE=body.kvm COLLTARGET=TRUE\n", 4, {-1.0f, -2.0f, 0.0f}, {1.0f, 2.0f, 2.0f}, 2.0f, 1.0 + 4.0 + 4.0},
      {"a far mesh ranks with a collision body", "MESHFILE=far.kvm\nMESHFILE=shadow.kvm\n"
       "MESHFILE=body.kvm COLLTARGET=TRUE\n", 3, {-1.0f, -1.0f, -5.0f}, {1.0f, 1.0f, 6.0f}, 6.0f, 1.0 + 1.0 + 36.0},
      {"a shadow mesh alone", "MESHFILE=shadow.kvm\n", 2, {-3.0f, -0.1f, -3.0f}, {3.0f, 0.1f, 3.0f}, 3.0f,
       9.0 + 0.01 + 9.0},
  };
  ASSERT_EQ(vidMan_.Init(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Instance* thing = Load(c.meshes);
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(TopDetailRank(*thing), c.rank);
    Vector3 low, high;
    InstanceBoundingBox(*thing, low, high);
    EXPECT_NEAR(low.x, c.min.x, 1e-5f);
    EXPECT_NEAR(low.y, c.min.y, 1e-5f);
    EXPECT_NEAR(low.z, c.min.z, 1e-5f);
    EXPECT_NEAR(high.z, c.max.z, 1e-5f);
    // Moved to where the instance sits (x + 2), widening a small box.
    Vector3 boxLow{1.5f, 0.0f, 0.0f}, boxHigh{10.0f, 0.0f, 0.0f};
    // In the first case the instance covers x from -1 + 2 = 1 to 1 + 2 = 3: the low side moves
    // from 1.5 out to 1, the high side stays at 10.
    ExtendBounds(*thing, boxLow, boxHigh);
    EXPECT_NEAR(boxLow.x, c.min.x + 2.0f, 1e-5f);
    EXPECT_NEAR(boxHigh.x, 10.0f, 1e-5f);
    Vector3 furthest;
    FurthestVertex(*thing, {0.0f, 0.0f, 1.0f}, furthest);
    EXPECT_NEAR(furthest.z, c.furthestZ, 1e-5f);
    // The variable still holds the previous answer, so a z of 0 shows that the result is written
    // even when no vertex qualifies.
    FurthestVertex(*thing, {0.0f, 0.0f, 0.0f}, furthest);
    EXPECT_EQ(furthest.z, 0.0f);  // nothing lies ahead of a zero direction
    EXPECT_NEAR(MaxVertexRadiusSquared(*thing), c.radiusSquared, 1e-4);
    DestroyInstance(thing);
  }
}

}  // namespace
