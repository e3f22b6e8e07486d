#include "app/osman.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/services/input.h"
#include "foundation/base/link.h"
#include "platform/instancelock.h"
#include "standinmodules.h"
#include "tempfolder.h"
#include "testtrace.h"

namespace {

using platform::WindowEvent;
using Kind = platform::WindowEventKind;

// An injected event waits in the queue; nothing reacts until PumpMessages handles it.
void Send(Kind kind) {
  WindowEvent event;
  event.kind = kind;
  osMan.Windows().Inject(event);
  osMan.PumpMessages();
}

class OSManTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("VELORA_INSTANCE_LOCK_DIR", locks.path().c_str(), 1); }
  TempFolder locks;
  StandInModules modules;
};

TEST_F(OSManTest, FocusLossPausesOnlyARunningSinglePlayerSession) {
  struct Case {
    const char* name;
    int state, netState, replayState;
    bool pauses;
  };
  // Only an offline session that is running pauses. Any nonzero net state prevents it, and so does
  // replay state 2, while replay state 1 still pauses.
  const Case cases[] = {
      {"running offline", Game::kRun, 0, 0, true},   {"in the menus", Game::kSetup, 0, 0, false},
      {"hosting", Game::kRun, 1, 0, false},          {"client", Game::kRun, 3, 0, false},
      {"replay playing", Game::kRun, 0, 2, false},   {"replay recording", Game::kRun, 0, 1, true},
  };
  for (const Case& c : cases) {
    game.paused = false;
    game.state = c.state;
    // The window must count as active beforehand, because a deactivation of an inactive window is
    // ignored.
    osMan.active = true;
    osMan.pausedByFocusLoss = false;
    modules.netComm.state = c.netState;
    modules.replay.state = c.replayState;
    modules.sound.pauses = modules.sound.resumes = 0;

    Send(Kind::Deactivated);
    EXPECT_EQ(game.paused, c.pauses) << c.name;
    EXPECT_EQ(modules.sound.pauses, c.pauses ? 1 : 0) << c.name;
    Send(Kind::Activated);
    EXPECT_FALSE(game.paused) << c.name;
    // Sound resumes only where the focus loss had paused it, so pauses and resumes have to match.
    EXPECT_EQ(modules.sound.resumes, c.pauses ? 1 : 0) << c.name;
  }
}

TEST_F(OSManTest, APauseThePlayerMadeSurvivesFocusLossAndReturn) {
  game.state = Game::kRun;
  game.SetPaused(true);
  Send(Kind::Deactivated);
  // The game was already paused, so the focus loss does not claim the pause, and the later
  // activation has nothing to undo.
  EXPECT_FALSE(osMan.pausedByFocusLoss);
  Send(Kind::Activated);
  EXPECT_TRUE(game.paused);
  EXPECT_EQ(modules.sound.resumes, 0);
}

TEST_F(OSManTest, RepeatedDeactivationIsIgnored) {
  game.state = Game::kRun;
  Send(Kind::Deactivated);
  game.SetPaused(false);  // the player resumed while the window was away
  // The window is already inactive, so this second event must not pause the game the player has
  // just resumed.
  Send(Kind::Deactivated);
  EXPECT_FALSE(game.paused);
}

TEST_F(OSManTest, KeyboardFocusFollowsFocusEvents) {
  Send(Kind::FocusGained);
  EXPECT_TRUE(osMan.hasFocus);
  Send(Kind::FocusLost);
  EXPECT_FALSE(osMan.hasFocus);
}

TEST_F(OSManTest, CloseRequestTakesTheQuitPathExceptAtExit) {
  game.state = Game::kRun;
  ASSERT_EQ(osMan.CreateWindows(640, 480, true), 0);
  // While the game runs, the request only sets quitRequested and the window stays; in the exit
  // state below, the same event closes the window at once.
  Send(Kind::CloseRequested);
  EXPECT_TRUE(osMan.quitRequested);
  EXPECT_TRUE(osMan.Windows().HasGameWindow());

  game.state = Game::kExit;
  WindowEvent close;
  close.kind = Kind::CloseRequested;
  osMan.Windows().Inject(close);
  EXPECT_EQ(osMan.PumpMessages(), -1);  // the window went and the quit event followed
  EXPECT_FALSE(osMan.Windows().HasGameWindow());
}

