#pragma once
// The sound module on a mixer rendered on demand, in a working folder of
// its own: the sample content's sounds (GameData/) and a music folder the
// test fills. The race around it is a fake: a scene engine whose track
// instances the test tags, and the race values the module reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/module/sound.h"
#include "audio/module/soundgamelinks.h"
#include "fakesceneengine.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"

namespace soundtest {

class FakeSoundGameLinks : public SoundGameLinks {
 public:
  float RainAmount() const override { return rain; }
  CrowdSession CrowdValues() const override { return crowd; }
  bool OnboardView() const override { return onboard; }
  bool PlayPlayerCarEvent(std::int32_t event, float gain) override {
    carEvents.emplace_back(event, gain);
    return true;
  }
  float rain = 0.0f;
  CrowdSession crowd;
  bool onboard = false;
  std::vector<std::pair<std::int32_t, float>> carEvents;
};

// The video manager's frame time and session clock, as the test sets them.
class FrameClock : public VidManService {
 public:
  double FrameTime() const override { return seconds; }
  double SessionClock() const override { return session; }
  double seconds = 0.05;
  double session = 0.0;
};

class SoundModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Enters and starts a session (Init, Restart) with sound rendered on demand.
  void StartSession();
  // A file of the test's music folder: a constant level for the seconds.
  void AddMusic(const std::string& name, double seconds);
  // One frame of the module and the mixer; then the mix of that frame.
  std::vector<float> Frame(float seconds = 0.05f);

  PlayerFileItems items;
  FakeSceneEngine engine;
  FrameClock clock;
  FakeSoundGameLinks links;
  Sound sound;

 private:
  std::filesystem::path folder_;
  std::filesystem::path previous_;
  std::int32_t sessionType_ = 0;
  std::int32_t sessionPhase_ = 0;
  LinkRegistration<PlayerFileItems> itemsLink_{items};
  LinkRegistration<SoundGameLinks> linksLink_{links};
  LinkRegistration<VidManService> clockLink_{clock};
};

// Root mean square of both sides of interleaved stereo.
double Loudness(const std::vector<float>& stereo);

}  // namespace soundtest
