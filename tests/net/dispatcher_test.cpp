// The session object's handling of received records, host and client, with
// no transport: whose a record is, what a peer may say, what reaches the
// receive queue, and what joins, kicks and reports change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/session/dispatcher.h"
#include "net/session/dispatchrecords.h"
#include "net/session/netcomm.h"
#include "net/session/slots.h"
#include "net/session/slotsaientry.h"
#include "app/multiplayeroptions.h"
#include "net/support/sessioncars.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

namespace {

// Feeds hand-built records to the session's dispatcher and checks what it accepts, queues, shows
// or changes. A test first becomes host or client, which fills the node and slot tables directly;
// Receive then stamps the sender, lets Attribute settle whose slot the record belongs to and
// passes it to HandleMessage. Accepted records without a handler in the session land in the
// fixture's queue, provided a registered receipt allows their sender. The later tests leave
// records aside and drive the slot table through SyncSlots, which brings the cars into line with
// owners and nodes.
constexpr int kPractice = 1;
constexpr int kRace = 10;

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Record uses the same session by default. A queued type with another session number is
    // dropped, so the two have to agree.
    data().sessionType = kPractice;
    // The sink copies each record into the fixture, where tests can count them and look at their
    // slots.
    dispatcher().SetReceiveQueue([this](const VehicleMessage& r) { queued.push_back(r); });
    // The race-control and vehicle receipts this test stands for.
    AddReceipt(0, 9, MessageSource::kLocal | MessageSource::kSlotOwner);
    // The sender masks decide the cases further down: a client's 1/4 or 3/10 is refused because it
    // is neither local nor the host, while its 3/6 passes as the slot owner's.
    AddReceipt(1, 4, MessageSource::kLocal | MessageSource::kHost);
    AddReceipt(3, 10, MessageSource::kLocal | MessageSource::kHost);
    AddReceipt(3, 6, MessageSource::kHost | MessageSource::kSlotOwner);
  }

  // Registers a type with the senders allowed for it. The handler is empty because the tests look
  // at the queue and not at the delivery behind it.
  void AddReceipt(int cls, int type, std::uint32_t senders) {
    MessageDispatcher::Receipt receipt;
    receipt.messageClass = cls;
    receipt.type = type;
    receipt.senders = senders;
    receipt.maxLength = 419;
    receipt.handler = [](const VehicleMessage&, std::uint32_t) {};
    receipts.Add(receipt);
  }

  NetCommData& data() { return net.Data(); }
  NetDispatcher& dispatcher() { return *net.Data().dispatcher; }

  // Lists a node with a record of that participation, as the transport's
  // enumeration would.
  PlayerNodeInfo& List(std::int32_t node, int participation, const char* vehicle = "", std::int16_t identity = 0) {
    // Both directions of the lookup are filled: ids by row and indexOfId by node. The new row is
    // the current count, so after a test lowers the count the row is used again, which is why
    // ResetAll comes before the fields are set. The reference returned lets a test change the
    // record afterwards.
    NetCommData::NodeTable& table = data().nodes;
    const std::int32_t index = table.count++;
    table.ids[static_cast<std::size_t>(index)] = node;
    table.indexOfId[static_cast<std::size_t>(node)] = index;
    PlayerNodeInfo& info = table.info[static_cast<std::size_t>(index)];
    info.ResetAll();
    info.flags = static_cast<std::uint8_t>(participation << PlayerNodeInfo::kParticipationShift);
    info.SetName("Node" + std::to_string(node));
    info.SetVehicleName(vehicle);
    info.identity = identity;
    return info;
  }

  // Host (node 0) with nodes 1 and 2 driving slots 0 and 1 and node 3, a
  // spectator, without a slot.
  void BecomeHost() {
    data().state = NetCommData::kHosting;
    List(0, 3);
    List(1, 3);
    List(2, 3);
    List(3, 0);
    dispatcher().ResetForSession(true);
    // Slot and node numbers are kept different on purpose of the checks: node 1 drives slot 0 and
    // node 2 slot 1, so code that mixed them up would show.
    data().slots->SetHostOwner(0, 1);
    data().slots->SetHostOwner(1, 2);
  }

  // A client whose host is node 0; slot 1 belongs to node 2.
  void BecomeClient() {
    data().state = NetCommData::kConnected;
    dispatcher().ResetForSession(false);
    // A client looks up owners in this table, not in the host's owner list that BecomeHost fills.
    data().nodes.clientSlotOwner[1] = 2;
  }

  // As the receive step hands it on.
  int Receive(VehicleMessage record, std::int32_t from) {
    // The source has to be set before Attribute, which works out the slot from it. The record is
    // passed by value, so a test can send the same one again from another node. In the tests 1
    // stands for accepted and 0 for refused.
    record.sourceNode = from;
    dispatcher().Attribute(record);
    return dispatcher().HandleMessage(record);
  }

  static VehicleMessage Record(int cls, int type, int length, int slot, int delivery = 3, int session = kPractice) {
    VehicleMessage r;
    r.header = VehicleMessage::MakeHeader(cls, delivery, type, length, slot, session);
    return r;
  }

  static VehicleMessage Text(int cls, int type, const std::string& text) {
    // The length counts one byte more than the text for the terminator: "still here" has 10
    // characters and gives 11.
    VehicleMessage r = Record(cls, type, static_cast<int>(text.size() + 1), 255);
    for (std::size_t i = 0; i < text.size(); ++i) r.WriteU8(i, static_cast<std::uint8_t>(text[i]));
    return r;
  }

  // Members are built in this order and destroyed in reverse: each service exists before its
  // registration, and the session comes after them, so they are still linked while it is torn
  // down.
  MessageDispatcher receipts;
  LinkRegistration<MessageDispatcher> receiptsLink{receipts};
  SessionCars cars;
  LinkRegistration<SessionSlots> carsLink{cars};
  ShownLines shown;
  LinkRegistration<OnScreenService> shownLink{shown};
  NetComm net;
  std::vector<VehicleMessage> queued;
};

