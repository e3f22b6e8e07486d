// The two lines: a list's entries and look-ups, the queries over both lines,
// a car leaving them (with a client's notice to the host), and the lines
// message with its change detection, checked byte for byte as queued for
// the network.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lineorderfixture.h"
#include "tempfolder.h"
#include "testtrace.h"
#include "vehicle/lineorder/lineorderreceipt.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The record's stored form: time, header, payload, stamp.
std::array<std::uint8_t, VehicleMessage::kRecordSize> Stored(const VehicleMessage& record) {
  std::array<std::uint8_t, VehicleMessage::kRecordSize> bytes{};
  record.Serialise(bytes);
  return bytes;
}

// Reads four bytes, lowest first: 00 C0 A0 43 gives 0x43A0C000. The top byte is cast before its
// shift because a byte promotes to a signed int, which a value of 0x80 or more would overflow.
std::uint32_t Word(const std::array<std::uint8_t, VehicleMessage::kRecordSize>& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

Bytes Payload(const VehicleMessage& record) {
  // Kept in a variable so that both iterators belong to the same array; two calls to Stored would
  // give iterators into different temporaries.
  const auto bytes = Stored(record);
  return {bytes.begin() + VehicleMessage::kPayloadOffset,
          bytes.begin() + VehicleMessage::kPayloadOffset + record.Length()};
}

TEST(LineOrderListTest, LookUpsAnswerOnlyForTheCarsInTheLine) {
  LineOrderList line;
  line.Clear();
  line.entries[0] = {12, LineOrderList::kNone, 3.0f};
  line.entries[1] = {7, 12, 4.0f};
  line.count = 2;
  struct Case {
    std::int32_t n;
    std::int32_t slotId;
  };
  // Index 2 is the first past the end with two cars in the line, and -1 lies before the front.
  for (const Case& c : {Case{0, 12}, Case{1, 7}, Case{2, LineOrderList::kNone}, Case{-1, LineOrderList::kNone}}) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(line.GetSlotId(c.n), c.slotId);
  }
  // Outside the line the entry asked for is the first.
  EXPECT_EQ(&line.GetEntry(5), &line.entries[0]);
  EXPECT_EQ(&line.GetEntry(1), &line.entries[1]);
  EXPECT_EQ(line.FindIndex(7), 1);
  EXPECT_EQ(line.FindIndex(3), LineOrderList::kNone);
  EXPECT_EQ(line.GetFollowed(7), 12);
  EXPECT_EQ(line.GetFollowed(12), LineOrderList::kNone);
  EXPECT_EQ(line.GetFollowed(3), LineOrderList::kNone);
  // An entry past the count is not in the line; a count out of range reads
  // as the capacity.
  line.entries[2] = {40, 7, 0.0f};
  EXPECT_EQ(line.FindIndex(40), LineOrderList::kNone);
  line.count = 1000;
  EXPECT_EQ(line.Used(), LineOrderList::kCapacity);
  line.count = -5;
  EXPECT_EQ(line.Used(), 0);
  // Car 12 still stands in the first entry, but a negative count reads as an empty line.
  EXPECT_EQ(line.FindIndex(12), LineOrderList::kNone);
}

