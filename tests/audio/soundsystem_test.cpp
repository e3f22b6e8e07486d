// The sound system's own rules, heard through the loopback mix: mix rates,
// clamps, voice allocation, shared data, archives and file names.
#include <cstdlib>
#include <fstream>
#include <memory>

#include "audio/layer/namedvalue.h"
#include "audio/layer/sounddata.h"
#include "audio/layer/soundmasfile.h"
#include "foundation/archives/maswriter.h"
#include "soundfixture.h"

namespace soundtest {
namespace {

// Half of 16-bit full scale: 16384 / 32768 = 0.5. SamplesOfOneFileShareItsData relies on this when
// it expects 0.5 as the summed level of both sides at volume 1.
constexpr std::int16_t kLevel = 16384;

class SoundSystemTest : public SoundFixture {
 protected:
  // Gives null both when the system refuses to create the sample and when Load returns non-zero,
  // so a test cannot tell the two apart. On a failed load the unique_ptr destroys the sample
  // before the test goes on.
  std::unique_ptr<SoundSample> Loaded(const char* name, std::int32_t looping, std::int32_t flags = 0) {
    NamedValue descriptor{name, 1.0f};
    std::unique_ptr<SoundSample> sample(system.CreateSample(&descriptor, looping, flags));
    if (sample != nullptr && sample->Load() != 0) return nullptr;
    return sample;
  }
  // Both from and frames count stereo frames, not floats: after Render(2048), the pair 1024, 1024
  // measures the second half of the mix. Adding the two sides gives one figure for sound or
  // silence.
  static double Loudness(const std::vector<float>& mix, std::int64_t from, std::int64_t frames) {
    const SideLevels levels = MeanLevels(mix, from, frames);
    return levels.left + levels.right;
  }
};

// The rate is fixed at startup, so each case starts the system anew and shuts it down before the
// next. Quality 7 gives 44100 like 2: values above the table fall to its highest rate.
TEST_F(SoundSystemTest, QualityChoosesTheMixRate) {
  struct Case {
    std::int32_t quality, rate;
  };
  for (const Case& c : {Case{0, 11025}, Case{1, 22050}, Case{2, 44100}, Case{7, 44100}}) {
    Start(c.quality);
    EXPECT_EQ(system.MixRate(), c.rate) << "quality " << c.quality;
    system.Shutdown();
  }
}

// One input drives both setters because their ranges differ: 0.001 to 10 for the time scale, 0 to
// 1 for the volume. So 1.5 passes as a time scale but becomes 1.0 as a volume.
TEST_F(SoundSystemTest, TimeScaleAndMasterVolumeAreClamped) {
  struct Case {
    float given, timeScale, masterVolume;
  };
  for (const Case& c : {Case{0.0f, 0.001f, 0.0f}, Case{50.0f, 10.0f, 1.0f}, Case{1.5f, 1.5f, 1.0f},
                        Case{-1.0f, 0.001f, 0.0f}, Case{0.5f, 0.5f, 0.5f}}) {
    system.SetTimeScale(c.given);
    system.SetMasterVolume(c.given);
    EXPECT_FLOAT_EQ(system.timeScale, c.timeScale) << c.given;
    EXPECT_FLOAT_EQ(system.GetMasterVolume(), c.masterVolume) << c.given;
  }
}

TEST_F(SoundSystemTest, TimeScaleSetsThePlaybackRate) {
  Start(2);
  WriteWav(PathOf("level.wav"), 22050, 1, Constant(22050, kLevel));
  auto sample = Loaded("level", 1);
  ASSERT_NE(sample, nullptr);
  // Set before Play and read right after it, with no update between. The product is 16537.5, so
  // the expected 16538 also shows that the rate is rounded and not cut off.
  system.SetTimeScale(0.5f);
  ASSERT_EQ(sample->Play(0, Vector3{}, Vector3{}, 1.0f, 1.5f, true), 0);
  EXPECT_EQ(sample->playbackRate, 16538);  // round(1.5 x 22050 x 0.5)
}

TEST_F(SoundSystemTest, AVolumeBelowTheQuietestEndsTheSample) {
  Start(2);
  WriteWav(PathOf("level.wav"), 44100, 1, Constant(44100, kLevel));
  auto sample = Loaded("level.wav", 1);
  ASSERT_NE(sample, nullptr);
  ASSERT_EQ(sample->Play(0, Vector3{}, Vector3{}, 1.0f, 1.0f, true), 0);
  EXPECT_GT(Loudness(Render(2048), 1024, 1024), 0.4);
  // A refused Play is not without effect: the sample was looping at volume 1, and this call
  // returns 1 and stops it. Status 2 is also what a sample that has run out reports.
  EXPECT_EQ(sample->Play(0, Vector3{}, Vector3{}, 0.001f, 1.0f, true), 1);
  EXPECT_EQ(sample->Status(), 2);
  // An exact comparison, since an ended sample must add nothing to the mix, not merely something
  // faint.
  EXPECT_EQ(Loudness(Render(2048), 1024, 1024), 0.0);
}

TEST_F(SoundSystemTest, AQuietFarSoundGetsNoVoiceAndAnImmediateOneTakesAFinishedVoice) {
  Start(2);
  WriteWav(PathOf("loop.wav"), 44100, 1, Constant(44100, kLevel));
  WriteWav(PathOf("blip.wav"), 44100, 1, Constant(100, kLevel));
  // Two voices for three samples, so the third Play has to compete for one.
  system.SetVoiceCount(2);
  auto near = Loaded("loop.wav", 1);
  auto blip = Loaded("blip.wav", 0);
  auto far = Loaded("loop.wav", 1);
  ASSERT_TRUE(near && blip && far);
  ASSERT_EQ(near->Play(1, Vector3{0.0f, 0.0f, 2.0f}, Vector3{}, 1.0f, 1.0f, true), 0);
  ASSERT_EQ(blip->Play(1, Vector3{0.0f, 0.0f, 2.0f}, Vector3{}, 1.0f, 1.0f, true), 0);
  // Both voices hold louder, nearer sounds.
  EXPECT_EQ(far->Play(0, Vector3{0.0f, 0.0f, 300.0f}, Vector3{}, 0.2f, 1.0f, false), 1);
  // The blip has finished but still owns its voice until an update.
  std::vector<float> scratch(4096 * 2);
  // 4096 frames run far past the blip's 100, and no Update is called here, so the finished sample
  // keeps its voice. The buffer holds two floats for each frame.
  ASSERT_TRUE(system.RenderMix(scratch.data(), 4096));
  EXPECT_EQ(blip->Status(), 2);
  EXPECT_EQ(far->Play(0, Vector3{0.0f, 0.0f, 300.0f}, Vector3{}, 0.2f, 1.0f, false), 1);
  // The same call as before except for the last argument. With true it reclaims the blip's
  // finished voice at once, which leaves blip->voice null, while the voice still playing for near
  // is untouched.
  EXPECT_EQ(far->Play(0, Vector3{0.0f, 0.0f, 300.0f}, Vector3{}, 0.2f, 1.0f, true), 0);
  EXPECT_EQ(blip->voice, nullptr);
  EXPECT_NE(near->voice, nullptr);
  // A louder sound takes the least important voice.
  auto loud = Loaded("loop.wav", 1);
  // The last argument is false here: taking a voice from a less important sound does not need an
  // immediate play. The far sound loses with a first argument of 0, distance 300 and volume 0.2
  // against 2, 1 and 1.0.
  ASSERT_EQ(loud->Play(2, Vector3{0.0f, 0.0f, 1.0f}, Vector3{}, 1.0f, 1.0f, false), 0);
  EXPECT_EQ(far->voice, nullptr);
  EXPECT_NE(near->voice, nullptr);
}

TEST_F(SoundSystemTest, SamplesOfOneFileShareItsData) {
  Start(2);
  WriteWav(PathOf("level.wav"), 44100, 1, Constant(44100, kLevel));
  auto first = Loaded("level.wav", 1, SoundSample::kNoDistance);
  // The name differs from the first only in case and must still find the same shared data, not
  // load a second copy.
  auto second = Loaded("LEVEL.WAV", 1, SoundSample::kNoDistance);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->data, second->data);
  EXPECT_EQ(first->data->references, 2);
  // Destroying one owner lowers the count from 2 to 1. The play that follows shows that the data
  // outlives its first user.
  first.reset();
  EXPECT_EQ(second->data->references, 1);
  ASSERT_EQ(second->Play(0, Vector3{}, Vector3{}, 1.0f, 1.0f, true), 0);
  EXPECT_NEAR(Loudness(Render(2048), 1024, 1024), 0.5, 0.005);
}

TEST_F(SoundSystemTest, AnArchiveEntryIsReadOnlyWithinItsWindow) {
  Start(2);
  // The first entry's data chunk claims far more than the entry holds; the
  // loud entry stored right behind it must not become part of its sound.
  std::vector<std::uint8_t> quiet = WavBytes(44100, 1, Constant(100, 1000));
  // Bytes 40 to 43 of the 44-byte header hold the data size, lowest byte first. The 100 frames
  // take 200 bytes, and this makes the header claim 65535, so the count of 100 frames below must
  // come from the entry's own end.
  quiet[40] = 0xFF;
  quiet[41] = 0xFF;
  const std::vector<std::uint8_t> loud = WavBytes(44100, 1, Constant(5000, 30000));
  MASWriter writer;
  ASSERT_TRUE(writer.Add("quiet.wav", std::string(quiet.begin(), quiet.end()), false));
  ASSERT_TRUE(writer.Add("loud.wav", std::string(loud.begin(), loud.end()), false));
  ASSERT_TRUE(writer.Write(PathOf("bank.mas").string()));
  ASSERT_TRUE(system.AddMasFile(PathOf("bank.mas").string().c_str()));
  // Adding an archive that is already open is refused.
  EXPECT_FALSE(system.AddMasFile(PathOf("bank.mas").string().c_str()));

  // Found without its extension and in another case, as a loose file would be.
  auto sample = Loaded("Quiet", 0);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->data->clip->frames, 100);
  SoundLocation location;
  ASSERT_TRUE(system.ResolveFile("LOUD.wav", location));
  EXPECT_NE(location.archive, nullptr);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(system.ReadFile(location, bytes));
  EXPECT_EQ(bytes, loud);

