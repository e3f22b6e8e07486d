// The session's slash commands on a real host NetComm (bots as its clients
// on 127.0.0.1): rates, ping, votes, the administration commands' effects
// on the session's cars, batch files, and the ban files on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/audio.h"
#include "net/session/banlistfile.h"
#include "net/session/batchfile.h"
#include "net/session/dispatcher.h"
#include "net/support/chatsession.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/penalties/penaltybyte.h"
#include "racecontrol/caution/throwyellow.h"
#include "racecontrol/steward.h"
#include "net/session/netmessagesource.h"
#include "tempfolder.h"

namespace {

// Runs slash commands through a live host and checks what they leave behind: chat box answers,
// records queued for the cars, changed options and race settings, and files on disk. The fixture
// puts four named computer cars into the chat session it builds on; its tests hand command text to
// RunCommand and read the result from the linked objects, running host frames first when a peer
// must take part. The parsing of batch files and ban text is tested without a session, on files in
// a temporary folder. Options and game state are globals that outlive a test, so the fixture puts
// back the rates and the session type.
void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Binary mode keeps line ends as they are on disk, so a test can compare byte for byte. A file
// that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Commands : public ::testing::Test, public ChatSession {
 protected:
  // A failed ASSERT here ends the setup and keeps the test body from running without a host. Start
  // positions are slot + 1, so Erik Falk in slot 3 starts fourth.
  void SetUp() override {
    ASSERT_TRUE(hosting);
    const char* drivers[] = {"Anna Berg", "Carl Dahl", "Dana Eklund", "Erik Falk"};
    for (int slot = 0; slot < 4; ++slot) {
      SessionCar& car = links.cars.cars[static_cast<std::size_t>(slot)];
      car.controlKind = SessionCar::kComputer;
      car.driverNames[0] = drivers[slot];
      car.startPosition = slot + 1;
    }
  }
  // The session type goes back to 1 whatever the test set, as some switch to the warm-up or a
  // race.
  void TearDown() override {
    multiplayerOptions.upstreamRatedKbps.value = upload_;
    multiplayerOptions.downstreamRatedKbps.value = download_;
    game.sessionType = 1;
  }
  // The command's answer shown in the chat box; empty when none.
  bool HostShows(const std::string& line) {
    return HostFramesUntil([&] { return chatBox.Has(line); });
  }
  // The box is emptied first so that an older line cannot pass for the answer. No frame is run
  // between the command and the look at the box, so the answer has to appear within RunCommand
  // itself. It suits commands the host takes, because a false return counts as a failure.
  std::string Answer(const char* command) {
    chatBox.lines.clear();
    EXPECT_TRUE(host.RunCommand(command)) << command;
    return chatBox.lines.empty() ? std::string() : chatBox.lines.back();
  }

  // Both rates are read while the fixture is constructed, before SetUp and the test body, so they
  // hold the values from before any command of the test.
  std::int32_t upload_ = multiplayerOptions.upstreamRatedKbps.value;
  std::int32_t download_ = multiplayerOptions.downstreamRatedKbps.value;
};

