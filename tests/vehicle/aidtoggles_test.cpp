// The player's control presses between frames: driving aids, the brake-bias
// repeat, and handing the car to the AI or another driver.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/services/ui.h"
#include "dynmanfixture.h"
#include "vehicle/dynamics/keyrepeattimer.h"
#include "vehicle/links/inputlink.h"

namespace {

// A control counts as pressed for as long as its name is in the set, however often it is asked
// for.
class PressedControls : public VehicleInput {
 public:
  bool ControlFired(const char* control) override { return fired.count(control) != 0; }
  std::set<std::string> fired;
};

class Console : public OnScreenService {
 public:
  void AddMessage(const char* text, std::int32_t, std::uint32_t) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

class AidProfile : public RecordingProfile {
 public:
  // An aid without an entry is allowed up to level 3. Looking with count first keeps the question
  // from adding an entry of 0, which would disallow the aid from then on.
  std::int32_t DrivingAid(std::int32_t aid) override { return allowed.count(aid) ? allowed[aid] : 3; }
  std::int32_t AidLevel(std::int32_t aid) override { return levels[aid]; }
  std::int32_t AidMaximum(std::int32_t) override { return 3; }
  void SetAidLevel(std::int32_t aid, std::int32_t level) override { levels[aid] = level; }
  float DriverHotswapDelay() override { return 3.0f; }
  std::map<std::int32_t, std::int32_t> allowed;
  std::map<std::int32_t, std::int32_t> levels;
};

class HandoverNet : public VehicleNet {
 public:
  // The announcement is recorded before the answer is given, so a refused one is listed too.
  bool SendCoDriverValue(std::int32_t, std::int32_t driver, float time) override {
    announced.push_back({driver, time});
    return accept;
  }
  void SendCoDriverHandover(std::int32_t slotId, std::int32_t driver) override { handovers.push_back({slotId, driver}); }
  bool accept = true;
  std::vector<std::pair<std::int32_t, float>> announced;
  std::vector<std::pair<std::int32_t, std::int32_t>> handovers;
};

class AidTogglesTest : public DynManFixture {
 protected:
  // One frame at session time `time` with the named controls pressed.
  void Frame(double time, std::set<std::string> pressed = {}) {
    clock.clock = time;
    controls.fired = std::move(pressed);
    // Emptied before the presses are handled, so an empty list afterwards means that this very
    // frame said nothing.
    console.lines.clear();
    dynMan.HandleAidToggles();
  }
  std::string Last() const { return console.lines.empty() ? std::string() : console.lines.back(); }

  PressedControls controls;
  Console console;
  AidProfile aidProfile;
  HandoverNet handoverNet;
  // The registrations refer to the objects above and so are declared after them: members are built
  // in this order and destroyed in reverse.
  LinkRegistration<VehicleInput> inputLink{controls};
  LinkRegistration<OnScreenService> consoleLink{console};
  LinkRegistration<VehicleProfile> aidProfileLink{aidProfile};
  LinkRegistration<VehicleNet> handoverLink{handoverNet};
};

// Four presses lead round the whole cycle and back to off. The clock stands still, so the cycling
// depends on presses and not on time passing.
TEST_F(AidTogglesTest, AutoShiftingCyclesThroughItsLevels) {
  Use(0, 0);
  for (const char* expected : {"Auto Shifting: Upshifts", "Auto Shifting: Downshifts", "Auto Shifting: On",
                               "Auto Shifting: Off"}) {
    Frame(1.0, {"Auto Shifting"});
    EXPECT_EQ(Last(), expected);
  }
}

TEST_F(AidTogglesTest, AidLevelsWrapAtWhatTheSessionAllows) {
  Use(0, 0);
  // Aid 0 may go to level 1 and aid 1 nowhere. Traction control therefore goes 0, 1, 0, although
  // the profile's maximum is 3, and the anti-lock press leaves its level at 0.
  aidProfile.allowed = {{0, 1}, {1, 0}};
  Frame(1.0, {"Traction Control"});
  EXPECT_EQ(Last(), "Traction Control: Low");  // its option goes to 3
  Frame(1.0, {"Traction Control"});
  EXPECT_EQ(Last(), "Traction Control: Off");
  Frame(1.0, {"Anti-lock Brakes"});
  EXPECT_EQ(Last(), "Anti-lock Brakes: Disallowed");
  EXPECT_EQ(aidProfile.levels[1], 0);
  // No local player, or a menu over the session: presses wait.
  dynMan.playerPresent = false;
  Frame(1.0, {"Traction Control"});
  EXPECT_TRUE(console.lines.empty());
}

TEST(KeyRepeatTimerTest, FiresAtOnceAfterHalfASecondThenEverySixHundredths) {
  // Held for 0.77 s in frames of 10 ms; the remainder of each interval is
  // kept, so the repeats do not drift by a frame each.
  float timer = 0.0f;
  std::vector<double> times;
  // The last tick falls at 0.77 s, between the repeat due at 0.74 and the next at 0.80, so six
  // firings are expected. The tolerance below allows each to be about one frame off.
  for (int frame = 0; frame <= 77; ++frame)
    if (KeyRepeatTimer::Tick(timer, 0.01f)) times.push_back(frame * 0.01);
  const std::vector<double> expected{0.0, 0.5, 0.56, 0.62, 0.68, 0.74};
  ASSERT_EQ(times.size(), expected.size());
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], expected[i], 0.0101) << i;
}

