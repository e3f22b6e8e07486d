// The rolling start's green check in its plain form: the green waits until
// the car furthest round the formation lap nears the line, and is never
// missed however the frames fall.
#include <gtest/gtest.h>

#include "racecontrol/session/greencheck.h"

namespace {

constexpr float kLap = 4000.0f;
constexpr float kFormationSpeed = 22.222221f;

TEST(GreenCheckTest, TheFrontCarMustHaveComeRoundToTheLine) {
  struct Case {
    const char* name;
    FormationFront front;
    bool ready;
  };
  const Case cases[] = {
      {"no car", {false, 0, 0.0f, 0.0f}, true},
      {"the field still on its grid", {true, 0, 0.0f, 0.0f}, false},
      {"near the line before the second sector line", {true, 1, kLap - 20.0f, kFormationSpeed}, false},
      {"past it, a quarter of the lap to go", {true, 2, 0.74f * kLap, kFormationSpeed}, false},
      {"two seconds out", {true, 2, kLap - 2.0f * kFormationSpeed, kFormationSpeed}, false},
      {"1.7 seconds out", {true, 2, kLap - 1.7f * kFormationSpeed, kFormationSpeed}, true},
      {"standing just before the line", {true, 2, kLap - 1.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FrontReadyForGreen(c.front, kLap), c.ready);
  }
}

// Frames of up to half a second: the first frame that finds the front car
// ready finds it early enough that the green, one second later, falls
// before it reaches the line.
TEST(GreenCheckTest, NoFrameStepsOverTheWindow) {
  for (const float frame : {0.025f, 0.125f, 0.5f}) {
    for (float offset = 0.0f; offset < frame; offset += frame / 7.0f) {
      SCOPED_TRACE(testing::Message() << "frame " << frame << " offset " << offset);
      float seen = -1.0f;  // seconds before the line when first ready
      for (float before = 4.0f - offset; before > 0.0f && seen < 0.0f; before -= frame) {
        const FormationFront front{true, 2, kLap - before * kFormationSpeed, kFormationSpeed};
        if (FrontReadyForGreen(front, kLap)) seen = before;
      }
      EXPECT_GT(seen, 1.0f);
    }
  }
}

}  // namespace
