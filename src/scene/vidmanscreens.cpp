// The video manager's full-screen presentations outside the frame loop:
// movies and splash pictures.
#include <string>

#include "app/config.h"
#include "app/osman.h"
#include "app/services/audio.h"
#include "app/services/input.h"
#include "app/services/scene.h"
#include "engine/textures/textureops.h"
#include "engine/videos/videoops.h"
#include "engine/videos/videostream.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/engine/texture.h"
#include "platform/clock.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/screenpicture.h"
#include "scene/vidman.h"

namespace {

constexpr std::int32_t kAnyKey = 131;
constexpr std::uint32_t kWithSound = 0x2;
// The movie's sound goes to the sound service's stream under this handle.
constexpr std::intptr_t kMovieSoundHandle = 1;
constexpr std::uint32_t kMovieCopy = kVideoCopyAll | kVideoLockWhole | kVideoOnlyNewFrames;
constexpr float kPollSeconds = 0.05f;
constexpr float kFadeSeconds = 0.25f;
constexpr int kBlackRamp = 0;
constexpr int kNormalRamp = 2;
constexpr std::size_t kMaxPath = 512;

// Whether this frame counts as a press of the skip control.
bool SkipPressed(std::int32_t control) {
  if (control < 0) return false;
  HWInputService& input = Linked<HWInputService>();
  // Read for a named control as well, so a key that is down skips the movie whichever control the
  // caller chose.
  const bool key = input.KeyboardActive() && input.AnyKeyDown();
  if (control == kAnyKey) return key;
  input.ProcessControls();
  return input.IsControlPressed(control) || key;
}

// Tries the path as given, then once more behind the install prefix; null when both fail. The
// caller owns the stream and must release it.
VideoStream* OpenMovie(const char* path) {
  VideoStream* video = nullptr;
  if (OpenVideo(&video, path, kWithSound, kMovieSoundHandle) == 0) return video;
  std::string prefixed = path;
  if (!config.PrefixWithInstallFrom(prefixed) || prefixed.size() > kMaxPath) return nullptr;
  return OpenVideo(&video, prefixed.c_str(), kWithSound, kMovieSoundHandle) == 0 ? video : nullptr;
}

}  // namespace

RenderService& VidMan::RenderModule() { return Linked<RenderService>(); }

// Each pass of the loop steps the movie, shows the frame if it is new, then polls input and the
// system's messages. Only a null path or a movie that cannot be opened gives false; a skipped
// movie still returns true.
bool VidMan::PlayBinkFile(const char* path, std::int32_t control, bool loop, std::int32_t count) {
  if (path == nullptr) return false;
  TRACE(2, "Trying to Play Bink File:  %s", path);
  VideoStream* video = OpenMovie(path);
  if (video == nullptr) return false;
  SoundService& sound = Linked<SoundService>();
  HWInputService& input = Linked<HWInputService>();
  // Remembered so that the end resumes only music that was paused here and does not start music
  // that was silent.
  const bool musicWasPlaying = sound.MusicPlaying();
  if (musicWasPlaying) sound.PauseMusic(true);

  Texture* target = nullptr;
  // A failed creation does not end the playback: the movie is then stepped with a null target.
  const bool haveTarget = CreateTexture(&target, "MOVIEFRAME", GetVideoWidth(video), GetVideoHeight(video), 8, 1,
                                        Surface::kSystemTexture, Texture::kNoReduction | Texture::kAnySize) == 0;
  ClearAndPresentTwice();
  SetVideoVolume(video, Linked<PlayerFileItems>().soundFXVolume.value);

  std::int32_t presses = 0;
  bool skipped = false;
  while (!skipped) {
    // The update moves currentFrame on when a frame is due, so comparing it with the earlier value
    // keeps a frame from being presented twice.
    const std::int32_t before = video->currentFrame;
    const int state = UpdateVideoTexture(video, haveTarget ? target : nullptr, 0, 0, kMovieCopy);
    if (state < 0) break;
    const bool newFrame = video->currentFrame != before;
    if (newFrame) {
      DrawScreenPicture(target, UiArea());
      PresentFrame(false);
    }
    // Back at the start after a new frame: the movie ended.
    if (state == 1 && newFrame && !loop) break;
    input.UpdateDevices(kPollSeconds);
    // The counter rises only on passes that see a press: with count 3 the third such pass ends the
    // movie, with count 1 or less the first.
    if (SkipPressed(control) && ++presses >= count) {
      input.UpdateDevices(kPollSeconds);
      skipped = true;
      break;
    }
    // A request to quit ends the movie as skipped, looping or not.
    if (osMan.PumpMessages() < 0) osMan.quitRequested = true;
    if (osMan.quitRequested) skipped = true;
  }

  // The screen is cleared while the gamma is black, so the last frame does not flash up again when
  // the normal ramp returns.
  RenderModule().FadeGamma(kNormalRamp, kBlackRamp, kFadeSeconds, 1);
  ClearAndPresentTwice();
  RenderModule().FadeGamma(kBlackRamp, kNormalRamp, kFadeSeconds, 1);
  ReleaseVideo(video);
  if (target != nullptr) ReleaseTexture(target);
  if (musicWasPlaying) sound.PauseMusic(false);
  TRACE(2, "Bink file video play success");
  return true;
}

// Looks for the picture under its name, then in the options folder, and returns false before
// touching the gamma when neither loads.
bool VidMan::ShowSplashScreen(const char* name, float seconds, bool skippable) {
  if (name == nullptr) return false;
  Texture* picture = nullptr;
  constexpr std::uint32_t kPictureExtra = Texture::kNoReduction | Texture::kAnySize;
  if (CreateTextureFromFile(&picture, name, 0, 0, 0, 1, 0, Surface::kSystemTexture, kPictureExtra) != 0) {
    const std::string inOptions = config.OptionsDir + name;
    picture = nullptr;
    if (CreateTextureFromFile(&picture, inOptions.c_str(), 0, 0, 0, 1, 0, Surface::kSystemTexture, kPictureExtra) !=
        0) {
      return false;
    }
  }
  // Black before the first draw, so the picture stays hidden until the fade brings it in.
  RenderModule().SetGammaRamp(kBlackRamp);
  // Drawn and presented twice so that both buffers of a swapped pair hold the picture.
  for (int n = 0; n < 2; ++n) {
    DrawScreenPicture(picture, UiArea());
    PresentFrame(false);
  }
  RenderModule().FadeGamma(kBlackRamp, kNormalRamp, kFadeSeconds, 1);
  HWInputService& input = Linked<HWInputService>();
  // Taken after the fade, whose time is therefore not part of the seconds; zero or negative
  // seconds skip the wait altogether.
  const double start = platform::MonotonicSeconds();
  while (platform::MonotonicSeconds() - start < static_cast<double>(seconds)) {
    if (skippable) {
      input.UpdateDevices(kPollSeconds);
      if (input.KeyboardActive() && input.AnyKeyDown()) break;
    }
    platform::SleepMilliseconds(static_cast<int>(kPollSeconds * 1000.0f));
  }
  ReleaseTexture(picture);
  return true;
}