TEST(LineOrderListTest, RemovingACarMovesTheCarsBehindUpAndClearsTheLastEntry) {
  LineOrderList line;
  line.Clear();
  // All three fields of an entry get the same number, so an entry whose fields were moved
  // separately would show up below.
  for (std::int16_t n = 0; n < 4; ++n) line.entries[static_cast<std::size_t>(n)] = {n, n, static_cast<float>(n)};
  line.count = 4;
  EXPECT_TRUE(line.Remove(1));
  EXPECT_EQ(line.count, 3);
  const std::int16_t expected[] = {0, 2, 3};
  for (std::size_t n = 0; n < 3; ++n) {
    EXPECT_EQ(line.entries[n].slotId, expected[n]);
    // The followed car moves with its entry and is not linked anew: the entry of car 2 still holds
    // 2, although car 0 is now in front of it.
    EXPECT_EQ(line.entries[n].followed, expected[n]);
  }
  EXPECT_EQ(line.entries[3].slotId, LineOrderList::kNone);
  EXPECT_EQ(line.entries[3].followed, LineOrderList::kNone);
  EXPECT_EQ(line.entries[3].value, -1.0f);
  // Car 1 is already gone, so a second removal fails and must leave the count alone.
  EXPECT_FALSE(line.Remove(1));
  EXPECT_EQ(line.count, 3);
  // The last car, then the rest.
  EXPECT_TRUE(line.Remove(3));
  EXPECT_TRUE(line.Remove(0));
  EXPECT_TRUE(line.Remove(2));
  EXPECT_EQ(line.count, 0);
  // Cleared entries hold kNone as their slot, yet kNone must not be found as if it were a car.
  EXPECT_FALSE(line.Remove(LineOrderList::kNone));
}

using LineOrderTest = LineOrderFixture;

TEST_F(LineOrderTest, QueriesLookInTheSecondLineFirst) {
  // Second line 3, 5, 8; first line 4, 6. Car 9 stands in neither.
  Fill(lines.second, {3, 5, 8});
  Fill(lines.first, {4, 6});
  struct Case {
    std::int32_t id;
    std::int32_t followed, alongside, position;
    bool second, contained, last;
  };
  const Case cases[] = {
      {3, kNone, 4, 0, true, true, false}, {5, 3, 6, 1, true, true, false},
      {8, 5, kNone, 2, true, true, true},  {4, kNone, 3, 0, false, true, false},
      {6, 4, 5, 1, false, true, true},     {9, kNone, kNone, kNone, false, false, false},
  };
  // Positions count from 0 within the car's own line, and the car alongside has the same position
  // in the other line. Car 8 at position 2 has none, as the first line ends at position 1. Cars 8
  // and 6 are both last, each in its own line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Slot* slot = field.GetSlot(c.id);
    EXPECT_EQ(lines.GetFollowedId(slot), c.followed);
    EXPECT_EQ(lines.GetAlongside(slot), c.alongside);
    EXPECT_EQ(lines.GetPosition(slot), c.position);
    EXPECT_EQ(lines.InSecondLine(slot), c.second);
    EXPECT_EQ(lines.Contains(slot), c.contained);
    EXPECT_EQ(lines.IsLast(slot), c.last);
  }
  EXPECT_EQ(lines.GetSlotAt(0), 3);
  EXPECT_EQ(lines.GetSlotAt(2), 8);
  EXPECT_EQ(lines.GetSlotAt(3), kNone);
  lines.second.Clear();
  // With the second line empty the first one answers, and its position 1 holds car 6.
  EXPECT_EQ(lines.GetSlotAt(1), 6);
  EXPECT_FALSE(lines.Contains(nullptr));
  EXPECT_FALSE(lines.IsLast(nullptr));
}

TEST_F(LineOrderTest, ResetEmptiesTheLinesAndForgetsWhatWasSent) {
  Fill(lines.second, {3});
  // The fields start at values that differ from the reset ones, so a field that Reset passes over
  // fails its check.
  lines.flag = 1;
  lines.changeTime = 12.0f;
  lines.lastLength = 3;
  lines.lastPayload[0] = 1;
  lines.Reset();
  EXPECT_EQ(lines.flag, 0);
  EXPECT_EQ(lines.second.count, 0);
  EXPECT_EQ(lines.second.entries[0].slotId, kNone);
  EXPECT_EQ(lines.changeTime, 0.0f);
  // No payload has a length of -1, so the first send after a reset counts as a change, even with
  // both lines empty.
  EXPECT_EQ(lines.lastLength, -1);
  for (const std::uint8_t b : lines.lastPayload) ASSERT_EQ(b, 0xFF);
}

