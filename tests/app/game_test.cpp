#include "app/game.h"

#include <gtest/gtest.h>

#include <deque>
#include <regex>
#include <string>
#include <vector>

#include "app/services/net.h"
#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "standinmodules.h"
#include "tempfolder.h"

namespace {

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 1 overwrites a value inherited from the environment, so the test's own temporary
    // folder is used whatever the caller had set.
    setenv("VELORA_INSTANCE_LOCK_DIR", logs.path().c_str(), 1);
    // The trace object is global and may still be open from an earlier test, so it is closed
    // before it gets a new folder.
    trace.Close();
    trace.SetLogFolder(logs.folder());
    trace.ParseCommandLine("trace=2");
  }
  void TearDown() override { trace.Close(); }

  // The "Entered Game::X()" steps in the order they were traced.
  std::vector<std::string> GameSteps() const {
    const std::string text = ReadWholeFile(logs / "trace.txt");
    std::vector<std::string> steps;
    // "Game::" must directly follow "Entered ", so "Entered Game::Setup()" yields "Setup" while
    // "Entered HWInput::Setup()" is passed over.
    const std::regex entered("Entered Game::([A-Za-z]+)\\(\\)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entered); it != std::sregex_iterator(); ++it)
      steps.push_back((*it)[1]);
    return steps;
  }
  std::string TraceText() const { return ReadWholeFile(logs / "trace.txt"); }

  TempFolder logs;
  StandInModules modules;
};

using Steps = std::vector<std::string>;

TEST_F(GameTest, LifeCycleFollowsTheMenusAndTheFrames) {
  struct Case {
    const char* name;
    std::deque<int> menuAnswers;  // Options::Setup: 0 starts a session, 1 quits
    std::deque<int> frameStates;  // Options::Update: the next state of each frame
    int failEnter, failInit;      // VidMan's Enter and Init fail when set
    int status;                   // of the main loop
    Steps steps;
    const char* traceLine;        // a line the trace must hold, or null
  };
  // In the restart case, answer 0 starts a session, 5 keeps it running and 4 leads back to Restart
  // without Post. The next 5 runs on, 6 leads to Post, and answer 1 quits from the second menu.
  const Case cases[] = {
      {"quitting from the first menu is a normal end", {1}, {}, 0, 0, 0, {"Enter", "Setup", "Exit"}, nullptr},
      {"run returning zero restarts the session without post",
       {0, 1},
       {5, 4, 5, 6},
       0,
       0,
       0,
       {"Enter", "Setup", "Init", "Restart", "Run", "Restart", "Run", "Post", "Setup", "Exit"},
       nullptr},
      {"a second session starts after setup",
       {0, 0, 1},
       {6, 6},
       0,
       0,
       0,
       {"Enter", "Setup", "Init", "Restart", "Run", "Post", "Setup", "Init", "Restart", "Run", "Post", "Setup",
        "Exit"},
       nullptr},
      {"an unexpected next state ends the session",
       {0, 1},
       {5, 3},
       0,
       0,
       0,
       {"Enter", "Setup", "Init", "Restart", "Run", "Post", "Setup", "Exit"},
       "Next state 3 was not expected"},
      {"a failed enter ends the program", {0, 1}, {}, 1, 0, 1, {"Enter", "Exit"}, nullptr},
      {"a failed init ends the program", {0, 1}, {}, 0, 1, 1, {"Enter", "Setup", "Init", "Exit"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInModules fresh;
    // GameSteps reads the whole trace file and is compared for equality, so the trace must begin
    // anew here, or a case would also see the steps of the one before it.
    trace.Close();
    trace.ParseCommandLine("trace=2");
    fresh.options.menuAnswers = c.menuAnswers;
    fresh.options.frameStates = c.frameStates;
    fresh.vidMan.failEnter = c.failEnter;
    fresh.vidMan.failInit = c.failInit;
    EXPECT_EQ(game.RunMainLoop(), c.status);
    EXPECT_EQ(GameSteps(), c.steps);
    // Holds for the failing cases too: a failed Enter or Init still has to pass through Exit.
    EXPECT_EQ(game.state, Game::kExit);
    if (c.traceLine != nullptr) {
      EXPECT_NE(TraceText().find(c.traceLine), std::string::npos);
    }
  }
}

TEST_F(GameTest, RestartRepeatsWhileSessionsAreSkipped) {
  modules.options.menuAnswers = {0, 1};
  modules.options.frameStates = {6};
  // Two skipped sessions followed by one that is not make three restarts.
  modules.options.skips = {1, 1, 0};
  game.RunMainLoop();
  const std::string text = TraceText();
  const std::regex restart("Entered SpecialFX::Restart\\(\\)");
  EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), restart), std::sregex_iterator()), 3);
}

