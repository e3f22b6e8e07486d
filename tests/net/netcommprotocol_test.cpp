// The session protocol over real sockets on 127.0.0.1: a host NetComm and
// scripted client bots (and a client NetComm where the client's side is
// tested). Joins and their answers, kicks, bans, who a record is put down
// to, what survives a track change, and forgeries that must change nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "net/session/dispatcher.h"
#include "net/session/dispatchrecords.h"
#include "net/session/netcomm.h"
#include "net/session/netmessagesource.h"
#include "net/session/slots.h"
#include "net/support/clientbot.h"
#include "net/support/hostlinks.h"
#include "profile/session/serverinfo.h"
#include "sessionclockstub.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"
#include "world/objects/collisionobject.h"
#include "world/objects/collisionobjectreceipts.h"
#include "world/objects/collisionobjects.h"
#include "world/objects/collisionobjectstate.h"

namespace {

constexpr int kPractice = 1;
constexpr int kRace = 10;
constexpr int kObjectMotion = 2;

bool IsKind(const VehicleMessage& r, int cls, int type) { return r.Class() == cls && r.Type() == type; }

class SessionProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    game.sessionType = kPractice;
    multiplayerOptions.portStart.Set(TestBasePort());
    ASSERT_EQ(host.Enter(), 0);
    ServerInfo description;
    description.Reset();
    description.sessionName[0] = 'P';
    ASSERT_TRUE(host.Host(description, ""));
    host.SynchronizeWithServer();
    host.Data().dispatcher->SetReceiveQueue([this](const VehicleMessage& r) { hostQueue.push_back(r); });
    MessageDispatcher::Receipt location;
    location.messageClass = 0;
    location.type = 9;
    location.senders = MessageSource::kLocal | MessageSource::kSlotOwner;
    location.maxLength = 419;
    location.handler = [](const VehicleMessage&, std::uint32_t) {};
    receipts.Add(location);
    // A motion record that is not a car's location (a loose object's).
    MessageDispatcher::Receipt motion = location;
    motion.type = kObjectMotion;
    receipts.Add(motion);
  }
  void TearDown() override { host.Exit(); }

  std::string HostAddress() {
    ServerInfo description;
    std::uint16_t port = 0;
    EXPECT_TRUE(host.GetSessionInfo(description, &port));
    return "127.0.0.1:" + std::to_string(port);
  }

  // One host frame's receiving and sending (the relay through the
  // bandwidth allocator, ended by the flush).
  void HostFrame() {
    host.RebuildNodeTables(false);
    host.ReceiveHook();
    host.SendStep();
  }

  // Runs host frames until the bot receives a matching record.
  bool BotGets(ClientBot& bot, const std::function<bool(const VehicleMessage&)>& match) {
    return WaitUntil([&] {
      HostFrame();
      bot.Pump();
      for (const VehicleMessage& r : bot.received)
        if (match(r)) return true;
      return false;
    });
  }

  // Host frames for a while (records that should change nothing).
  void HostFrames(double seconds = 0.3) {
    WaitUntil(
        [&] {
          HostFrame();
          return false;
        },
        seconds);
  }

  std::unique_ptr<ClientBot> JoinedBot(const std::string& name, int participation = 3) {
    auto bot = std::make_unique<ClientBot>();
    EXPECT_TRUE(bot->Join(HostAddress()));
    bot->Publish(ClientBot::Record(name, participation));
    return bot;
  }

  static VehicleMessage Join(int participation, const std::string& name, int session = kPractice) {
    JoinRequestMessage join;
    join.hasPayload = true;
    join.participation = static_cast<std::uint8_t>(participation);
    join.identity = 5;
    join.name = name;
    return join.Build(session);
  }

  std::uint8_t SlotFromVerify(ClientBot& bot) {
    const VehicleMessage* verify = bot.Last(3, 2);
    return verify != nullptr ? verify->ReadU8(2) : 254;
  }

  HostLinks links;
  SessionClockStub& clock = links.clock;
  SessionCars& cars = links.cars;
  ShownLines& shown = links.shown;
  MessageDispatcher& receipts = links.receipts;
  NetComm host;
  std::vector<VehicleMessage> hostQueue;
};

