// The session's frame steps between a host and a client, each a whole
// NetComm with its own transport over real sockets on 127.0.0.1: the
// client's clock waiting for and following the host's, the client following
// the host's session moves, the viewed car and camera sent only when they
// change, the states of the cars driven here queued in slot order, and the
// way back to the menus when the host goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/camera.h"
#include "app/services/menus.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "net/session/dispatcher.h"
#include "net/session/netcomm.h"
#include "net/support/transportsession.h"
#include "net/transport/interface.h"
#include "net/transport/winsock.h"
#include "profile/session/serverinfo.h"
#include "sessionclockstub.h"
#include "tempfolder.h"
#include "testtrace.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"

namespace {

struct ShownTexts : OnScreenService {
  void AddMessage(const char* text, std::int32_t, std::uint32_t) override { added.emplace_back(text); }
  void RemoveMessage(const char* text) override { removed.emplace_back(text); }
  int Count(const std::string& text) const {
    int n = 0;
    for (const std::string& line : added) n += line.rfind(text, 0) == 0 ? 1 : 0;
    return n;
  }
  std::vector<std::string> added;
  std::vector<std::string> removed;
};

struct Pages : AppUIService {
  int GoToPage(const char* name, bool) override {
    opened.emplace_back(name);
    return 1;
  }
  std::vector<std::string> opened;
};

struct Menus : OptionsService {
  void RequestSessionRestart() override { ++restarts; }
  int restarts = 0;
};

struct Camera : CamManService {
  bool CurrentCameraPosition(float (&position)[3]) const override {
    for (int n = 0; n < 3; ++n) position[n] = at[n];
    return available;
  }
  float at[3] = {10.0f, 2.0f, -30.0f};
  bool available = true;
};

class SessionFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    savedType_ = game.sessionType;
    game.sessionType = 1;
    multiplayerOptions.portStart.Set(TestBasePort());
    ASSERT_EQ(host.Enter(), 0);
    ASSERT_EQ(client.Enter(), 0);
    ServerInfo description;
    description.Reset();
    description.sessionName[0] = 'T';
    ASSERT_TRUE(host.Host(description, ""));
    host.SynchronizeWithServer();
    std::uint16_t port = 0;
    ASSERT_TRUE(host.GetSessionInfo(description, &port));
    const std::string address = "127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(client.Join(address.c_str(), "", 1));
    ASSERT_TRUE(WaitUntil([&] { return client.GetState() == NetCommData::kConnected; }));
    ASSERT_TRUE(WaitUntil([&] {
      host.RebuildNodeTables(false);
      client.RebuildNodeTables(false);
      return host.GetNodeCount() == 2 && client.GetNodeCount() == 2;
    }));
  }
  void TearDown() override {
    client.Exit();
    host.Exit();
    game.sessionType = savedType_;
  }

  // The host answers time requests with the clock it last copied.
  void HostClockIs(double seconds) {
    const double local = clock.clock;
    clock.clock = seconds;
    host.ReceiveHook();
    clock.clock = local;
  }

  // The host has moved to a race (10) that the client (in qualifying, 5)
  // never heard of: its next time reply names the race. True once the
  // client moved.
  bool ClientFollowsTheNextTimeReply() {
    game.sessionType = 10;
    HostClockIs(50.0);
    game.sessionType = 5;
    clock.clock = 50.0;
    client.Data().timeSyncCountdown = -1.0f;
    return WaitUntil([&] {
      client.SendStep();
      return game.sessionType == 10;
    });
  }

  SessionClockStub clock;
  LinkRegistration<VidManService> clockLink{clock};
  ShownTexts shown;
  LinkRegistration<OnScreenService> shownLink{shown};
  Pages pages;
  LinkRegistration<AppUIService> pagesLink{pages};
  Menus menus;
  LinkRegistration<OptionsService> menusLink{menus};
  NetComm host;
  NetComm client;

 private:
  std::int32_t savedType_ = 1;
};

