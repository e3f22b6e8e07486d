// Chat lines over real sockets on 127.0.0.1: a host NetComm, bots as its
// clients and, for the client's side, a client NetComm joined to it. What
// the host shows, relays and keeps to itself; whispers; the quick-chat texts
// and the chat line's permission.
#include <gtest/gtest.h>

#include <string>

#include "app/multiplayeroptions.h"
#include "net/session/chattext.h"
#include "net/session/dispatcher.h"
#include "net/session/netcommdata.h"
#include "net/session/netmessagesource.h"
#include "net/support/chatsession.h"
#include "profile/playerfile/playerfileitems.h"

namespace {

class Chat : public ::testing::Test, public ChatSession {
 protected:
  void SetUp() override { ASSERT_TRUE(hosting); }
  void TearDown() override {
    multiplayerOptions.allowSpectatorChat.value = 1;
    multiplayerOptions.allowPassengerChat.value = 1;
    chatBox.monitorMode = false;
  }
  bool HostShows(const std::string& line) {
    return HostFramesUntil([&] { return chatBox.Has(line); });
  }
};

TEST(ChatText, WhisperGoesToTheLongestMatchAndTheEarlierOnEqualCounts) {
  struct Case {
    const char* line;
    int node;
    const char* message;
  };
  const std::vector<std::string> names = {"Bob", "Bobby", "Carla"};
  const Case cases[] = {
      {"/w Bob hello", 0, "hello"},
      {"/w Bobby hello", 1, "hello"},
      {"/W bobby   hi there", 1, "hi there"},
      {"/whisper carla psst", 2, "psst"},
      {"/wCarla x", 2, "x"},           // the w begins a longer word
      {"/whoever hello", -1, ""},      // no name starts with "h"
      {"/w", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string message;
    EXPECT_EQ(WhisperTarget(c.line, names, message), c.node);
    if (c.node >= 0) {
      EXPECT_EQ(message, c.message);
    }
  }
  std::string message;
  EXPECT_EQ(WhisperTarget("/w Bob hi", {}, message), -1);
}

TEST(ChatText, AdministrationCommandsAreFoundAnywhereWithExactCase) {
  EXPECT_TRUE(IsAdminCommand("/admin"));
  EXPECT_TRUE(IsAdminCommand("please /callvote kick Bob"));
  EXPECT_TRUE(IsAdminCommand("/throwyellow 3"));
  EXPECT_FALSE(IsAdminCommand("/ADMIN"));
  EXPECT_FALSE(IsAdminCommand("/callvote restart"));
  EXPECT_EQ(FormatChatLine(nullptr, "hi", 160), ": hi");
  EXPECT_EQ(FormatChatLine("Bob", "", 160), "");
  EXPECT_EQ(FormatChatLine("Bob", "abcdef", 8), "Bob: ab");
}

TEST_F(Chat, TheHostsOwnLineShowsAtOnceAndReachesEveryNodeUnderItsName) {
  auto bob = JoinedBot("Bob");
  host.SendChat("hello all", 0, nullptr);
  EXPECT_TRUE(chatBox.Has("Hostess: hello all"));
  EXPECT_TRUE(links.shown.Shows("Hostess: hello all"));
  EXPECT_TRUE(BotHears(*bob, "Hostess: hello all"));
  // A computer driver's line carries the driver's name.
  host.SendChat("Lag.", 1, "Ilse Varga");
  EXPECT_TRUE(BotHears(*bob, "Ilse Varga: Lag."));
  // The host's line, its name included, is cut to 159 characters.
  const std::string longLine(200, 'z');
  host.SendChat(longLine.c_str(), 0, nullptr);
  EXPECT_TRUE(BotHears(*bob, ("Hostess: " + longLine).substr(0, 159)));
}

// A forged record longer than a client's line is read as its first 127
// characters, and the relayed line never exceeds 159.
TEST_F(Chat, AClientsLineIsShownAndRelayedWithItsNameAndNoLongerThanAClientsLine) {
  auto bob = JoinedBot("Bob");
  auto carla = JoinedBot("Carla");
  const std::string longLine(300, 'x');
  carla->Send(ChatRecord(longLine));
  const std::string relayed = "Carla: " + longLine.substr(0, 127);
  ASSERT_TRUE(BotHears(*bob, relayed));
  EXPECT_TRUE(chatBox.Has(relayed));
  // A record of length 0 changes nothing.
  const std::size_t kept = chatBox.lines.size();
  carla->Send(ChatRecord(""));
  HostFrames();
  EXPECT_EQ(chatBox.lines.size(), kept);
}

TEST_F(Chat, ACommandLineStaysOnTheHostAndAPeersLineReachesTheReceiver) {
  auto bob = JoinedBot("Bob");
  auto carla = JoinedBot("Carla");
  carla->Send(ChatRecord("/unknown thing"));
  ASSERT_TRUE(HostShows("Carla: /unknown thing"));
  HostFrames();
  bob->Pump();
  for (const std::string& text : ChatTexts(*bob)) EXPECT_EQ(text.find("/unknown"), std::string::npos);
  ASSERT_FALSE(received.heard.empty());
  EXPECT_EQ(received.heard.back().first, "/unknown thing");
  EXPECT_EQ(received.heard.back().second, carla->Node());
}

// The caution command reaches the receiver with the transport's sender, and
// the session knows that sender as an administrator only when the host
// granted it; a node's own record claiming the level counts for nothing.
TEST_F(Chat, AThrowYellowLineNamesItsSenderAsTheTransportKnowsIt) {
  auto admin = JoinedBot("Marshal");
  auto forger = std::make_unique<ClientBot>();
  {
    ServerInfo description;
    std::uint16_t port = 0;
    host.GetSessionInfo(description, &port);
    ASSERT_TRUE(forger->Join("127.0.0.1:" + std::to_string(port)));
    forger->Publish(ClientBot::Record("Forger", 3, 255, 2));
  }
  host.Data().dispatcher->GrantAdminLevel(admin->Node(), 1);
  NetMessageSource source(host);
  admin->Send(ChatRecord("/throwyellow 3"));
  ASSERT_TRUE(HostFramesUntil([&] { return !received.heard.empty(); }));
  EXPECT_EQ(received.heard.back().first, "/throwyellow 3");
  EXPECT_TRUE(source.IsAdministrator(received.heard.back().second));
  received.heard.clear();
  forger->Send(ChatRecord("/throwyellow 3"));
  ASSERT_TRUE(HostFramesUntil([&] { return !received.heard.empty(); }));
  EXPECT_EQ(received.heard.back().second, forger->Node());
  EXPECT_FALSE(source.IsAdministrator(received.heard.back().second));
}

TEST_F(Chat, WhispersGoToTheMatchingNodeOnlyAndToOneselfStayLocal) {
  auto bob = JoinedBot("Bob");
  auto bobby = JoinedBot("Bobby");
  host.SendChat("/w Bob see you", 0, nullptr);
  ASSERT_TRUE(BotHears(*bob, "Hostess: /w see you"));
  host.SendChat("/W BOBBY over here", 0, nullptr);
  ASSERT_TRUE(BotHears(*bobby, "Hostess: /w over here"));
  // A client's whisper goes through the host under the client's name.
  bobby->Send(ChatRecord("/whisper bob psst"));
  ASSERT_TRUE(BotHears(*bob, "Bobby: /w psst"));
  bob->Pump();
  bobby->Pump();
  for (const std::string& text : ChatTexts(*bob)) EXPECT_NE(text, "Hostess: /w over here");
  for (const std::string& text : ChatTexts(*bobby)) EXPECT_NE(text, "Hostess: /w see you");
  // To the host's own name: shown here, sent to nobody.
  const std::size_t bobHeard = ChatTexts(*bob).size();
  host.SendChat("/w Hostess note to self", 0, nullptr);
  EXPECT_TRUE(chatBox.Has("Hostess: /w note to self"));
  HostFrames();
  bob->Pump();
  EXPECT_EQ(ChatTexts(*bob).size(), bobHeard);
}

TEST_F(Chat, SpectatorsAndPassengersChatOnlyWhereTheSessionLetsThem) {
  auto watcher = JoinedBot("Watcher", 0);
  auto rider = JoinedBot("Rider", 2);
  multiplayerOptions.allowSpectatorChat.value = 0;
  watcher->Send(ChatRecord("can you hear me"));
  rider->Send(ChatRecord("passenger here"));
  ASSERT_TRUE(HostShows("Rider: passenger here"));
  HostFrames();
  EXPECT_FALSE(chatBox.Has("Watcher: can you hear me"));
  // The host's own player as a spectator cannot open the chat line.
  host.PublishLocalPlayerInfo(ClientBot::Record("Hostess", 0));
  ASSERT_TRUE(HostFramesUntil([&] { return host.GetSpectatorCount() >= 2; }));
  keys.pressed = {58};
  host.ChatLineStep();
  EXPECT_TRUE(links.shown.Shows("Chatting Disallowed"));
  EXPECT_FALSE(host.IsChatLineOpen());
  multiplayerOptions.allowSpectatorChat.value = 1;
  host.ChatLineStep();
  EXPECT_TRUE(host.IsChatLineOpen());
}

TEST_F(Chat, QuickChatSendsOneLinePerFloodIntervalAndOpensTheLineForAdministration) {
  auto bob = JoinedBot("Bob");
  PlayerFileItems& items = Linked<PlayerFileItems>();
  items.quickChat[2].Set("Go Left");
  items.quickChat[9].Set("/admin ");
  host.ChatUpkeep(1.0f);
  keys.pressed = {61};
  host.ChatUpkeep(0.0f);
  ASSERT_TRUE(BotHears(*bob, "Hostess: Go Left"));
  // A second press half a second later is dropped.
  host.ChatUpkeep(0.5f);
  keys.pressed.clear();
  host.ChatUpkeep(0.5f);
  HostFrames();
  bob->Pump();
  int sent = 0;
  for (const std::string& text : ChatTexts(*bob)) sent += text == "Hostess: Go Left" ? 1 : 0;
  EXPECT_EQ(sent, 1);
  // An administration text opens the line holding it, for the player to
  // complete; the keys typed then go into it and Enter sends it.
  keys.pressed = {68};
  host.ChatUpkeep(1.0f);
  ASSERT_TRUE(host.IsChatLineOpen());
  EXPECT_EQ(host.ChatLineText(), "/admin ");
  keys.pressed.clear();
  keys.typed = {'p' << 8 | 0x19, 'w' << 8 | 0x11, 14, 'x' << 8 | 0x2D};
  host.ChatLineStep();
  EXPECT_EQ(host.ChatLineText(), "/admin px");
  keys.typed = {28};
  host.ChatLineStep();
  EXPECT_FALSE(host.IsChatLineOpen());
  // The password line was taken here and shown nowhere.
  for (const std::string& line : chatBox.lines) EXPECT_EQ(line.find("/admin"), std::string::npos);
  for (const std::string& line : links.shown.lines) EXPECT_EQ(line.find("/admin"), std::string::npos);
}

TEST_F(Chat, PasswordLinesOfClientsAreNeitherShownNorPassedOn) {
  auto bob = JoinedBot("Bob");
  auto carla = JoinedBot("Carla");
  carla->Send(ChatRecord("/apwd hunter2"));
  carla->Send(ChatRecord("my pass is /ADMIN hunter2"));
  ASSERT_TRUE(HostFramesUntil([&] { return received.heard.size() >= 2; }));
  HostFrames();
  bob->Pump();
  EXPECT_TRUE(ChatTexts(*bob).empty());
  for (const std::string& line : chatBox.lines) EXPECT_EQ(line.find("hunter2"), std::string::npos);
  for (const std::string& line : links.shown.lines) EXPECT_EQ(line.find("hunter2"), std::string::npos);
}

// The client's side: a client NetComm cuts its lines to 127 characters and
// shows a relayed line on the console only while the race is in view.
class ClientChat : public Chat {
 protected:
  void SetUp() override {
    Chat::SetUp();
    ServerInfo description;
    std::uint16_t port = 0;
    host.GetSessionInfo(description, &port);
    ASSERT_EQ(client.Enter(), 0);
    ASSERT_TRUE(client.Join(("127.0.0.1:" + std::to_string(port)).c_str(), "", 1));
    ASSERT_TRUE(HostFramesUntil([&] { return client.GetState() == NetCommData::kConnected; }));
    client.PublishLocalPlayerInfo(ClientBot::Record("Carla", 3));
    ASSERT_TRUE(HostFramesUntil([&] {
      client.RebuildNodeTables(false);
      return host.GetNodeName(client.GetLocalNodeID()) == "Carla";
    }));
    client.Data().dispatcher->SetReceiveQueue([](const VehicleMessage&) {});
  }
  void TearDown() override {
    client.Exit();
    Chat::TearDown();
  }
  NetComm client;
};

TEST_F(ClientChat, ALongLineArrivesAs127AndIsRelayedWithTheName) {
  auto bob = JoinedBot("Bob");
  const std::string longLine(200, 'y');
  client.SendChat(longLine.c_str(), 0, nullptr);
  EXPECT_TRUE(HostShows("Carla: " + longLine.substr(0, 127)));
  EXPECT_TRUE(BotHears(*bob, "Carla: " + longLine.substr(0, 127)));
}

TEST_F(ClientChat, AtTheMonitorARelayedLineGoesToTheChatBoxOnly) {
  VehicleMessage relayed = ChatRecord("Bob: anyone there");
  chatBox.monitorMode = true;
  client.ReceiveChat(relayed);
  EXPECT_TRUE(chatBox.Has("Bob: anyone there"));
  EXPECT_FALSE(links.shown.Shows("Bob: anyone there"));
  chatBox.monitorMode = false;
  client.ReceiveChat(ChatRecord("Bob: back in the car"));
  EXPECT_TRUE(links.shown.Shows("Bob: back in the car"));
}

}  // namespace