TEST_F(SessionProtocol, JoinsGetTheLongestFreeSlotAndAnEmptyRepeatGetsNone) {
  auto bot = JoinedBot("First");
  bot->Send(Join(3, "First"));
  ASSERT_TRUE(BotGets(*bot, [](const VehicleMessage& r) { return IsKind(r, 3, 2); }));
  EXPECT_EQ(SlotFromVerify(*bot), 0);
  EXPECT_EQ(host.Data().consistencyKey[0], bot->Last(3, 2)->ReadU8(0));
  EXPECT_EQ(host.Data().slots->Owners().SlotOf(bot->Node()), 0);
  // Asked again with an empty request, a slotted node gets length 3 and no slot.
  bot->received.clear();
  bot->Send(JoinRequestMessage{}.Build(kPractice));
  ASSERT_TRUE(BotGets(*bot, [](const VehicleMessage& r) { return IsKind(r, 3, 2); }));
  EXPECT_EQ(bot->Last(3, 2)->Length(), 3);
  EXPECT_EQ(SlotFromVerify(*bot), 255);
}

TEST_F(SessionProtocol, ADriverJoiningARaceIsKickedNotReadyInTime) {
  game.sessionType = kRace;
  auto bot = JoinedBot("Late");
  const std::int32_t node = bot->Node();
  bot->Send(Join(3, "Late", kRace));
  ASSERT_TRUE(BotGets(*bot, [&](const VehicleMessage& r) {
    const auto kick = IsKind(r, 3, 19) ? KickNoticeMessage::Read(r) : std::nullopt;
    return kick && kick->node == node && kick->reason == "Not Ready In Time For Race";
  }));
  EXPECT_EQ(host.Data().slots->Owners().SlotOf(node), SlotOwners::kNone);
}

TEST_F(SessionProtocol, BansTakeTwoAddressGroupsAndTheNameNotTheGroupsAlone) {
  host.Data().dispatcher->Bans().push_back({"127.0.9.9", "Cheat", 999});
  auto honest = JoinedBot("Honest");
  honest->Send(Join(3, "Honest"));
  ASSERT_TRUE(BotGets(*honest, [](const VehicleMessage& r) { return IsKind(r, 3, 2); }));
  EXPECT_LT(SlotFromVerify(*honest), 71);
  EXPECT_EQ(honest->Last(3, 19), nullptr);

  auto cheat = JoinedBot("Cheat");
  const std::int32_t node = cheat->Node();
  cheat->Send(Join(3, "Cheat"));
  ASSERT_TRUE(BotGets(*cheat, [&](const VehicleMessage& r) {
    const auto kick = IsKind(r, 3, 19) ? KickNoticeMessage::Read(r) : std::nullopt;
    return kick && kick->node == node && kick->reason == "Banned from server.";
  }));
  EXPECT_EQ(host.Data().dispatcher->Bans().size(), 2u);
  EXPECT_EQ(host.Data().dispatcher->Bans()[1].address, "127.0.0.1");
}

TEST_F(SessionProtocol, TheHostCannotBootItself) {
  auto bot = JoinedBot("Watcher");
  host.KickNode(host.GetLocalNodeID(), "Mismatch Detected");
  EXPECT_TRUE(shown.Shows("Cannot boot server."));
  HostFrames();
  bot->Pump();
  EXPECT_EQ(bot->Last(3, 19), nullptr);
}

TEST_F(SessionProtocol, AnUnslottedNodesLocationIsPutDownToSlot71AndNotRelayed) {
  auto driver = JoinedBot("Driver");
  driver->Send(Join(3, "Driver"));
  ASSERT_TRUE(BotGets(*driver, [](const VehicleMessage& r) { return IsKind(r, 3, 2); }));
  auto stranger = JoinedBot("Stranger", 0);
  VehicleMessage location;
  location.header = VehicleMessage::MakeHeader(0, 0, 9, 10, 0, kPractice);
  stranger->Send(location);
  ASSERT_TRUE(WaitUntil([&] {
    HostFrame();
    return !hostQueue.empty();
  }));
  EXPECT_EQ(hostQueue[0].SlotId(), NetDispatcher::kUnmappedSlot);
  HostFrames();
  driver->Pump();
  EXPECT_EQ(driver->Last(0, 9), nullptr);
  // The driver's own motion records are relayed to the others, for its own
  // slot.
  VehicleMessage motion;
  motion.header = VehicleMessage::MakeHeader(0, 0, kObjectMotion, 10, 40, kPractice);
  driver->Send(motion);
  ASSERT_TRUE(BotGets(*stranger, [](const VehicleMessage& r) { return IsKind(r, 0, kObjectMotion); }));
  EXPECT_EQ(stranger->Last(0, kObjectMotion)->SlotId(), host.Data().slots->Owners().SlotOf(driver->Node()));
}

