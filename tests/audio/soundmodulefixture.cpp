/*
 * Runs the sound module in a temporary working folder and steps it and its mixer together by hand.
 * SetUp must come first, since it links the content and selects on-demand output before
 * StartSession enters the module. Frame then sets the shared clock, updates the module and renders
 * as much mix as that time covers. TearDown restores the global game's session values and the
 * process's working folder.
 */
#include "soundmodulefixture.h"

#include <cmath>
#include <random>

#include "app/game.h"
#include "audio/layer/soundsystem.h"
#include "contentfolder.h"
#include "soundfixture.h"

namespace soundtest {

void SoundModuleFixture::SetUp() {
  previous_ = std::filesystem::current_path();
  folder_ = std::filesystem::temp_directory_path() /
            ("velora_soundmodule_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder_ / "Music");
  // A link avoids copying the content, and remove_all later deletes the link without following it.
  std::filesystem::create_directory_symlink(ContentFolder() + "GameData", folder_ / "GameData");
  std::filesystem::current_path(folder_);
  sessionType_ = game.sessionType;
  sessionPhase_ = game.sessionPhase;
  sound.SetOutput(platform::SoundOutput::kOnDemand);
}

void SoundModuleFixture::TearDown() {
  sound.Exit();
  game.sessionType = sessionType_;
  game.sessionPhase = sessionPhase_;
  // The process leaves the folder before it is deleted, and later tests find the working folder
  // they expect.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void SoundModuleFixture::StartSession() {
  ASSERT_EQ(sound.Enter(), 0);
  ASSERT_NE(sound.System(), nullptr);
  ASSERT_EQ(sound.Init(), 0);
  ASSERT_EQ(sound.Restart(), 0);
}

void SoundModuleFixture::AddMusic(const std::string& name, double seconds) {
  WriteWav(folder_ / "Music" / name, 22050, 1, Constant(static_cast<std::int64_t>(seconds * 22050), 8000));
}

std::vector<float> SoundModuleFixture::Frame(float seconds) {
  clock.seconds = seconds;
  sound.Update();
  SoundSystem* system = sound.System();
  std::vector<float> mix;
  // With sound switched off there is no system, and an empty mix tells the caller so.
  if (system == nullptr) return mix;
  // At a mix rate of 44100 Hz, 0.05 s gives 2205 frames, or 4410 floats.
  const auto frames = static_cast<std::int32_t>(std::lround(seconds * static_cast<float>(system->MixRate())));
  mix.resize(static_cast<std::size_t>(frames) * 2);
  EXPECT_TRUE(system->RenderMix(mix.data(), frames));
  return mix;
}

double Loudness(const std::vector<float>& stereo) {
  if (stereo.empty()) return 0.0;
  double sum = 0.0;
  for (float x : stereo) sum += static_cast<double>(x) * x;
  return std::sqrt(sum / static_cast<double>(stereo.size()));
}

}  // namespace soundtest