TEST_F(OSManTest, WindowTitleAndRectangle) {
  game.version = kProgramVersion;
  ASSERT_EQ(osMan.CreateWindows(800, 600, true), 0);
  EXPECT_TRUE(osMan.active);
  EXPECT_EQ(osMan.realtimeRect.right - osMan.realtimeRect.left, 800);
  EXPECT_EQ(osMan.realtimeRect.bottom - osMan.realtimeRect.top, 600);
  osMan.DestroyWindows();
}

TEST_F(OSManTest, SecondInstanceIsRefused) {
  // A second lock object in the same process plays the part of another running program.
  platform::InstanceLock other;
  ASSERT_EQ(other.Acquire(kInstanceLockName), platform::InstanceLock::Result::Acquired);
  EXPECT_EQ(osMan.Enter(), 1);
  other.Release();
  EXPECT_EQ(osMan.Enter(), 0);
  osMan.Exit();
}

// A lock folder that cannot be used is reported as such, not as another copy
// of the program running.
TEST_F(OSManTest, LockFolderThatCannotBeOpenedIsReportedAsSuch) {
  TempFolder logs;
  const std::string missing = locks.path() + "/missing";
  setenv("VELORA_INSTANCE_LOCK_DIR", missing.c_str(), 1);
  {
    ScopedTestTrace log(logs.folder());
    // Enter returns 1 both here and when another copy holds the lock; only the trace message tells
    // the two apart.
    EXPECT_EQ(osMan.Enter(), 1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Could not open the single-instance lock file \"" + missing +
                                                       "/velora-circuit-app.lock\": No such file or directory."});
  }
  setenv("VELORA_INSTANCE_LOCK_DIR", locks.path().c_str(), 1);
  platform::InstanceLock other;
  ASSERT_EQ(other.Acquire(kInstanceLockName), platform::InstanceLock::Result::Acquired);
  {
    ScopedTestTrace log(logs.folder());
    EXPECT_EQ(osMan.Enter(), 1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Another instance of Velora Circuit is already running."});
  }
}

TEST_F(OSManTest, ScreensaverIsRestoredAtExit) {
  // Switched on first, so that both the switch-off in Enter and the restoring in Exit can be seen.
  osMan.Windows().SetScreensaverEnabled(true);
  ASSERT_EQ(osMan.Enter(), 0);
  EXPECT_FALSE(osMan.Windows().IsScreensaverEnabled());
  osMan.Exit();
  EXPECT_TRUE(osMan.Windows().IsScreensaverEnabled());
}

TEST_F(OSManTest, MouseEventsReachThePointer) {
  struct RecordingInput : HWInputService {
    RecordingInput() : HWInputService("HWInput") {}
    void OnMouseEvent(std::int32_t x, std::int32_t y, std::int32_t button, std::int32_t action) override {
      calls.push_back({x, y, button, action});
    }
    std::vector<std::array<int, 4>> calls;
  } input;
  // Makes this recorder the input service that osMan reaches. It is declared after input, so it is
  // destroyed first and the link never outlasts its object.
  LinkRegistration<HWInputService> inputLink{input};
  auto send = [](Kind kind, int x, int y, int button, int action) {
    WindowEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    event.action = action;
    osMan.Windows().Inject(event);
  };
  send(Kind::MouseMove, 10, 20, 0, 0);
  send(Kind::MouseButton, 10, 20, 2, 1);
  send(Kind::MouseWheel, 10, 20, 0, -1);
  osMan.PumpMessages();
  // A move arrives as button -1 with action 0, and the wheel as button 3 with its step as the
  // action.
  const std::vector<std::array<int, 4>> expected = {{10, 20, -1, 0}, {10, 20, 2, 1}, {10, 20, 3, -1}};
  EXPECT_EQ(input.calls, expected);
}

}  // namespace