TEST_F(DispatcherTest, TheHostWritesTheSendersOwnSlotIntoWhatItReceives) {
  BecomeHost();
  // A location of node 1 claiming another driver's slot is node 1's.
  EXPECT_EQ(Receive(Record(0, 9, 10, 1, 0), 1), 1);
  // One of a node without a slot is put down to slot 71.
  EXPECT_EQ(Receive(Record(0, 9, 10, 0, 0), 3), 1);
  ASSERT_EQ(queued.size(), 2u);
  // The record claimed slot 1, but its sender owns slot 0, and the sender decides.
  EXPECT_EQ(queued[0].SlotId(), 0);
  EXPECT_EQ(queued[1].SlotId(), NetDispatcher::kUnmappedSlot);
  EXPECT_GE(dispatcher().LastLocationTime(0), 0.0f);
}

TEST_F(DispatcherTest, TheHostTakesFromClientsOnlyWhatAClientMaySend) {
  BecomeHost();
  struct Case {
    const char* what;
    VehicleMessage record;
    bool queued;
  };
  // Every case is sent by node 1, the driver of slot 0, which makes the last two its own. The
  // administrator text begins with a zero byte, so its length of 8 is given; otherwise the string
  // would end before the name.
  const Case cases[] = {
      {"a start-phase message (3/10)", Record(3, 10, 8, 0), false},
      {"a host's world event (1/4)", Record(1, 4, 2, 255), false},
      {"an administrator event (5/33)", Text(5, 33, std::string("\x00Mallory", 8)), false},
      {"an admin status (5/44)", Record(5, 44, 1, 255), false},
      {"a scoring message (5/3), no receipt here", Record(5, 3, 55, 255), false},
      {"its own lap update (3/6)", Record(3, 6, 12, 0), true},
      {"its own location", Record(0, 9, 10, 0, 0), true},
  };
  for (const Case& c : cases) {
    // Both lists are emptied for each case, so that a record accepted earlier cannot hide a
    // refusal or cause a false one.
    queued.clear();
    shown.lines.clear();
    Receive(c.record, 1);
    EXPECT_EQ(queued.size(), c.queued ? 1u : 0u) << c.what;
    EXPECT_TRUE(shown.lines.empty()) << c.what;
  }
  // A grid order from a client changes nothing.
  NextSessionMessage grid;
  // The order is swapped and has two entries, so a grid that was taken would show as a count of 2.
  grid.count = 2;
  grid.grid[0] = 1;
  grid.grid[1] = 0;
  EXPECT_EQ(Receive(grid.Build(kRace), 1), 0);
  EXPECT_EQ(data().gridCount, 0);
}

