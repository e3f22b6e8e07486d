// The session messages' payloads, ban scores, the consistency check and the
// event texts: every length and range a peer could get wrong.
#include <gtest/gtest.h>

#include <string>

#include "net/session/dispatchbans.h"
#include "net/session/dispatchconsistency.h"
#include "net/session/dispatchkinds.h"
#include "net/session/dispatchrecords.h"
#include "net/session/dispatchtexts.h"

namespace {

// A length of -1 declares as many bytes as the list holds. A larger one declares payload the list
// does not fill, so a case can set the declared length apart from its bytes: Raw(3, 0, {105}, 106)
// writes a single count byte into a record of 106.
VehicleMessage Raw(int cls, int type, std::initializer_list<std::uint8_t> bytes, int length = -1) {
  VehicleMessage r = SessionRecord(cls, type, length < 0 ? static_cast<int>(bytes.size()) : length, 255, 1);
  std::size_t at = 0;
  for (std::uint8_t b : bytes) r.WriteU8(at++, b);
  return r;
}

// The head goes in first, then the text, then a zero unless terminate is false. The declared
// length counts all of them: a head of four bytes and "Mismatch" give 13, or 12 without the zero.
VehicleMessage WithText(int cls, int type, std::initializer_list<std::uint8_t> head, const std::string& text,
                        bool terminate = true) {
  VehicleMessage r = Raw(cls, type, head);
  std::size_t at = head.size();
  for (char c : text) r.WriteU8(at++, static_cast<std::uint8_t>(c));
  if (terminate) r.WriteU8(at++, 0);
  r.SetLength(static_cast<int>(at));
  return r;
}

TEST(SessionRecords, NextSessionCountsAtMost104ListedSlots) {
  NextSessionMessage grid;
  grid.count = 3;
  grid.grid[0] = 4;
  grid.grid[1] = 0;
  grid.grid[2] = 72;
  const auto back = NextSessionMessage::Read(grid.Build(10));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->count, 3);
  EXPECT_EQ(back->grid[2], 72);
  struct Case {
    const char* what;
    VehicleMessage record;
    bool ok;
  };
  // Both lengths are the count plus one byte for the count itself, so the records are consistent
  // and only the limit of 104 can tell them apart.
  VehicleMessage tooMany = Raw(3, 0, {105}, 106);
  VehicleMessage full = Raw(3, 0, {104}, 105);
  const Case cases[] = {
      {"empty grid", Raw(3, 0, {0}), true},
      {"no count", Raw(3, 0, {}), false},
      {"count beyond the length", Raw(3, 0, {5, 1, 2}), false},
      {"count 105", tooMany, false},
      {"count 104", full, true},
  };
  for (const Case& c : cases) EXPECT_EQ(NextSessionMessage::Read(c.record).has_value(), c.ok) << c.what;
}

TEST(SessionRecords, ServerVerifyIsThreeBytesAndWholeWords) {
  ServerVerifyMessage verify;
  verify.key0 = 9;
  verify.key1 = 200;
  verify.slot = 3;
  // Three head bytes and four for each car make 3 + 2 * 4 = 11. The second car has a large slot id
  // and a negative lap, so its checks below show that both survive the packing into four bytes.
  verify.cars = {{2, 80.5f, 3}, {0, -1.0f, 104}};
  const VehicleMessage record = verify.Build(5);
  EXPECT_EQ(record.Length(), 11);
  const auto back = ServerVerifyMessage::Read(record);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->key1, 200);
  ASSERT_EQ(back->cars.size(), 2u);
  EXPECT_EQ(back->cars[1].slotId, 104);
  EXPECT_FLOAT_EQ(back->cars[1].bestLap, -1.0f);
  EXPECT_TRUE(ServerVerifyMessage::Read(Raw(3, 2, {1, 2, 255})));
  EXPECT_FALSE(ServerVerifyMessage::Read(Raw(3, 2, {1, 2})));
  // Two bytes left after the head are half a car, and the record is refused rather than the rest
  // being dropped.
  EXPECT_FALSE(ServerVerifyMessage::Read(Raw(3, 2, {1, 2, 255, 0, 0})));
}

TEST(SessionRecords, JoinRequestsAreEmptyOrCarryTheirHead) {
  EXPECT_FALSE(JoinRequestMessage::Read(Raw(3, 1, {}))->hasPayload);
  EXPECT_FALSE(JoinRequestMessage::Read(Raw(3, 1, {3, 0})));
  // The identity is read low byte first, so 0x34, 0x12 gives 0x1234. The forty characters have no
  // terminator, and the name is cut to 23 of them instead of the request being refused.
  const auto named = JoinRequestMessage::Read(WithText(3, 1, {3, 0x34, 0x12}, std::string(40, 'x'), false));
  ASSERT_TRUE(named);
  EXPECT_EQ(named->identity, 0x1234);
  EXPECT_EQ(named->name, std::string(23, 'x'));
}