TEST_F(SessionProtocol, ForgeriesChangeNothingOnTheHostOrTheOtherClients) {
  auto witness = JoinedBot("Witness");
  witness->Send(Join(3, "Witness"));
  ASSERT_TRUE(BotGets(*witness, [](const VehicleMessage& r) { return IsKind(r, 3, 2); }));
  auto forger = std::make_unique<ClientBot>();
  ASSERT_TRUE(forger->Join(HostAddress()));
  // Publishes another driver's slot and administrator rights.
  forger->Publish(ClientBot::Record("Forger", 3, 0, 2));
  forger->Send(Join(3, "Forger"));
  ASSERT_TRUE(BotGets(*forger, [](const VehicleMessage& r) { return IsKind(r, 3, 2); }));
  const int forgerSlot = SlotFromVerify(*forger);
  EXPECT_NE(forgerSlot, 0);
  hostQueue.clear();
  witness->received.clear();
  const std::size_t shownBefore = shown.lines.size();

  std::vector<VehicleMessage> forgeries;
  forgeries.push_back(SessionRecord(3, 10, 8, 0, kPractice));   // start phase
  forgeries.push_back(SessionRecord(1, 4, 2, 255, kPractice));  // a host's world event
  VehicleMessage admin = SessionRecord(5, 33, 4, 255, kPractice);
  admin.WriteU8(1, 'M');
  forgeries.push_back(admin);
  VehicleMessage status = SessionRecord(5, 44, 1, 255, kPractice);
  status.WriteU8(0, 2);
  forgeries.push_back(status);
  NextSessionMessage grid;
  grid.count = 1;
  grid.grid[0] = static_cast<std::uint8_t>(forgerSlot);
  forgeries.push_back(grid.Build(kRace));
  for (const VehicleMessage& forged : forgeries) forger->Send(forged);
  HostFrames(0.5);
  witness->Pump();
  EXPECT_TRUE(hostQueue.empty());
  EXPECT_EQ(shown.lines.size(), shownBefore);
  EXPECT_EQ(host.Data().gridCount, 0);
  for (const VehicleMessage& r : witness->received) {
    EXPECT_FALSE(r.Class() == 5 || r.Class() == 1 || (r.Class() == 3 && (r.Type() == 10 || r.Type() == 0)))
        << r.Class() << "/" << r.Type();
  }
  host.Data().slots->SyncSlots();
  EXPECT_EQ(host.Data().slots->Owners().Owner(0), witness->Node());
  EXPECT_EQ(host.Data().dispatcher->GrantedAdminLevel(forger->Node()), 0);
}

// A cone's state carries no slot, as every collision object's does. From a
// driver the host puts it down to the driver's own slot: the objects take it
// as from that slot's owner, never as from the host (which alone moves
// trackside objects; their own tests show that an owner moves only the parts
// of its own car), and the other clients get it with that slot. From a node
// without a slot it counts as from nobody, and nobody gets it.
TEST_F(SessionProtocol, ACollisionObjectStateCountsOnlyAsFromTheSendersOwnSlot) {
  NetMessageSource source(host);
  LinkRegistration<MessageSource> sourceLink{source};
  CollisionObjects objects;
  CollisionObjectReceipts objectReceipts(objects, receipts);
  auto driver = JoinedBot("Driver");
  driver->Send(Join(3, "Driver"));
  ASSERT_TRUE(BotGets(*driver, [](const VehicleMessage& r) { return IsKind(r, 3, 2); }));
  const int slot = SlotFromVerify(*driver);
  ASSERT_LT(slot, 71);
  auto watcher = JoinedBot("Watcher", 0);
  ASSERT_TRUE(WaitUntil([&] {
    HostFrame();
    return host.GetNodeCount() == 3;
  }));
  hostQueue.clear();
  watcher->received.clear();
  driver->received.clear();

  CollisionObjectState cone;
  cone.kind = CollisionObject::kCone;
  cone.id = 0;
  VehicleMessage record;
  cone.Write(record, kPractice);
  EXPECT_EQ(record.SlotId(), 255);
  driver->Send(record);
  watcher->Send(record);
  ASSERT_TRUE(BotGets(*watcher, [](const VehicleMessage& r) { return IsKind(r, 0, CollisionObject::kCone); }));
  HostFrames(0.3);
  driver->Pump();

  int fromDriver = 0;
  for (const VehicleMessage& r : hostQueue) {
    ASSERT_TRUE(IsKind(r, 0, CollisionObject::kCone));
    const std::uint32_t senders = source.Senders(r, true);
    if (r.sourceNode == driver->Node()) {
      ++fromDriver;
      EXPECT_EQ(r.SlotId(), slot);
      EXPECT_EQ(senders, MessageSource::kSlotOwner);
      EXPECT_TRUE(receipts.Obeys(0, CollisionObject::kCone, senders));
    } else {
      EXPECT_EQ(r.sourceNode, watcher->Node());
      EXPECT_EQ(senders, 0u);
      EXPECT_FALSE(receipts.Obeys(0, CollisionObject::kCone, senders));
    }
  }
  EXPECT_EQ(fromDriver, 1);
  const VehicleMessage* relayed = watcher->Last(0, CollisionObject::kCone);
  ASSERT_NE(relayed, nullptr);
  EXPECT_EQ(relayed->SlotId(), slot);
  EXPECT_EQ(driver->Last(0, CollisionObject::kCone), nullptr) << "the watcher's state is not relayed";
}