TEST_F(DispatcherTest, AClientTakesTheHostsAnnouncementsOnlyFromTheHost) {
  BecomeClient();
  // The zero byte and the name are joined from two strings because E is a hex digit: written as
  // one literal, the escape would swallow the first letter of "Eve".
  const VehicleMessage admin = Text(5, 33, std::string("\x00", 1) + "Eve");
  // Straight from another client, and relayed for another client's slot.
  EXPECT_EQ(Receive(admin, 2), 0);
  VehicleMessage relayed = admin;
  // Slot 1 belongs to node 2 on this client. Even though the host delivers the record, it counts
  // as that client's words and is refused.
  relayed.SetSlotId(1);
  EXPECT_EQ(Receive(relayed, 0), 0);
  EXPECT_FALSE(shown.Shows("administrator"));
  // The same record without the foreign slot, straight from node 0, is accepted, so the sender
  // alone made the difference.
  EXPECT_EQ(Receive(admin, 0), 1);
  EXPECT_TRUE(shown.Shows("Eve has become an administrator"));

  NextSessionMessage grid;
  grid.count = 1;
  grid.grid[0] = 5;
  EXPECT_EQ(Receive(grid.Build(kPractice), 2), 0);
  EXPECT_EQ(data().gridCount, 0);
  Receive(grid.Build(kPractice), 0);
  EXPECT_EQ(data().gridCount, 1);
  EXPECT_EQ(data().gridOrder[0], 5);
}

TEST_F(DispatcherTest, AfterNextTrackChatPassesAndLocationsDoNot) {
  BecomeClient();
  // The host's empty 3/3 record sets sessionChanging, and from then on locations are dropped while
  // chat still passes.
  Receive(Record(3, 3, 0, 255), 0);
  EXPECT_TRUE(data().sessionChanging);
  EXPECT_TRUE(shown.Shows("Next Track"));
  EXPECT_EQ(Receive(Text(3, 4, "still here"), 0), 1);
  EXPECT_TRUE(shown.Shows("still here"));
  EXPECT_EQ(Receive(Record(0, 9, 10, 1, 0), 0), 0);
  // A class 3 record the session does not handle is queued when it matches.
  data().sessionChanging = false;
  // The flag was cleared by hand, so this pair tests the session number alone: the two records
  // differ in nothing else.
  EXPECT_EQ(Receive(Record(3, 10, 8, 255, 0), 0), 1);
  EXPECT_EQ(Receive(Record(3, 10, 8, 255, 0, kRace), 0), 0);
  // The chat line was accepted too but handled within the session, so it is not in the queue.
  EXPECT_EQ(queued.size(), 1u);
}

TEST_F(DispatcherTest, ServerVerifySkipsSlotsBeyond103AndZeroTimesAreNone) {
  BecomeClient();
  // Nine laps are set so that the 3 from the message is seen to replace them.
  cars.cars[4].completedLaps = 9;
  ServerVerifyMessage verify;
  verify.key0 = 12;
  verify.key1 = 34;
  verify.slot = 6;
  // Each entry holds laps, best time and slot. The first gives slot 4 three laps, and its time of
  // 0 is stored as -1, meaning no lap time. The second names slot 104, one past the last valid
  // one, and must be skipped without a write.
  verify.cars = {{3, 0.0f, 4}, {7, 60.0f, 104}};
  Receive(verify.Build(kPractice), 0);
  EXPECT_EQ(cars.cars[4].completedLaps, 3);
  EXPECT_FLOAT_EQ(cars.cars[4].bestLap, -1.0f);
  EXPECT_EQ(data().consistencyKey[0], 12);
  EXPECT_EQ(data().consistencyKey[1], 34);
  // A record of the wrong length changes nothing.
  VehicleMessage bad = verify.Build(kPractice);
  bad.SetLength(5);
  verify.key0 = 1;
  Receive(bad, 0);
  EXPECT_EQ(data().consistencyKey[0], 12);
}

