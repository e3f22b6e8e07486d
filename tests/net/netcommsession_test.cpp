// A host and a client, each a whole NetComm with its own transport, over
// real sockets on 127.0.0.1: joining, the node tables and their records,
// the slot owners as the host assigned them, sending and kicking.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "net/session/netcomm.h"
#include "net/session/netmessagesource.h"
#include "net/support/transportsession.h"
#include "net/transport/interface.h"
#include "net/transport/winsock.h"
#include "profile/session/fixedtextfield.h"
#include "profile/session/playernodeinfo.h"
#include "profile/session/serverinfo.h"
#include "sessionclockstub.h"
#include "tempfolder.h"
#include "testtrace.h"

namespace {

// Participation value these tests publish for a driver. The first test publishes 3 for the host
// and 0 for the client, and the tables then count one driver and one spectator.
constexpr int kDriver = 3;

// Builds a node record as a node would publish it. ResetAll runs first so that fields not set here
// hold their reset values, and flags is assigned whole, so a caller wanting administrator bits
// must OR them in afterwards. The slot is only what the record claims.
PlayerNodeInfo Record(const char* name, int participation, std::uint8_t slot) {
  PlayerNodeInfo record;
  record.ResetAll();
  record.SetName(name);
  record.flags = static_cast<std::uint8_t>(participation << PlayerNodeInfo::kParticipationShift);
  record.slot = slot;
  return record;
}

// Takes records from the transport until one arrives; its wire size.
std::size_t ReceiveOne(NetComm& net) {
  std::array<std::uint8_t, 512> buffer{};
  std::size_t size = 0;
  const bool got = WaitUntil([&] {
    // Receive takes the buffer's capacity in length and leaves the record's size there, so each
    // poll has to start again from the full 512.
    std::size_t length = buffer.size();
    int sender = -1;
    if (net.Data().transport->Receive(buffer.data(), &length, &sender) != Flitwire::Interface::kReceived) return false;
    size = length;
    return true;
  });
  // A timeout gives 0, so a caller's size comparison fails instead of the test hanging.
  return got ? size : 0;
}

class NetCommSession : public ::testing::Test {
 protected:
  // The port start is set before either Enter, so both sides work from the test's own base port. A
  // failed ASSERT here makes gtest skip the test body, but TearDown still runs.
  void SetUp() override {
    multiplayerOptions.portStart.Set(TestBasePort());
    ASSERT_EQ(host.Enter(), 0);
    ASSERT_EQ(client.Enter(), 0);
    ASSERT_TRUE(host.IsTransportReady());
  }
  // The client goes first, while the host it may be connected to still exists.
  void TearDown() override {
    client.Exit();
    host.Exit();
  }

  bool HostSession(const char* password = "") {
    ServerInfo description;
    description.Reset();
    description.sessionName[0] = 'T';
    if (!host.Host(description, password)) return false;
    host.SynchronizeWithServer();
    return true;
  }
  // Asks the running session for its port instead of deriving it from the base port, so call it
  // only after HostSession. The check is an EXPECT because gtest's ASSERT macros need a function
  // returning void.
  std::string HostAddress() {
    ServerInfo description;
    std::uint16_t port = 0;
    EXPECT_TRUE(host.GetSessionInfo(description, &port));
    return "127.0.0.1:" + std::to_string(port);
  }
  // A true result from Join means only that the attempt has begun. The wait for kConnected is what
  // lets callers read the client's node ID afterwards.
  bool JoinAndConnect() {
    if (!client.Join(HostAddress().c_str(), "", 1)) return false;
    return WaitUntil([&] { return client.GetState() == NetCommData::kConnected; });
  }
  // Node counts come from the tables, so each poll rebuilds both sides before comparing. Both must
  // show the same count within one poll.
  bool BothList(int nodes) {
    return WaitUntil([&] {
      host.RebuildNodeTables(false);
      client.RebuildNodeTables(false);
      return host.GetNodeCount() == nodes && client.GetNodeCount() == nodes;
    });
  }

