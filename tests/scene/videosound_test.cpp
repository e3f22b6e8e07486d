// The movies' sound reaches the sound service's stream, at the movie's volume.
#include <gtest/gtest.h>

#include "app/services/audio.h"
#include "engine/videos/videoops.h"
#include "engine/videos/videostream.h"
#include "foundation/base/link.h"
#include "foundation/text/lasterror.h"
#include "moviefolder.h"
#include "scene/videosound.h"

namespace {

TEST(VideoSoundTest, MovieSoundReachesTheSoundServiceAtItsVolume) {
  MovieFolder movies;
  movies.Put("INTRO.BIK", GeneratedMovie("INTRO.BIK"));
  SoundService sound;
  VideoSound videoSound;
  LinkRegistration<SoundService> soundLink{sound};
  LinkRegistration<VideoSoundSink> sinkLink{videoSound};

  constexpr std::intptr_t kHandle = 7;
  VideoStream* video = nullptr;
  ASSERT_EQ(OpenVideo(&video, "intro", 0x2, kHandle), 0) << lastError.errorText;
  // A frame's sound follows its picture in the file: it comes with the next.
  for (int update = 0; update < 2; ++update) {
    movies.NextFrameDue();
    UpdateVideo(video, nullptr, 0, 0, 0);
  }
  EXPECT_EQ(sound.videoSound.soundHandle, kHandle);
  EXPECT_EQ(sound.videoSound.channels, 1);
  EXPECT_EQ(sound.videoSound.sampleRate, 44100);
  EXPECT_EQ(sound.videoSound.volume, 0x8000);
  struct Case {
    float volume;
    std::int32_t heard;
  };
  for (const Case& c : {Case{1.5f, 0x8000}, Case{0.5f, 16384}, Case{2.0f, 16384}}) {
    SetVideoVolume(video, c.volume);
    const std::int64_t before = sound.videoSound.frames;
    movies.NextFrameDue();
    UpdateVideo(video, nullptr, 0, 0, 0);
    EXPECT_GT(sound.videoSound.frames, before);
    EXPECT_EQ(sound.videoSound.volume, c.heard) << c.volume;
  }

  // Without a sound handle the track is not decoded at all.
  ReleaseVideo(video);
  sound.videoSound = {};
  ASSERT_EQ(OpenVideo(&video, "intro", 0x2, 0), 0);
  movies.NextFrameDue();
  UpdateVideo(video, nullptr, 0, 0, 0);
  EXPECT_EQ(sound.videoSound.frames, 0);
}

}  // namespace
