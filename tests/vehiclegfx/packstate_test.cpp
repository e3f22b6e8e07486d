// The 16 bytes a car's graphics pack for the network: given wheel effects,
// brake glows, body levels and emitters, byte by byte; a wheel emitter
// throws from its wheel whatever its own position says.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "carscenefixture.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "vehiclegfx/vehiclegraphics.h"
#include "world/terrain/reaction.h"

namespace {

class PackStateTest : public CarSceneTest {
 protected:
  void SetUp() override {
    CarSceneTest::SetUp();
    StartWithBoxCarMeshes();
    if (HasFatalFailure()) return;
    std::string parts = FourTyres();
    WriteWholeFile(folder_ / "car.scn", Block("SLOT007", {}, "MESHFILE=body.kvm\n" + parts));
    car_.Load("car.scn");
    ASSERT_NE(car_.Root(), nullptr);
  }
  VehicleGraphics car_{slot_, vidMan_};
};

TEST_F(PackStateTest, TheRecordHoldsWheelsGlowsBodyAndTheLastActiveEmitter) {
  struct Case {
    const char* what;
    std::array<std::int32_t, 4> kinds;
    std::array<std::array<float, 2>, 4> levels;
    std::array<float, 4> glows;
    std::array<float, 3> body;
    bool emitting;
    std::array<std::uint8_t, 8> head;  // bytes 0-7
    std::uint32_t activeBits;
  };
  const Case cases[] = {
      {"all quiet", {}, {}, {}, {}, false, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
      // Wheel bytes go right rear first (byte 0) to left front (byte 3).
      {"wheels",
       {8, 0, 30, 17},
       {{{1.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 1.0f}, {0.2f, 0.8f}}},
       {},
       {},
       false,
       {0x8E, 0xC7, 0x24, 0x78, 0, 0, 0, 0},
       0},
      {"glows and body (clamped, 0.5 rounds up)",
       {},
       {},
       {1.0f, 0.5f, 0.0f, 3.0f},
       {1.0f, 0.5f, 1.0f},
       false,
       {0, 0, 0, 0, 0x0F, 0xF8, 0xF3, 0},
       0},
      {"emitters 3 and 27", {}, {}, {}, {}, true, {0, 0, 0, 0, 0, 0, 0, 0xF9}, (1u << 3) | (1u << 27)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    car_.Reset();
    for (std::size_t w = 0; w < 4; ++w) {
      car_.wheels[w].effectKind = c.kinds[w];
      car_.wheels[w].effectLevels = c.levels[w];
      car_.wheels[w].glowLevel = c.glows[w];
    }
    car_.bodyEffectLevels = c.body;
    car_.emittersActive = c.emitting;
    if (c.emitting) {
      car_.emitters[3].amount = 2;
      car_.emitters[27].amount = 40;
      car_.emitters[27].kind = 9;
      car_.emitters[27].velocity = {1.0f, 2.0f, -3.0f};
    }
    const PartRecord record = car_.PackState();
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(record.bytes[k], c.head[k]) << k;
    std::uint32_t active = 0;
    std::uint32_t velocity = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      active |= static_cast<std::uint32_t>(record.bytes[8 + k]) << (8 * k);
      velocity |= static_cast<std::uint32_t>(record.bytes[12 + k]) << (8 * k);
    }
    EXPECT_EQ(active, c.activeBits);
    EXPECT_EQ(velocity, c.emitting ? VehicleStateMessage::PackVelocity({1.0f, 2.0f, -3.0f}) : 0u);
  }
  // Emitting with no amount left keeps the last emitter's bytes; a reset
  // clears the record.
  for (auto& emitter : car_.emitters) emitter.amount = 0;
  EXPECT_EQ(car_.PackState().bytes[7], 0xF9);
  EXPECT_EQ(car_.PackState().bytes[8], 0);
  car_.Reset();
  EXPECT_EQ(car_.PackState().bytes, (std::array<std::uint8_t, 16>{}));
}

TEST_F(PackStateTest, TheNearestWheelIsFoundByItsRestingPlace) {
  EXPECT_EQ(car_.NearestWheel({-0.7f, 0.3f, 1.4f}), 0);
  EXPECT_EQ(car_.NearestWheel({0.9f, 0.0f, 1.6f}), 1);
  EXPECT_EQ(car_.NearestWheel({-1.0f, 0.0f, -2.0f}), 2);
  EXPECT_EQ(car_.NearestWheel({5.0f, 0.0f, -5.0f}), 3);
  // A tie goes to the lower index.
  EXPECT_EQ(car_.NearestWheel({0.0f, 0.3f, 0.0f}), 0);
}

}  // namespace