  // Declaration order matters: members are destroyed in reverse, so the clock and its link outlive
  // both NetComm objects.
  SessionClockStub clock;
  LinkRegistration<VidManService> clockLink{clock};
  NetComm host;
  NetComm client;
};

TEST_F(NetCommSession, AClientJoinsIsConnectedAndBothListTheSameNodes) {
  ASSERT_TRUE(HostSession());
  EXPECT_EQ(host.GetState(), NetCommData::kHosting);
  EXPECT_TRUE(host.IsServer());
  EXPECT_TRUE(host.IsOpenToAll());
  ASSERT_TRUE(client.Join(HostAddress().c_str(), "", 1));
  EXPECT_EQ(client.GetState(), NetCommData::kJoining);
  ASSERT_TRUE(WaitUntil([&] { return client.GetState() == NetCommData::kConnected; }));
  EXPECT_FALSE(client.IsServer());

  client.PublishLocalPlayerInfo(Record("Client Driver", 0, PlayerNodeInfo::kNoSlot));
  host.PublishLocalPlayerInfo(Record("Host Driver", kDriver, PlayerNodeInfo::kNoSlot));
  ASSERT_TRUE(BothList(2));
  const std::int32_t clientNode = client.GetLocalNodeID();
  EXPECT_NE(clientNode, host.GetLocalNodeID());
  // Two listed nodes do not prove that their records have arrived, so the names get a wait of
  // their own with fresh rebuilds.
  ASSERT_TRUE(WaitUntil([&] {
    host.RebuildNodeTables(false);
    client.RebuildNodeTables(false);
    return host.GetNodeName(clientNode) == "Client Driver" && client.GetNodeName(host.GetLocalNodeID()) == "Host Driver";
  }));
  // A node ID that is not in the table yields "?" as its name.
  EXPECT_EQ(host.GetNodeName(150), "?");
  // Each side counts the other's record here: the host sees the client's 0 as a spectator, the
  // client sees the host's 3 as a driver.
  EXPECT_EQ(host.GetSpectatorCount(), 1);
  EXPECT_EQ(client.GetDriverCount(), 1);

  // A 33-byte record (no slot) leaves the second part empty on the host.
  PlayerNodeInfo seen;
  std::int32_t index = -1;
  ASSERT_TRUE(host.GetNodeInfoById(clientNode, seen, index));
  EXPECT_EQ(seen.slot, PlayerNodeInfo::kNoSlot);
  EXPECT_EQ(seen.vehicleName[0], '\0');

  // Who a record speaks for, on either side.
  NetMessageSource hostView(host);
  NetMessageSource clientView(client);
  EXPECT_TRUE(hostView.IsHost(host.GetLocalNodeID()));
  EXPECT_FALSE(hostView.IsHost(clientNode));
  EXPECT_TRUE(clientView.IsHost(host.GetLocalNodeID()));
  EXPECT_FALSE(clientView.IsHost(clientNode));
}

// Follows slot 7 through three states: claimed by the client's record alone (owner -1), assigned
// in hostSlotOwner (owner is the client's node), and released after the client leaves (-1 again).
TEST_F(NetCommSession, TheHostTakesSlotOwnersOnlyFromItsOwnAssignment) {
  ASSERT_TRUE(HostSession());
  ASSERT_TRUE(JoinAndConnect());
  const std::int32_t clientNode = client.GetLocalNodeID();
  NetMessageSource hostView(host);
  // The client claims slot 7 and administrator rights of its own accord.
  PlayerNodeInfo forged = Record("Forger", kDriver, 7);
  forged.flags |= 2 << PlayerNodeInfo::kAdminShift;
  client.PublishLocalPlayerInfo(forged);
  ASSERT_TRUE(BothList(2));
  // The forged name must show up first. Without this wait the -1 checks below could pass simply
  // because the claim had not reached the host.
  ASSERT_TRUE(WaitUntil([&] {
    host.RebuildNodeTables(false);
    return host.GetNodeName(clientNode) == "Forger";
  }));
  EXPECT_EQ(host.OwnerOfSlot(7), -1);
  EXPECT_EQ(host.SlotOfNode(clientNode), -1);
  EXPECT_FALSE(hostView.OwnsSlot(clientNode, 7));
  EXPECT_FALSE(hostView.IsAdministrator(clientNode));

  // Once the host gave it slot 7, the record agrees and counts.
  host.Data().hostSlotOwner[7] = clientNode;
  // The assignment shows in the lookups once the tables are rebuilt against the record, which
  // already claims slot 7.
  host.RebuildNodeTables(false);
  EXPECT_EQ(host.SlotOfNode(clientNode), 7);
  EXPECT_TRUE(hostView.OwnsSlot(clientNode, 7));
  PlayerNodeInfo owner;
  std::int32_t node = -1;
  // Only the low byte of the result is compared; the owner's node comes back through the last
  // argument.
  EXPECT_EQ(host.GetSlotNodeInfo(7, owner, node) & 0xFF, 1);
  EXPECT_EQ(node, clientNode);
  client.RebuildNodeTables(false);
  EXPECT_EQ(client.GetLocalSlot(), 7);

  // A client whose node the transport no longer lists loses its slot.
  client.LeaveSession();
  // The host learns of the departure through its transport, so it rebuilds until it is alone in
  // the table. That same rebuild must also have cleared the slot's owner.
  ASSERT_TRUE(WaitUntil([&] {
    host.RebuildNodeTables(false);
    return host.GetNodeCount() == 1;
  }));
  EXPECT_EQ(host.OwnerOfSlot(7), -1);
}

TEST_F(NetCommSession, RecordsTravelInTheirWireFormsAndAKickedNodeGoesAfterThreeSeconds) {
  ASSERT_TRUE(HostSession());
  ASSERT_TRUE(JoinAndConnect());
  ASSERT_TRUE(BothList(2));
  const std::int32_t clientNode = client.GetLocalNodeID();

  // A full vehicle state (50 bytes) goes out compact: 38 + 6 bytes.
  VehicleMessage state;
  state.header = VehicleMessage::MakeHeader(0, 0, 7, VehicleStateMessage::kFullLength, 3, 1);
  host.SendMessage(state, 2, clientNode);
  // The caller's message keeps its full length of 50; the shorter form exists only on the wire.
  EXPECT_EQ(state.Length(), VehicleStateMessage::kFullLength);
  EXPECT_EQ(ReceiveOne(client), static_cast<std::size_t>(VehicleStateMessage::kCompactLength + 6));
  // A forced record goes by stream, with its own length.
  VehicleMessage notice;
  // The length given here is 5, and the 6 bytes that also preceded the compact state make the 11
  // expected below.
  notice.header = VehicleMessage::MakeHeader(3, VehicleMessage::kForced, 33, 5, 255, 1);
  host.SendMessage(notice, 1, -1);
  // Has the transport send what it still holds before the client starts waiting. The vehicle state
  // was already taken, so the next record is this one.
  host.Data().transport->Flush(0);
  EXPECT_EQ(ReceiveOne(client), 11u);

  // Kicked at session time 10: still listed at 12, gone after 13.
  host.Data().kickTime[static_cast<std::size_t>(clientNode)] = 10.0f;
  host.Data().kickPending = true;
  // 12 - 10 = 2 seconds, short of three, so the rebuild keeps both the node and the pending flag.
  clock.clock = 12.0;
  host.RebuildNodeTables(false);
  EXPECT_EQ(host.GetNodeCount(), 2);
  EXPECT_TRUE(host.Data().kickPending);
  // 13.5 - 10 = 3.5 seconds, so this rebuild carries out the kick and clears the flag at once. The
  // node's disappearance still has to be waited for.
  clock.clock = 13.5;
  host.RebuildNodeTables(false);
  EXPECT_FALSE(host.Data().kickPending);
  EXPECT_TRUE(WaitUntil([&] {
    host.RebuildNodeTables(false);
    return host.GetNodeCount() == 1;
  }));
}

TEST_F(NetCommSession, TheHostAnswersATimeRequestWithItsClockAndSessionType) {
  ASSERT_TRUE(HostSession());
  ASSERT_TRUE(JoinAndConnect());
  // game is shared by all tests in the program, so its session type is saved here and put back
  // before the ASSERT below, which would leave the function on failure.
  const std::int32_t sessionType = game.sessionType;
  game.sessionType = 6;
  clock.clock = 42.0;
  // Session type and clock are set before this single call; the host makes no further call of its
  // own while the client waits.
  host.ReceiveHook();
  client.Data().transport->RequestTime();
  double remote = 0.0;
  std::uint8_t data = 0;
  int length = 1;
  double roundTrip = 0.0;
  const bool answered = WaitUntil([&] {
    // length is capacity on the way in and size on the way out, so each poll offers one byte
    // again.
    length = 1;
    return client.Data().transport->ReadTime(&remote, &data, &length, &roundTrip);
  });
  game.sessionType = sessionType;
  ASSERT_TRUE(answered);
  EXPECT_NEAR(remote, 42.0, 1.0);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(data, 6);
}

TEST_F(NetCommSession, TheSessionSetUpTakesTheBundleLimitFromNetFlushThreshold) {
  ASSERT_TRUE(HostSession());
  const std::int32_t before = multiplayerOptions.netFlushThreshold.value;
  // Init has to run after the change for the transport to take the new limit. Only EXPECTs follow,
  // so the old threshold is restored even when a check fails.
  multiplayerOptions.netFlushThreshold.Set(300);
  host.Init();
  EXPECT_EQ(host.Data().transport->Transport().BundleLimit(), 300);
  EXPECT_EQ(game.networkRole, 3);
  multiplayerOptions.netFlushThreshold.Set(before);
}

TEST_F(NetCommSession, AWrongPasswordIsReportedAsBadPasswordAndNeitherPasswordIsTraced) {
  TempFolder folder;
  // Tracing starts before either side hosts or joins, so lines from both are captured. The folder
  // is declared first and therefore outlives the log.
  ScopedTestTrace log(folder.path() + "/");
  trace.level = 3;  // every line either side writes
  ASSERT_TRUE(HostSession("letmein7"));
  ASSERT_TRUE(client.Join(HostAddress().c_str(), "wrongpw9", 1));
  std::int32_t failure = 0;
  // Code 0 means no failure, so any other value ends the wait.
  ASSERT_TRUE(WaitUntil([&] {
    failure = client.GetJoinFailure();
    return failure != 0;
  }));
  EXPECT_STREQ(NetCommService::JoinFailureText(failure), "Bad password.");
  EXPECT_NE(client.GetState(), NetCommData::kConnected);
  // With the right one the client gets in.
  NetComm second;
  // The fixture enters and exits only its own two objects, so this one does both itself. It exits
  // before the messages are read, which puts its leaving under the check too.
  ASSERT_EQ(second.Enter(), 0);
  ASSERT_TRUE(second.Join(HostAddress().c_str(), "letmein7", 1));
  EXPECT_TRUE(WaitUntil([&] { return second.GetState() == NetCommData::kConnected; }));
  second.Exit();
  const std::vector<std::string> messages = log.Messages();
  // An empty log would let the loop below pass without checking anything.
  EXPECT_FALSE(messages.empty());
  for (const std::string& message : messages) {
    EXPECT_EQ(message.find("letmein7"), std::string::npos) << message;
    EXPECT_EQ(message.find("wrongpw9"), std::string::npos) << message;
  }
}

TEST_F(NetCommSession, TheClientReadsTheHostsTrackOnlyAsAPlainName) {
  struct Case {
    const char* published;
    const char* read;
  };
  // A path separator, a drive colon or a bare ".." turns the whole name into an empty one; nothing
  // is trimmed to a usable remainder.
  const Case cases[] = {{"KestrelRidge", "KestrelRidge"}, {"..\\Secrets", ""}, {"C:Track", ""}, {"..", ""}};
  ServerInfo description;
  description.Reset();
  SetFixedText(description.trackName, "KestrelRidge");
  ASSERT_TRUE(host.Host(description, ""));
  host.SynchronizeWithServer();
  std::string track = "unchanged";
  EXPECT_FALSE(client.SessionTrackName(track)) << "no session yet";
  ASSERT_TRUE(JoinAndConnect());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.published);
    SetFixedText(description.trackName, c.published);
    host.PublishSessionInfo(description);
    // The host reads its own name through the same filter: a rejected name still returns true,
    // with empty text. False means there is no session, as checked before the join.
    ASSERT_TRUE(host.SessionTrackName(track));
    EXPECT_EQ(track, c.read) << "the host's own";
    // Until the update arrives the client may still hold the previous case's name, so it polls for
    // the expected text.
    EXPECT_TRUE(WaitUntil([&] { return client.SessionTrackName(track) && track == c.read; })) << track;
  }
}

