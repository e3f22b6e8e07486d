// Where a car's graphics throw sparks: scrapes at the body's feeler points,
// the body model's underbody sparks at the corners, the fixed points of
// another machine's spark bits with its strength byte, and emitters
// forgotten once thrown.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "carscenefixture.h"
#include "foundation/files/memoryfilestore.h"
#include "vehicle/slots/graphicsscene.h"
#include "vehiclegfx/carpresentation.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

std::uint32_t ActiveBits(const PartRecord& record) {
  std::uint32_t bits = 0;
  for (std::size_t k = 0; k < 4; ++k) bits |= static_cast<std::uint32_t>(record.bytes[8 + k]) << (8 * k);
  return bits;
}

class CarSparksTest : public CarSceneTest {
 protected:
  void SetUp() override {
    CarSceneTest::SetUp();
    StartWithBoxCarMeshes();
    if (HasFatalFailure()) return;
    // The body is its own collision body too, which gives the car its reach.
    WriteWholeFile(folder_ / "car.scn",
                   Block("SLOT007", {}, "MESHFILE=body.kvm\nMESHFILE=body.kvm COLLTARGET=TRUE\n" + FourTyres()));
    const std::string description = WriteGraphicsScene(ReadWholeFile(folder_ / "car.scn"));
    presentation_.LoadGraphics(slot_, description);
    memoryFileStore.Delete(description);
    car_ = presentation_.Graphics(7);
    ASSERT_NE(car_, nullptr);
    ASSERT_NE(car_->Root(), nullptr);
    car_->graphicalOffset = {0.0f, 0.25f, 0.0f};
  }
  CarPresentation presentation_{vidMan_};
  VehicleGraphics* car_ = nullptr;
};

TEST_F(CarSparksTest, EachSparkBitHasItsFixedPointOnTheCar) {
  PackedSpark spark;
  // Without the feelers' points the body bits have no place yet.
  EXPECT_FALSE(presentation_.SparkPoint(slot_, 0, spark));
  Vector3 feelers[13];
  for (int n = 0; n < 13; ++n) feelers[n] = {0.1f * static_cast<float>(n), 0.2f, -1.0f};
  presentation_.SetBodyPoints(slot_, feelers, 13);
  PartRecord received;
  received.bytes[7] = 0xA3;
  presentation_.ApplyPartRecord(slot_, received);

  const VehicleGraphics::BodyExtents& reach = car_->bodyExtents;
  const float floor = car_->carMin.y + 0.25f;
  struct Case {
    std::int32_t bit;
    bool found;
    Vector3 point;
  };
  const Case cases[] = {
      {0, true, {0.0f, 0.45f, -1.0f}},
      {12, true, {1.2f, 0.45f, -1.0f}},
      {13, true, {reach.left, floor, -reach.front}},
      {14, true, {-reach.right, floor, -reach.front}},
      {15, true, {reach.left, floor, reach.rear}},
      {16, true, {-reach.right, floor, reach.rear}},
      {17, false, {}},
      {24, false, {}},
      {25, true, car_->wheels[0].tyre.position + Vector3{0.0f, 0.25f, 0.0f}},
      {28, true, car_->wheels[3].tyre.position + Vector3{0.0f, 0.25f, 0.0f}},
      {29, false, {}},
      {-1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    spark = {};
    ASSERT_EQ(presentation_.SparkPoint(slot_, c.bit, spark), c.found);
    if (!c.found) continue;
    EXPECT_NEAR(spark.point.x, c.point.x, 1e-5f);
    EXPECT_NEAR(spark.point.y, c.point.y, 1e-5f);
    EXPECT_NEAR(spark.point.z, c.point.z, 1e-5f);
    EXPECT_EQ(spark.strengthAndCount, 0xA3);
  }
  // The corners lie on the collision body's outline (the box body's).
  EXPECT_GT(reach.front, 1.0f);
  EXPECT_GT(reach.left, 0.5f);
}

TEST_F(CarSparksTest, ScrapesAndUnderbodySparksAreForgottenOnceThrown) {
  // Marks only on a car whose own graphics throw body sparks.
  car_->bodySparks = false;
  EXPECT_FALSE(presentation_.MarksAllowed(slot_));
  car_->bodySparks = true;
  EXPECT_TRUE(presentation_.MarksAllowed(slot_));

  presentation_.MarkBody(slot_, 4, 8, 8.0f, {0.5f, 0.3f, 1.0f});
  presentation_.TakeCornerSpark(slot_, 2, 10, {1.0f, 3.0f, 0.0f});
  // Out of range or no numbers: nothing.
  presentation_.MarkBody(slot_, 13, 8, 8.0f, {});
  presentation_.MarkBody(slot_, -1, 8, 8.0f, {});
  presentation_.MarkBody(slot_, 5, 8, 8.0f, {std::nanf(""), 0.0f, 0.0f});
  presentation_.TakeCornerSpark(slot_, 4, 10, {});
  const VehicleGraphics::EffectEmitter& scrape = car_->emitters[4];
  EXPECT_EQ(scrape.amount, 8);
  EXPECT_EQ(scrape.kind, 8);
  EXPECT_FLOAT_EQ(scrape.position.z, 1.0f);
  Vector3 corner;
  ASSERT_TRUE(car_->SparkPoint(15, corner));
  EXPECT_FLOAT_EQ(car_->emitters[15].position.x, corner.x);
  EXPECT_FLOAT_EQ(car_->emitters[15].velocity.y, 3.0f);
  EXPECT_EQ(ActiveBits(car_->PackState()), (1u << 4) | (1u << 15));

  // Thrown and forgotten in the same step: the record the car sends between
  // steps never carries them.
  const Matrix3 turn = Matrix3::Identity();
  presentation_.EmitEffects(slot_, turn, {}, nullptr, true);
  EXPECT_EQ(ActiveBits(car_->PackState()), 0u);
  EXPECT_FALSE(car_->emittersActive);
  EXPECT_EQ(car_->emitters[4].amount, 0);
  // Not thrown (effects suppressed): forgotten all the same.
  presentation_.MarkBody(slot_, 2, 8, 8.0f, {});
  presentation_.EmitEffects(slot_, turn, {}, nullptr, false);
  EXPECT_FALSE(car_->emittersActive);
  // A reset forgets sparks not yet thrown.
  presentation_.TakeCornerSpark(slot_, 0, 15, {});
  EXPECT_EQ(ActiveBits(car_->PackState()), 1u << 13);
  presentation_.ResetGraphics(slot_);
  EXPECT_EQ(ActiveBits(car_->PackState()), 0u);
}

}  // namespace