TEST_F(GameTest, UnexpectedNextStateEndsTheSessionWithATraceLine) {
  modules.options.menuAnswers = {0, 1};
  modules.options.frameStates = {5, 3};
  EXPECT_EQ(game.RunMainLoop(), 0);
  EXPECT_NE(TraceText().find("Next state 3 was not expected"), std::string::npos);
  EXPECT_EQ(GameSteps(), (Steps{"Enter", "Setup", "Init", "Restart", "Run", "Post", "Setup", "Exit"}));
}

TEST_F(GameTest, SoundUpdatesOnlyOnFramesThatGoOn) {
  modules.options.menuAnswers = {0, 1};
  // Each of the three 5s brings one sound update; the closing 6 ends the session and adds none.
  modules.options.frameStates = {5, 5, 5, 6};
  game.RunMainLoop();
  EXPECT_EQ(modules.sound.updates, 3);
}

TEST_F(GameTest, ModuleStepsFollowTheGameStepsInOrder) {
  modules.options.menuAnswers = {0, 1};
  modules.options.frameStates = {6};
  game.RunMainLoop();
  const std::string text = TraceText();
  const std::vector<std::string> inOrder = {
      "Entered Game::Enter()",    "Entered OSMan::Enter()",     "Entered PlayerFile::Enter()",
      "Entered NetComm::Enter()", "Entered VidMan::Enter()",    "Entered SpecialFX::Enter()",
      "Entered DynMan::Enter()",  "Entered Sound::Enter()",     "Entered HWInput::Enter()",
      "Entered Replay::Enter()",  "Entered ReplayStudio::Enter()", "Entered OnScreen::Enter()",
      "Entered GameStats::Enter()", "Entered Game::Setup()",    "Entered HWInput::Setup()",
      "Entered Options::Setup()", "Entered SpecialFX::Setup()", "Entered VidMan::Setup()",
      "Entered PlayerFile::Setup()", "Entered Game::Init()",    "got past replayman init",
      "got past dororarerereman init", "Entered VidMan::Init()", "Entered DynMan::Init()",
      "Entered NetComm::Init()",  "Entered Game::Restart()",    "Entered Sound::Restart()",
      "Entered PlayerFile::Restart()", "Entered Game::Run()",   "Entered Game::Post()",
      "Entered Sound::Post()",    "Entered NetComm::Post()",    "Entered Game::Setup()",
      "Entered Game::Exit()",     "Entered Sound::Exit()",      "Entered VidMan::Exit()",
      "Entered OSMan::Exit()",
  };
  // Each search starts behind the previous match, so the listed lines must appear in this order,
  // though others may lie between them. This also makes the second "Entered Game::Setup()" match
  // the one after Post, not the first.
  std::size_t at = 0;
  for (const std::string& line : inOrder) {
    const std::size_t found = text.find(line, at);
    // This must stop the test at once, because adding to npos would wrap the offset around and
    // make later searches meaningless.
    ASSERT_NE(found, std::string::npos) << line << " missing after offset " << at;
    at = found + line.size();
  }
}

TEST_F(GameTest, SetStateTellsTheNetworkWhetherTheGameRuns) {
  struct RecordingNetComm : StatefulNetComm {
    void SetGameRunning(bool running) override { calls.push_back(running); }
    std::vector<bool> calls;
  } net;
  // Declared after net, so the registration is destroyed before the object it refers to.
  LinkRegistration<NetCommService> netLink{net};
  game.SetState(Game::kRun);
  game.SetState(Game::kPost);
  EXPECT_EQ(net.calls, (std::vector<bool>{true, false}));
}

TEST_F(GameTest, ClearingThePauseRemovesThePausedMessage) {
  struct RecordingOnScreen : OnScreenService {
    RecordingOnScreen() : OnScreenService("OnScreen") {}
    void RemoveMessage(const char* text) override { removed.push_back(text); }
    std::vector<std::string> removed;
  } onScreen;
  LinkRegistration<OnScreenService> onScreenLink{onScreen};
  game.SetPaused(true);
  // Setting the pause must not remove a message; only clearing it does.
  EXPECT_TRUE(onScreen.removed.empty());
  game.SetPaused(false);
  EXPECT_EQ(onScreen.removed, (std::vector<std::string>{"PAUSED"}));
  EXPECT_FALSE(game.paused);
}

TEST(GameCommandLineTest, RelaunchedIsFoundWithoutRegardToCase) {
  struct Case {
    const char* commandLine;
    bool splash;
  };
  // The word may stand anywhere in the line, but the shorter "relaunch" does not count.
  const Case cases[] = {{"", true}, {"relaunched", false}, {"+nosound RELAUNCHED", false}, {"relaunch", true}};
  for (const Case& c : cases) {
    Game g;
    g.ParseCommandLine(c.commandLine);
    EXPECT_EQ(g.showLegalSplash, c.splash) << c.commandLine;
  }
}

}  // namespace
