// A car's dents and loose parts: a body of small boxes loaded with a damage
// file that names it and its front wing as deformable, hit, repaired and
// moved back and forth in time; wings and wheels come off and go back on;
// the car presentation refuses impacts that are no numbers and carries the
// part states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "carscenefixture.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "vehiclegfx/carpresentation.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

Vector3 PositionOf(const Deformable::Vertex& v) {
  Vector3 p;
  std::memcpy(&p, v.bytes, sizeof p);
  return p;
}

// Every vertex position of every deformable, in order.
std::vector<float> Shape(const VehicleGraphics& graphics) {
  std::vector<float> values;
  for (const auto& deformable : graphics.deformables)
    for (const Deformable::MeshVertices& mesh : deformable->Meshes())
      for (const Deformable::Vertex& v : mesh.vertices) {
        const Vector3 p = PositionOf(v);
        values.insert(values.end(), {p.x, p.y, p.z});
      }
  return values;
}

class DamageGraphicsTest : public CarSceneTest {
 protected:
  void SetUp() override {
    CarSceneTest::SetUp();
    ASSERT_EQ(vidMan_.Init(), 0);
    // The body: ten boxes in a row along z, so that a hit dents some and
    // leaves others.
    std::vector<MeshBox> body;
    for (int n = 0; n < 10; ++n) body.push_back({{0.0f, 0.5f, -1.8f + 0.4f * static_cast<float>(n)}, {0.8f, 0.4f, 0.2f}});
    WriteMesh("body.kvm", body, "WCCARBODY");
    WriteMesh("small.kvm", {{{}, {0.1f, 0.1f, 0.1f}}}, "TRIM");
    WriteMesh("tyre.kvm", {{{}, {0.15f, 0.3f, 0.3f}}}, "RUBBER");
    std::string parts = FourTyres();
    parts += Block("LFSPINDLE", {-0.8f, 0.3f, 1.5f}, "MESHFILE=small.kvm\n");
    parts += Block("FWING", {0.0f, 0.3f, 2.1f}, "MESHFILE=small.kvm\n");
    parts += Block("DEBRIS0", {0.0f, 0.9f, 0.0f}, "MESHFILE=small.kvm\n");
    WriteWholeFile(folder_ / "car.scn", Block("SLOT007", {}, "MESHFILE=body.kvm\n" + parts));
    WriteWholeFile(folder_ / "bare.scn", Block("SLOT007", {}, "MESHFILE=body.kvm\n"));
    WriteWholeFile(folder_ / "car.hdv", "DamageFile=car_damage\n");
    // The front end (z > 1.5) dents at most 0.05; nothing dents into the
    // sphere around the cockpit.
    WriteWholeFile(folder_ / "car_damage.ini",
                   "[PHYSICAL]\nRadiusAdd=0.1\n\nDefaultLimit=0.3\nRestrictionLimit=0.05\n"
                   "RestrictionSphere=(0,0.5,2.0,1.0)\nForceFieldSphere=(0,0.5,0,0.5)\n"
                   "DeformableInstance=\"SLOT\"\nDeformableInstance=\"fwing\"\nDeformableInstance=\"NOSUCH\"\n");
    slot_.preparedDefinition = "car.hdv";
    Load("car.scn");
  }

  void Load(const char* scene) {
    presentation_.LoadGraphics(slot_, scene);
    graphics_ = presentation_.Graphics(7);
    ASSERT_NE(graphics_, nullptr);
    ASSERT_NE(graphics_->Root(), nullptr);
  }

  const Deformable& Body() const { return *graphics_->deformables.at(0); }

  // A point of the car's frame given relative to the graphics' origin.
  Vector3 At(float x, float y, float z) const { return Vector3{x, y, z} + graphics_->graphicalOffset; }

  // The largest distance of a vertex from its rest place.
  float DeepestDent() const {
    float deepest = 0.0f;
    for (const Deformable::MeshVertices& mesh : Body().Meshes())
      for (const Deformable::Vertex& v : mesh.vertices) deepest = std::max(deepest, (PositionOf(v) - v.rest).Length());
    return deepest;
  }

  CarPresentation presentation_{vidMan_};
  VehicleGraphics* graphics_ = nullptr;
};

TEST_F(DamageGraphicsTest, TheDamageFileNamesTheBodyAndTheWingButNoUnknownInstance) {
  ASSERT_EQ(graphics_->deformables.size(), 2u);
  EXPECT_EQ(&Body().Part(), &graphics_->root);
  EXPECT_EQ(&graphics_->deformables[1]->Part(), &graphics_->frontWing);
  ASSERT_EQ(Body().Meshes().size(), 1u);
  EXPECT_EQ(Body().Meshes()[0].vertices.size(), 80u);
  // The body's vertices are sorted by their rest z for the searches.
  const auto& vertices = Body().Meshes()[0].vertices;
  for (std::size_t n = 1; n < vertices.size(); ++n) EXPECT_LE(vertices[n - 1].rest.z, vertices[n].rest.z);
}

