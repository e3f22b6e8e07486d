// World positions in two words, and the collision-object state record.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "foundation/messages/vehiclemessage.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "world/objects/collisionobjectstate.h"

namespace {

// Checks the packed forms of positions, angular velocities and collision-object states against
// integers and bytes worked out by hand. Positions go through packing and both ways of decoding,
// with the raw bit fields taken apart in the test itself. The state record is written into a
// message, compared byte by byte and read back, and headers that do not fit must be refused
// without touching the state.
struct PackCase {
  Vector3 position;
  std::int32_t x, y, z;  // the packed fields, sign-extended
  Vector3 decoded;
};

TEST(PackedPositionTest, PacksClampsAndDecodes) {
  // x and z are counted in 64ths and y in 128ths, so (1, 2, 3) packs to 64, 256, 192. The limits
  // are symmetric: -40000 stops at -2097151, which decodes to -32767.984375.
  const PackCase cases[] = {
      {{32768.0f, 4096.0f, -40000.0f}, 2097151, 524287, -2097151, {32767.984375f, 4095.9921875f, -32767.984375f}},
      {{-1.0f / 64, -1.0f / 128, 0.0f}, -1, -1, 0, {-0.015625f, -0.0078125f, 0.0f}},
      {{1.0f, 2.0f, 3.0f}, 64, 256, 192, {1.0f, 2.0f, 3.0f}},
      {{0.5f / 64, -4095.0f, 100.0f}, 0, -524160, 6400, {0.0f, -4095.0f, 100.0f}},  // half goes to even
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position.x << " " << c.position.y << " " << c.position.z);
    const PackedPosition p = VehicleStateMessage::PackWorldPosition(c.position);
    // x fills the low 22 bits of its word. Shifting up by 10 and back down as a signed number
    // copies its sign bit into the rest, so 0x3FFFFF reads as -1.
    EXPECT_EQ(static_cast<std::int32_t>(p.word0 << 10) >> 10, c.x);
    EXPECT_EQ(static_cast<std::int32_t>(p.word1 << 10) >> 10, c.z);
    // The 20 bits of y are split: the upper ten sit on top of the second word, the lower ten on
    // top of the first. For y = 256 the upper part is 0 and the lower part is 0x100.
    const std::int32_t y = static_cast<std::int32_t>((p.word1 & 0xFFC00000u) | ((p.word0 >> 10) & 0x3FF000u)) >> 12;
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(p.GetY(), c.decoded.y);
    EXPECT_EQ(VehicleStateMessage::UnpackWorldPosition(p), c.decoded);
  }
  const PackedPosition small = VehicleStateMessage::PackWorldPosition({-1.0f / 64, -1.0f / 128, 0.0f});
  // x = -1 fills the low 22 bits and the lower half of y = -1 the ten above. In the second word z
  // = 0 leaves only the upper half of y set.
  EXPECT_EQ(small.word0, 0xFFFFFFFFu);
  EXPECT_EQ(small.word1, 0xFFC00000u);
}

TEST(PackedPositionTest, AngularVelocityClampsAt255) {
  // At 128 to the unit, 300 would be 38400 and overflow 16 bits. It is held at 32767, which reads
  // back as 32767 / 128.
  const std::array<std::int16_t, 3> packed = PackVector128({300.0f, -300.0f, 1.0f});
  EXPECT_EQ(packed[0], 32767);
  EXPECT_EQ(packed[1], -32767);
  EXPECT_EQ(UnpackVector128(packed).x, 255.9921875f);
}

TEST(CollisionObjectStateTest, RecordIsByteForByte) {
  CollisionObjectState state;
  state.time = 1.5f;
  state.kind = 3;
  state.recordState = 2;
  state.id = 0x1234;
  state.position = {1.0f, 2.0f, 3.0f};
  state.orientation = {1.0f, 0.0f, 0.0f, 0.0f};
  state.velocity = {0.0f, 0.0f, 0.0f};
  state.angularVelocity = {1.0f, -0.5f, 300.0f};
  VehicleMessage record;
  // Four different bytes make the byte order visible in the two checks at the end of the record.
  record.sourceNode = 0x0A0B0C0D;
  state.Write(record, 10);

  std::array<std::uint8_t, VehicleMessage::kRecordSize> bytes{};
  record.Serialise(bytes);
  // The length of 24 in the header covers everything from the id onwards: 2 + 8 + 4 + 4 + 6 bytes.
  const std::uint8_t expected[] = {
      0x00, 0x00, 0xC0, 0x3F,                          // time 1.5
      0xFF, 0x18, 0x06, 0x15,                          // 255 + (24 << 8) + (3 << 17) + (10 << 23) + (2 << 27)
      0x34, 0x12,                                      // id
      0x40, 0x00, 0x00, 0x40, 0xC0, 0x00, 0x00, 0x00,  // x 64, y 256, z 192
      0xFF, 0xFD, 0xF7, 0x1F,                          // w largest, three zero components at 511
      0x00, 0x00, 0x00, 0x00,                          // standing still
      0x80, 0x00, 0xC0, 0xFF, 0xFF, 0x7F,              // 128, -64, 32767
  };
  for (std::size_t i = 0; i < sizeof expected; ++i) ASSERT_EQ(bytes[i], expected[i]) << "byte " << i;
  EXPECT_EQ(bytes[427], 0x0D);
  EXPECT_EQ(bytes[430], 0x0A);

  CollisionObjectState back;
  ASSERT_TRUE(back.Read(record));
  EXPECT_EQ(back.kind, 3);
  EXPECT_EQ(back.recordState, 2);
  EXPECT_EQ(back.id, 0x1234);
  // Exact equality holds because 1, 2 and 3 are whole multiples of the packing steps. The angular
  // velocity of 300 was clamped and could not come back unchanged.
  EXPECT_EQ(back.position, state.position);
}

TEST(CollisionObjectStateTest, OtherRecordsAreRefused) {
  struct Case {
    const char* what;
    std::uint32_t header;
  };
  const Case cases[] = {
      {"another class", VehicleMessage::MakeHeader(1, 0, 3, 24, 255, 0)},
      {"a vehicle state type", VehicleMessage::MakeHeader(0, 0, 8, 24, 255, 0)},
      {"a short payload", VehicleMessage::MakeHeader(0, 0, 3, 23, 255, 0)},
  };
  for (const Case& c : cases) {
    VehicleMessage record;
    record.header = c.header;
    CollisionObjectState state;
    // A marker value: a refused record must leave the state as it was.
    state.id = 9;
    EXPECT_FALSE(state.Read(record)) << c.what;
    EXPECT_EQ(state.id, 9) << c.what;
  }
}

}  // namespace
