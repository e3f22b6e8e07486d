// The transport's bytes on the wire: framing, the node and session records,
// bundles, message bodies, the handshake texts and the stream rings.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "net/transport/bytering.h"
#include "net/transport/handshaketext.h"
#include "net/transport/messagebodies.h"
#include "net/transport/messageframe.h"
#include "net/transport/noderecord.h"
#include "net/transport/sessionrecord.h"
#include "net/transport/userbundle.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace Flitwire;

// Counts upward from first and wraps from 255 to 0, so a body shifted by a byte no longer compares
// equal.
Bytes Filled(std::size_t count, std::uint8_t first = 1) {
  Bytes bytes(count);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

TEST(WireFormat, UserDataFrameOf100BytesIs102BytesWithItsHeader) {
  Bytes frame;
  AppendFrame(frame, kUserData, Filled(100));
  ASSERT_EQ(frame.size(), 102u);
  // The header is 0xD064, low byte first: its low 11 bits hold the body length, 0x64 or 100, and
  // the bits above carry the type.
  EXPECT_EQ(frame[0], 0x64);
  EXPECT_EQ(frame[1], 0xD0);
  const std::optional<Frame> read = ReadFrame(frame);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->type, kUserData);
  EXPECT_EQ(Bytes(read->body.begin(), read->body.end()), Filled(100));
}

TEST(WireFormat, DatagramMustHoldExactlyTheHeadersLength) {
  struct Case {
    std::size_t size;
    std::uint16_t header;
    bool accepted;
  };
  // Seven bytes are a two-byte header and five of body, so a header saying 4 is refused although
  // enough bytes are there. A body may be empty. The last two rows both agree with their headers,
  // which puts the limit at a body of 1536 bytes.
  const Case cases[] = {
      {7, EncodeFrameHeader(kUserData, 4), false},
      {7, EncodeFrameHeader(kUserData, 5), true},
      {1, 0, false},
      {2, EncodeFrameHeader(kLeaving, 0), true},
      {1539, EncodeFrameHeader(kUserData, 1537 & 0x7FF), false},
      {1538, EncodeFrameHeader(kUserData, 1536), true},
  };
  for (const Case& c : cases) {
    Bytes datagram(c.size, 0xAB);
    // The one-byte case has no room for a header, and writing datagram[1] would run past its end.
    if (c.size >= 2) {
      datagram[0] = static_cast<std::uint8_t>(c.header);
      datagram[1] = static_cast<std::uint8_t>(c.header >> 8);
    }
    EXPECT_EQ(ReadFrame(datagram).has_value(), c.accepted) << "size " << c.size;
  }
}

TEST(WireFormat, NodeRecordOfAClientWith110BytesHasHeader0x2072) {
  NodeRecord record;
  record.kind = NodeRecord::kClient;
  record.id = 3;
  record.index = 2;
  record.SetData(Filled(110));
  Bytes body;
  AppendNodeRecord(body, record);
  ASSERT_EQ(body.size(), 114u);
  // The length in this header counts the whole record: 0x72 is 114, two header bytes, 110 of data,
  // the id and the index. The 0x2000 above it marks a client.
  EXPECT_EQ(body[0] | (body[1] << 8), 0x2072);
  EXPECT_EQ(body[112], 3);
  EXPECT_EQ(body[113], 2);
  const std::optional<NodeRecord> read = ReadNodeRecord(body);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->kind, NodeRecord::kClient);
  EXPECT_EQ(read->id, 3);
  EXPECT_EQ(read->data, Filled(110));
}

TEST(WireFormat, NodeRecordReadingChecksItsLengths) {
  struct Case {
    const char* what;
    Bytes body;
    bool read;
    int id;
  };
  // The first two bytes are the header, low byte first. 0x2301 announces 769 bytes, which less the
  // four fixed ones leaves 765 of data, one over the limit. A length of 0 cannot cover even the
  // fixed bytes.
  const Case cases[] = {
      {"id 255 reads as none", {0x04, 0x40, 255, 0}, true, -1},
      {"no data", {0x04, 0x20, 7, 1}, true, 7},
      {"length 0 is invalid", {0x00, 0x20, 1, 1}, false, 0},
      {"shorter than announced", {0x08, 0x20, 1, 2, 3}, false, 0},
      {"data over 764 bytes", {0x01, 0x23, 1, 1}, false, 0},
      {"header only", {0x05}, false, 0},
  };
  for (const Case& c : cases) {
    const std::optional<NodeRecord> read = ReadNodeRecord(c.body);
    EXPECT_EQ(read.has_value(), c.read) << c.what;
    // The id is compared just when a record was both expected and read, so an empty result is
    // never dereferenced.
    if (read && c.read) {
      EXPECT_EQ(read->id, c.id) << c.what;
    }
  }
}

