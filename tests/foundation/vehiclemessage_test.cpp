/*
 * Exercises a message record made of a time, a 32-bit header of packed fields, a byte payload and
 * a source node. The record has two byte forms: Serialise and Deserialise use a fixed-size layout
 * holding everything, while WriteWire and ReadWire use a short one that carries just the used
 * payload. The short form cuts the time to 16 bits and leaves out the source node, so the reader
 * has to supply its own clock and the node.
 */
#include "foundation/messages/vehiclemessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

TEST(VehicleMessageTest, HeaderFieldsAreTheirBits) {
  struct Case {
    const char* name;
    int messageClass, delivery, type, length, slot, session;
    std::uint32_t header;
  };
  // From bit 0 upward the header holds slot (8 bits), length (9), type (6), session (4), delivery
  // (2) and class (3). In the forced message, class 3 and delivery 3 make 0x78000000, type 11
  // makes 0x160000, length 8 makes 0x800 and the slot fills the low byte.
  const Case cases[] = {
      // The full vehicle state of slot 5 in gear 1, race 1: class 0, type 9, length 50.
      {"vehicle state", 0, 0, 9, 50, 5, 10, 5u + (50u << 8) + (9u << 17) + (10u << 23)},
      // A session-phase message as race control sends it (slot 255, class 3, type 11, length 8, forced).
      {"forced session message", 3, 3, 11, 8, 255, 13, 0x781608FFu + (13u << 23)},
      {"every field at its largest", 7, 3, 63, 511, 255, 15, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleMessage m;
    m.header = VehicleMessage::MakeHeader(c.messageClass, c.delivery, c.type, c.length, c.slot, c.session);
    EXPECT_EQ(m.header, c.header);
    EXPECT_EQ(m.Class(), c.messageClass);
    EXPECT_EQ(m.Delivery(), c.delivery);
    EXPECT_EQ(m.Type(), c.type);
    EXPECT_EQ(m.Length(), c.length);
    EXPECT_EQ(m.SlotId(), c.slot);
    EXPECT_EQ(m.SessionType(), c.session);
  }
}

TEST(VehicleMessageTest, SettersChangeOnlyTheirField) {
  VehicleMessage m;
  m.header = VehicleMessage::MakeHeader(3, 1, 16, 1, 7, 10);
  // The old values share bits with the new ones, so a setter that failed to clear its field would
  // show: session 10 | 12 gives 14 and type 16 | 8 gives 24.
  m.SetSessionType(12);
  m.SetType(8);
  m.SetLength(50);
  EXPECT_EQ(m.header, VehicleMessage::MakeHeader(3, 1, 8, 50, 7, 12));
  // 300 is 256 + 44; uncut, the 256 would land in the lowest bit of the length.
  m.SetSlotId(300);  // cut to its 8 bits
  EXPECT_EQ(m.SlotId(), 300 & 0xFF);
  EXPECT_EQ(m.Delivery(), 1);
  EXPECT_EQ(m.Class(), 3);
}

TEST(VehicleMessageTest, PayloadFieldsAreLittleEndianAndBounded) {
  VehicleMessage m;
  // Bytes 2 to 5 become 44 33 22 11, so the 16-bit read at 3 sees 33 22, which is 0x2233. Offsets
  // need not be aligned.
  m.WriteU32(2, 0x11223344u);
  EXPECT_EQ(m.payload[2], 0x44);
  EXPECT_EQ(m.payload[5], 0x11);
  EXPECT_EQ(m.ReadU16(3), 0x2233);
  m.WriteI16(10, -2);
  EXPECT_EQ(m.ReadI16(10), -2);
  m.WriteFloat(20, 1.5f);
  EXPECT_EQ(m.ReadU32(20), 0x3FC00000u);
  EXPECT_EQ(m.ReadFloat(20), 1.5f);

  // The last bytes of the payload are reachable, nothing past them.
  m.WriteU32(VehicleMessage::kPayloadSize - 4, 0xA1B2C3D4u);
  EXPECT_EQ(m.ReadU32(VehicleMessage::kPayloadSize - 4), 0xA1B2C3D4u);
  // A write that does not fit is dropped whole: the two bytes that would have fitted keep 0xA1B2.
  // Reads that do not fit return 0.
  m.WriteU32(VehicleMessage::kPayloadSize - 2, 0xFFFFFFFFu);
  EXPECT_EQ(m.ReadU32(VehicleMessage::kPayloadSize - 2), 0u);
  EXPECT_EQ(m.ReadU16(VehicleMessage::kPayloadSize - 2), 0xA1B2u);
  EXPECT_EQ(m.ReadU8(VehicleMessage::kPayloadSize), 0);
}

TEST(VehicleMessageTest, StoredFormIsTheFixedLittleEndianLayout) {
  VehicleMessage m;
  m.time = 31.0f;
  m.header = VehicleMessage::MakeHeader(0, 0, 8, 50, 3, 10);
  // The cast keeps the value modulo 256, so byte 100 holds 700 - 512 = 188.
  for (std::size_t i = 0; i < VehicleMessage::kPayloadSize; ++i) m.payload[i] = static_cast<std::uint8_t>(i * 7);
  m.sourceNode = -2;

  std::array<std::uint8_t, VehicleMessage::kRecordSize> bytes{};
  m.Serialise(bytes);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[3], 0x41);  // 31.0f = 0x41F80000
  EXPECT_EQ(bytes[4], 3);     // slot id
  EXPECT_EQ(bytes[5], 50);    // length
  EXPECT_EQ(bytes[8 + 100], static_cast<std::uint8_t>(700));
  // The source node follows the payload directly, at bytes 427 to 430, low byte first; -2 is FE FF
  // FF FF.
  EXPECT_EQ(bytes[427], 0xFE);
  EXPECT_EQ(bytes[430], 0xFF);

  VehicleMessage back;
  back.Deserialise(bytes);
  EXPECT_EQ(back.time, m.time);
  EXPECT_EQ(back.header, m.header);
  EXPECT_EQ(back.payload, m.payload);
  EXPECT_EQ(back.sourceNode, m.sourceNode);
}