TEST_F(DamageGraphicsTest, AnImpactDentsNearItsPointWithinEachVertexsLimit) {
  // A push of 0.4 m into the left side: the limit 0.3 holds it; far vertices
  // stay; in the front end the restriction allows only 0.05.
  graphics_->ApplyImpact(1.0f, At(-0.8f, 0.1f, -1.2f), {0.4f, 0.0f, 0.0f});
  bool dented = false;
  for (const Deformable::Vertex& v : Body().Meshes()[0].vertices) {
    const float moved = (PositionOf(v) - v.rest).Length();
    EXPECT_LE(moved, std::sqrt(v.limitSquared) + 1e-5f);
    if ((v.rest - Vector3{-0.8f, 0.1f, -1.2f}).Length() > 0.52f + 0.001f) {
      EXPECT_EQ(moved, 0.0f);
    }
    dented = dented || moved > 0.1f;
  }
  EXPECT_TRUE(dented);
  graphics_->ApplyImpact(2.0f, At(0.8f, 0.1f, 2.0f), {-0.4f, 0.0f, 0.0f});
  for (const Deformable::Vertex& v : Body().Meshes()[0].vertices)
    if ((v.rest - Vector3{0.0f, 0.5f, 2.0f}).Length() < 1.0f) {
      EXPECT_LE((PositionOf(v) - v.rest).Length(), 0.05f + 1e-5f);
    }
}

TEST_F(DamageGraphicsTest, NoVertexIsDentedIntoTheForceField) {
  // A hard push from above onto the cockpit sphere (centre (0, 0.5, 0),
  // radius 0.5).
  graphics_->ApplyImpact(1.0f, At(0.0f, 0.9f, 0.0f), {0.0f, -0.3f, 0.0f});
  for (const Deformable::Vertex& v : Body().Meshes()[0].vertices) {
    const float fromCentre = (PositionOf(v) - Vector3{0.0f, 0.5f, 0.0f}).LengthSquared();
    const float restFromCentre = (v.rest - Vector3{0.0f, 0.5f, 0.0f}).LengthSquared();
    EXPECT_GE(fromCentre, std::min(0.25f, restFromCentre) - 1e-4f);
  }
}

TEST_F(DamageGraphicsTest, EachSideOfTheCarKeepsItsHitState) {
  struct Case {
    const char* what;
    Vector3 point;
    float speed;
    std::size_t side;
    std::int32_t state;
  };
  const Case cases[] = {
      {"right, slow", {1.0f, 0.5f, 0.0f}, 0.3f, 2, VehicleGraphics::kLightHit},
      {"left (pi)", {-1.0f, 0.5f, 0.0f}, 0.4f, 6, VehicleGraphics::kHeavyHit},
      {"left (-pi)", {-1.0f, 0.5f, -0.0f}, 0.3f, 6, VehicleGraphics::kHeavyHit},
      {"along +z", {0.0f, 0.5f, 2.0f}, 0.3f, 4, VehicleGraphics::kLightHit},
      {"along -z", {0.0f, 0.5f, -2.0f}, 0.4f, 0, VehicleGraphics::kHeavyHit},
  };
  std::array<std::int32_t, VehicleGraphics::kDirections> expected{};
  float time = 1.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vector3 local = c.point;
    graphics_->ApplyImpact(time, local + graphics_->graphicalOffset, {c.speed, 0.0f, 0.0f});
    time += 1.0f;
    expected[c.side] = c.state;
    EXPECT_EQ(graphics_->directionStates, expected);
  }
  // A light hit does not lower a heavy one; a partial repair does; a full
  // repair clears them.
  graphics_->ApplyImpact(time, At(-1.0f, 0.5f, 0.0f), {0.1f, 0.0f, 0.0f});
  EXPECT_EQ(graphics_->directionStates[6], VehicleGraphics::kHeavyHit);
  graphics_->PartialRepair(time + 1.0f);
  EXPECT_EQ(graphics_->directionStates[6], VehicleGraphics::kLightHit);
  graphics_->FullRepair(time + 2.0f);
  EXPECT_EQ(graphics_->directionStates, (std::array<std::int32_t, VehicleGraphics::kDirections>{}));
}

