// Force feedback on a recording haptic device: which effects each level
// makes, the axes they go to, pause, jolts, rumble strips and the steering
// force for given car values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/base/link.h"
#include "hwinputfixture.h"
#include "platform/hapticdevice.h"
#include "platform/virtualjoystick.h"

namespace {

constexpr int kThrottle = 0;
constexpr int kBrake = 1;
constexpr int kSteerLeft = 2;
constexpr int kSteerRight = 3;

// The car's neutral-force distance, as the vehicles would answer it.
class NeutralDistance : public PlayerCarFeedback {
 public:
  // Keeps the binding it is asked with, so a test can check both that the question came and what
  // it carried.
  double SteeringFeedback(const SteeringAxisBinding& binding) override {
    asked = binding;
    return distance;
  }
  double distance = 0.0;
  SteeringAxisBinding asked;
};

// Lets tests judge the module by its log: the recording haptic writes a line of text for what it
// is told, and Count and Last pick those lines apart. Setup chooses the level and builds the
// effects; Update then feeds in one set of car values.
class FeedbackRig : public HWInputRig {
 public:
  // Steering on the first controller's X axis, with a two-axis haptic device.
  FeedbackRig() {
    EXPECT_TRUE(wheel.Attach("Feedback Test Wheel", 8, 32, 4));
    Start();
    input->Init();
    // The second number of AxisHalfCode counts half axes, two to an axis: 0 and 1 are the two
    // halves of axis 0, so left and right share the X axis.
    Bind(kSteerLeft, InputBinding(AxisHalfCode(0, 1)));
    Bind(kSteerRight, InputBinding(AxisHalfCode(0, 0)));
    input->slots[0].haptic = std::make_unique<platform::RecordingHaptic>(2, &log);
    ControllerFile& f = file();
    // Prediction, neutral range and grip weight start at 0, so the plain torque curve is measured
    // until a test turns one of them on.
    f.ffbBrakeVibeFreqMult.Set(1.0f);
    f.ffbSteerForcePrediction.Set(0.0f);
    f.ffbSteerForceNeutralRange.Set(0.0f);
    f.ffbSteerForceGripWeight.Set(0.0f);
    f.ffbSteerForceOutputMax.Set(1.0f);
    // Torque is measured against this value: 2875 / 11500 = 0.25, which the linear case expects as
    // 2500 out of 10000.
    f.ffbSteerForceInputMax.Set(11500.0f);
  }
  ControllerFile& file() { return input->Controller(); }
  void Bind(int control, ControlBinding binding) {
    file().bindings[static_cast<std::size_t>(control)].value = binding;
    input->ApplyControlModes();
  }
  void Setup(int level) {
    file().ffbEffectsLevel.Set(level);
    // Cleared first, so the lines left afterwards come from this call alone and a count of 1 means
    // once per setup.
    log.clear();
    input->SetupForceFeedback();
  }
  void Update(const FeedbackReadings& car, bool paused = false) {
    log.clear();
    // 0.01 is the frame time in seconds; the prediction case depends on it.
    input->UpdateForceFeedback(car, {paused, 0.01});
  }
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
      return line.compare(0, prefix.size(), prefix) == 0;
    }));
  }
  // The number after text in the last line that starts with prefix.
  double Last(const std::string& prefix, const std::string& text) const {
    // Searches from the newest line back, and goes on to older ones when a line has the prefix but
    // not the text.
    for (auto line = log.rbegin(); line != log.rend(); ++line)
      if (line->compare(0, prefix.size(), prefix) == 0) {
        const std::size_t at = line->find(text);
        if (at != std::string::npos) return std::strtod(line->c_str() + at + text.size(), nullptr);
      }
    // NaN fails EXPECT_EQ, EXPECT_GT and EXPECT_NEAR alike, so a line that was not written can't
    // pass for a value of 0.
    return NAN;
  }

  platform::VirtualJoystick wheel;
  std::vector<std::string> log;
};

