// The dynamics manager's texts and small services: lap times for the
// displays, the plugins' event text, range clamping and the network
// placeholder scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/scene.h"
#include "dynmanfixture.h"
#include "vehicle/dynamics/clamptorange.h"
#include "vehicle/dynamics/eventtext.h"
#include "vehicle/dynamics/laptimetext.h"
#include "vehicle/dynamics/netvehiclescenes.h"

namespace {

// Checks four separate pieces of the dynamics code, each with inputs whose results are known in
// advance. The lap-time test writes one car's rules, formats them and compares both the text and
// the returned number. The event text and the clamp are called directly, at their limits. For the
// network scenes, a recorder registered as the scene engine takes the calls, so the test can read
// back the loads, the names and whether a car was shown or hidden.
class LapTimeTest : public DynManFixture {};

TEST_F(LapTimeTest, BestLapsAndFinishTimesAsTheDisplaysShowThem) {
  struct Case {
    std::int32_t session;
    float bestLap;
    std::int32_t laps;
    std::int32_t finish;
    float total;
    const char* text;
    std::int32_t result;
  };
  // In session 10 the total time needs finish 1 and at least one lap; 3725.5 s is 1 h, 2 min and
  // 5.5 s. Finish 3 gives DQ in both sessions, while finish 2 gives DNF in session 10 and leaves
  // the best lap in session 1. DNF returns 3, not its own finish number 2.
  const Case cases[] = {
      {1, 83.456f, 0, 0, 0.0f, "1:23.456", 0},
      {1, -1.0f, 0, 0, 0.0f, "--:--.---", 0},
      {10, 83.456f, 20, 1, 3725.5f, "1:02:05.500", 0},
      {10, 83.456f, 0, 1, 3725.5f, "--:--.---", 0},
      {10, 83.456f, 20, 0, 0.0f, "--:--.---", 0},
      {10, 83.456f, 20, 3, 3725.5f, "DQ", 3},
      {1, 83.456f, 0, 3, 0.0f, "DQ", 3},
      {10, 83.456f, 12, 2, 0.0f, "DNF", 3},
      {1, 83.456f, 12, 2, 0.0f, "1:23.456", 0},
  };
  Use(0, 1);
  for (const Case& c : cases) {
    game.sessionType = c.session;
    SlotRules& rules = SlotAt(0).Rules();
    rules.bestLap = c.bestLap;
    rules.lapsCompleted = c.laps;
    rules.finishStatus = c.finish;
    rules.totalTime = c.total;
    std::string text;
    EXPECT_EQ(dynMan.FormatLapTime(0, text), c.result) << c.text;
    EXPECT_EQ(text, c.text);
  }
  // Zero is also the ordinary result, so the kept string is what shows that nothing was written.
  std::string untouched = "kept";
  EXPECT_EQ(dynMan.FormatLapTime(1, untouched), 0);
  EXPECT_EQ(untouched, "kept");
}

TEST(EventTextTest, StopsAtItsLimit) {
  EventText text;
  EXPECT_FALSE(text.Append("before it exists"));
  text.Create();
  // One character short of the limit, so "ab" is refused whole, not cut, and a single "a" still
  // fits.
  const std::string nearlyFull(EventText::kMaxLength - 1, 'e');
  EXPECT_TRUE(text.Append(nearlyFull.c_str()));
  EXPECT_FALSE(text.Append("ab"));
  EXPECT_EQ(text.Text().size(), EventText::kMaxLength - 1);
  EXPECT_TRUE(text.Append("a"));
  EXPECT_EQ(text.Text().size(), EventText::kMaxLength);
  EXPECT_FALSE(text.Append("a"));
}

TEST(ClampToRangeTest, LowIsTestedFirst) {
  struct Case {
    double value, low, high, expected;
  };
  // With the bounds reversed, 5 lies below 8 and becomes 8; testing the high bound first would
  // have made it 2.
  const Case cases[] = {{5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {5, 8, 2, 8}, {1, 8, 2, 8}};
  for (const Case& c : cases) {
    double value = c.value;
    ClampToRange(value, c.low, c.high);
    EXPECT_EQ(value, c.expected) << c.value;
  }
}

// A scene engine that hands out placeholder instances and records what
// happens to them.
class SceneRecorder : public SceneEngineService {
 public:
  SceneInstance* LoadSceneInstance(const char* file, const char* instance) override {
    loads.push_back(std::string(file) + "/" + instance);
    // The request is already counted here, so the first load gets storage[0]. The addresses serve
    // as identities only, and available must not exceed the four bytes of storage.
    return loads.size() <= available ? reinterpret_cast<SceneInstance*>(&storage[loads.size() - 1]) : nullptr;
  }
  void SetInstanceFlags(SceneInstance*, std::uint32_t flags) override { lastFlags = flags; }
  void RenameInstance(SceneInstance*, const char* name) override { names.emplace_back(name); }
  void ShowInstance(SceneInstance*, bool show) override { shown.push_back(show); }
  std::size_t available = 2;
  char storage[4] = {};
  std::vector<std::string> loads;
  std::vector<std::string> names;
  std::vector<bool> shown;
  std::uint32_t lastFlags = 0;
};

TEST(NetVehicleScenesTest, LentOutOneCarAtATime) {
  SceneRecorder scene;
  LinkRegistration<SceneEngineService> link{scene};
  NetVehicleScenes scenes;
  scenes.Load(3);  // the third fails to load
  ASSERT_EQ(scene.loads.size(), 3u);
  EXPECT_EQ(scene.loads[0], "MultiplayerVehicle.SCN/TEMPNETVEH");
  EXPECT_EQ(scene.lastFlags, 0x100000u);
  EXPECT_EQ(scene.names.back(), "TEMPNETVEHLOADED");
  SceneInstance* first = scenes.Acquire();
  SceneInstance* second = scenes.Acquire();
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(scenes.Acquire(), nullptr);
  EXPECT_TRUE(scene.shown.back());
  EXPECT_TRUE(scenes.Release(first));
  EXPECT_FALSE(scene.shown.back());
  EXPECT_FALSE(scenes.Release(nullptr));
  // The second car is still lent out, so the released one is the only one free.
  EXPECT_EQ(scenes.Acquire(), first);
}

}  // namespace