TEST_F(LineOrderTest, ACarLeavesWhicheverLineItIsIn) {
  struct Case {
    std::int32_t id;
    bool removed;
    std::vector<std::int32_t> second, first;
  };
  const Case cases[] = {
      {5, true, {3}, {5, 6}},  // a car in both leaves the second line only
      {6, true, {3, 5}, {5}},
      {9, false, {3, 5}, {5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Both lines are filled again for each case, since the removal before has changed them.
    Fill(lines.second, {3, 5});
    Fill(lines.first, {5, 6});
    EXPECT_EQ(lines.RemoveVehicle(field.GetSlot(c.id)), c.removed);
    std::vector<std::int32_t> second, first;
    for (std::int32_t n = 0; n < lines.second.count; ++n) second.push_back(lines.second.GetSlotId(n));
    for (std::int32_t n = 0; n < lines.first.count; ++n) first.push_back(lines.first.GetSlotId(n));
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(first, c.first);
  }
  EXPECT_FALSE(lines.RemoveVehicle(nullptr));
  // The machine that runs the session tells nobody.
  EXPECT_EQ(events.Count(), 0);
}

TEST_F(LineOrderTest, AClientsOwnCarTellsTheHostEvenWhenInNoLine) {
  // Role 2 makes this machine a client; the fixture starts with 3, under which the removals of the
  // test above queue nothing.
  game.networkRole = 2;
  game.sessionType = 12;
  clock.now = 321.5;
  CarAt(7, 100.0f);
  CarAt(8, 200.0f);
  field.SetPlayerVehicle(7);
  Fill(lines.second, {8});
  // Another car leaves without a word.
  EXPECT_TRUE(lines.RemoveVehicle(field.GetSlot(8)));
  EXPECT_EQ(events.Count(), 0);
  // The result only says whether a line held the car. The notice goes out all the same, as the
  // host's lines may still hold it.
  EXPECT_FALSE(lines.RemoveVehicle(field.GetSlot(7)));
  ASSERT_EQ(events.Count(), 1);
  const auto bytes = Stored(events.Record(0));
  EXPECT_EQ(Word(bytes, 0), 0x43A0C000u);  // 321.5f
  // The lowest byte is the car's slot and the session type is added from bit 23: 12 << 23 is
  // 0x06000000, which makes the word 0x7E3C0007.
  EXPECT_EQ(Word(bytes, 4), 0x783C0000u + 7u + (12u << 23));
  // The fixture's net writes this mark, so finding it proves that the record was stamped on its
  // way into the buffer.
  EXPECT_EQ(Word(bytes, VehicleMessage::kSourceNodeOffset), static_cast<std::uint32_t>(StampingNet::kStamp));
}

class SendLinesTest : public LineOrderFixture {
 protected:
  const VehicleMessage& Sent() {
    EXPECT_EQ(events.Count(), 1);
    return events.Record(events.Count() - 1);
  }
};

TEST_F(SendLinesTest, BothLinesEmptySendTheirCountAlone) {
  game.sessionType = 10;
  clock.now = 2.0;
  // Sets the last length to -1, so this one-byte payload counts as new and the change time becomes
  // the clock's 2.0.
  lines.Reset();
  lines.SendLines(field);
  const VehicleMessage& record = Sent();
  const auto bytes = Stored(record);
  EXPECT_EQ(Word(bytes, 0), 0x40000000u);  // 2.0f
  // Byte 1 holds the payload length, here 1, and bit 23 starts the session type: the word comes to
  // 0x753001FF. The lowest byte is 255 because the message is about no single car.
  EXPECT_EQ(Word(bytes, 4), 0x703000FFu + (1u << 8) + (10u << 23));
  EXPECT_EQ(Payload(record), (Bytes{0}));
  EXPECT_EQ(Word(bytes, VehicleMessage::kSourceNodeOffset), static_cast<std::uint32_t>(StampingNet::kStamp));
  EXPECT_EQ(lines.lastLength, 1);
  EXPECT_EQ(lines.changeTime, 2.0f);
}

TEST_F(SendLinesTest, TheSecondLineGoesFirstEachCarAfterTheFrontWithTheCarItFollows) {
  Fill(lines.second, {3, 5, 8});
  Fill(lines.first, {4, 6});
  // Leaves car 6 behind the front without a car to follow, to show how kNone is sent: as the byte
  // 255.
  lines.first.entries[1].followed = kNone;
  lines.SendLines(field);
  const VehicleMessage& record = Sent();
  // The second line takes 1 + 2 * 2 = 5 bytes, the first 1 + 2 = 3, and the count of the second
  // line one more.
  EXPECT_EQ(record.Length(), 5 + 3 + 1);
  // The leading 3 is the second line's count. Its front car 3 goes alone, then come the pairs 5
  // after 3 and 8 after 5. The first line follows in the same form without a count, so a reader
  // has to take its size from the payload length.
  EXPECT_EQ(Payload(record), (Bytes{3, 3, 5, 3, 8, 5, 4, 6, 255}));
  EXPECT_EQ(Word(Stored(record), 4) & 0xFFFFu, 0x09FFu);
}

TEST_F(SendLinesTest, TheChangeTimeMovesOnlyWhenTheLinesDiffer) {
  struct Step {
    double now;
    std::vector<std::int16_t> second, first;
    float changeTime;
  };
  // The steps build on each other, as each send is compared with the one before. The last two
  // payloads are 2 3 6 255 4 7 255 and 2 3 6 255 4: the shorter one matches as far as it goes, so
  // only the length tells them apart.
  const Step steps[] = {
      {10.0, {3, 5}, {}, 10.0f},      // the first send: everything differs
      {20.0, {3, 5}, {}, 10.0f},      // the same lines
      {30.0, {3, 6}, {}, 30.0f},      // a car changed, the same length
      {40.0, {3, 6}, {4, 7}, 40.0f},  // longer
      {50.0, {3, 6}, {4}, 50.0f},     // shorter, every byte sent the same
  };
  // Every car follows kNone here, so only the cars and the line lengths can make two payloads
  // differ.
  const auto fill = [](LineOrderList& line, const std::vector<std::int16_t>& ids) {
    line.Clear();
    for (const std::int16_t id : ids) line.entries[static_cast<std::size_t>(line.count++)] = {id, kNone, 0.0f};
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.now);
    clock.now = step.now;
    fill(lines.second, step.second);
    fill(lines.first, step.first);
    lines.SendLines(field);
    EXPECT_EQ(lines.changeTime, step.changeTime);
    // Empties the buffer of queued records only; the lines keep their memory of the last send,
    // which the next step needs.
    events.Reset();
  }
}

TEST_F(SendLinesTest, ThePlayerInALineIsToldWhomToFollow) {
  struct Case {
    const char* name;
    std::int32_t kind;
    bool inLine;
    bool present;
    std::vector<std::int32_t> shown;
  };
  // Car 5 stands behind car 3, so 3 is the message expected. It is shown for hold states 0 and 1,
  // but not for 2, nor without a place in line or a player present.
  const Case cases[] = {
      {"driving in line", 0, true, true, {3}},
      {"handed to the AI", 1, true, true, {3}},
      {"driven from elsewhere", 2, true, true, {}},
      {"out of the lines", 0, false, true, {}},
      {"no player here", 0, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CarAt(3, 100.0f);
    Slot& player = CarAt(5, 80.0f);
    // Has to come after CarAt, which sets the hold state to 1.
    player.vehicle.SetHoldState(c.kind, false);
    field.SetPlayerVehicle(5);
    field.playerPresent = c.present;
    // The rules record belongs to the slot and outlives the case, so messages from the case before
    // would still be in it.
    RulesOf(5).shown.clear();
    if (c.inLine) Fill(lines.second, {3, 5});
    else Fill(lines.second, {3});
    lines.SendLines(field);
    EXPECT_EQ(RulesOf(5).shown, c.shown);
  }
}

// Node n drives slot n.
class NodePerSlot : public MessageSource {
 public:
  // Lets a test pick an allowed sender by number: node 4 may speak for slot 4, node 5 may not.
  bool OwnsSlot(std::int32_t node, std::int32_t slotId) const override { return node == slotId; }
};

class LineOrderReceiptTest : public LineOrderFixture {
 protected:
  // The client's notice for that slot, as it arrives from that node.
  VehicleMessage Notice(std::int32_t slotId, std::int32_t node) const {
    VehicleMessage record;
    // The session type is read when the notice is built, so a notice fits the current session
    // unless the test alters it afterwards.
    record.header = VehicleMessage::MakeHeader(3, VehicleMessage::kForced, 30, 0, slotId, game.sessionType);
    record.sourceNode = node;
    return record;
  }
  std::vector<std::int32_t> SecondLine() const {
    std::vector<std::int32_t> ids;
    for (std::int32_t n = 0; n < lines.second.count; ++n) ids.push_back(lines.second.GetSlotId(n));
    return ids;
  }

  NodePerSlot peers;
  LinkRegistration<MessageSource> peersLink{peers};
  MessageDispatcher dispatcher;
  // Declared last because members are built in order of declaration: the lines, the field and the
  // dispatcher it is given exist before it and are destroyed after it.
  LineOrderReceipt receipt{lines, field, dispatcher};
};

TEST_F(LineOrderReceiptTest, AClientsNoticeTakesItsCarOutOfTheHostsLines) {
  // The client's player car leaves its own lines and queues the notice...
  game.networkRole = 2;
  CarAt(4, 100.0f);
  field.SetPlayerVehicle(4);
  Fill(lines.second, {2, 4, 6});
  EXPECT_TRUE(lines.RemoveVehicle(field.GetSlot(4)));
  ASSERT_EQ(events.Count(), 1);
  VehicleMessage notice = events.Record(0);
  // ...its own copy passes by the client's receiver...
  Fill(lines.second, {2, 4, 6});
  dispatcher.Deliver(notice, false);
  EXPECT_EQ(SecondLine(), (std::vector<std::int32_t>{2, 4, 6}));
  // ...and the host, whose lines still hold the car, takes it out.
  game.networkRole = 3;
  // The record still carries the net's mark as its sender; node 4 is the one that drives slot 4
  // here.
  notice.sourceNode = 4;
  dispatcher.Deliver(notice, true);
  EXPECT_EQ(SecondLine(), (std::vector<std::int32_t>{2, 6}));
  // Car 4 is still the player's car, but in the host's role its removal queues no second notice.
  EXPECT_EQ(events.Count(), 1);
}

TEST_F(LineOrderReceiptTest, BadNoticesAreRefusedWithATrace) {
  TempFolder folder;
  struct Case {
    const char* name;
    VehicleMessage record;
    std::int32_t networkRole;
    const char* traced;
  };
  VehicleMessage longer = Notice(4, 4);
  longer.SetLength(1);
  VehicleMessage otherSession = Notice(4, 4);
  otherSession.SetSessionType(game.sessionType + 1);
  // Apart from the wrong sender, each case breaks one condition while node and slot agree. Slot
  // 255 is refused as a sender even so, while slot 104 gets past that check and is stopped for not
  // being a race slot.
  const Case cases[] = {
      {"a payload", longer, 3, "payload bytes"},
      {"from a machine that does not drive the car", Notice(4, 5), 3, "sender not allowed"},
      {"no car", Notice(255, 255), 3, "sender not allowed"},
      {"the safety car", Notice(104, 104), 3, "no race slot"},
      {"another session", otherSession, 3, "another session"},
      {"received on a client", Notice(4, 4), 2, "does not run the session"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTestTrace traced(folder.folder());
    game.networkRole = c.networkRole;
    Fill(lines.second, {2, 4, 6});
    dispatcher.Deliver(c.record, true);
    // A refusal must leave the line whole, with car 4 still in its place.
    EXPECT_EQ(SecondLine(), (std::vector<std::int32_t>{2, 4, 6}));
    const std::vector<std::string> messages = traced.Messages();
    ASSERT_FALSE(messages.empty());
    // Only the last message is compared, so the reason for the refusal has to be the last thing
    // traced.
    EXPECT_NE(messages.back().find(c.traced), std::string::npos) << messages.back();
  }
}

}  // namespace