TEST(WireFormat, SessionRecordKeepsEveryFieldAndRefusesAShortBody) {
  SessionRecord record;
  record.carried = 0x01020304;
  record.open = 1;
  record.maxNodes = 12;
  record.SetData(Filled(117));
  record.port = 3397;
  record.ip = 0x7F000001;
  Bytes body;
  AppendSessionRecord(body, record);
  // Seven bytes stand before the data and six after it, two for the port and four for the address.
  ASSERT_EQ(body.size(), 7u + 117u + 6u);
  EXPECT_EQ(body[7 + 117], 3397 >> 8);  // the port in network order
  EXPECT_EQ(body[7 + 117 + 2], 127);
  const std::optional<SessionRecord> read = ReadSessionRecord(body);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->carried, record.carried);
  EXPECT_EQ(read->maxNodes, 12);
  EXPECT_EQ(read->length, 117);
  EXPECT_EQ(read->port, 3397);
  EXPECT_EQ(read->ip, 0x7F000001u);
  std::uint8_t small[10];
  // A buffer smaller than the data gets as much as fits, here 10 of the 117 bytes.
  EXPECT_EQ(read->GetData(small, sizeof small), 10u);
  // Header and data need 124 bytes; the cut body has 123.
  EXPECT_FALSE(ReadSessionRecord(std::span(body).first(7 + 116)));
}