  system.RemoveMasFile(PathOf("bank.mas").string().c_str());
  EXPECT_FALSE(system.ResolveFile("loud.wav", location));
}

TEST_F(SoundSystemTest, NamesResolveOnlyInsideTheSoundFolders) {
  Start(2);
  // A file beside the sound folder, reached by climbing out of it.
  const std::filesystem::path outside = Folder() + "-outside.wav";
  WriteWav(outside, 44100, 1, Constant(100, kLevel));
  WriteWav(PathOf("inside.wav"), 44100, 1, Constant(100, kLevel));
  const std::string parent = "../" + outside.filename().string();
  // A climb with forward slashes, an absolute path and a climb with backslashes. The file exists
  // for all three, so a null result comes from the name being refused and not from a missing file.
  for (const std::string& name : {parent, outside.string(), std::string("..\\") + outside.filename().string()}) {
    SoundLocation location;
    EXPECT_FALSE(system.ResolveFile(name, location)) << name;
    EXPECT_EQ(Loaded(name.c_str(), 0), nullptr) << name;
  }
  EXPECT_NE(Loaded("inside", 0), nullptr);
  // The file lies beside the test's own folder, so it is removed here.
  std::filesystem::remove(outside);
}

TEST_F(SoundSystemTest, DamagedFilesAreRefusedOrCutToTheirBytes) {
  Start(2);
  std::vector<std::uint8_t> truncated = WavBytes(44100, 1, Constant(1000, kLevel));
  truncated.resize(44 + 300);  // 150 frames left of the 1000 the header names
  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // the file is loaded.
  std::ofstream(PathOf("short.wav"), std::ios::binary)
      .write(reinterpret_cast<const char*>(truncated.data()), static_cast<std::streamsize>(truncated.size()));
  std::vector<std::uint8_t> noFormat = WavBytes(44100, 1, Constant(10, kLevel));
  // Byte 12 begins the name of the format chunk. With it changed, the file has samples but no
  // format to read them by.
  noFormat[12] = 'x';
  std::ofstream(PathOf("bad.wav"), std::ios::binary)
      .write(reinterpret_cast<const char*>(noFormat.data()), static_cast<std::streamsize>(noFormat.size()));
  // Despite its name the file holds one byte, the first letter of a header that never comes.
  std::ofstream(PathOf("empty.wav"), std::ios::binary).put('R');

  auto cut = Loaded("short.wav", 0);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->data->clip->frames, 150);
  EXPECT_EQ(Loaded("bad.wav", 0), nullptr);
  EXPECT_EQ(Loaded("empty.wav", 0), nullptr);
  EXPECT_EQ(Loaded("missing.wav", 0), nullptr);
}

TEST_F(SoundSystemTest, WithoutAMixerTheSystemStaysSilentAndUsable) {
  // Must be set before Startup, which then returns 1. It is unset straight afterwards so that
  // later tests in the same process still see a device.
  setenv("VELORA_HIDE_SOUND_DEVICE", "1", 1);
  system.SetOutput(platform::SoundOutput::kDevice);
  EXPECT_EQ(system.Startup(nullptr), 1);
  unsetenv("VELORA_HIDE_SOUND_DEVICE");
  EXPECT_FALSE(system.started);
  NamedValue descriptor{"level.wav", 1.0f};
  EXPECT_EQ(system.CreateSample(&descriptor, 0, 0), nullptr);
  EXPECT_EQ(system.CreateStream(), nullptr);
  // These calls have no result to check; the test passes them by returning without a started
  // system behind them.
  system.Update();
  system.PauseAll();
  system.ResumeAll();
  system.StopAll();
  EXPECT_FALSE(system.StartCapture(nullptr, 0, 0));
}

}  // namespace
}  // namespace soundtest