TEST(SessionRecords, KickTextsEndWithinTheLength) {
  VehicleMessage unterminated = WithText(3, 19, {7, 0, 0, 0}, "Mismatch", false);
  // Four head bytes and eight of text fill offsets 0 to 11, so offset 12 is the first one outside.
  // A reader that looked for a zero without minding the length would pick up the Z.
  unterminated.WriteU8(12, 'Z');  // beyond the length: never read
  const auto kick = KickNoticeMessage::Read(unterminated);
  ASSERT_TRUE(kick);
  EXPECT_EQ(kick->node, 7);
  EXPECT_EQ(kick->reason, "Mismatch");
  EXPECT_EQ(KickNoticeMessage::Read(WithText(3, 19, {7, 0, 0, 0}, std::string(300, 'r')))->reason.size(),
            kLineTextLength);
  EXPECT_FALSE(KickNoticeMessage::Read(Raw(3, 19, {7, 0, 0})));
  const auto built = KickNoticeMessage::Read(KickNoticeMessage{-2, "Banned from server."}.Build(1));
  EXPECT_EQ(built->node, -2);
  EXPECT_EQ(built->reason, "Banned from server.");
}

TEST(SessionRecords, ConsistencyReportsAreExactly23Bytes) {
  ConsistencyReport report;
  report.vehicle = 0xDEADBEEF;
  report.collision[3] = 0xD000;
  const auto back = ConsistencyReport::Read(report.Build(1));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->vehicle, 0xDEADBEEFu);
  EXPECT_EQ(back->collision[3], 0xD000);
  // Zero, one byte to either side of 23, and a much longer record. Each starts from a freshly
  // built report, so the length is the only thing wrong with it.
  for (int length : {0, 22, 24, 419}) {
    VehicleMessage r = report.Build(1);
    r.SetLength(length);
    EXPECT_FALSE(ConsistencyReport::Read(r)) << length;
  }
}

TEST(SessionRecords, ViewerFocusLengths) {
  VehicleMessage empty = Raw(3, 45, {});
  empty.SetSlotId(6);
  // With no payload the viewed slot is the slot id of the record itself. One byte names a slot,
  // nine add eight bytes of position, and a length of two fits neither form.
  EXPECT_EQ(ViewerFocusMessage::Read(empty)->viewedSlot, 6);
  EXPECT_FALSE(ViewerFocusMessage::Read(Raw(3, 45, {1}))->hasPosition);
  EXPECT_TRUE(ViewerFocusMessage::Read(Raw(3, 45, {1, 0, 0, 0, 0, 0, 0, 0, 0}))->hasPosition);
  EXPECT_FALSE(ViewerFocusMessage::Read(Raw(3, 45, {1, 2})));
}

TEST(BanScore, TwoAddressGroupsAndTheNameBanButTheGroupsAloneDoNot) {
  const BanEntry ban{"10.0.0.1", "Cheat", 77};
  struct Case {
    const char* address;
    const char* name;
    std::int32_t identity;
    int score;
  };
  const Case cases[] = {
      {"10.0.9.9", "Cheat", 5, 4},   // two groups and the name
      {"10.0.9.9", "Other", 5, 2},   // the groups alone
      {"10.0.0.1", "Other", 5, 4},   // the whole address
      {"11.0.0.1", "Other", 77, 2},  // the number alone
      {"10.1.0.1", "cheat", 77, 3},  // names compare exactly
  };
  for (const Case& c : cases) {
    const int score = BanScore(ban, c.address, c.name, c.identity);
    EXPECT_EQ(score, c.score) << c.address << " " << c.name;
  }
}

TEST(ConsistencyCheck, EachItemComparesWithTheHostsMixedValue) {
  HostConsistency host;
  host.key = {9, 33};
  host.program = 0x10000 + 1111;  // a report carries the low 16 bits
  host.trackGeometry = 2222;
  host.terrain = 3333;
  host.trackDatabase = 4444;
  host.mod = 5555;
  host.senderSlot = 2;
  host.slotChecksum = 777;
  host.raceSession = true;
  host.collisionOf = [](int slot) -> std::optional<std::int32_t> {
    if (slot == 2) return 42;
    return std::nullopt;
  };
  ConsistencyReport good;
  good.program = 1111;
  good.trackGeometry = 2222;
  good.vehicle = 777;
  good.terrain = 3333;
  good.trackDatabase = 4444;
  good.mod = 5555;
  for (int k = 0; k < 4; ++k) good.collision[static_cast<std::size_t>(k)] = CollisionEntry(2, 42, host.key, k);
  EXPECT_EQ(CheckConsistency(good, host), ConsistencyResult({true, true, true, true, true, true, true}));

  ConsistencyReport bad = good;
  bad.terrain ^= 1;
  bad.vehicle = 778;
  bad.collision[1] = 0xD000;
  // Three items are spoiled, and the results at index 2, 3 and 6 turn false: the vehicle, the
  // terrain and the collision entries. One wrong entry of four is enough to fail the last.
  const ConsistencyResult result = CheckConsistency(bad, host);
  EXPECT_EQ(result, ConsistencyResult({true, true, false, false, true, true, false}));
  // An unknown slot checksum and an unused slot compare with nothing.
  host.slotChecksum = -2;
  host.raceSession = false;
  EXPECT_TRUE(CheckConsistency(bad, host)[2]);
  EXPECT_TRUE(CheckConsistency(bad, host)[6]);
  // A different key gives other values.
  EXPECT_NE(MixCheck(1111, {9, 33}), MixCheck(1111, {10, 33}));
}