// The client's side: a client NetComm joined to the host NetComm.
class ClientSide : public SessionProtocol {
 protected:
  void SetUp() override {
    SessionProtocol::SetUp();
    ASSERT_EQ(client.Enter(), 0);
    ASSERT_TRUE(client.Join(HostAddress().c_str(), "", 1));
    ASSERT_TRUE(WaitUntil([&] {
      HostFrame();
      return client.GetState() == NetCommData::kConnected;
    }));
    client.Data().dispatcher->SetReceiveQueue([this](const VehicleMessage& r) { clientQueue.push_back(r); });
    ASSERT_TRUE(WaitUntil([&] {
      host.RebuildNodeTables(false);
      client.RebuildNodeTables(false);
      return host.GetNodeCount() == 2 && client.GetNodeCount() == 2;
    }));
    // The first record's session check has passed.
    client.Data().dispatcher->ResetForSession(true);
    client.Data().dispatcher->ResetForSession(false);
  }
  void TearDown() override {
    client.Exit();
    SessionProtocol::TearDown();
  }
  bool ClientFrames(const std::function<bool()>& done) {
    return WaitUntil([&] {
      client.ReceiveHook();
      return done();
    });
  }

  NetComm client;
  std::vector<VehicleMessage> clientQueue;
};

// A kick notice can reach a client after the kicked node has left its node
// list: the node is still named by the record it last had.
TEST_F(ClientSide, ANodeThatLeftIsStillNamed) {
  std::unique_ptr<ClientBot> bot = JoinedBot("Leaver");
  const std::int32_t id = bot->Node();
  ASSERT_TRUE(WaitUntil([&] {
    HostFrame();
    bot->Pump();
    client.RebuildNodeTables(false);
    return client.GetNodeCount() == 3 && client.GetNodeName(id) == "Leaver";
  }));
  bot->Leave();
  ASSERT_TRUE(WaitUntil([&] {
    HostFrame();
    client.RebuildNodeTables(false);
    return client.GetNodeCount() == 2;
  }));
  EXPECT_EQ(client.GetNodeName(id), "Leaver");
  EXPECT_EQ(client.GetNodeName(id + 7), "?");
}

TEST_F(ClientSide, ServerVerifySkipsSlot104AndATimeOfZeroIsNone) {
  cars.cars[3].completedLaps = 9;
  cars.cars[3].bestLap = 70.0f;
  ServerVerifyMessage verify;
  verify.key0 = 21;
  verify.key1 = 42;
  verify.slot = 6;
  verify.cars = {{4, 0.0f, 3}, {8, 80.0f, 104}};
  host.SendMessage(verify.Build(kPractice), 2, client.GetLocalNodeID());
  ASSERT_TRUE(ClientFrames([&] { return client.Data().consistencyKey[0] == 21; }));
  EXPECT_EQ(cars.cars[3].completedLaps, 4);
  EXPECT_FLOAT_EQ(cars.cars[3].bestLap, -1.0f);
}