TEST(VehicleMessageTest, CopyMessageCopiesTheUsedPayloadOnly) {
  VehicleMessage source;
  source.time = 4.0f;
  source.header = VehicleMessage::MakeHeader(1, 0, 2, 6, 9, 5);
  source.payload.fill(0xAB);
  source.sourceNode = 17;

  VehicleMessage target;
  target.payload.fill(0x11);
  // With a length of 6, bytes 0 to 5 are copied and byte 6 keeps the target's old value.
  CopyMessage(target, source);
  EXPECT_EQ(target.time, 4.0f);
  EXPECT_EQ(target.header, source.header);
  EXPECT_EQ(target.sourceNode, 17);
  EXPECT_EQ(target.payload[5], 0xAB);
  EXPECT_EQ(target.payload[6], 0x11);

  // No payload: 8 bytes and the source node.
  source.SetLength(0);
  target.payload.fill(0x22);
  CopyMessage(target, source);
  EXPECT_EQ(target.payload[0], 0x22);
  EXPECT_EQ(target.sourceNode, 17);

  // A length field past the payload (a damaged record) copies the payload, no more.
  source.SetLength(511);
  EXPECT_EQ(source.UsedLength(), VehicleMessage::kPayloadSize);
  CopyMessage(target, source);
  EXPECT_EQ(target.payload[VehicleMessage::kPayloadSize - 1], 0xAB);
}

TEST(VehicleMessageTest, WireTimeSurvivesWithinEightSeconds) {
  // Wire time is the time modulo 16 seconds in units of 1/4096 second: 31 leaves 15, and 15 * 4096
  // = 61440.
  EXPECT_EQ(VehicleMessage::WireTime(31.0f), 61440);
  struct Case {
    float time, now, expanded;
  };
  // A time before zero (a clock not yet started) wraps into the frame.
  EXPECT_EQ(VehicleMessage::WireTime(-0.5f), 63488);
  // Expanding picks the matching time nearest to now. At 40.5 the candidates for 31 include 31
  // itself, 9.5 away, and 47, 6.5 away, so 47 wins. When now is NaN, the 5 comes back as it is.
  const Case cases[] = {{31.0f, 33.2f, 31.0f}, {31.0f, 40.5f, 47.0f}, {0.5f, 7.0f, 0.5f},
                        {1234.25f, 1230.0f, 1234.25f}, {2.0f, -1.0f, 2.0f}, {5.0f, std::nanf(""), 5.0f},
                        {-3.25f, -2.0f, -3.25f}};
  for (const Case& c : cases) {
    EXPECT_EQ(VehicleMessage::ExpandWireTime(VehicleMessage::WireTime(c.time), c.now), c.expanded) << c.time << " " << c.now;
  }
}

TEST(VehicleMessageTest, WireFormRoundTripAndRefusals) {
  VehicleMessage m;
  m.time = 100.125f;
  m.header = VehicleMessage::MakeHeader(2, 0, 7, 3, 9, 10);
  m.payload[0] = 1;
  m.payload[1] = 2;
  m.payload[2] = 3;
  m.payload[3] = 99;  // past Length: not sent
  m.sourceNode = 5;
  std::array<std::uint8_t, 16> wire{};
  ASSERT_EQ(m.WriteWire(wire), 9u);
  // Two time bytes, four header bytes and three of payload. 100.125 modulo 16 is 4.125, and 4.125
  // * 4096 = 0x4200, stored low byte first.
  const std::array<std::uint8_t, 9> expected{0x00, 0x42, 0x09, 0x03, 0x0E, 0x45, 1, 2, 3};
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), wire.begin()));
  EXPECT_EQ(m.WriteWire(std::span<std::uint8_t>(wire.data(), 8)), 0u);

  VehicleMessage back;
  // The source node becomes the 7 passed here, not the sender's 5.
  ASSERT_TRUE(back.ReadWire(std::span<const std::uint8_t>(wire.data(), 9), 101.0f, 7));
  EXPECT_EQ(back.time, 100.125f);
  EXPECT_EQ(back.header, m.header);
  EXPECT_EQ(back.sourceNode, 7);
  EXPECT_EQ(back.payload[2], 3);
  // Fewer bytes than the header's length, or a length past the payload.
  EXPECT_FALSE(back.ReadWire(std::span<const std::uint8_t>(wire.data(), 8), 101.0f, 7));
  // All 420 payload bytes are present, so the refusal comes from the payload limit and not from
  // missing data.
  std::array<std::uint8_t, 6 + 420> tooLong{};
  const std::uint32_t header = VehicleMessage::MakeHeader(2, 0, 7, 420, 9, 10);
  for (int b = 0; b < 4; ++b) tooLong[static_cast<std::size_t>(2 + b)] = static_cast<std::uint8_t>(header >> (8 * b));
  EXPECT_FALSE(back.ReadWire(tooLong, 0.0f, 1));
  // A refused read must not take over the node it was given.
  EXPECT_EQ(back.sourceNode, 7);
}

}  // namespace
