// The computer drivers in the chat: replies to the player's lines, lines
// after a contact, the five-second tick, and the phrase table of
// "Dialog.ini".
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ai/chat/dialogphrases.h"
#include "learningrig.h"
#include "testtrace.h"

namespace {

using AIChat = LearningRig;

// A driver takes up a line holding its full name or its initial and surname, in either case, but
// not one that opens with the name. ReplyToChat only queues, setting chatFlags to 1 and putting
// the words in texts[0], so the chat stays empty until a flush.
TEST_F(AIChat, ANamedDriverAnswersLagUnlessTheLineBeginsWithItsName) {
  struct Case {
    const char* line;
    bool queued;
  };
  const Case cases[] = {
      {"hello ilse varga", true},
      {"well done I VARGA", true},
      {"Ilse Varga hello", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The same driver serves the whole loop; without this the third case would still show the
    // reply queued by the second.
    driver.chatFlags = 0;
    driver.texts[0].clear();
    driver.ReplyToChat(c.line);
    EXPECT_EQ(driver.chatFlags, c.queued ? 1 : 0);
    EXPECT_EQ(driver.texts[0], c.queued ? "Lag." : "");
  }
  EXPECT_TRUE(chat.lines.empty());
}

TEST_F(AIChat, AnyLineGetsAtMostOneBoundedReply) {
  std::string line(100000, '!');
  line[5000] = '\x01';
  line[7] = '\xff';
  for (int n = 0; n < 200; ++n) driver.ReplyToChat(line.c_str());
  EXPECT_LE(driver.texts[0].size(), 8u);
  chat.state = 1;
  // Put in place by hand to reach the flush's own length limit: of 300 characters 127 are sent.
  driver.texts[0] = std::string(300, 'x');
  driver.chatFlags = 1;
  driver.FlushChat();
  ASSERT_EQ(chat.lines.size(), 1u);
  EXPECT_EQ(chat.lines[0].text.size(), 127u);
}

// The sign of z picks the flag: 0.2 sets 4, -0.2 adds 2 to make 6, and 0.1 sets nothing. The value
// is still 4 after 400 contacts, so a repeat does not count up.
TEST_F(AIChat, OnlyContactsBeyondATenthOfAMetreQueueALine) {
  field.activeCars = 1;
  for (int n = 0; n < 400; ++n) driver.OnCarContact(Vector3{0.0f, 0.0f, 0.1f});
  EXPECT_EQ(driver.chatFlags, 0);
  for (int n = 0; n < 400; ++n) driver.OnCarContact(Vector3{0.0f, 0.0f, 0.2f});
  EXPECT_EQ(driver.chatFlags, 4);
  for (int n = 0; n < 400; ++n) driver.OnCarContact(Vector3{0.0f, 0.0f, -0.2f});
  EXPECT_EQ(driver.chatFlags, 6);
}

TEST_F(AIChat, TheTickSendsOnlyInASession) {
  driver.ReplyToChat("hi Ilse Varga");
  // Outside a session the flush still drops the queued reply and counts the cooldown from 3 to 2.
  // What remains of it does not hold back the reply sent further down.
  driver.chatCooldown = 3;
  driver.FlushChat();
  EXPECT_EQ(driver.chatFlags, 0);
  EXPECT_EQ(driver.chatCooldown, 2);
  EXPECT_TRUE(chat.lines.empty());
  chat.state = 1;
  driver.ReplyToChat("hi Ilse Varga");
  driver.FlushChat();
  ASSERT_EQ(chat.lines.size(), 1u);
  EXPECT_EQ(chat.lines[0].text, "Lag.");
  EXPECT_EQ(chat.lines[0].sender, "Ilse Varga");
}

// The status answer bypasses the queue: it is in the chat without a FlushChat.
TEST_F(AIChat, StatusReportsTheGoalInLearningModeOnly) {
  driver.ReplyToChat("status");
  EXPECT_TRUE(chat.lines.empty());
  db().SetLearningMode(true, field);
  driver.learnGoal = 0.04f;
  driver.ReplyToChat("status please");
  ASSERT_EQ(chat.lines.size(), 1u);
  EXPECT_EQ(chat.lines[0].text, "I am currently hoping for 0.04 meters");
}

class DialogFile : public ::testing::Test {
 protected:
  void Load(const std::string& text) {
    WriteWholeFile(folder / "Dialog.ini", text);
    phrases.LoadPath(folder / "Dialog.ini");
  }
  TempFolder folder;
  DialogPhrases phrases;
  RandGenerator rand;
};

TEST_F(DialogFile, TwoQuotedWordsGiveOneOfFourPieces) {
  // The quotes act as separators, so the text before the first one (empty) and the blank between
  // the words count as pieces too. With 200 draws, missing one of the four is practically
  // impossible.
  Load("DialogType=\"TAUNT\"\n\"alpha\" \"beta\"\n");
  std::set<std::string> seen;
  for (int n = 0; n < 200; ++n) seen.insert(phrases.GetRandomPhrase("TAUNT", rand));
  EXPECT_EQ(seen, (std::set<std::string>{"", "alpha", " ", "beta"}));
  EXPECT_EQ(phrases.GetRandomPhrase("taunt", rand), "");
  EXPECT_EQ(phrases.GetRandomPhrase("NONE", rand), "");
}

TEST_F(DialogFile, ANameAgainInOtherCaseAddsToTheFirstWithATrace) {
  ScopedTestTrace traced(folder.folder());
  Load("\"dropped\"\nDialogType=\"Angry\"\n\"a\"\nDialogType=\"ANGRY\"\n\"b\"\n");
  ASSERT_EQ(phrases.types.size(), 1u);
  EXPECT_EQ(phrases.types[0].name, "Angry");
  EXPECT_EQ(phrases.types[0].lines.size(), 2u);
  const std::string expected = "Just FYI, upgrade type \"ANGRY\" at line 4 in file \"" + (folder / "Dialog.ini") +
                               "\" already existed, so we will attempt to edit it";
  EXPECT_EQ(traced.Messages(), (std::vector<std::string>{expected}));
}

TEST_F(DialogFile, ALineWithoutQuotesAddsNothing) {
  Load("DialogType=\"WHINE\"\nno quotes here\n// a comment\n\n");
  EXPECT_EQ(phrases.GetRandomPhrase("WHINE", rand), "");
  phrases.Clear();
  EXPECT_TRUE(phrases.types.empty());
}

}  // namespace