// Another driver's slot as this client finds it when his record arrives:
// a session start may have put this machine's own player car there, with the
// same vehicle. Only a car this client drives itself is taken back.
TEST_F(ClientSide, AnotherDriversSlotHoldingThisMachinesPlayerCarBecomesHisRemoteCar) {
  struct Case {
    std::int32_t controlBefore;
    bool reloaded;
  };
  const Case cases[] = {
      {SessionCar::kLocalPlayer, true},
      {SessionCar::kRemote, false},
  };
  auto other = JoinedBot("Other");
  other->Publish(ClientBot::Record("Other", 3, 0, 0, "A9GT"));
  ASSERT_TRUE(WaitUntil([&] {
    client.RebuildNodeTables(false);
    PlayerNodeInfo record;
    std::int32_t index = -1;
    return client.GetNodeInfoById(other->Node(), record, index) && record.slot == 0;
  }));
  for (const Case& c : cases) {
    SessionCar& car = cars.cars[0];
    car.vehicleFile = "A9GT.veh";
    car.driverNames[0] = "This Machine";
    cars.SetControlKind(car, c.controlBefore);
    shown.lines.clear();
    client.Data().slots->SyncSlots();
    EXPECT_EQ(car.controlKind, SessionCar::kRemote) << c.controlBefore;
    EXPECT_EQ(car.CurrentDriverName(), c.reloaded ? "Other" : "This Machine") << c.controlBefore;
    EXPECT_EQ(shown.Shows("Other has entered the game."), c.reloaded) << c.controlBefore;
  }
}

// A driver who leaves once his car's result is settled keeps his car on a
// client in a race, so the results this client writes afterwards still list
// him; a car still running, or any car outside a race, goes with its driver.
TEST_F(ClientSide, ADriverLeavingAfterTheFlagKeepsHisCarOnAClientInARace) {
  struct Case {
    const char* what;
    int session;
    std::int32_t finishStatus;
    bool kept;
  };
  const Case cases[] = {
      {"finished in the race", kRace, SessionCar::kFinished, true},
      {"retired in the race", kRace, SessionCar::kRetired, true},
      {"disqualified in the race", kRace, SessionCar::kDisqualified, true},
      {"still running in the race", kRace, SessionCar::kRunning, false},
      {"finished in practice", kPractice, SessionCar::kFinished, false},
  };
  SessionCar& car = cars.cars[0];
  for (const Case& c : cases) {
    client.Data().sessionType = c.session;
    cars.SetControlKind(car, SessionCar::kEmpty);
    car.finishStatus = SessionCar::kRunning;
    auto leaver = JoinedBot("Leaver");
    leaver->Publish(ClientBot::Record("Leaver", 3, 0, 0, "A9GT"));
    ASSERT_TRUE(WaitUntil([&] {
      HostFrame();
      leaver->Pump();
      client.RebuildNodeTables(false);
      client.Data().slots->SyncSlots();
      return car.controlKind == SessionCar::kRemote;
    })) << c.what;
    car.finishStatus = c.finishStatus;
    leaver->Leave();
    ASSERT_TRUE(WaitUntil([&] {
      HostFrame();
      client.RebuildNodeTables(false);
      return client.GetNodeCount() == 2;
    })) << c.what;
    client.Data().slots->SyncSlots();
    EXPECT_EQ(car.controlKind, c.kept ? SessionCar::kRemote : SessionCar::kEmpty) << c.what;
    if (c.kept) EXPECT_EQ(car.CurrentDriverName(), "Leaver") << c.what;
  }
}