TEST_F(SessionFrame, AClientWaitsAt27SecondsUntilTheHostsTimeThenJumpsToIt) {
  clock.frame = 0.1;
  clock.clock = 30.0;
  client.SynchronizeWithServer();
  EXPECT_FALSE(client.Data().synchronised);
  // No reply yet: the clock stands at 27 s, the notice shows once.
  for (int frame = 0; frame < 5; ++frame) {
    client.Upkeep();
    EXPECT_EQ(clock.clock, NetComm::kWaitForServerAt);
    clock.clock += 0.1;
  }
  EXPECT_EQ(shown.Count("Waiting for server ..."), 1);

  // The host's clock reads 100 s: the first reply jumps the client there.
  HostClockIs(100.0);
  clock.clock = NetComm::kWaitForServerAt;
  ASSERT_TRUE(WaitUntil([&] {
    client.SendStep();
    return client.Data().synchronised;
  }));
  EXPECT_NEAR(clock.clock, 100.0, 0.5);
  EXPECT_EQ(client.Data().clockCorrection, 0.0);
  EXPECT_EQ(shown.Count("Synchronizing game"), 1);
  ASSERT_EQ(shown.removed.size(), 1u);
  EXPECT_EQ(shown.removed[0], "Waiting for server ...");
  EXPECT_GT(client.Data().roundTrip, 0.0f);
  EXPECT_LE(client.Data().bestRoundTrip, client.Data().roundTrip);

  // Now past 27 s the clock runs on.
  clock.clock = 101.0;
  client.Upkeep();
  EXPECT_EQ(clock.clock, 101.0);
}

TEST_F(SessionFrame, ClientsFollowTheHostsSessionMove) {
  client.SynchronizeWithServer();
  host.MoveToSession(10);
  EXPECT_EQ(game.sessionType, 10);
  EXPECT_EQ(menus.restarts, 1);
  // Host and client share this process's session type: the client's side
  // starts from where it was.
  game.sessionType = 5;
  ASSERT_TRUE(WaitUntil([&] {
    client.ReceiveHook();
    return game.sessionType == 10;
  }));
  EXPECT_EQ(menus.restarts, 2);
  EXPECT_EQ(client.Data().timeSyncCountdown, 1.0f);
  EXPECT_TRUE(client.Data().slotSyncSuspended);
  client.SendStep();
  EXPECT_FALSE(client.Data().slotSyncSuspended);
}

TEST_F(SessionFrame, AClientThatMissedTheMoveFollowsByItsNextTimeReply) {
  ASSERT_TRUE(ClientFollowsTheNextTimeReply());
  EXPECT_EQ(menus.restarts, 1);
  // The move waits for the next reply to set the clock.
  EXPECT_FALSE(client.Data().synchronised);
}

// A run that asks the client to miss session moves (VELORA_NET_FAULTS
// "miss=44"): the host's move never reaches it, its next time reply does.
TEST_F(SessionFrame, AClientAskedToMissTheMoveStaysUntilItsTimeReply) {
  client.Data().missedRecordType = 44;
  client.SynchronizeWithServer();
  host.MoveToSession(10);
  ASSERT_EQ(menus.restarts, 1);
  game.sessionType = 5;
  // The host's next record on the same stream (its track opened) arrives;
  // the move before it was missed.
  constexpr int kTrackOpened = 33;
  host.SendMessage(host.SessionRecord(kTrackOpened, 0), 2, -1);
  ASSERT_TRUE(WaitUntil([&] {
    client.ReceiveHook();
    return client.Data().openCountdown > 0.0f;
  }));
  EXPECT_EQ(game.sessionType, 5);
  EXPECT_EQ(menus.restarts, 1);

  ASSERT_TRUE(ClientFollowsTheNextTimeReply());
  EXPECT_EQ(menus.restarts, 2);
}