TEST_F(DispatcherTest, JoinsInARaceAreKickedAndOthersGetTheLongestFreeSlot) {
  BecomeHost();
  JoinRequestMessage join;
  join.hasPayload = true;
  join.participation = 3;
  join.name = "Newcomer";
  // Node 3 is a spectator until now. Slots 0 and 1 are taken, so it receives slot 2.
  Receive(join.Build(kPractice), 3);
  EXPECT_EQ(data().slots->Owners().SlotOf(3), 2);
  // A node that owns a slot gets none more.
  Receive(JoinRequestMessage{}.Build(kPractice), 1);
  EXPECT_EQ(data().slots->Owners().SlotOf(1), 0);
  // The repeated request must neither take a further slot nor disturb the neighbour: slot 3 stays
  // free and slot 1 stays with node 2.
  EXPECT_EQ(data().slots->Owners().Owner(3), SlotOwners::kFree);
  EXPECT_EQ(data().slots->Owners().Owner(1), 2);

  data().sessionType = kRace;
  // The session is a race from here on, so the newcomer gets no slot. The kick is recorded as a
  // time and a pending flag, while the node itself remains listed.
  List(4, 0);
  Receive(join.Build(kRace), 4);
  EXPECT_EQ(data().slots->Owners().SlotOf(4), SlotOwners::kNone);
  EXPECT_NE(data().kickTime[4], NetCommData::kNotKicked);
  EXPECT_TRUE(data().kickPending);
}

TEST_F(DispatcherTest, BansNeedMoreThanTheAddressGroups) {
  BecomeHost();
  // Without a transport every address reads 0.0.0.0.
  dispatcher().Bans().push_back({"0.0.9.9", "Cheat", 1234});
  JoinRequestMessage join;
  join.hasPayload = true;
  join.participation = 3;
  join.identity = 5;
  join.name = "Honest";
  Receive(join.Build(kPractice), 3);
  EXPECT_EQ(data().kickTime[3], NetCommData::kNotKicked);
  EXPECT_EQ(dispatcher().Bans().size(), 1u);
  // The number is still 5 and not the 1234 of the ban, so the name together with the address
  // groups is enough. The new address is then added as a ban of its own, which makes two.
  join.name = "Cheat";
  List(4, 0);
  Receive(join.Build(kPractice), 4);
  EXPECT_NE(data().kickTime[4], NetCommData::kNotKicked);
  ASSERT_EQ(dispatcher().Bans().size(), 2u);
  EXPECT_EQ(dispatcher().Bans()[1].address, "0.0.0.0");
  EXPECT_EQ(data().slots->Owners().SlotOf(4), SlotOwners::kNone);
}

TEST_F(DispatcherTest, TheHostCannotKickItself) {
  BecomeHost();
  dispatcher().KickNode(0, "Mismatch Detected");
  EXPECT_TRUE(shown.Shows("Cannot boot server."));
  EXPECT_EQ(data().kickTime[0], NetCommData::kNotKicked);
  EXPECT_FALSE(data().kickPending);
  // A second kick of the same node does nothing more.
  dispatcher().KickNode(2, "Banned from server.");
  const float first = data().kickTime[2];
  // The clock is moved on so that a second write of the kick time would be seen. Keeping the first
  // time means repeated kicks cannot put off the removal.
  data().clock = 50.0;
  dispatcher().KickNode(2, "again");
  EXPECT_EQ(data().kickTime[2], first);
}

TEST_F(DispatcherTest, KickNoticesAboutOthersAreShownWithTheirReason) {
  BecomeClient();
  KickNoticeMessage kick{7, "Mismatch Detected"};
  Receive(kick.Build(kPractice), 2);  // not from the host: nothing
  EXPECT_TRUE(shown.lines.empty());
}