TEST(WireFormat, BundleOfThreeAndFiveBytes) {
  Bytes body;
  ASSERT_TRUE(AppendBundleMember(body, Bytes{0xA, 0xB, 0xC}));
  ASSERT_TRUE(AppendBundleMember(body, Bytes{1, 2, 3, 4, 5}));
  // Each member is preceded by one length byte, which is why a member of 256 bytes is refused
  // below.
  EXPECT_EQ(body, (Bytes{3, 0xA, 0xB, 0xC, 5, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(AppendBundleMember(body, Filled(256)));
  std::vector<Bytes> members;
  EXPECT_EQ(ForEachBundleMember(body, [&](auto member) { members.emplace_back(member.begin(), member.end()); }), 2);
  EXPECT_EQ(members[1], (Bytes{1, 2, 3, 4, 5}));
  // A member running past the end stops the walk after the whole ones.
  body.push_back(9);
  body.push_back(1);
  EXPECT_EQ(ForEachBundleMember(body, [](auto) {}), 2);
}

TEST(WireFormat, MessageBodiesRefuseWrongSizes) {
  // The body has a fixed size, so a password of 19 characters does not lengthen it. Decoding
  // accordingly refuses 16 bytes.
  EXPECT_EQ(EncodeJoinRequest("0123456789abcdefXYZ", true).size(), 17u);
  const std::optional<JoinRequestBody> request = DecodeJoinRequest(EncodeJoinRequest("secret", false));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->password, "secret");
  EXPECT_FALSE(request->joinFlag);
  EXPECT_FALSE(DecodeJoinRequest(Bytes(16)));
  EXPECT_EQ(DecodeRefusalCode(EncodeU16Body(5)), 5u);
  // A refusal whose body is not exactly two bytes still yields a code, 1, instead of no result.
  EXPECT_EQ(DecodeRefusalCode(Bytes{}), 1u);
  EXPECT_EQ(DecodeRefusalCode(Bytes{5, 0, 0}), 1u);
  const std::optional<platform::SocketAddress> address = DecodePeerAddress(EncodePeerAddress({0x0A000007, 3398}));
  ASSERT_TRUE(address);
  EXPECT_EQ(address->ip, 0x0A000007u);
  EXPECT_EQ(address->port, 3398);
  EXPECT_FALSE(DecodePeerAddress(Bytes(15)));
  EXPECT_EQ(DecodeNodeRemoved(EncodeNodeRemoved(-2)), -2);
  // A ping too short for its value reads as -1, so callers get a number here and not an empty
  // optional.
  EXPECT_EQ(DecodePing(Bytes{1}), -1.0f);
  const Bytes data{1, 2, 3};
  const std::optional<TimeReplyBody> reply = DecodeTimeReply(EncodeTimeReply(77, 12.5, data));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->sequence, 77u);
  EXPECT_EQ(reply->time, 12.5);
  EXPECT_EQ(reply->data, data);
  Bytes shortReply = EncodeTimeReply(1, 1.0, data);
  // With one of three data bytes gone the reply is refused, not returned with shorter data.
  shortReply.pop_back();
  EXPECT_FALSE(DecodeTimeReply(shortReply));
  EXPECT_FALSE(DecodeTimeReply(Bytes(269)));
}

TEST(HandshakeTexts, FormatAndRead) {
  // The join flag is the single letter y or n directly after TCPReq, and the identity follows
  // without a separator.
  EXPECT_EQ(FormatStreamRequest(true, "Velora Circuit 1.700"), "<<FWWsock>> TCPReqyVelora Circuit 1.700");
  EXPECT_EQ(FormatRefusal(2, "Velora Circuit 1.700"), "<<FWWsock>> TCPDeny2 (Velora Circuit 1.700)");
  // The identity appears in the text for code 2; for code 3 the argument leaves no trace.
  EXPECT_EQ(FormatRefusal(3, "ignored"), "<<FWWsock>> TCPDeny3");
  EXPECT_EQ(FormatStreamOffer(3447, {0x7F000001, 3398}), "<<FWWsock>> TCPInfo 3447 127.0.0.1:3398");

  struct Case {
    std::string text;
    bool handshake;
    HandshakeText::Kind kind;
  };
  // A handshake needs the prefix, a space and some text after it. Unknown text such as Hello still
  // counts as a handshake, of kind kOther, whereas a missing space or an empty rest gives no
  // result at all.
  const Case cases[] = {
      {"<<FWWsock>> TCPReq", true, HandshakeText::Kind::kStreamRequest},
      {"<<FWWsock>> ", false, HandshakeText::Kind::kOther},
      {"<<FWWsock>>xTCPReq", false, HandshakeText::Kind::kOther},
      {"<<FWWsock>> Hello", true, HandshakeText::Kind::kOther},
      {"<<FWWsock>> TCPInfo 1 2.3.4.5:6", true, HandshakeText::Kind::kStreamOffer},
      {"<<FWWsock>> TCPDeny4", true, HandshakeText::Kind::kRefusal},
  };
  for (const Case& c : cases) {
    const std::optional<HandshakeText> read =
        ParseHandshake(std::span(reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size()));
    ASSERT_EQ(read.has_value(), c.handshake) << c.text;
    if (read) {
      EXPECT_EQ(read->kind, c.kind) << c.text;
    }
  }
}

TEST(HandshakeTexts, FieldsOfEachText) {
  // Dereferences the result unchecked, so it may be given just texts that ParseHandshake accepts.
  const auto parse = [](const std::string& text) {
    return *ParseHandshake(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  };
  const HandshakeText bare = parse("<<FWWsock>> TCPReq");
  EXPECT_FALSE(bare.hasFlag);
  const HandshakeText request = parse("<<FWWsock>> TCPReqnVelora Circuit 1.600");
  EXPECT_TRUE(request.hasFlag);
  EXPECT_FALSE(request.joinFlag);
  EXPECT_EQ(request.identity, "Velora Circuit 1.600");
  const HandshakeText offer = parse("<<FWWsock>> TCPInfo 3447 10.0.0.7:3398");
  ASSERT_TRUE(offer.offerRead);
  EXPECT_EQ(offer.listenPort, 3447);
  EXPECT_EQ(offer.client.ip, 0x0A000007u);
  EXPECT_EQ(offer.client.port, 3398);
  // An octet of 700 or a port of 99999 is out of range. The text is still recognised as a
  // handshake, so offerRead has to be tested before the addresses are used.
  EXPECT_FALSE(parse("<<FWWsock>> TCPInfo 3447 10.0.0.700:3398").offerRead);
  EXPECT_FALSE(parse("<<FWWsock>> TCPInfo 99999 10.0.0.7:3398").offerRead);
  const HandshakeText deny = parse("<<FWWsock>> TCPDeny2 (Velora Circuit 1.700)");
  EXPECT_EQ(deny.code, 2);
  EXPECT_EQ(deny.reason, "(Velora Circuit 1.700)");
  // A code of 9 and a letter in place of a number are both stored as 1.
  EXPECT_EQ(StoredRefusalCode(parse("<<FWWsock>> TCPDeny9").code), 1);
  EXPECT_EQ(StoredRefusalCode(parse("<<FWWsock>> TCPDenyx").code), 1);
  // The text after the prefix is read only up to 79 characters.
  const HandshakeText longOne = parse("<<FWWsock>> TCPReqy" + std::string(200, 'v'));
  // TCPReqy takes 7 of the 79 characters, which leaves 72 of the 200 for the identity.
  EXPECT_EQ(longOne.identity.size(), 79u - 7u);
}

TEST(ByteRingTest, WrapsAndRefusesWhatDoesNotFit) {
  ByteRing ring;
  const Bytes chunk = Filled(10000);
  ASSERT_TRUE(ring.Push(chunk));
  EXPECT_FALSE(ring.Push(chunk));  // nothing stored on failure
  EXPECT_EQ(ring.Count(), 10000u);
  ring.Remove(9000);
  // 1000 bytes are left, so 10000 more fit. The refused push above shows that the capacity is
  // below 20000, so this chunk, written from offset 10000, must continue at the start.
  ASSERT_TRUE(ring.Push(chunk));  // wraps past the end
  Bytes out(11000);
  // Peek copies without removing, so the 11000 bytes still have to be removed below. They are the
  // last 1000 of the first chunk and then the whole second one.
  ASSERT_EQ(ring.Peek(out), 11000u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 1000), Bytes(chunk.begin() + 9000, chunk.end()));
  EXPECT_EQ(Bytes(out.begin() + 1000, out.end()), chunk);
  ring.Remove(11000);
  // The full capacity can be used; no byte is held back to tell a full ring from an empty one.
  EXPECT_TRUE(ring.Push(Filled(ByteRing::kCapacity)));
  EXPECT_EQ(ring.Free(), 0u);
}

}  // namespace