TEST_F(SessionFrame, AnUnchangedViewerFocusIsNotSentAgain) {
  DynMan cars;
  LinkRegistration<DynMan> carsLink{cars};
  Camera camera;
  LinkRegistration<CamManService> cameraLink{camera};
  cars.SetViewedVehicle(3);
  cars.SetPlayerVehicle(3);
  const std::int32_t clientNode = client.GetLocalNodeID();

  clock.clock = 10.0;
  std::uint64_t sent = client.Data().sentBytes;
  client.SendViewerFocus();
  EXPECT_GT(client.Data().sentBytes, sent);
  ASSERT_TRUE(WaitUntil([&] {
    host.ReceiveHook();
    return host.Data().dispatcher->FocusOf(clientNode).hasPosition;
  }));
  EXPECT_NEAR(host.Data().dispatcher->FocusOf(clientNode).position.x, 10.0f, 0.05f);
  EXPECT_NEAR(host.Data().dispatcher->FocusOf(clientNode).position.z, -30.0f, 0.05f);

  // The same car and camera, later: nothing goes out.
  sent = client.Data().sentBytes;
  for (int frame = 0; frame < 4; ++frame) {
    clock.clock += 0.3;
    client.SendViewerFocus();
  }
  EXPECT_EQ(client.Data().sentBytes, sent);

  // The camera moves: sent, but never sooner than a quarter second after
  // the last one sent.
  camera.at[0] = 15.0f;
  clock.clock += 0.1;
  client.SendViewerFocus();
  EXPECT_GT(client.Data().sentBytes, sent);
  sent = client.Data().sentBytes;
  camera.at[0] = 20.0f;
  clock.clock += 0.1;
  client.SendViewerFocus();
  EXPECT_EQ(client.Data().sentBytes, sent);
  clock.clock += 0.2;
  client.SendViewerFocus();
  EXPECT_GT(client.Data().sentBytes, sent);
  ASSERT_TRUE(WaitUntil([&] {
    host.ReceiveHook();
    return host.Data().dispatcher->FocusOf(clientNode).position.x > 19.0f;
  }));
}

TEST_F(SessionFrame, TheViewerFocusTraceShowsTheBytesTheRecordCarries) {
  DynMan cars;
  LinkRegistration<DynMan> carsLink{cars};
  Camera camera;
  LinkRegistration<CamManService> cameraLink{camera};
  for (const std::int32_t id : {3, 5}) cars.GetSlot(id)->entry.slotId = id;
  cars.SetPlayerVehicle(3);
  TempFolder folder;
  ScopedTestTrace log(folder.path() + "/");
  trace.level = 2;
  struct Case {
    std::int32_t viewed;
    bool camera;
    const char* line;  // the camera's bytes: the packed position, not spelled out here
  };
  const Case cases[] = {
      {3, false, "Viewer focus sent: slot 3, 0 bytes []"},  // the own car: the record is empty
      {5, false, "Viewer focus sent: slot 5, 1 bytes [05]"},
      {5, true, "Viewer focus sent: slot 5, 9 bytes [05 "},
  };
  clock.clock = 10.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    cars.SetViewedVehicle(c.viewed);
    camera.available = c.camera;
    clock.clock += 0.3;
    client.SendViewerFocus();
    std::string last;
    for (const std::string& message : log.Messages())
      if (message.rfind("Viewer focus sent:", 0) == 0) last = message;
    if (c.camera) {
      EXPECT_EQ(last.rfind(c.line, 0), 0u) << last;
      // Eight more pairs, the seven spaces between them and the bracket.
      EXPECT_EQ(last.size(), std::string(c.line).size() + 8 * 2 + 7 + 1) << last;
      EXPECT_EQ(last.back(), ']') << last;
    } else {
      EXPECT_EQ(last, c.line);
    }
  }
}

TEST_F(SessionFrame, TheCarsDrivenHereSendTheirStatesInSlotOrderOnlyInASession) {
  DynMan cars;
  LinkRegistration<DynMan> carsLink{cars};
  EventBuffer events;
  LinkRegistration<EventBuffer> eventsLink{events};
  struct Car {
    std::int32_t slot;
    std::int32_t controlKind;
  };
  // The player's and computer cars send; a remote car is not ours to send.
  for (const Car& car : {Car{9, 1}, Car{2, 0}, Car{6, 2}, Car{4, 1}, Car{0, 1}}) {
    cars.GetSlot(car.slot)->entry.slotId = car.slot;
    cars.GetSlot(car.slot)->entry.controlKind = car.controlKind;
  }
  cars.RebuildActiveList();

  host.SendVehicleStates();
  std::vector<std::int32_t> senders;
  for (std::int32_t n = 0; n < events.Count(); ++n) {
    const std::int32_t slot = events.Record(n).SlotId();
    if (senders.empty() || senders.back() != slot) senders.push_back(slot);
  }
  EXPECT_EQ(senders, (std::vector<std::int32_t>{0, 2, 4, 9}));

  // Outside a session nothing is queued.
  events.Reset();
  NetComm offline;
  offline.SendVehicleStates();
  EXPECT_EQ(events.Count(), 0);
}

