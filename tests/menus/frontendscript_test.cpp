// The front-end script's frame time: only a positive, finite number of
// seconds is taken; anything else would stop or race the session clock. Its
// "inputs" lines: the player's controls from their times on, and a line out
// of range is refused whole. Its quick race with or without the player.
#include <gtest/gtest.h>

#include <string>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "menus/frontendscript.h"
#include "menus/scriptedinput.h"
#include "scopedenvironment.h"

namespace {

TEST(FrontEndScriptTest, OnlyAPositiveFiniteFrameTimeIsTaken) {
  struct Case {
    const char* value;
    double frameTime;
  };
  const Case cases[] = {
      {"0.25", 0.25}, {"2", 2.0},  {"0", 0.5},     {"-1", 0.5},   {"nan", 0.5},
      {"inf", 0.5},   {"", 0.5},   {"0.1x", 0.5}, {"1e-400", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("frametime ") + c.value);
    FrontEndScript script;
    script.LoadText(std::string("frametime 0.5\nframetime ") + c.value + "\nrun 1\n");
    script.NextFrameState();
    EXPECT_EQ(Linked<VidManService>().fixedFrameTime, c.frameTime);
  }
}

TEST(FrontEndScriptTest, InputsLinesHoldFromTheirTimeOn) {
  ScriptedInput input;
  LinkRegistration<ScriptedInput> inputLink{input};
  FrontEndScript script;
  script.LoadText(
      "inputs 2 1 0 0 0.5 2\n"
      "inputs 0 0 1 1 0 1\n"
      "inputs 3 2 0 0 0 1\n"       // throttle out of range
      "inputs 3 1 0 0 0 1.5\n"     // not a whole gear
      "inputs 3 nan 0 0 0 1\n"
      "inputs 3 1 0 0\n"           // too few numbers
      "inputs -1 1 0 0 0 1\n"      // before the start
      "run 1\n");
  script.NextFrameState();
  struct Case {
    double time;
    float throttle, brake, steering;
    int gear;
  };
  const Case cases[] = {{0.0, 0.0f, 1.0f, 0.0f, 1}, {1.9, 0.0f, 1.0f, 0.0f, 1}, {2.0, 1.0f, 0.0f, 0.5f, 2}, {9.0, 1.0f, 0.0f, 0.5f, 2}};
  for (const Case& c : cases) {
    PlayerInputs out;
    ASSERT_TRUE(input.InputsAt(c.time, out));
    EXPECT_EQ(out.throttle, c.throttle) << c.time;
    EXPECT_EQ(out.brake, c.brake) << c.time;
    EXPECT_EQ(out.steering, c.steering) << c.time;
    EXPECT_EQ(out.gear, c.gear) << c.time;
  }
  PlayerInputs early;
  ScriptedInput later;
  later.Add({1.0, {}});
  ASSERT_TRUE(later.InputsAt(0.5, early));
  EXPECT_EQ(early.brake, 1.0f) << "before the first line the brake is held";
  EXPECT_EQ(early.gear, -2);
  ScriptedInput empty;
  PlayerInputs out;
  out.throttle = 0.25f;
  EXPECT_FALSE(empty.InputsAt(5.0, out)) << "without lines the input module drives";
  EXPECT_EQ(out.throttle, 0.25f);
}

}  // namespace

// "quickrace player" puts the local player in the quick race; a plain
// "quickrace", or one with a word it does not know, keeps every car
// computer-driven. Without a script, a run that asks to drive gets the
// player's race in real time.
TEST(FrontEndScriptTest, AQuickRaceHasThePlayerOnlyWhenAskedFor) {
  struct Case {
    const char* script;
    bool drivingDefault;
    bool player;
    double frameTime;  // the fixed frame time the script leaves
  };
  const Case cases[] = {
      {"quickrace\n", false, false, 0.0},
      {"quickrace player\n", false, true, 0.0},
      {"quickrace someone\n", false, false, 0.0},
      {"", false, false, 0.5},
      {"", true, true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + (c.drivingDefault ? " (driving)" : ""));
    ScopedEnvironment noScript("VELORA_FRONTEND_SCRIPT", "");
    Linked<VidManService>().fixedFrameTime = 0.0;
    FrontEndScript script;
    if (c.drivingDefault) script.DriveByDefault();
    if (*c.script != '\0') script.LoadText(c.script);
    EXPECT_EQ(script.NextMenuAnswer(), 0);
    EXPECT_TRUE(script.QuickRaceChosen());
    EXPECT_EQ(script.PlayerChosen(), c.player);
    EXPECT_EQ(Linked<VidManService>().fixedFrameTime, c.frameTime);
  }
}
