// The sound module: start without sound, the rain, the event sounds, the
// music playlist and its fades, the pit work at the monitor and the samples
// other modules hold by number, heard through the on-demand mixer.
#include <gtest/gtest.h>

#include <cmath>

#include "app/config.h"
#include "app/game.h"
#include "app/services/menus.h"
#include "audio/layer/soundsample.h"
#include "audio/layer/soundstream.h"
#include "audio/module/ambience.h"
#include "soundfixture.h"
#include "soundmodulefixture.h"

namespace {

using soundtest::Loudness;
using soundtest::SoundModuleFixture;

using SoundModuleTest = SoundModuleFixture;

// Every call must be harmless with no system behind it: the calls with a status still return 0,
// streams are null, and new samples and instances get the number 0, which stands for none.
TEST_F(SoundModuleTest, NoSoundOnTheCommandLineLeavesEveryCallSilent) {
  AddMusic("one.wav", 1.0);
  sound.ParseCommandLine("velora trace=2 +NoSound");
  EXPECT_EQ(sound.Enter(), 0);
  EXPECT_EQ(sound.System(), nullptr);
  EXPECT_TRUE(sound.Playlist().empty());
  EXPECT_EQ(sound.Init(), 0);
  EXPECT_EQ(sound.Restart(), 0);
  sound.StartMusic();
  sound.UpdateMusic(0.1f);
  sound.FadeInMusic(2.0f);
  sound.PlayEventSound(4, 1.0f);
  sound.PlayRandomThunder(1.0f);
  EXPECT_EQ(sound.StopAll(), 0);
  EXPECT_FALSE(sound.MusicPlaying());
  EXPECT_EQ(sound.MusicStream(), nullptr);
  EXPECT_EQ(sound.EventStream(), nullptr);
  EXPECT_EQ(sound.CreateSample("GameData\\Sounds\\click.wav", 1.0f, 0), 0);
  EXPECT_EQ(sound.CreateInstance("GameData\\Sounds\\COMMON\\WIND.WAV", true, 0), 0);
  EXPECT_TRUE(Frame().empty());
  sound.Post();
}

TEST_F(SoundModuleTest, RainLevelsFollowTheSquareRootOfTheAmount) {
  struct Case {
    float amount;
    float light;
    float heavy;
  };
  const float q6 = std::sqrt(0.6f);
  // Light and heavy add up to the square root of the amount in each row. At 0.6 the root is about
  // 0.775, shared 0.6 to 0.4 as 0.465 and 0.310.
  const Case cases[] = {{0.0f, 0.0f, 0.0f},
                        {0.3f, std::sqrt(0.3f), 0.0f},
                        {0.6f, q6 * 0.6f, q6 * 0.4f},
                        {0.75f, 0.0f, std::sqrt(0.75f)},
                        {1.0f, 0.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    // Neither output can be -1, so a level that RainLevels failed to write would show, even where
    // zero is expected.
    float light = -1.0f, heavy = -1.0f;
    RainLevels(c.amount, light, heavy);
    EXPECT_NEAR(light, c.light, 1e-6f);
    EXPECT_NEAR(heavy, c.heavy, 1e-6f);
  }
}

TEST_F(SoundModuleTest, RainIsHeardAtItsLevelsOrFromTheCockpitThroughThePlayersCar) {
  StartSession();
  ASSERT_NE(sound.ambience.lightRain, nullptr);
  ASSERT_NE(sound.ambience.heavyRain, nullptr);
  links.rain = 0.6f;
  const std::vector<float> mix = Frame();
  Frame();
  // Both rain sounds are centred and carry no distance: each side gets
  // half of the level.
  const float q = std::sqrt(0.6f);
  EXPECT_NEAR(sound.ambience.lightRain->leftLevel, 0.5f * q * 0.6f, 1e-4f);
  EXPECT_NEAR(sound.ambience.heavyRain->rightLevel, 0.5f * q * 0.4f, 1e-4f);
  EXPECT_GT(Loudness(Frame()), 0.01);

  links.rain = 0.8f;
  Frame();
  // A rain sound whose level falls to zero must give its voice back, not go on playing silently.
  EXPECT_EQ(sound.ambience.lightRain->voice, nullptr);
  EXPECT_NE(sound.ambience.heavyRain->voice, nullptr);

  // From the cockpit the module's own rain stops and the player's car gets event 62 instead, with
  // the undivided square root as gain: about 0.894 for 0.8.
  links.onboard = true;
  Frame();
  EXPECT_EQ(sound.ambience.heavyRain->voice, nullptr);
  ASSERT_FALSE(links.carEvents.empty());
  EXPECT_EQ(links.carEvents.back().first, 62);
  EXPECT_NEAR(links.carEvents.back().second, std::sqrt(0.8f), 1e-6f);
}

TEST_F(SoundModuleTest, EventSoundsPlayByIndexAndAnIndexBeyondTheTableDoesNothing) {
  StartSession();
  sound.PlayEventSound(10, 1.0f);
  // The stream exists even though nothing was played, so the index alone is what keeps it quiet.
  ASSERT_NE(sound.EventStream(), nullptr);
  EXPECT_FALSE(sound.EventStream()->IsPlaying());
  sound.PlayEventSound(4, 0.5f);
  EXPECT_TRUE(sound.EventStream()->IsPlaying());
  EXPECT_FLOAT_EQ(sound.EventStream()->volume, 0.5f);
  EXPECT_GT(Loudness(Frame()), 0.001);
}

TEST_F(SoundModuleTest, MusicAtVolumeZeroNeverMovesOnAndNeverFades) {
  AddMusic("a.wav", 0.2);
  AddMusic("b.wav", 0.2);
  items.musicVolume.value = 0.0f;
  StartSession();
  ASSERT_EQ(sound.Playlist().size(), 2u);
  // The cursor is read before StartMusic, so a step made by starting is caught as well as one made
  // by the updates.
  const std::int32_t cursor = sound.PlaylistCursor();
  sound.StartMusic();
  sound.FadeInMusic(1.0f);
  EXPECT_EQ(sound.fade, Sound::kNoFade);
  for (int i = 0; i < 5; ++i) sound.UpdateMusic(0.1f);
  EXPECT_EQ(sound.PlaylistCursor(), cursor);
  EXPECT_FALSE(sound.MusicPlaying());
}

TEST_F(SoundModuleTest, MusicFadesInRightAfterStartOnlyFromALowerVolume) {
  AddMusic("a.wav", 2.0);
  StartSession();
  sound.StartMusic();
  sound.FadeInMusic(3.0f);
  // A fade-in starts only from below the volume setting, which is 0.6 here as the end of the test
  // shows.
  EXPECT_EQ(sound.fade, Sound::kNoFade);  // already at the setting
  sound.UpdateMusic(0.1f);
  ASSERT_TRUE(sound.MusicPlaying());

  sound.FadeOutMusic(1.0f);
  EXPECT_EQ(sound.fade, Sound::kFadingOut);
  for (int i = 0; i < 5; ++i) sound.UpdateMusic(0.1f);
  // Five updates of 0.1 s are half of the one-second fade, so the volume is half of 0.6. The
  // fade-in then begins from 0.3 rather than from silence.
  EXPECT_NEAR(sound.MusicVolume(), 0.3f, 1e-4f);
  sound.FadeInMusic(0.5f);
  EXPECT_EQ(sound.fade, Sound::kFadingIn);
  // One second of updates for a half-second fade: the volume must stop at the setting and the fade
  // must clear itself.
  for (int i = 0; i < 10; ++i) sound.UpdateMusic(0.1f);
  EXPECT_FLOAT_EQ(sound.MusicVolume(), 0.6f);
  EXPECT_EQ(sound.fade, Sound::kNoFade);
}

TEST_F(SoundModuleTest, OneMusicFilePlaysAgainEachTimeItEnds) {
  AddMusic("only.wav", 0.1);
  StartSession();
  ASSERT_EQ(sound.Playlist().size(), 1u);
  sound.StartMusic();
  int starts = 0;
  bool wasPlaying = false;
  for (int frame = 0; frame < 40; ++frame) {
    sound.UpdateMusic(0.05f);
    const bool playing = sound.MusicPlaying();
    // Only a change from silent to playing counts as a start. The state is taken again after
    // Frame, because rendering is what runs the stream dry; without that second look a restart in
    // the next update would go unseen.
    if (playing && !wasPlaying) ++starts;
    Frame();
    wasPlaying = sound.MusicPlaying();
  }
  // The 0.1 s file lasts about two frames of 0.05 s, so forty frames leave ample room for three
  // starts even with pauses between them.
  EXPECT_GE(starts, 3);
  EXPECT_EQ(sound.PlaylistCursor(), 0);
}

TEST_F(SoundModuleTest, PitWorkSoundsOnlyWhileThePlayerIsAtTheMonitor) {
  StartSession();
  ASSERT_NE(sound.PitStream(), nullptr);
  OptionsService options;
  // Declared after the options, so it is destroyed first and the module cannot reach a service
  // that is already gone.
  LinkRegistration<OptionsService> optionsLink{options};
  Frame();
  EXPECT_FALSE(sound.PitStream()->IsPlaying());
  options.monitorMode = true;
  Frame();
  EXPECT_TRUE(sound.PitStream()->IsPlaying());
  EXPECT_GT(Loudness(Frame(0.5f)), 0.001);
  options.monitorMode = false;
  Frame();
  EXPECT_FALSE(sound.PitStream()->IsPlaying());
  // Post releases the pit stream, so the accessor must give null afterwards rather than a stale
  // pointer.
  sound.Post();
  EXPECT_EQ(sound.PitStream(), nullptr);
}

// A car's engine layer, made by the content tools, reaches the mix through
// the numbered instances the car's sounds use.
TEST_F(SoundModuleTest, ACarsEngineLayerIsHeardThroughItsInstance) {
  StartSession();
  sound.SetSoundFolder(config.VehicleSound.c_str());
  const std::int32_t engine = sound.CreateInstance("GameData\\Sounds\\A9GT\\POWER2.WAV", true, 0);
  ASSERT_NE(engine, 0);
  sound.SetAttenuation(engine, 1.0f / 80.0f, 1.0f - 5.0f / 80.0f, 0.5f);
  // Creating an instance and setting its attenuation must not make it sound; only PlayInstance
  // does.
  EXPECT_LT(Loudness(Frame()), 1e-4);
  sound.PlayInstance(engine, 3, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.8f, 1.0f);
  EXPECT_GT(Loudness(Frame()), 0.05);
  EXPECT_TRUE(sound.IsLooping(engine));
  sound.StopSample(engine);
  EXPECT_FALSE(sound.IsLooping(engine));
  sound.DestroySample(engine);
  // The number is used again after its sample was destroyed, and must be answered with false.
  EXPECT_FALSE(sound.IsLooping(engine));
}

// The video side hands a movie's sound over block by block, as it decodes
// the movie's frames; the blocks reach the mix at the movie's volume.
TEST_F(SoundModuleTest, AMoviesSoundTrackReachesTheMix) {
  StartSession();
  EXPECT_LT(Loudness(Frame()), 1e-4);
  // 441 frames at 11025 Hz last 0.04 s, the length of the frames rendered below, so blocks arrive
  // as fast as they are used up.
  const std::vector<std::int16_t> block = soundtest::Sine(441, 11025, 440.0, 0.5);
  double heard = 0.0;
  for (int frame = 0; frame < 10; ++frame) {
    sound.StreamVideoSound(7, block.data(), 441, 1, 11025, 0x8000);
    // The loudest frame is kept, so silent frames before the sound gets through do not matter.
    heard = std::max(heard, Loudness(Frame(0.04f)));
  }
  EXPECT_GT(heard, 0.05);
  // Ten blocks of 441 frames, counted at the movie's own rate and not at the mix rate.
  EXPECT_EQ(sound.videoSound.frames, 4410);
  // Quieter at half volume; a paused movie is not heard.
  double half = 0.0;
  // 0x4000 is half of the 0x8000 used above. The bound of 0.75 leaves a margin over an exact half.
  for (int frame = 0; frame < 10; ++frame) {
    sound.StreamVideoSound(7, block.data(), 441, 1, 11025, 0x4000);
    half = std::max(half, Loudness(Frame(0.04f)));
  }
  EXPECT_LT(half, heard * 0.75);
  sound.PauseAll();
  // This longer frame is rendered and thrown away, so that only the settled mix after the pause is
  // measured.
  Frame(0.2f);
  EXPECT_LT(Loudness(Frame(0.04f)), 1e-4);
}

TEST_F(SoundModuleTest, TheTimeScaleReachesTheSoundSystemAndRestartPutsItBack) {
  StartSession();
  sound.SetTimeScale(0.25f);
  EXPECT_FLOAT_EQ(sound.System()->timeScale, 0.25f);
  // Restart must undo a time scale left by the session before, or the next one would begin slowed
  // down.
  sound.Restart();
  EXPECT_FLOAT_EQ(sound.System()->timeScale, 1.0f);
}

}  // namespace
