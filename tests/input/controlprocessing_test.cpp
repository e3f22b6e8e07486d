// The per-frame control processing: a demo race's released controls, the
// analog filter's history and the hardware plugins' presses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/autostart.h"
#include "app/game.h"
#include "foundation/base/link.h"
#include "hwinputfixture.h"
#include "input/inputplugins.h"

namespace {

// Indexes into the rig's controls and the controller file's bindings, which share one numbering.
constexpr int kThrottle = 0;
constexpr int kBrake = 1;
constexpr int kHorn = 42;
constexpr int kHeadlights = 43;

// A plugin that answers each control it names with its value and records
// every name it was asked about.
class RecordingPlugin : public PluginObject {
 public:
  bool WantsControlInput() override { return wants; }
  bool QueryControl(const char* name, float& value) override {
    // Recorded before the search, so names without an answer are logged too; the test below relies
    // on this to count one question for each control.
    asked.emplace_back(name);
    for (const auto& [control, answer] : answers)
      if (control == name) {
        // The first matching answer wins. Without a match, value is left alone and false is
        // returned.
        value = answer;
        return true;
      }
    return false;
  }
  bool wants = true;
  std::vector<std::pair<std::string, float>> answers;
  std::vector<std::string> asked;
};

class Plugins : public InputPlugins {
 public:
  std::size_t Count() override { return objects.size(); }
  PluginObject* Object(std::size_t index) override { return objects[index]; }
  // Plain pointers without ownership: the plugins are locals of the test and have to outlive the
  // frames that use this list.
  std::vector<PluginObject*> objects;
};

TEST(ControlProcessingTest, ADemoRaceReleasesEveryControlWhileItRuns) {
  HWInputRig rig;
  rig.Start();
  rig.input->Init();
  // The throttle key stays down for the whole test, so only the change of game state can explain
  // the release.
  rig.Key(30, true);
  game.state = Game::kSetup;
  autoStart.SetMode(AutoStart::kQuickRace);
  autoStart.SetLaunchDelay(0.0f);
  // A clock fixed at 0 together with a launch delay of 0 makes the demo due at the first menu
  // check, without waiting for real time.
  autoStart.SetClock([] { return 0.0; });
  autoStart.CheckMainMenu();
  ASSERT_TRUE(autoStart.IsDemoRunning());
  rig.Frame();
  EXPECT_TRUE(rig.input->controls[kThrottle].pressed) << "in the front end the keys still count";
  game.state = Game::kRun;
  rig.Frame();
  for (const ControlState& control : rig.input->controls) {
    EXPECT_FALSE(control.pressed);
    EXPECT_EQ(control.value, 0.0f);
  }
  // autoStart and game are globals. Left as they are, they would make later tests run inside a
  // demo race with every control released.
  autoStart.Clear();
  autoStart.SetMode(AutoStart::kOff);
  game.state = Game::kEnter;
}

TEST(ControlProcessingTest, TheFilterHistoryRecordsAllFiveInputsWhenOn) {
  struct Case {
    int filter;
    float expectedThrottle;
    float expectedBrake;
  };
  // Both keys are held in both cases. With the filter off, entry 0 of each history stays at 0;
  // with it on, the same frame stores the 1.0 of a pressed key.
  const Case cases[] = {{0, 0.0f, 0.0f}, {1, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    HWInputRig rig;
    rig.Start();
    rig.input->Init();
    rig.input->Controller().analogControlFilter.Set(c.filter);
    rig.Key(30, true);
    rig.Key(44, true);
    rig.Frame();
    EXPECT_EQ(rig.input->filter.histories[0][0], c.expectedThrottle) << c.filter;
    EXPECT_EQ(rig.input->filter.histories[1][0], c.expectedBrake) << "brake, filter " << c.filter;
  }
}

TEST(ControlProcessingTest, PluginsPressAndRaiseControls) {
  // NaN compares false with everything, so an ordinary range check may let it through; the control
  // has to stay at 0 and unpressed.
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, float>> first;
    std::vector<std::pair<std::string, float>> second;
    bool keyHeld;  // the horn's own key
    bool hornPressed;
    float hornValue;
  };
  // A plugin can add to a control but not take away from it: the larger value stands, and a press
  // from any source counts. With answers of 0.4 and 0.9 the horn ends at 0.9 and pressed, and an
  // answer of 0 does not release a horn held by its key at 1.0.
  const Case cases[] = {
      {"0.7 presses", {{"Horn", 0.7f}}, {}, false, true, 0.7f},
      {"0.4 only raises", {{"Horn", 0.4f}}, {}, false, false, 0.4f},
      {"two plugins: or and the larger value", {{"Horn", 0.4f}}, {{"Horn", 0.9f}}, false, true, 0.9f},
      {"pressed by its key stays pressed", {{"Horn", 0.0f}}, {}, true, true, 1.0f},
      {"no number is ignored", {{"Horn", kNaN}}, {}, false, false, 0.0f},
      {"held to 0..1", {{"Horn", 7.0f}}, {}, false, true, 1.0f},
  };
  for (const Case& c : cases) {
    HWInputRig rig;
    rig.Start();
    // Bound explicitly, so the case with the key held does not depend on what the layout gives the
    // horn.
    rig.input->Controller().bindings[kHorn].value = KeyBinding(35);
    rig.input->Init();
    RecordingPlugin first;
    RecordingPlugin second;
    first.answers = c.first;
    // Every case also answers the throttle with a full 1.0, to show that such an answer does not
    // reach the throttle control.
    first.answers.emplace_back("Accelerate", 1.0f);
    second.answers = c.second;
    Plugins plugins;
    plugins.objects = {&first, &second};
    // Declared after the list it refers to, so it is destroyed first when the round ends.
    LinkRegistration<InputPlugins> link{plugins};
    if (c.keyHeld) rig.Key(35, true);
    rig.Frame();
    EXPECT_EQ(rig.input->controls[kHorn].pressed, c.hornPressed) << c.name;
    EXPECT_EQ(rig.input->controls[kHorn].value, c.hornValue) << c.name;
    EXPECT_FALSE(rig.input->controls[kThrottle].pressed) << "the driving controls are only shown: " << c.name;
    EXPECT_FALSE(rig.input->controls[kHeadlights].pressed) << c.name;
    // One frame asks for each control once and in index order, using the names of the controller
    // file: "Accelerate" here, where the display name is "Throttle". This is an ASSERT because the
    // next lines index into the list.
    ASSERT_EQ(first.asked.size(), static_cast<std::size_t>(kControlCount));
    EXPECT_EQ(first.asked[0], "Accelerate");
    EXPECT_EQ(first.asked[kBrake], "Brake");
  }
  HWInputRig rig;
  rig.Start();
  rig.input->Init();
  RecordingPlugin idle;
  // The plugin says no to control input, so the empty list shows that the question comes before
  // any control is queried.
  idle.wants = false;
  Plugins plugins;
  plugins.objects = {&idle};
  LinkRegistration<InputPlugins> link{plugins};
  rig.Frame();
  EXPECT_TRUE(idle.asked.empty()) << "a plugin that wants no control input is not asked";
}

}  // namespace