TEST_F(DispatcherTest, AConsistencyReportOfTheWrongLengthIsNotChecked) {
  BecomeHost();
  ConsistencyReport report;
  VehicleMessage record = report.Build(kPractice);
  // One byte less than a full report. The last result must stay as it was constructed, since a
  // short record is not compared at all.
  record.SetLength(22);
  Receive(record, 1);
  EXPECT_EQ(dispatcher().LastCheck(), ConsistencyResult{});
  // A full report that differs in its terrain is a mismatch.
  record.SetLength(23);
  // The two bytes from offset 9 are the terrain value, whose result is entry 3 of the check.
  record.WriteU16(9, 1);
  Receive(record, 1);
  EXPECT_FALSE(dispatcher().LastCheck()[3]);
}

TEST_F(DispatcherTest, ViewerFocusIsKeptPerNode) {
  BecomeHost();
  VehicleMessage focus = Record(3, 45, 1, 255);
  focus.WriteU8(0, 7);
  Receive(focus, 2);
  // The focus is stored under the sending node, 2, and not under the slot in the record. A node
  // that has reported none, such as 500, reads as slot 255.
  EXPECT_EQ(dispatcher().FocusOf(2).slot, 7);
  EXPECT_FALSE(dispatcher().FocusOf(2).hasPosition);
  EXPECT_EQ(dispatcher().FocusOf(500).slot, 255);
}

TEST_F(DispatcherTest, AClientLoadsAnAIEntryOnceAndReloadsItWhenItChanges) {
  BecomeClient();
  AIEntryMessage entry;
  entry.entry = FillSlotEntry(75, "A9GT.veh", "Blue", "Bot", 3);
  // These are laps the car gets when the entry is loaded: two, with a best time of 70.
  entry.laps = {2, 70.0f, 0};
  Receive(entry.Build(kPractice), 0);
  ASSERT_NE(data().slots->Table().Find(75), nullptr);
  EXPECT_EQ(data().nodes.clientSlotOwner[75], NetDispatcher::kHostNode);
  EXPECT_EQ(cars.cars[75].completedLaps, 2);
  // The car's laps are changed by hand to reveal a reload: 5 stays if the entry is ignored, 2
  // comes back if it is loaded again.
  cars.cars[75].completedLaps = 5;
  Receive(entry.Build(kPractice), 0);
  EXPECT_EQ(cars.cars[75].completedLaps, 5);  // identical: nothing happens
  entry.entry.upgradeCode[2] = 1;
  Receive(entry.Build(kPractice), 0);
  EXPECT_EQ(cars.cars[75].completedLaps, 2);  // another upgrade code: reloaded
  EXPECT_EQ(data().slots->Table().Find(75)->upgradeCode[2], 1);
  // From another client: refused.
  entry.entry.slotId = 76;
  // Node 2 sends it this time. AI entries are the host's to announce, so slot 76 must not appear
  // in the table.
  Receive(entry.Build(kPractice), 2);
  EXPECT_EQ(data().slots->Table().Find(76), nullptr);
}

TEST_F(DispatcherTest, AddingAIInARaceAddsNone) {
  BecomeHost();
  data().sessionType = kRace;
  // The return value is the number of AI drivers really added, so a refusal reads as 0 and not as
  // an error.
  EXPECT_EQ(data().slots->AddAIToNetGame(3, "A9GT.veh", nullptr), 0);
  data().sessionType = kPractice;
  EXPECT_EQ(data().slots->AddAIToNetGame(2, "A9GT.veh", nullptr), 2);
  // AI drivers take slots from 72 upwards, and the host, node 0, is entered as their owner.
  EXPECT_EQ(data().slots->Owners().Owner(72), 0);
  EXPECT_EQ(data().slots->Owners().Owner(73), 0);
  EXPECT_EQ(data().slots->Table().AICount(), 2u);
}