TEST_F(AidTogglesTest, AIToggleCountsDownAndSwapsControl) {
  Use(0, 0);
  Frame(10.0, {"Toggle AI Control"});
  // The same clock time again: the press only starts the countdown, and the next frame reports it.
  // The change is due within 0.1 s but is still shown as a whole second.
  Frame(10.0);
  EXPECT_EQ(Last(), "AI Control: 1 second");
  Frame(10.1);
  EXPECT_EQ(SlotAt(0).ControlKind(), 1);
  EXPECT_EQ(Last(), "Vehicle is now controlled by AI");
  // Back to the player after the hot-swap delay.
  Frame(11.0, {"Toggle AI Control"});
  // Pressed at 11 with a delay of 3 s, the change is due at 14. With 2 s left the message says 3
  // seconds; the frames at 13.9 and 14.1 lie on either side of the change.
  Frame(12.0);
  EXPECT_EQ(Last(), "Player Control: 3 seconds");
  Frame(13.9);
  EXPECT_EQ(SlotAt(0).ControlKind(), 1);
  Frame(14.1);
  EXPECT_EQ(SlotAt(0).ControlKind(), 0);
}

// The others are told at once, with the time the change is due: 20 + 3 = 23. The handover itself
// goes out in the first frame after that time, and once only.
TEST_F(AidTogglesTest, HotSwapCountsDownAndHandsTheCarOver) {
  Use(0, 0);
  // With two drivers and the first one in the car, the next is number 1.
  SlotAt(0).driverCount = 2;
  Frame(20.0, {"Driver Hot Swap"});
  ASSERT_EQ(handoverNet.announced.size(), 1u);
  EXPECT_EQ(handoverNet.announced[0].first, 1);  // the next driver
  EXPECT_FLOAT_EQ(handoverNet.announced[0].second, 23.0f);
  Frame(21.0);
  EXPECT_EQ(Last(), "You Lose Control In: 3 seconds");
  EXPECT_TRUE(handoverNet.handovers.empty());
  Frame(23.5);
  ASSERT_EQ(handoverNet.handovers.size(), 1u);
  EXPECT_EQ(handoverNet.handovers[0].second, 1);
  Frame(24.0);
  EXPECT_TRUE(console.lines.empty());
  EXPECT_EQ(handoverNet.handovers.size(), 1u);
}

TEST_F(AidTogglesTest, HotSwapTheOthersWereNotToldOfIsCancelled) {
  Use(0, 0);
  SlotAt(0).driverCount = 2;
  // The refusal must drop the swap altogether: the frame at 30 is well past the 23 at which it
  // would have been due, and still no countdown or handover appears.
  handoverNet.accept = false;
  Frame(20.0, {"Driver Hot Swap"});
  Frame(21.0);
  Frame(30.0);
  EXPECT_TRUE(console.lines.empty());
  EXPECT_TRUE(handoverNet.handovers.empty());
  EXPECT_FALSE(dynMan.hotSwapPending);
}

}  // namespace