TEST(ForceFeedbackTest, EachLevelCreatesItsEffects) {
  struct Case {
    int level;
    int periodic, friction, damper, spring, constant;
  };
  // Level 1 the steering; 2 adds friction, damper, jolt and rumble strip;
  // 3 springs and the brake vibration; 4 the engine vibration.
  const Case cases[] = {{0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {2, 2, 1, 1, 0, 1}, {3, 3, 1, 1, 1, 1}, {4, 4, 1, 1, 1, 1}};
  for (const Case& c : cases) {
    FeedbackRig rig;
    rig.Setup(c.level);
    EXPECT_EQ(rig.Count("create") > 0, c.level > 0);
    // Level 2, for example, makes 2 + 1 + 1 + 1 = 5 effects and starts 4 of them; the constant
    // one, the jolt, waits for an impulse.
    EXPECT_EQ(rig.Count("create") - rig.Count("start") - (c.constant > 0 ? 1 : 0), 0) << "all but the jolt start";
    struct Kind {
      const char* name;
      int expected;
    };
    for (const Kind& kind : {Kind{"periodic", c.periodic}, Kind{"friction", c.friction}, Kind{"damper", c.damper},
                             Kind{"spring", c.spring}, Kind{"constant", c.constant}}) {
      int made = 0;
      // A line counts when it begins with "create " and names the kind anywhere after that; the
      // true or false result is added as 1 or 0.
      for (const std::string& line : rig.log) made += line.find(std::string("create ")) == 0 && line.find(kind.name) != std::string::npos;
      EXPECT_EQ(made, kind.expected) << "level " << c.level << " " << kind.name;
    }
    if (c.level > 0) {
      EXPECT_EQ(rig.Count("autocentre off"), 1);
      EXPECT_EQ(rig.Count("gain 10000"), 1);
    }
  }
}

TEST(ForceFeedbackTest, AxesOfTheRoles) {
  {
    FeedbackRig slider;
    // Half codes 12 and 13 are the two halves of axis 6, which is not one the haptic device can
    // push.
    slider.Bind(kSteerLeft, InputBinding(AxisHalfCode(0, 13)));
    slider.Bind(kSteerRight, InputBinding(AxisHalfCode(0, 12)));
    slider.Setup(2);
    EXPECT_EQ(slider.Count("create"), 0) << "a steering slider carries no effects";
  }
  FeedbackRig rig;
  rig.Setup(4);
  // A reference, so the checks below see the roles as each later Setup leaves them.
  const ForceFeedback& ffb = rig.input->forceFeedback;
  EXPECT_EQ(ffb.roles[ForceFeedback::kSteeringRole].axis, 0);
  // Steer left sits on half code 1, the odd half of its axis, which gives -1. The pedals below
  // follow the same pattern: throttle on 3 gives -1, brake on 2 gives 1.
  EXPECT_EQ(ffb.roles[ForceFeedback::kSteeringRole].direction, -1);
  EXPECT_EQ(ffb.roles[ForceFeedback::kThrottleRole].axis, 0) << "unbound throttle follows the steering";
  EXPECT_EQ(ffb.roles[ForceFeedback::kBrakeRole].slot, 0);
  rig.Bind(kThrottle, InputBinding(AxisHalfCode(0, 3)));
  rig.Bind(kBrake, InputBinding(AxisHalfCode(0, 2)));
  // With a binding on axis 1 and this setting at 0, the pedal effects leave the steering axis for
  // their own.
  rig.file().ffbThrottleFXOnSteerAxis.Set(0);
  rig.file().ffbBrakeFXOnSteerAxis.Set(0);
  rig.Setup(4);
  EXPECT_EQ(ffb.roles[ForceFeedback::kThrottleRole].axis, 1) << "its own actuator axis";
  EXPECT_EQ(ffb.roles[ForceFeedback::kThrottleRole].direction, -1);
  EXPECT_EQ(ffb.roles[ForceFeedback::kBrakeRole].direction, 1);
  // The throttle stays bound to axis 1; the setting alone brings its effects back to axis 0.
  rig.file().ffbThrottleFXOnSteerAxis.Set(1);
  rig.Setup(4);
  EXPECT_EQ(ffb.roles[ForceFeedback::kThrottleRole].axis, 0) << "on the steering axis when asked";
  // Setup must leave the driver's setting as it was.
  EXPECT_EQ(rig.file().ffbThrottleFXOnSteerAxis.value, 1);
}

TEST(ForceFeedbackTest, PauseJoltsAndRumbleStrips) {
  FeedbackRig rig;
  rig.Setup(2);
  FeedbackReadings car;
  // The actuators are switched when the pause state changes, not on each paused frame, so a second
  // paused update logs nothing for them.
  rig.Update(car, true);
  EXPECT_EQ(rig.Count("actuators off"), 1);
  rig.Update(car, true);
  EXPECT_EQ(rig.Count("actuators off"), 0) << "once";
  rig.Update(car, false);
  EXPECT_EQ(rig.Count("actuators on"), 1);
  rig.Update(car, false);
  EXPECT_EQ(rig.Count("actuators on"), 0);

  // The log names effects by id, so the prefixes are built from the id the setup gave the jolt.
  const int jolt = rig.input->forceFeedback.effects[ForceFeedback::kJolt].id;
  const std::string joltUpdate = "update " + std::to_string(jolt);
  double levels[2] = {};
  for (int i = 0; i < 2; ++i) {
    // The horizontal parts make a 3-4-5 triangle: the first impulse has length 500, the second
    // 1000.
    rig.input->forceFeedback.AddImpulse({300.0 * (i + 1), 0.0, 400.0 * (i + 1)}, {0.0, 0.0, 0.0});
    rig.Update(car);
    EXPECT_EQ(rig.Count(joltUpdate), 1);
    EXPECT_EQ(rig.Count("start " + std::to_string(jolt) + " once"), 1);
    levels[i] = rig.Last(joltUpdate, "level ");
    rig.Update(car);
    EXPECT_EQ(rig.Count(joltUpdate), 0) << "the impulse is used up";
  }
  // Length 500 times the two factors gives a level of 75. The second impulse need only be
  // stronger; no proportion is asked of it.
  EXPECT_EQ(levels[0], 500.0 * 1.5 * 0.1);
  EXPECT_GT(levels[1], levels[0]);

  const std::string rumble = "update " + std::to_string(rig.input->forceFeedback.effects[ForceFeedback::kRumble].id);
  car.wheelCounts = {true, true, true, true};
  car.wheelSpin = {40.0, 40.0, 40.0, 40.0};
  // Surface 22 under the first wheel is the rumble strip; 17 under the other three is not.
  car.surface = {22, 17, 17, 17};
  rig.Update(car);
  EXPECT_EQ(rig.Last(rumble, "offset "), 0.0) << "no pull in the first frame on the strip";
  EXPECT_EQ(rig.Count("start " + std::to_string(rig.input->forceFeedback.effects[ForceFeedback::kRumble].id)), 1);
  rig.Update(car);
  // 3500 * 1.5 = 5250, positive because the strip is under the first wheel. The tolerance of 2
  // leaves room for rounding.
  EXPECT_NEAR(rig.Last(rumble, "offset "), 3500.0 * 1.5, 2.0) << "then it pulls to the strip's side";
  // With no wheel left on the strip, the effect has to be stopped once.
  car.surface = {17, 17, 17, 17};
  rig.Update(car);
  EXPECT_EQ(rig.Count("stop " + std::to_string(rig.input->forceFeedback.effects[ForceFeedback::kRumble].id)), 1);
}

TEST(ForceFeedbackTest, SteeringForceForGivenCarValues) {
  struct Case {
    const char* name;
    double torque;
    float exponent;
    float prediction;
    float maxChange;
    float gripWeight;
    double frontGrip;
    double neutralDistance;
    float neutralRange;
    double force;  // offset sent
  };
  // The force has the opposite sign to the torque. With a share of 0.25, exponent 1 gives 2500,
  // 0.5 gives sqrt(0.25) = 0.5 or 5000, and 2 gives 0.0625 or 625. Prediction adds 0.001 s of the
  // torque's rise: from 0 to 2875 in 0.01 s is 287.5 more, so 3162.5 / 11500 = 0.275 or 2750. A
  // maxChange of 0 still lets the first frame move by 200. The grip row ends at a sixteenth of the
  // linear force, the neutral row at about 0.383 of it.
  const Case cases[] = {
      {"linear", 2875.0, 1.0f, 0.0f, 100.0f, 0.0f, 1.0, 0.0, 0.0f, -2500.0},
      {"against the torque", -2875.0, 1.0f, 0.0f, 100.0f, 0.0f, 1.0, 0.0, 0.0f, 2500.0},
      {"square root", 2875.0, 0.5f, 0.0f, 100.0f, 0.0f, 1.0, 0.0, 0.0f, -5000.0},
      {"square", 2875.0, 2.0f, 0.0f, 100.0f, 0.0f, 1.0, 0.0, 0.0f, -625.0},
      {"prediction", 2875.0, 1.0f, 0.001f, 100.0f, 0.0f, 1.0, 0.0, 0.0f, -2750.0},
      {"rate limit", 2875.0, 1.0f, 0.0f, 0.0f, 0.0f, 1.0, 0.0, 0.0f, -200.0},
      {"front grip", 2875.0, 1.0f, 0.0f, 100.0f, 1.0f, 0.25, 0.0, 0.0f, -156.25},
      {"neutral zone", 2875.0, 1.0f, 0.0f, 100.0f, 0.0f, 1.0, 0.25, 0.5f, -956.7},
  };
  for (const Case& c : cases) {
    // A new rig for each row, because prediction and the rate limit depend on the frame before,
    // which here is a torque and a force of 0.
    FeedbackRig rig;
    ControllerFile& f = rig.file();
    f.ffbSteerForceExponent.Set(c.exponent);
    f.ffbSteerForcePrediction.Set(c.prediction);
    f.ffbSteerForceMaxChange.Set(c.maxChange);
    f.ffbSteerForceGripWeight.Set(c.gripWeight);
    f.ffbSteerForceGripFunction.Set(1.0f);
    f.ffbSteerForceGripFactor.Set(0.4f);
    f.ffbSteerForceNeutralRange.Set(c.neutralRange);
    f.ffbSteerForceNeutralFunction.Set(1.0f);
    NeutralDistance neutral;
    neutral.distance = c.neutralDistance;
    // Declared after the object it links, so it is destroyed first and the link does not outlast
    // its target.
    LinkRegistration<PlayerCarFeedback> link{neutral};
    // Level 1 makes the steering effect alone, which is why its updates are found under id 0.
    rig.Setup(1);
    FeedbackReadings car;
    car.steeringTorque = c.torque;
    car.wheelCounts = {true, true, true, true};
    car.frontGrip = {c.frontGrip, c.frontGrip};
    car.surface = {17, 17, 17, 17};
    rig.Update(car);
    EXPECT_NEAR(rig.Last("update 0", "offset "), c.force, 1.0) << c.name;
    EXPECT_TRUE(neutral.asked.steeringAxis) << "the car's neutral position is asked with the steering axis";
    // The sign is 1 for this binding, with right on half 0 and left on half 1. The question is
    // asked in each row, also where the neutral range is 0.
    EXPECT_EQ(neutral.asked.sign, 1.0);
  }
}

}  // namespace