// The host's starting order goes to the clients as the race session begins:
// a client's cars take the host's start positions and places over the ones
// it numbered itself, whether the order arrives first or the client's own
// move to the race applies it; a player car the order leaves out starts
// last.
TEST_F(ClientSide, TheHostsStartingOrderGivesAClientsCarsTheHostsGrid) {
  ASSERT_EQ(host.Data().slots->AddAIToNetGame(2, "A9GT.veh", nullptr), 2);
  cars.cars[72].startPosition = 9;
  cars.cars[73].startPosition = 4;
  game.sessionType = kRace;
  host.SendStartingOrder();
  // On the host: the order renumbered from 1, every other slot by its number.
  EXPECT_EQ(cars.cars[73].startPosition, 1);
  EXPECT_EQ(cars.cars[72].startPosition, 2);
  EXPECT_EQ(cars.cars[5].startPosition, 6);
  // What a client holds before the order: its cars numbered by slot.
  const auto numberedBySlot = [&] {
    for (SessionCar& car : cars.cars) {
      car.startPosition = car.slotId + 1;
      car.place = car.slotId + 1;
    }
  };
  numberedBySlot();
  HostFrame();
  ASSERT_TRUE(ClientFrames([&] { return client.Data().gridCount > 0; }));
  ASSERT_GE(client.Data().gridCount, 2);
  EXPECT_EQ(client.Data().gridOrder[0], 73);
  EXPECT_EQ(client.Data().gridOrder[1], 72);
  for (const auto& [slot, position] : {std::pair{73, 1}, std::pair{72, 2}}) {
    EXPECT_EQ(cars.cars[static_cast<std::size_t>(slot)].startPosition, position) << slot;
    EXPECT_EQ(cars.cars[static_cast<std::size_t>(slot)].place, position) << slot;
  }
  // The client's own move to the race applies the order it holds; its
  // player car, not in the order, goes to the back.
  numberedBySlot();
  cars.playerSlot = 4;
  cars.SetControlKind(cars.cars[4], SessionCar::kLocalPlayer);
  client.ApplyServerStartingOrder();
  EXPECT_EQ(cars.cars[73].startPosition, 1);
  EXPECT_EQ(cars.cars[72].startPosition, 2);
  EXPECT_EQ(cars.cars[4].startPosition, 3);
  EXPECT_EQ(cars.cars[4].place, 3);
}

// A client that missed a computer car's entry (it joined after the host
// added the car) finds the car in the host's description, asks for it and
// loads it; a car the description no longer lists is released.
TEST_F(ClientSide, AComputerCarWhoseEntryWasMissedIsAskedForAndLoaded) {
  constexpr int kAISlot = 72;
  const auto clientMask = [&] {
    ServerInfo description;
    return client.GetSessionInfo(description) ? description.reserved : 0xFFFFFFFFu;
  };
  client.Data().missedRecordType = 42;
  ASSERT_EQ(host.Data().slots->AddAIToNetGame(1, "A9GT.veh", nullptr), 1);
  EXPECT_EQ(host.Data().hostDescription.reserved, 1u);
  // The entry travels ahead of the description on the host's stream: once
  // the mask is here, the entry is waiting and is missed.
  ASSERT_TRUE(WaitUntil([&] { return clientMask() == 1u; }));
  client.ReceiveHook();
  client.Data().missedRecordType = 0;
  EXPECT_EQ(client.Data().slots->Table().Find(kAISlot), nullptr);
  // The host shares this process's cars: on the client the slot is empty.
  SessionCar& car = cars.cars[kAISlot];
  cars.SetControlKind(car, SessionCar::kEmpty);
  ASSERT_TRUE(WaitUntil([&] {
    client.Data().slots->RequestMissingAI(0.1f);
    HostFrame();
    client.ReceiveHook();
    return client.Data().slots->Table().Find(kAISlot) != nullptr;
  }));
  EXPECT_EQ(car.controlKind, SessionCar::kRemote);
  EXPECT_EQ(car.CurrentDriverName(), "A9GT");

  host.Data().slots->ReleaseSlot(kAISlot, true, nullptr);
  EXPECT_EQ(host.Data().hostDescription.reserved, 0u);
  ASSERT_TRUE(ClientFrames([&] { return clientMask() == 0u; }));
  cars.SetControlKind(car, SessionCar::kRemote);
  client.Data().slots->RequestMissingAI(0.1f);
  EXPECT_EQ(client.Data().slots->Table().Find(kAISlot), nullptr);
  EXPECT_EQ(car.controlKind, SessionCar::kEmpty);
}

TEST_F(ClientSide, AfterNextTrackChatStillPassesAndLocationsDoNot) {
  const std::int32_t node = client.GetLocalNodeID();
  host.SendMessage(SessionRecord(3, 3, 0, 255, kPractice), 2, node);
  ASSERT_TRUE(ClientFrames([&] { return client.Data().sessionChanging; }));
  VehicleMessage location;
  location.header = VehicleMessage::MakeHeader(0, 0, 9, 10, 4, kPractice);
  host.SendMessage(location, 2, node);
  VehicleMessage chat = SessionRecord(3, 4, 6, 255, kPractice);
  for (int i = 0; i < 5; ++i) chat.WriteU8(static_cast<std::size_t>(i), static_cast<std::uint8_t>("hello"[i]));
  host.SendMessage(chat, 2, node);
  ASSERT_TRUE(ClientFrames([&] { return shown.Shows("hello"); }));
  EXPECT_TRUE(clientQueue.empty());
}

}  // namespace