TEST(ConsistencyCheck, PoliciesDecideWhatAFailedItemLeadsTo) {
  using S = MismatchStep;
  struct Case {
    int item, policy, session;
    bool geometry;
    S step;
  };
  // For item 4 the step depends on both policy and session: under policy 1 session 10 kicks and
  // session 5 returns to the garage, under policy 3 session 6 kicks and session 9 returns to the
  // garage.
  const Case cases[] = {
      {1, 2, 10, true, S::kTraceOnly}, {2, 2, 10, false, S::kIgnore},      {2, 2, 1, true, S::kKick},
      {4, 0, 10, true, S::kAnnounce},  {4, 1, 10, true, S::kKick},         {4, 1, 5, true, S::kReturnToGarage},
      {4, 2, 1, true, S::kKick},       {4, 3, 6, true, S::kKick},          {4, 3, 9, true, S::kReturnToGarage},
      {7, 2, 5, true, S::kIgnore},     {7, 2, 12, true, S::kKick},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MismatchResponse(c.item, c.policy, c.session, c.geometry), c.step)
        << "item " << c.item << " policy " << c.policy << " session " << c.session;
  }
}

TEST(SessionKinds, WhatAClientMaySendAndWhatOnlyTheHostSays) {
  using K = SessionKind::ClientKind;
  struct Case {
    int cls, type;
    K client;
    bool hostOnly;
  };
  // In this table the two answers go together: a row is kNever exactly when it is hostOnly. They
  // come from separate calls, so a change to one must keep the other in step.
  const Case cases[] = {
      {3, 0, K::kNever, true},         {3, 1, K::kAlways, false},  {3, 2, K::kNever, true},
      {3, 4, K::kAlways, false},       {3, 10, K::kAskReceipts, false}, {3, 22, K::kAlways, false},
      {3, 42, K::kNever, true},        {3, 44, K::kNever, true},   {3, 45, K::kAlways, false},
      {5, 7, K::kAlways, false},       {5, 14, K::kNever, true},   {5, 33, K::kNever, true},
      {5, 37, K::kNever, true},        {5, 44, K::kNever, true},   {5, 3, K::kAskReceipts, false},
      {1, 4, K::kAskReceipts, false},  {0, 9, K::kAskReceipts, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SessionKind::ClientMaySend(c.cls, c.type), c.client) << c.cls << "/" << c.type;
    EXPECT_EQ(SessionKind::HostOnly(c.cls, c.type), c.hostOnly) << c.cls << "/" << c.type;
  }
}

TEST(EventTexts, PayloadsBecomeLinesAndOtherTypesAreNotText) {
  const DriverOfSlot driver = [](int slot) { return "Driver" + std::to_string(slot); };
  struct Case {
    const char* what;
    VehicleMessage record;
    std::optional<std::string> text;
  };
  // No value means the record gives no line, as for types 2 and 46 or a payload too short; an
  // empty string means a known type with nothing to say, as for admin code 9. In a proposal 0xFF
  // parts the proposer from the argument; the S after it ends the hex escape, where a letter from
  // A to F would have been swallowed. The mismatch texts are joined from pieces because a literal
  // converted to a string stops at its first zero.
  const Case cases[] = {
      {"type 2 is queued", Raw(5, 2, {}), std::nullopt},
      {"type 46 is queued", Raw(5, 46, {}), std::nullopt},
      {"a vote", Raw(5, 12, {}), "/vote yes"},
      {"proposal without an argument", WithText(5, 29, {4, 2}, "Ann"),
       "\"restart race\" proposed by Ann: 2 votes needed to pass"},
      {"proposal with an argument", WithText(5, 29, {10, 0}, "Ann\xFFSam"), "\"kick Sam\" proposed by Ann: vote PASSED"},
      {"mismatch under policy 0", WithText(5, 31, {0}, std::string("Bob") + '\0' + "EXE"),
       "Bob \"EXE\" mismatch: server allows mismatches"},
      {"mismatch under policy 2", WithText(5, 31, {2}, std::string("Bob") + '\0' + "EXE"), "Bob \"EXE\" mismatch"},
      {"admin code 0", WithText(5, 33, {0}, "Eve"), "Eve has become an administrator"},
      {"admin code 9", Raw(5, 33, {9}), ""},
      {"one second", Raw(5, 21, {1}), "Cannot call vote: vote just ended (wait 1 second)"},
      {"longest line, all", Raw(5, 37, {200}), "Longest line penalties being served"},
      {"longest line, one", Raw(5, 37, {3}), "Longest line penalty being served by: Driver3"},
      {"unthrottled", Raw(5, 45, {}), "Unthrottled Client: N/A"},
      {"too short", Raw(5, 17, {1}), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(EventText(c.record, driver), c.text) << c.what;
}

}  // namespace