TEST_F(SessionFrame, WhenTheHostGoesTheClientShowsConnectionLostOnceAndReachesTheMainMenuFiveSecondsLater) {
  // A remote car and a computer car on the client's screen.
  DynMan cars;
  LinkRegistration<DynMan> carsLink{cars};
  constexpr std::int32_t kRemote = 5;
  constexpr std::int32_t kComputer = 6;
  cars.GetSlot(kRemote)->entry.controlKind = 2;
  cars.GetSlot(kComputer)->entry.controlKind = 1;
  client.SynchronizeWithServer();
  host.Exit();
  ASSERT_TRUE(WaitUntil([&] { return client.Data().transport->GetState() == Flitwire::Winsock::kIdle; }, 30.0));
  clock.frame = 0.1;
  int frames = 0;
  while (client.GetState() != NetCommData::kOffline && frames < 200) {
    client.Upkeep();
    ++frames;
  }
  EXPECT_NEAR(frames, 50, 1);
  EXPECT_EQ(shown.Count("Connection lost"), 1);
  ASSERT_EQ(pages.opened.size(), 1u);
  EXPECT_EQ(pages.opened[0], "MAIN MENU");
  // The remote car went from the screen; the computer car stayed.
  EXPECT_FALSE(cars.GetSlot(kRemote)->shown);
  EXPECT_FALSE(cars.GetSlot(kRemote)->displayFlag);
  EXPECT_TRUE(cars.GetSlot(kComputer)->shown);
  EXPECT_TRUE(cars.GetSlot(kComputer)->displayFlag);
}

TEST_F(SessionFrame, AClientWithoutTheHostsTrackSaysSoOnceAndLeavesAFewSecondsLater) {
  ServerInfo description;
  ASSERT_TRUE(host.GetSessionInfo(description));
  const std::string track = "Nowhere";
  std::copy(track.begin(), track.end(), description.trackName.begin());
  host.PublishSessionInfo(description);
  ASSERT_TRUE(WaitUntil([&] {
    ServerInfo seen;
    return client.GetSessionInfo(seen) && std::string(seen.trackName.data()) == track;
  }));
  const std::string notice = "Cannot find the current track (or SKM mismatch): Nowhere.SCN";
  // Before its first look (every 12.5 s) the client says nothing.
  clock.frame = 0.5;
  double elapsed = 0.0;
  while (client.Data().trackWatchCountdown - static_cast<float>(clock.frame) >= 0.0f) {
    client.Upkeep();
    elapsed += clock.frame;
  }
  EXPECT_EQ(shown.Count(notice), 0);
  EXPECT_LE(elapsed, 12.5);
  client.Upkeep();
  const int shownAtTheLook = shown.Count(notice);
  EXPECT_GE(shownAtTheLook, 1);
  // It stays while the notice is read, shows it no more, then leaves.
  int frames = 0;
  while (client.GetState() == NetCommData::kConnected && frames < 40) {
    client.Upkeep();
    ++frames;
  }
  EXPECT_EQ(client.GetState(), NetCommData::kOffline);
  EXPECT_NEAR(frames * clock.frame, 4.5, 0.51);
  EXPECT_EQ(shown.Count(notice), shownAtTheLook);
}

TEST_F(SessionFrame, APausedClientStillReachesTheMainMenuWhenTheHostGoes) {
  host.Exit();
  ASSERT_TRUE(WaitUntil([&] { return client.Data().transport->GetState() == Flitwire::Winsock::kIdle; }, 30.0));
  clock.frame = 0.0;
  clock.realFrame = 0.05;
  int frames = 0;
  while (client.GetState() != NetCommData::kOffline && frames < 400) {
    client.Upkeep();
    ++frames;
  }
  EXPECT_LE(frames, 101);
  EXPECT_EQ(client.GetState(), NetCommData::kOffline);
  EXPECT_EQ(shown.Count("Connection lost"), 1);
}

}  // namespace