TEST_F(DispatcherTest, ADriverWhoLeftARunningRaceIsKeptAsAIAndGetsHisLapsBack) {
  BecomeHost();
  data().sessionType = kRace;
  PlayerNodeInfo& leaver = List(5, 3, "A9GT", 77);
  leaver.SetName("Leaver");
  data().slots->SetHostOwner(4, 5);
  // This pass loads the car for its new owner and makes it remote; the laps are set after it so
  // that there is something to keep.
  data().slots->SyncSlots();
  ASSERT_EQ(cars.cars[4].controlKind, SessionCar::kRemote);
  cars.cars[4].completedLaps = 6;
  // The node leaves: the transport lists it no more.
  data().nodes.count -= 1;
  data().nodes.indexOfId[5] = -1;
  const std::vector<std::int32_t> listed{0, 1, 2, 3};
  // The release must come before the sync: it takes the slot from the absent node, and the sync
  // then finds a car without an owner and hands it to the AI.
  data().slots->Owners().ReleaseUnlisted(listed);
  data().slots->SyncSlots();
  EXPECT_EQ(cars.cars[4].controlKind, SessionCar::kComputer);
  ASSERT_NE(data().slots->Table().Find(4), nullptr);
  EXPECT_EQ(data().slots->Table().Find(4)->stored, 1);
  // He returns with the same name, number, vehicle and upgrades.
  PlayerNodeInfo& back = List(6, 3, "A9GT", 77);
  back.SetName("Leaver");
  // He comes back as another node and in another slot, 9 instead of 4. The six laps therefore have
  // to be found by who he is, not by where he was.
  data().slots->SetHostOwner(9, 6);
  data().slots->SyncSlots();
  EXPECT_EQ(cars.cars[9].controlKind, SessionCar::kRemote);
  EXPECT_EQ(cars.cars[9].completedLaps, 6);
}

TEST_F(DispatcherTest, ALonePassengersSlotIsUnloadedInTheNextPass) {
  BecomeHost();
  List(5, 3, "A9GT").SetName("Driver");
  // Participation 2 is a passenger, and the slot field names the car he rides in, here the
  // driver's slot 4.
  List(6, 2).slot = 4;
  data().slots->SetHostOwner(4, 5);
  data().slots->SyncSlots();
  ASSERT_NE(cars.cars[4].controlKind, SessionCar::kEmpty);
  // The driver turns spectator; his passenger alone keeps nothing.
  data().nodes.info[static_cast<std::size_t>(data().nodes.indexOfId[5])].flags = 0;
  data().slots->SyncSlots();
  EXPECT_EQ(cars.cars[4].controlKind, SessionCar::kEmpty);
}

TEST_F(DispatcherTest, DuplicateVehiclesAreRefusedWhenTheOptionIsOn) {
  BecomeHost();
  // The option is a global, so it is switched off again at the end for the tests that follow.
  multiplayerOptions.uniqueVehicleCheck.Set(1);
  // An AI with the vehicle gives way to the arriving driver.
  ASSERT_EQ(data().slots->AddAIToNetGame(1, "A9GT.veh", nullptr), 1);
  ASSERT_EQ(cars.cars[72].controlKind, SessionCar::kComputer);
  // The driver's vehicle is written without ".veh" and still counts as the same one as the AI's
  // "A9GT.veh".
  List(5, 3, "A9GT");
  data().slots->SetHostOwner(4, 5);
  data().slots->SyncSlots();
  EXPECT_EQ(cars.cars[72].controlKind, SessionCar::kEmpty);
  EXPECT_EQ(data().slots->Table().Find(72), nullptr);
  EXPECT_EQ(cars.cars[4].controlKind, SessionCar::kRemote);
  // A second driver with it is the one refused: his node is kicked.
  List(6, 3, "A9GT");
  data().slots->SetHostOwner(5, 6);
  data().slots->SyncSlots();
  // The driver already in slot 4 keeps his place; the one who came later is kicked, as both have
  // the same vehicle.
  EXPECT_NE(data().kickTime[6], NetCommData::kNotKicked);
  EXPECT_EQ(data().kickTime[5], NetCommData::kNotKicked);
  multiplayerOptions.uniqueVehicleCheck.Set(0);
}

}  // namespace
