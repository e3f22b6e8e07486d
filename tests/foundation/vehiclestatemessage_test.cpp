/*
 * Checks how vehicle state is squeezed into the bit fields of a VehicleMessage payload. Most tests
 * pack a value, unpack it and compare it with the nearest step the field can hold, or with the
 * field's limit when the input is too large. Fields share 32-bit words, so several tests also
 * confirm that writing one leaves its neighbours alone. State records exist in a full form of 50
 * bytes and a compact one of 38, and Compact and Expand convert a record in place between them.
 */
#include "foundation/messages/vehiclestatemessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "foundation/messages/settingpair.h"
#include "foundation/messages/vehiclemessage.h"
#include "mathexpect.h"

namespace {

using VSM = VehicleStateMessage;

TEST(VehicleStateMessageTest, WorldPositionPacking) {
  struct Case {
    const char* name;
    Vector3 position;
    Vector3 unpacked;
  };
  // x and z are signed 22-bit counts of 1/64, y a signed 20-bit count of 1/128, 64 bits in all.
  // 0.01 * 64 = 0.64 rounds to 1 step, 0.015625. 40000 * 64 is over 2097151 and is held there, and
  // the negative end mirrors it.
  const Case cases[] = {
      {"on the grid", {12.5f, -3.25f, 1000.015625f}, {12.5f, -3.25f, 1000.015625f}},
      {"held at the largest", {40000.0f, -5000.0f, -40000.0f}, {2097151 / 64.0f, -524287 / 128.0f, -2097151 / 64.0f}},
      {"rounded to the step", {0.01f, 0.005f, -0.01f}, {0.015625f, 0.0078125f, -0.015625f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VSM::UnpackWorldPosition(VSM::PackWorldPosition(c.position)), c.unpacked);
  }
  // Minus one step in x and y is 22 + 20 set bits: all of word0 and the top ten of word1. The zero
  // z leaves the low 22 clear.
  const PackedPosition small = VSM::PackWorldPosition({-1.0f / 64, -1.0f / 128, 0.0f});
  EXPECT_EQ(small.word0, 0xFFFFFFFFu);
  EXPECT_EQ(small.word1, 0xFFC00000u);
}

TEST(VehicleStateMessageTest, OrientationPacking) {
  // The top two bits name the largest component, which is left out, and three 10-bit fields hold
  // the others, with 511 standing for zero. Here w is left out, so the index is 0 and all three
  // fields are 511.
  EXPECT_EQ(VSM::PackOrientation({1, 0, 0, 0}), 536346111u);
  EXPECT_EQ(VSM::UnpackOrientation(536346111u), (Quaternion{1, 0, 0, 0}));
  // When all components are equal the last one, index 3, is left out.
  EXPECT_EQ(VSM::PackOrientation({0.5f, 0.5f, 0.5f, 0.5f}) >> 30, 3u);
  // q and -q are the same turn and pack alike.
  const Quaternion q{0.2f, -0.6f, 0.3f, std::sqrt(1.0f - 0.04f - 0.36f - 0.09f)};
  EXPECT_EQ(VSM::PackOrientation(q), VSM::PackOrientation({-q.w, -q.x, -q.y, -q.z}));
  ExpectSameRotation(VSM::UnpackOrientation(VSM::PackOrientation(q)), q, 0.0015f);
  // A damaged word decodes to a number, never a NaN.
  const Quaternion damaged = VSM::UnpackOrientation(0xFFFFFFFFu);
  EXPECT_FALSE(std::isnan(damaged.z));
}

TEST(VehicleStateMessageTest, FullStateFieldsRoundTrip) {
  VehicleMessage m;
  m.header = VehicleMessage::MakeHeader(0, 0, 9, VSM::kFullLength, 1, 10);
  const Vector3 velocity{31.4f, -2.35f, -120.0f};
  const Vector3 angular{0.5f, -2.0f, 1.25f};
  const Vector3 acceleration{-12.3f, 0.0f, 40.1f};
  VSM::PackLinearVelocity(m, velocity);
  VSM::PackAngularVelocity(m, angular);
  VSM::PackHorizontalVector(m, acceleration);
  for (int wheel = 0; wheel < 4; ++wheel) VSM::PackWheelValues(m, wheel, 0.05f * wheel - 0.1f, 10.0f * wheel - 5.0f);
  // Each packer keeps the bits of the others.
  ExpectNear(VSM::UnpackLinearVelocity(m), velocity, 1.0f / 40);
  ExpectNear(VSM::UnpackAngularVelocity(m), angular, 1.0f / 128);
  ExpectNear(VSM::UnpackHorizontalVector(m), {acceleration.x, 0.0f, acceleration.z}, 1.0f / 64);
  for (int wheel = 0; wheel < 4; ++wheel) {
    float s, w;
    VSM::UnpackWheelValues(m, wheel, s, w);
    EXPECT_NEAR(s, 0.05f * wheel - 0.1f, 1.0f / 128);
    EXPECT_NEAR(w, 10.0f * wheel - 5.0f, 0.5f);
  }
}

TEST(VehicleStateMessageTest, QuantisersHoldAtTheirLimits) {
  VehicleMessage m;
  VSM::PackLinearVelocity(m, {300.0f, -200.0f, -300.0f});
  // x and z stop at 8191 steps of 1/32, y at 2047 steps of 0.05.
  EXPECT_EQ(VSM::UnpackLinearVelocity(m), (Vector3{255.96875f, -102.35f, -255.96875f}));
  VSM::PackAngularVelocity(m, {5.0f, -5.0f, 5.0f});
  // Each axis has its own range in steps of 1/64: 63 for x, 255 for y and 127 for z.
  EXPECT_EQ(VSM::UnpackAngularVelocity(m), (Vector3{63 / 64.0f, -255 / 64.0f, 127 / 64.0f}));

  struct WheelCase {
    float rotation, unpacked;
  };
  const WheelCase wheels[] = {{19.875f, 20.0f}, {400.0f, 336.0f}, {-3.0f, -3.0f}, {50.0f, 50.0f}};
  for (const WheelCase& c : wheels) {
    float s, w;
    VSM::PackWheelValues(m, 2, 0.7f, c.rotation);
    VSM::UnpackWheelValues(m, 2, s, w);
    EXPECT_EQ(w, c.unpacked) << c.rotation;
    // The first wheel value is stored relative to 0.125 in steps of 1/64. 0.7 would need about 37
    // steps and is held at 31, giving 0.609375.
    EXPECT_EQ(s, 31 / 64.0f + 0.125f);
  }

  // Starting from all ones shows that the setter clears its field. The coarse value has the top 14
  // bits, in steps of 1/7, and the low 18 bits must survive.
  std::uint32_t word = 0xFFFFFFFFu;
  VSM::SetCoarseValue(word, -5.0f);
  EXPECT_EQ(VSM::GetCoarseValue(word), 0.0f);
  EXPECT_EQ(word & 0x3FFFFu, 0x3FFFFu);
  VSM::SetCoarseValue(word, 3000.0f);
  EXPECT_EQ(VSM::GetCoarseValue(word), 16383 / 7.0f);
  VSM::SetSignedUnitValue(word, -1.0f);
  EXPECT_EQ(VSM::GetSignedUnitValue(word), -1.0f);
  VSM::SetUnitValue(word, 1.0f);
  EXPECT_EQ(VSM::GetUnitValue(word), 1.0f);
}

TEST(VehicleStateMessageTest, VelocityWordRanges) {
  struct Case {
    Vector3 velocity, unpacked;
  };
  // Small speeds use steps of 1/8, up to 63.875 in x and z and 31.875 in y. Faster ones use steps
  // of 1/4 counted from 63.75 or 31.75.
  const Case cases[] = {
      {{100.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}},
      {{-100.0f, 40.0f, -0.125f}, {-100.0f, 40.0f, -0.125f}},
      {{63.875f, -31.875f, 12.3f}, {63.875f, -31.875f, 12.25f}},
      {{500.0f, -500.0f, -500.0f}, {511 / 4.0f + 63.75f, -255 / 4.0f - 31.75f, -511 / 4.0f - 63.75f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VSM::UnpackVelocity(VSM::PackVelocity(c.velocity)), c.unpacked);
  }
  // (100 - 63.75) * 4 = 145, and 0x400 marks the coarse range of x.
  EXPECT_EQ(VSM::PackVelocity({100.0f, 0.0f, 0.0f}), 145u | 0x400u);
}

TEST(VehicleStateMessageTest, Vector128) {
  EXPECT_EQ(PackVector128({300.0f, -300.0f, 1.0f}), (std::array<std::int16_t, 3>{32767, -32767, 128}));
  EXPECT_EQ(UnpackVector128({32767, -1, 0}), (Vector3{255.9921875f, -0.0078125f, 0.0f}));
}

TEST(VehicleStateMessageTest, LevelAndPartFlagsKeepTheOtherBits) {
  struct Case {
    float level, unpacked;
  };
  // Two bits give four levels a third apart: 0.7 * 3 = 2.1 rounds to 2, which reads back as 2/3.
  const Case levels[] = {{0.0f, 0.0f}, {0.3f, 1.0f / 3.0f}, {0.7f, 2.0f / 3.0f}, {1.0f, 1.0f}};
  for (const Case& c : levels) {
    // Every bit outside the field at 0x300 is set, so the OR below reaches all ones just when none
    // of them was lost.
    std::uint32_t word = 0xFFFFFCFFu;
    VSM::SetTwoBitLevel(word, c.level);
    EXPECT_EQ(VSM::GetTwoBitLevel(word), c.unpacked) << c.level;
    EXPECT_EQ(word | 0x300u, 0xFFFFFFFFu);
  }
  std::uint32_t status = 0xABC00000u;
  // The top 12 bits of the flags argument are dropped, and the status keeps its own 0xABC there.
  VSM::SetPartFlags(status, 0xFFF0000Fu);
  EXPECT_EQ(status, 0xABC0000Fu);
  EXPECT_TRUE(VSM::IsPartAttached(status, 3));
  EXPECT_FALSE(VSM::IsPartAttached(status, 4));
  EXPECT_FALSE(VSM::IsPartAttached(status, 18));
  // Shifting by a negative count is undefined in C++, so the part number has to be checked before
  // the shift.
  EXPECT_FALSE(VSM::IsPartAttached(status, -1));
}

// Builds a full state record that Compact accepts. The type is 8 + gear, so gears -1 to 7 give
// types 7 to 15. The driver word and velocity are filled in so that callers can see them carried
// through both conversions.
VehicleMessage FullState(const Vector3& position, const Vector3& angles, int gear) {
  VehicleMessage m;
  m.time = 12.5f;
  m.header = VehicleMessage::MakeHeader(0, 0, 8 + gear, VSM::kFullLength, 4, 10);
  m.WriteU32(VSM::kDriverWord, 0x12345678u);
  VSM::PackLinearVelocity(m, {10.0f, -1.0f, 3.0f});
  VSM::SetPosition(m, position);
  VSM::SetOrientation(m, angles);
  return m;
}

TEST(VehicleStateMessageTest, CompactAndExpandKeepThePose) {
  // A fixed seed repeats the same 500 poses on each run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> across(-30000.0f, 30000.0f);
  std::uniform_real_distribution<float> height(-4000.0f, 4000.0f);
  std::uniform_real_distribution<float> angle(-3.1f, 3.1f);
  // Pitch stays short of a quarter turn, where yaw and roll can no longer be told apart.
  std::uniform_real_distribution<float> pitch(-1.5f, 1.5f);
  for (int n = 0; n < 500; ++n) {
    const Vector3 position{across(random), height(random), across(random)};
    const Vector3 angles{pitch(random), angle(random), angle(random)};
    const VehicleMessage full = FullState(position, angles, n % 9 - 1);
    VehicleMessage m = full;
    ASSERT_TRUE(VSM::Compact(m));
    EXPECT_TRUE(VSM::IsCompact(m));
    EXPECT_EQ(m.Length(), 38);
    ASSERT_TRUE(VSM::Expand(m));
    EXPECT_EQ(m.Length(), 50);
    EXPECT_EQ(m.ReadU32(VSM::kDriverWord), 0x12345678u);
    EXPECT_EQ(m.ReadU32(VSM::kLinearVelocity), full.ReadU32(VSM::kLinearVelocity));
    const Vector3 back = VSM::GetPosition(m);
    // Half a packing step plus float error: near 30000 neighbouring floats are about 0.002 apart.
    EXPECT_NEAR(back.x, position.x, 1.0f / 128 + 0.002f);
    EXPECT_NEAR(back.y, position.y, 1.0f / 256 + 0.0005f);
    EXPECT_NEAR(back.z, position.z, 1.0f / 128 + 0.002f);
    // Compared as rotations, because different Euler angles can describe the same turn.
    Quaternion expected, actual;
    Quaternion::FromEuler(angles, expected);
    Quaternion::FromEuler(VSM::GetOrientation(m), actual);
    ExpectSameRotation(actual, expected, 0.0014f);
  }
}

TEST(VehicleStateMessageTest, CompactAndExpandRefuseOtherRecords) {
  struct Case {
    const char* name;
    std::uint32_t header;
    float time;
  };
  const Case cases[] = {
      {"motion record", VehicleMessage::MakeHeader(0, 0, 3, 38, 1, 0), 0.0f},
      {"other class", VehicleMessage::MakeHeader(2, 0, 8, 38, 1, 0), 0.0f},
      {"full length", VehicleMessage::MakeHeader(0, 0, 8, 50, 1, 0), 0.0f},
      {"time not a number", VehicleMessage::MakeHeader(0, 0, 8, 38, 1, 0), std::nanf("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleMessage m;
    m.header = c.header;
    m.time = c.time;
    // Expand works in place, so this marker shows that a refusal comes before the payload is
    // touched.
    m.WriteU32(30, 0xDEADBEEFu);
    EXPECT_FALSE(VSM::Expand(m));
    EXPECT_EQ(m.header, c.header);
    EXPECT_EQ(m.ReadU32(30), 0xDEADBEEFu);
  }
  VehicleMessage state = FullState({}, {}, 0);
  // A record already marked with the compact length must not be compacted again.
  state.SetLength(38);
  EXPECT_FALSE(VSM::Compact(state));
}

TEST(VehicleStateMessageTest, EveryOrientationWordIsAUnitQuaternion) {
  // The counter is 64 bits wide because a 32-bit one would wrap before passing the end and loop
  // for ever. The odd stride of 4099 also varies the low bits, over about a million words.
  for (std::uint64_t word = 0; word <= 0xFFFFFFFFull; word += 4099) {
    const Quaternion q = VSM::UnpackOrientation(static_cast<std::uint32_t>(word));
    const float length = std::sqrt(q.Dot(q));
    ASSERT_TRUE(std::isfinite(length)) << word;
    ASSERT_NEAR(length, 1.0f, 1e-5f) << word;
  }
  // All three stored components are at their largest, so their squares add up to more than 1 and
  // nothing is left for z. It becomes 0 and the rest are scaled to 1/sqrt(3).
  ExpectNear(VSM::UnpackOrientation(0xFFFFFFFFu), Quaternion{0.57735f, 0.57735f, 0.57735f, 0.0f}, 1e-5f);
}

TEST(VehicleStateMessageTest, HeadingFromEuler) {
  EXPECT_FLOAT_EQ(HeadingFromEuler({0.0f, 1.0f, 0.3f}), 1.0f);
  EXPECT_FLOAT_EQ(HeadingFromEuler({0.2f, -2.5f, 0.0f}), -2.5f);
}

TEST(VehicleStateMessageTest, SettingPairRoundTrip) {
  struct Case {
    std::int32_t number, code;
    float gain, pitch;
    SettingPair unpacked;
  };
  // Number is cut to 8 bits, so -1 reads back as 255. Gain is held to 0..1 in 31 steps: 0.5 * 31 =
  // 15.5 rounds to 16. Pitch counts up to 511 steps from 0.25: (1 - 0.25) / 0.007338552 is about
  // 102.2, so 102.
  const Case cases[] = {
      {113, 2, 1.0f, 0.25f, {113, 2, 31 * 0.032258064f, 0.25f}},
      {-1, 3, -1.0f, 9.0f, {255, 3, 0.0f, 511 * 0.007338552f + 0.25f}},
      {7, 0, 0.5f, 1.0f, {7, 0, 16 * 0.032258064f, 102 * 0.007338552f + 0.25f}},
  };
  for (const Case& c : cases) {
    VehicleMessage m;
    PackSettingPair(m, 5, c.number, c.code, c.gain, c.pitch);
    const SettingPair pair = UnpackSettingPair(m, 5);
    EXPECT_EQ(pair.number, c.unpacked.number);
    EXPECT_EQ(pair.code, c.unpacked.code);
    EXPECT_FLOAT_EQ(pair.gain, c.unpacked.gain);
    EXPECT_FLOAT_EQ(pair.pitch, c.unpacked.pitch);
  }
}

}  // namespace