TEST_F(Commands, RatesPingAndVotesAnswerOnTheConsoleAndInTheChatBox) {
  struct Case {
    const char* command;
    const char* answer;
  };
  // The cases run in this order on one host, and the checks after the loop depend on it. The
  // limits themselves are accepted (10000 up, 10 down) and one step outside is refused (9 and
  // 10001 up). The upper-case line shows that case does not matter.
  const Case cases[] = {
      {"/set upload 9", "Upload range is 10 to 10000 kbps"},
      {"/set upload 10000", "Set upstream data rate to: 10000 kbps"},
      {"/SET UPLOAD 10001", "Upload range is 10 to 10000 kbps"},
      {"/set download 5", "Download range is 10 to 10000 kbps"},
      {"/set download 10", "Set downstream data rate to: 10 kbps"},
      {"/set nagle 1", "Nagle Algorithm ON"},
      {"/set nagle 0", "Nagle Algorithm OFF"},
      {"/ping", "Ping: N/A"},
      {"/callvote kick Bob", "Voting not available on non-dedicated servers"},
      {"/vote yes", "Voting not available on non-dedicated servers"},
      {"/batch nothing-by-that-name", "Could not find batch file"},
      {"/unthrottle", "Unthrottled Client: N/A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Answer(c.command), c.answer);
    EXPECT_TRUE(links.shown.Shows(c.answer));
  }
  // The refused 10001 came after the accepted 10000, so finding 10000 here shows that a refusal
  // leaves the option alone.
  EXPECT_EQ(multiplayerOptions.upstreamRatedKbps.value, 10000);
  EXPECT_EQ(multiplayerOptions.downstreamRatedKbps.value, 10);
  // The warp factor goes to voice chat, which keeps it until it reads it.
  EXPECT_EQ(Answer("/set warp 1.5"), "");
  ASSERT_TRUE(Linked<VoiceChatWarp>().HasWarpFactor());
  EXPECT_FLOAT_EQ(Linked<VoiceChatWarp>().WarpFactor(), 1.5f);
  // An unknown command is taken here without an answer; a plain line is chat.
  EXPECT_EQ(Answer("/nosuchcommand"), "");
  // False tells the caller that the line is not a command. Answer would not do here, since it
  // expects true.
  EXPECT_FALSE(host.RunCommand("no command"));
}

TEST_F(Commands, TheGridIsEditedInTheWarmUpOnlyByAFullOrLongEnoughName) {
  // A joined client is needed to see that the edit is sent out, not just applied on the host.
  auto bot = JoinedBot("Watcher");
  // Outside the warm-up even the full name moves nobody: Dana, in slot 2, stays third.
  game.sessionType = 1;
  host.RunCommand("/editgrid 1 Dana Eklund");
  EXPECT_EQ(links.cars.cars[2].startPosition, 3);
  game.sessionType = Game::kWarmup;
  host.RunCommand("/editgrid 1 Dana");  // four letters are not enough
  EXPECT_EQ(links.cars.cars[2].startPosition, 3);
  host.RunCommand("/editgrid 1 dana eklund");
  // Dana goes from third to first, and those she passes move back one: Anna from 1 to 2, Carl from
  // 2 to 3. Erik was behind her old place and keeps 4.
  EXPECT_EQ(links.cars.cars[2].startPosition, 1);
  EXPECT_EQ(links.cars.cars[0].startPosition, 2);
  EXPECT_EQ(links.cars.cars[1].startPosition, 3);
  EXPECT_EQ(links.cars.cars[3].startPosition, 4);
  EXPECT_TRUE(host.GridEdited());
  // The bot reads its messages only when pumped, so that is done on each try. Last gives null
  // until a record of class 5, type 35 has come in, hence the check before its first byte is read.
  EXPECT_TRUE(HostFramesUntil([&] {
    bot->Pump();
    const VehicleMessage* moved = bot->Last(5, 35);
    return moved != nullptr && moved->ReadU8(0) == 1;
  }));
}

TEST_F(Commands, MassLapsAndPenaltiesAreQueuedForTheNamedCar) {
  struct Case {
    const char* command;
    int type;  // class 2 record queued; 0 none
    std::vector<std::uint8_t> payload;
  };
  // Mass and laps go out as the car's slot and one byte: Carl is slot 1, so 30 gives {1, 30}, and
  // 256 would not fit. Minus two laps becomes 0xFE in two's complement. For penalties the sign
  // picks the part of the byte: -2 fills the first argument of MakePenaltyByte, 30 the second.
  // Unlike the grid command, these take a short name such as "Anna" or "E".
  const Case cases[] = {
      {"/setmass 30 Carl Dahl", 6, {1, 30}},
      {"/setmass 256 Carl Dahl", 0, {}},
      {"/changelaps -2 Anna", 7, {0, 0xFE}},
      {"/changelaps 11 Anna", 0, {}},
      {"/changelaps 0 Anna", 0, {}},
      {"/addpenalty -2 E", 8, {MakePenaltyByte(2, 0)}},
      {"/addpenalty -1 Erik Falk", 8, {MakePenaltyByte(1, 0)}},
      {"/addpenalty 30 erik", 8, {MakePenaltyByte(0, 30)}},
      {"/addpenalty 61 Erik", 0, {}},
      {"/addpenalty 5 Nobody", 0, {}},
      {"/addpenalty x5 Erik", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    events.Reset();
    // True is expected for refused values as well: the line is still consumed as a command and
    // does not turn into chat.
    EXPECT_TRUE(host.RunCommand(c.command));
    if (c.type == 0) {
      EXPECT_EQ(events.Count(), 0);
      continue;
    }
    // This must hold before Record(0) is read, and the length check below likewise protects the
    // loop over the payload.
    ASSERT_EQ(events.Count(), 1);
    const VehicleMessage& record = events.Record(0);
    EXPECT_EQ(record.Class(), 2);
    EXPECT_EQ(record.Type(), c.type);
    EXPECT_EQ(record.Delivery(), VehicleMessage::kForced);
    ASSERT_EQ(record.Length(), static_cast<int>(c.payload.size()));
    for (std::size_t i = 0; i < c.payload.size(); ++i) EXPECT_EQ(record.ReadU8(i), c.payload[i]) << i;
  }
}

TEST_F(Commands, RaceLengthIsTakenWithinItsRangesAndRepublished) {
  PlayerFileItems& items = Linked<PlayerFileItems>();
  // The limit is read from the option itself, so the test follows its range: the maximum must be
  // accepted and the maximum plus one refused.
  const int laps = items.raceLaps[kModeMultiplayer].maxValue;
  const std::string accepted = "/racelength 1 " + std::to_string(laps);
  host.RunCommand(accepted.c_str());
  EXPECT_EQ(items.raceFinishCriteria[kModeMultiplayer].value, 1);
  EXPECT_EQ(items.raceLaps[kModeMultiplayer].value, laps);
  ServerInfo description;
  ASSERT_TRUE(host.GetSessionInfo(description));
  // The published length is a packed word: the finish criterion sits in the top two bits and the
  // laps in the eleven bits from bit 11. Ten laps, for example, would add 10 << 11 = 20480.
  EXPECT_EQ((description.raceLength >> 30) & 3u, 1u);
  EXPECT_EQ((description.raceLength >> 11) & 0x7FFu, static_cast<std::uint32_t>(laps & 0x7FF));
  const std::string refused = "/racelength 1 " + std::to_string(laps + 1);
  host.RunCommand(refused.c_str());
  // Here the criterion is the bad value; the laps given with it must not be taken either.
  host.RunCommand("/racelength 7 10");
  EXPECT_EQ(items.raceLaps[kModeMultiplayer].value, laps);
  EXPECT_EQ(items.raceFinishCriteria[kModeMultiplayer].value, 1);
}

TEST_F(Commands, AClientSendsAdministrationToTheHostAndRunsNoBatchWithoutRights) {
  ServerInfo description;
  std::uint16_t port = 0;
  host.GetSessionInfo(description, &port);
  NetComm client;
  ASSERT_EQ(client.Enter(), 0);
  ASSERT_TRUE(client.Join(("127.0.0.1:" + std::to_string(port)).c_str(), "", 1));
  // Join returning true does not yet mean connected; host frames have to run until the client's
  // state says so.
  ASSERT_TRUE(HostFramesUntil([&] { return client.GetState() == NetCommData::kConnected; }));
  // False means the client did not use up the line itself, so it can go on to the host. The empty
  // event queue confirms that nothing was carried out locally.
  EXPECT_FALSE(client.RunCommand("/setmass 30 Carl Dahl"));
  EXPECT_FALSE(client.RunCommand("/admin secret"));
  EXPECT_EQ(events.Count(), 0);
  chatBox.lines.clear();
  // A batch is different: the client consumes the line and answers it itself, so a player without
  // rights gets a refusal on his own screen.
  EXPECT_TRUE(client.RunCommand("/batch anything"));
  EXPECT_TRUE(chatBox.Has("Must be administrator to run batch commands"));
  client.Exit();
}

TEST(BatchFile, CommandsAreReadFromBoundedLinesInsideTheFolderOnly) {
  TempFolder folder;
  // These are 11 + 400 = 411 characters. The expected list holds the line cut at kMaxBatchLine,
  // followed directly by the next command, so the cut-off tail must not turn up as an entry.
  const std::string longCommand = "/setmass 1 " + std::string(400, 'a');
  // The lines cover both line ends, leading blanks and tabs, and a last line without an end.
  // Comments also begin with a slash, so they have to be told from commands by the second one.
  WriteFile(folder.path() + "/Results/weekend.ini",
            "/changelaps 1 Anna\r\n"
            "   \t/addpenalty 5 Carl\n"
            "// a comment\n"
            "  //another\n"
            "not a command\n" +
                longCommand + "\n/score Erik");
  // This file has no extension and lies in the folder itself, while "weekend" is found as
  // Results/weekend.ini; both places must be searched.
  WriteFile(folder.path() + "/plain", "/clearyellow\n");
  const std::optional<std::vector<std::string>> commands = ReadBatchFile(folder.folder(), "weekend");
  ASSERT_TRUE(commands.has_value());
  const std::vector<std::string> expected = {"/changelaps 1 Anna", "/addpenalty 5 Carl",
                                             longCommand.substr(0, kMaxBatchLine), "/score Erik"};
  EXPECT_EQ(*commands, expected);
  ASSERT_TRUE(ReadBatchFile(folder.folder(), "plain").has_value());
  EXPECT_EQ(ReadBatchFile(folder.folder(), "plain")->front(), "/clearyellow");
  // The search starts in Results here, so "../plain" would lead to the file written above. Its
  // refusal therefore comes from the form of the name and not from a missing file.
  for (const char* refused : {"..\\x", "../plain", "/etc/passwd", "C:\\boot", "missing", ""}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(ReadBatchFile(folder.folder() + "Results/", refused).has_value());
  }
}

TEST(BanFiles, TextLinesGiveAddressNumberAndTheRestAsName) {
  TempFolder folder;
  const std::string text = folder.path() + "/bans.txt";
  WriteFile(text, "10.0.0.7 17 Two Words\r\nnoblank\n10.0.0.8 \n10.0.0.9 42\n" + std::string(300, 'z') + " 1 x\n");
  const std::optional<std::vector<BanEntry>> bans = ReadBanText(text);
  ASSERT_TRUE(bans.has_value());
  ASSERT_EQ(bans->size(), 3u);
  EXPECT_EQ((*bans)[0].address, "10.0.0.7");
  EXPECT_EQ((*bans)[0].identity, 17);
  EXPECT_EQ((*bans)[0].name, "Two Words");
  EXPECT_EQ((*bans)[1].address, "10.0.0.8");
  EXPECT_EQ((*bans)[1].identity, -1);
  EXPECT_EQ((*bans)[2].identity, -1);
  EXPECT_EQ((*bans)[2].name, "");
  // A missing file gives no value, which a caller can tell from a file without bans.
  EXPECT_FALSE(ReadBanText(folder.path() + "/none.txt").has_value());
}

TEST_F(Commands, AnXmlBanListBecomesTheTextFileAndIsRemoved) {
  TempFolder folder;
  const std::string text = folder.path() + "/bans.txt";
  const std::string xml = folder.path() + "/bans.xml";
  WriteFile(xml, "<?xml version=\"1.0\"?>\n<banlist>\n  <ban address=\"10.1.2.3\"/>\n  <ban address=\"10.4.5.6\"/>\n"
                 "</banlist>\n");
  // The list is made read-only to show that its removal also works on such a file.
  std::filesystem::permissions(xml, std::filesystem::perms::owner_read);
  host.LoadBansFrom(text, xml);
  // The xml entries carry an address alone, so the number becomes -1 and the name stays empty. The
  // trailing blank matters: the text reader drops a line that has none.
  EXPECT_EQ(ReadFile(text), "10.1.2.3 -1 \n10.4.5.6 -1 \n");
  EXPECT_FALSE(std::filesystem::exists(xml));
  ASSERT_EQ(host.Data().dispatcher->Bans().size(), 2u);
  EXPECT_EQ(host.Data().dispatcher->Bans()[1].address, "10.4.5.6");
  EXPECT_FALSE(std::filesystem::exists(text + ".tmp"));
  // A text file is read as it is; a broken xml file leaves the list empty.
  WriteFile(xml, "<banlist><ban address=");
  // The text file exists now, so the broken xml beside it is not used and the two bans stay.
  host.LoadBansFrom(text, xml);
  EXPECT_EQ(host.Data().dispatcher->Bans().size(), 2u);
  std::filesystem::remove(text);
  host.LoadBansFrom(text, xml);
  EXPECT_TRUE(host.Data().dispatcher->Bans().empty());
  // An xml file that could not be read is left in place, so its contents are not lost with the
  // failed conversion.
  EXPECT_TRUE(std::filesystem::exists(xml));
}

}  // namespace

namespace {

// The host's own "/throwyellow" reaches race control; so does a client's,
// through the line handed on to the chat commands, from an administrator
// only.
class PeerYellow : public ChatLineReceiver {
 public:
  // Only a reference is kept, so the steward has to outlive this receiver.
  explicit PeerYellow(Steward& steward) : steward_(steward) {}
  void Receive(const char* line, std::int32_t node) override { PeerThrowYellowCommand(steward_, line, node); }

 private:
  Steward& steward_;
};

TEST_F(Commands, AThrowYellowCallsTheCautionFromTheHostOrAnAdministrator) {
  // Each registration is declared after the object it links and is therefore undone before that
  // object is destroyed.
  Steward steward;
  LinkRegistration<Steward> stewardLink{steward};
  PeerYellow peers{steward};
  LinkRegistration<ChatLineReceiver> peersLink{peers};
  NetMessageSource source{host};
  LinkRegistration<MessageSource> sourceLink{source};
  PlayerFileItems& items = Linked<PlayerFileItems>();
  // Flag rules and network role are not covered by TearDown, so the test saves them here and
  // writes them back at its end.
  const std::int32_t rules = items.flagRules[kModeCurrent].value;
  const std::int32_t role = game.networkRole;
  items.flagRules[kModeCurrent].value = 2;  // full-course yellows
  game.networkRole = 3;
  game.sessionType = Game::kRace1;
  game.sessionPhase = Steward::kGreenFlag;
  host.SendChat("/throwyellow 4", 1, nullptr);
  EXPECT_EQ(steward.requestedYellowLaps, 4);

  auto plain = JoinedBot("Plain");
  auto marshal = JoinedBot("Marshal");
  host.Data().dispatcher->GrantAdminLevel(marshal->Node(), 1);
  plain->Send(ChatRecord("/throwyellow 8"));
  // Waiting for the line to be shown proves that the host has handled the record. The 4 still
  // found afterwards is then a refusal and not a message still on its way.
  ASSERT_TRUE(HostShows("Plain: /throwyellow 8"));
  EXPECT_EQ(steward.requestedYellowLaps, 4);
  marshal->Send(ChatRecord("/throwyellow 6"));
  ASSERT_TRUE(HostShows("Marshal: /throwyellow 6"));
  EXPECT_EQ(steward.requestedYellowLaps, 6);
  items.flagRules[kModeCurrent].value = rules;
  game.networkRole = role;
}

}  // namespace