TEST_F(DamageGraphicsTest, TheSameImpactTwiceIsOneEvent) {
  graphics_->ApplyImpact(1.0f, At(-0.8f, 0.5f, -1.0f), {0.3f, 0.0f, 0.0f});
  const std::vector<float> once = Shape(*graphics_);
  graphics_->ApplyImpact(1.0f, At(-0.8f, 0.5f, -1.0f), {0.3f, 0.0f, 0.0f});
  EXPECT_EQ(Body().EventCount(), 1);
  EXPECT_EQ(Shape(*graphics_), once);
  // A zero push adds nothing.
  graphics_->ApplyImpact(2.0f, At(-0.8f, 0.5f, -1.0f), {});
  EXPECT_EQ(Body().EventCount(), 1);
}

TEST_F(DamageGraphicsTest, APartialRepairLeavesOnlyShallowDentsAndAFullRepairNone) {
  graphics_->ApplyImpact(1.0f, At(-0.8f, 0.1f, -1.2f), {0.3f, 0.0f, 0.0f});
  graphics_->ApplyImpact(1.5f, At(-0.8f, 0.1f, -0.4f), {0.04f, 0.0f, 0.0f});
  ASSERT_GT(DeepestDent(), 0.2f);
  std::vector<std::pair<const Deformable::Vertex*, Vector3>> shallow;
  for (const Deformable::Vertex& v : Body().Meshes()[0].vertices) {
    const Vector3 p = PositionOf(v);
    if ((p - v.rest).Length() <= 0.07f) shallow.emplace_back(&v, p);
  }
  graphics_->PartialRepair(2.0f);
  EXPECT_LE(DeepestDent(), 0.075f + 1e-5f);
  EXPECT_GT(DeepestDent(), 0.07f);
  for (const auto& [v, before] : shallow) {
    const Vector3 now = PositionOf(*v);
    EXPECT_EQ(now.x, before.x);
    EXPECT_EQ(now.z, before.z);
  }
  graphics_->FullRepair(3.0f);
  EXPECT_EQ(DeepestDent(), 0.0f);
  // The normals are the rest normals again.
  for (const Deformable::Vertex& v : Body().Meshes()[0].vertices) {
    Vector3 normal;
    std::memcpy(&normal, v.bytes + 12, sizeof normal);
    EXPECT_EQ(normal.x, v.restNormal.x);
    EXPECT_EQ(normal.y, v.restNormal.y);
  }
}

TEST_F(DamageGraphicsTest, GoingBackBeforeAnImpactAndForwardAgainGivesTheSameShape) {
  const std::vector<float> rest = Shape(*graphics_);
  graphics_->ApplyImpact(1.0f, At(-0.8f, 0.5f, -1.0f), {0.3f, 0.0f, 0.0f});
  graphics_->ApplyImpact(2.0f, At(0.8f, 0.5f, 0.6f), {-0.2f, 0.1f, 0.0f});
  graphics_->PartialRepair(3.0f);
  graphics_->ApplyImpact(4.0f, At(0.0f, 0.9f, -1.4f), {0.0f, -0.2f, 0.0f});
  const std::vector<float> dented = Shape(*graphics_);
  graphics_->ApplyDeformationAll(0.5f);
  EXPECT_EQ(Shape(*graphics_), rest);
  graphics_->ApplyDeformationAll(10.0f);
  EXPECT_EQ(Shape(*graphics_), dented);
  // Back to between events: the same as when the car was there the first
  // time.
  graphics_->ApplyDeformationAll(1.5f);
  const std::vector<float> between = Shape(*graphics_);
  graphics_->ResetDeformation();
  EXPECT_EQ(Shape(*graphics_), rest);
  EXPECT_EQ(Body().EventCount(), 0);
  graphics_->ApplyImpact(1.0f, At(-0.8f, 0.5f, -1.0f), {0.3f, 0.0f, 0.0f});
  EXPECT_EQ(Shape(*graphics_), between);
}