TEST(NetCommTrack, AClientOpensTheTrackAfterFiveSecondsOfClampedFrameTime) {
  NetComm client;
  client.TrackOpenChange(false);
  EXPECT_FALSE(client.Data().trackOpen);
  client.TrackOpenChange(true);
  // Frames of 2 s count as 0.5 s each.
  for (int frame = 0; frame < 9; ++frame) {
    // Nine frames at 0.5 s make 4.5 s, so the track must stay closed throughout this loop.
    client.OpenCountdownStep(2.0f);
    EXPECT_FALSE(client.Data().trackOpen) << frame;
  }
  // The tenth frame completes 5.0 s and opens the track; the countdown then rests at -1.
  client.OpenCountdownStep(2.0f);
  EXPECT_TRUE(client.Data().trackOpen);
  EXPECT_EQ(client.Data().openCountdown, -1.0f);
  // Frames of 1 ms count as 10 ms.
  client.TrackOpenChange(false);
  // Closing and asking again starts a new countdown, so the time already spent does not carry
  // over.
  client.TrackOpenChange(true);
  // 499 frames at 10 ms make 4.99 s, just short of five.
  for (int frame = 0; frame < 499; ++frame) client.OpenCountdownStep(0.001f);
  EXPECT_FALSE(client.Data().trackOpen);
}

}  // namespace