TEST_F(DamageGraphicsTest, AFullListDropsTheWeakestImpactOrARepairAfterARepair) {
  // Twenty impacts of growing strength; the 21st drops the weakest (the
  // first).
  for (int n = 0; n < Deformable::kMaxEvents; ++n)
    graphics_->ApplyImpact(static_cast<float>(n + 1), At(-0.8f, 0.5f, 0.0f), {0.01f * static_cast<float>(n + 1), 0.0f, 0.0f});
  ASSERT_EQ(Body().EventCount(), Deformable::kMaxEvents);
  graphics_->ApplyImpact(30.0f, At(-0.8f, 0.5f, 0.0f), {0.5f, 0.0f, 0.0f});
  EXPECT_EQ(Body().EventCount(), Deformable::kMaxEvents);
  EXPECT_FLOAT_EQ(Body().Event(0).magnitude, 0.02f);
  EXPECT_FLOAT_EQ(Body().Event(Deformable::kMaxEvents - 1).magnitude, 0.5f);
  // Two repairs in a row: the second goes before any impact.
  graphics_->PartialRepair(31.0f);
  graphics_->FullRepair(32.0f);
  ASSERT_EQ(Body().Event(Deformable::kMaxEvents - 1).kind, DamageEvent::kFullRepair);
  ASSERT_EQ(Body().Event(Deformable::kMaxEvents - 2).kind, DamageEvent::kPartialRepair);
  graphics_->ApplyImpact(33.0f, At(-0.8f, 0.5f, 0.0f), {0.001f, 0.0f, 0.0f});
  EXPECT_EQ(Body().Event(Deformable::kMaxEvents - 2).kind, DamageEvent::kPartialRepair);
  EXPECT_EQ(Body().Event(Deformable::kMaxEvents - 1).kind, DamageEvent::kImpact);
  for (int n = 1; n < Body().EventCount(); ++n) EXPECT_LE(Body().Event(n - 1).time, Body().Event(n).time);
}

TEST_F(DamageGraphicsTest, PartsComeOffIntoTheSceneOnceAndGoBackToTheirPlace) {
  Instance* wing = graphics_->frontWing.instance;
  ASSERT_NE(wing, nullptr);
  ASSERT_EQ(wing->parent, graphics_->Root());
  graphics_->SetPartDetached(4, true);
  EXPECT_TRUE(graphics_->IsFrontWingDetached());
  EXPECT_EQ(wing->parent, nullptr);
  EXPECT_LT(wing->transform.position.y, -1000.0f);
  const std::size_t children = graphics_->Root()->children.size();
  graphics_->DetachPart(graphics_->frontWing);
  EXPECT_EQ(graphics_->Root()->children.size(), children);
  EXPECT_EQ(graphics_->PartStateBits(), 1u << 4);

  graphics_->SetPartDetached(0, true);
  EXPECT_TRUE(graphics_->IsPartDetached(0));
  std::int32_t shown = 1, rendered = 1;
  GetInstanceShown(*graphics_->wheels[0].spindle.instance, &shown, &rendered);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(graphics_->AnyPartDetached());

  graphics_->AttachAllParts();
  EXPECT_EQ(wing->parent, graphics_->Root());
  EXPECT_FLOAT_EQ(wing->transform.position.z, graphics_->frontWing.position.z);
  EXPECT_EQ(graphics_->PartStateBits(), 0u);
  EXPECT_FALSE(graphics_->AnyPartDetached());
  GetInstanceShown(*graphics_->wheels[0].spindle.instance, &shown, &rendered);
  EXPECT_EQ(shown, 1);
}

TEST_F(DamageGraphicsTest, ACarWithoutTyresHasItsWheelsOff) {
  Load("bare.scn");
  EXPECT_TRUE(graphics_->IsPartDetached(0));
  EXPECT_FALSE(graphics_->IsPartDetached(4));
  EXPECT_FALSE(graphics_->IsPartDetached(18));
  // The placeholder's missing parts are not reported to peers.
  EXPECT_TRUE(graphics_->FromDescription());
}

TEST_F(DamageGraphicsTest, ThePresentationRefusesImpactsThatAreNoNumbersAndKeepsOnly18PartBits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  presentation_.ApplyImpact(slot_, 1.0, At(nan, 0.5f, 0.0f), {0.3f, 0.0f, 0.0f});
  presentation_.ApplyImpact(slot_, 1.0, At(-0.8f, 0.5f, 0.0f), {0.3f, std::numeric_limits<float>::infinity(), 0.0f});
  presentation_.ApplyImpact(slot_, nan, At(-0.8f, 0.5f, 0.0f), {0.3f, 0.0f, 0.0f});
  presentation_.RepairDamage(slot_, nan, true);
  EXPECT_EQ(Body().EventCount(), 0);
  presentation_.ApplyImpact(slot_, 1.0, At(-0.8f, 0.5f, 0.0f), {0.3f, 0.0f, 0.0f});
  presentation_.RepairDamage(slot_, 2.0, false);
  EXPECT_EQ(Body().EventCount(), 2);
  for (float value : Shape(*graphics_)) EXPECT_TRUE(std::isfinite(value));

  presentation_.ApplyPartStates(slot_, 0xFFFC0000u | (1u << 4) | (1u << 6));
  EXPECT_EQ(presentation_.PartStates(slot_), (1u << 4) | (1u << 6));
  presentation_.ApplyPartStates(slot_, 0u);
  EXPECT_EQ(presentation_.PartStates(slot_), 0u);
}

}  // namespace
