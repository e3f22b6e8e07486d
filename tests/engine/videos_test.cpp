// Movies: sharing by name, the archive copy, the frame clock, seeks, the
// frame copies into every copy format on GL, and damaged movie files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/materials/stagetextures.h"
#include "engine/materials/texturestageops.h"
#include "engine/materials/videostagetexture.h"
#include "engine/surfaces/surfaceops.h"
#include "engine/videos/stagevideo.h"
#include "engine/videos/videoops.h"
#include "engine/videos/videostream.h"
#include "foundation/engine/texture.h"
#include "foundation/archives/masfile.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/pixelconvert.h"
#include "gfxdevice/vornopengl.h"
#include "headlessglfolder.h"
#include "moviefolder.h"
#include "platform/moviedecoder.h"
#include "testtrace.h"

namespace {

// Runs movies without a GL device: the folder supplies the files and a clock that moves when told
// to, so frames fall due exactly when a test asks for one.
class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override { movies_.Put("intro.bik", GeneratedMovie("INTRO.BIK")); }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If opening fails
  // the test goes on with what OpenVideo left, null at the start.
  VideoStream* OpenIntro(std::uint32_t flags = 0) {
    VideoStream* video = nullptr;
    EXPECT_EQ(OpenVideo(&video, "intro", flags, 0), 0) << lastError.errorText;
    return video;
  }
  // One update with the next frame due.
  int Step(VideoStream* video, Surface* target = nullptr, std::uint32_t flags = 0) {
    // Returns what the update returned: 0 for a normal frame, 1 when the movie went back to its
    // start, -1 when the copy into the target failed.
    movies_.NextFrameDue();
    return UpdateVideo(video, target, 0, 0, flags);
  }

  MovieFolder movies_;
};

TEST_F(VideoTest, OneStreamPerName) {
  VideoStream* first = OpenIntro();
  VideoStream* second = nullptr;
  // The case and the missing extension do not matter: "intro" and "INTRO.BIK" are one stream with
  // two users.
  ASSERT_EQ(OpenVideo(&second, "INTRO.BIK", 0, 0), 0);
  EXPECT_EQ(second, first);
  EXPECT_EQ(first->refCount, 2);
  EXPECT_EQ(EngineVideoList().Count(), 1);
  EXPECT_EQ(GetVideoWidth(first), kIntroSide);
  EXPECT_EQ(GetVideoFrameCount(first), kIntroFrames);

  // The other user keeps it playing.
  EXPECT_EQ(ReleaseVideo(first), -2);
  EXPECT_EQ(Step(second), 0);
  EXPECT_EQ(second->currentFrame, 1);
  EXPECT_EQ(ReleaseVideo(second), 0);
  EXPECT_EQ(EngineVideoList().Count(), 0);
  EXPECT_EQ(ReleaseVideo(nullptr), -1);
  EXPECT_EQ(FindVideo(nullptr), nullptr);
  EXPECT_STREQ(lastError.errorText, "Invalid video file name");
}

TEST_F(VideoTest, ArchiveCopyPlaysFromMemoryAndGoesWithTheStream) {
  // Kestrel Ridge's archive carries its trackside screen; no loose copy.
  MASFile* archive = nullptr;
  const std::string path = std::string(VELORA_CONTENT_DIR) + "GameData/Locations/KestrelRidge/KestrelRidge.MAS";
  ASSERT_EQ(OpenMASFile(&archive, path.c_str(), true), 0) << lastError.errorText;
  // Opened directly rather than through OpenVideo, so the test owns the stream and can look at it
  // after Close.
  VideoStream video;
  ASSERT_EQ(video.Open("trackscreen", 0, 0), 0) << lastError.errorText;
  ASSERT_NE(video.fileData, nullptr);
  // The whole movie is taken out of the archive, byte for byte as long as the generated one, and
  // the decoder reads it from that memory.
  EXPECT_EQ(video.fileData->size, static_cast<std::int32_t>(GeneratedMovie("TRACKSCREEN.BIK").size()));
  EXPECT_EQ(video.name, "TRACKSCREEN.BIK");
  EXPECT_EQ(GetVideoWidth(&video), 128);
  EXPECT_EQ(GetVideoHeight(&video), 64);
  movies_.NextFrameDue();
  EXPECT_EQ(UpdateVideo(&video, nullptr, 0, 0, 0), 0);
  // Frees the decoder together with the bytes it was reading; the archive is closed after them.
  video.Close();
  EXPECT_EQ(video.fileData, nullptr);
  EXPECT_EQ(video.decoder, nullptr);
  CloseMASFile(archive, true);
}

// The first update shows frame 0 at once and moves on to 1 without any time passing. Later updates
// need the clock.
TEST_F(VideoTest, FramesComeAtTheMovieRateAndWrap) {
  VideoStream* video = OpenIntro();
  // Nothing is due until the clock moves on.
  EXPECT_EQ(UpdateVideo(video, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(video->currentFrame, 1);
  EXPECT_EQ(UpdateVideo(video, nullptr, 0, 0, kVideoOnlyNewFrames), 0);
  EXPECT_EQ(video->currentFrame, 1);
  // The update above was number 1. The loop runs numbers 2 to kIntroFrames - 1 and stops with the
  // last frame next, so the update after it is the one that wraps and answers 1.
  for (int update = 2; update < kIntroFrames; ++update) ASSERT_EQ(Step(video), 0) << update;
  EXPECT_EQ(Step(video), 1);
  EXPECT_EQ(video->currentFrame, 0);
  // And round again.
  EXPECT_EQ(Step(video), 0);
  EXPECT_EQ(video->currentFrame, 1);
}

// Valid frames run from 0 to kIntroFrames - 1, so the first bad one tried is kIntroFrames itself.
// Drawing such a frame answers 0 like a success, and the position stays at 42 throughout.
TEST_F(VideoTest, SeeksOutsideTheMovieDoNothing) {
  VideoStream* video = OpenIntro();
  SeekVideo(video, 42);
  EXPECT_EQ(video->currentFrame, 42);
  for (int frame : {kIntroFrames, -1, -100}) {
    SeekVideo(video, frame);
    EXPECT_EQ(video->currentFrame, 42) << frame;
    EXPECT_EQ(DrawVideoFrame(video, nullptr, frame, 0, 0, 0), 0);
    EXPECT_EQ(video->currentFrame, 42) << frame;
  }
}

TEST_F(VideoTest, MoviesWithoutFramesOrDamagedAreRefused) {
  movies_.Put("NOFRAMES.BIK", GeneratedMovie("NOFRAMES.BIK"));
  std::string damaged = GeneratedMovie("INTRO.BIK");
  // Spoils the first 64 bytes, where the header is, and leaves the length as it was, so the file
  // is found but cannot be opened.
  std::memset(damaged.data(), 0x5A, 64);
  movies_.Put("damaged.bik", damaged);
  struct Case {
    const char* name;
    const char* error;
  };
  // A file that exists but cannot be played fails at opening, one that is absent at locating.
  // These messages carry the completed name in upper case, while the stage's message repeats the
  // name as it was given.
  for (const Case& c : {Case{"noframes", "Error opening BINK file NOFRAMES.BIK"},
                        Case{"damaged", "Error opening BINK file DAMAGED.BIK"},
                        Case{"missing", "Error locating BINK file MISSING.BIK"}}) {
    VideoStream* video = nullptr;
    EXPECT_EQ(OpenVideo(&video, c.name, 0, 0), -1) << c.name;
    EXPECT_STREQ(lastError.errorText, c.error);
    EXPECT_EQ(EngineVideoList().Count(), 0);
    EXPECT_EQ(OpenStageVideo(c.name), nullptr);
    EXPECT_EQ(lastError.errorText, std::string("Error initializing video file ") + c.name);
  }
  // A stage's movie stays inside the data folders: the movie is there, but
  // named by an absolute path.
  const std::string outside = movies_.folder_ / "intro.bik";
  EXPECT_EQ(OpenStageVideo(outside.c_str()), nullptr);
  EXPECT_EQ(lastError.errorText, "Error initializing video file " + outside);
}

// The first half of the intro movie's bytes, and how many frames of it decode.
struct CutShortMovie {
  // Counts the good frames with a decoder of its own, so the tests compare a stream with a
  // measured number and not a fixed one. The loop stops past kIntroFrames in case decoding never
  // fails.
  CutShortMovie() {
    const std::string whole = GeneratedMovie("INTRO.BIK");
    bytes.assign(whole.begin(), whole.begin() + whole.size() / 2);
    // Through memory, in a buffer of exactly the bytes given (the sanitizer
    // sees any read past them).
    auto decoder = platform::MovieDecoder::OpenMemory(bytes.data(), bytes.size(), true);
    // Leaves good at 0, which the tests' own checks then report.
    if (decoder == nullptr) return;
    while (good <= kIntroFrames && decoder->DecodeNextFrame()) ++good;
  }
  std::vector<std::uint8_t> bytes;
  int good = 0;
};

TEST_F(VideoTest, CutShortMovieDecodesOnlyWhenShown) {
  const CutShortMovie half;
  // Makes sure the cut fell inside the pictures: some frames decode, but not all of them.
  EXPECT_GT(half.good, 10);
  EXPECT_LT(half.good, kIntroFrames);
  // Nothing takes its pictures here: its clock runs the frames its header
  // announces, and no frame is decoded.
  movies_.Put("half.bik", std::string(half.bytes.begin(), half.bytes.end()));
  VideoStream* video = nullptr;
  ASSERT_EQ(OpenVideo(&video, "half", 0, 0), 0) << lastError.errorText;
  // Counts the update that ends the round as well, so the number at the end is that of the update
  // which wrapped. It matches the full length from the header although half the data is gone.
  int updates = 1;
  while (updates <= kIntroFrames && Step(video) == 0) ++updates;
  EXPECT_EQ(updates, kIntroFrames);
  EXPECT_EQ(video->currentFrame, 0);
  // Every frame the clock passed without decoding is counted as behind, here the whole movie.
  EXPECT_EQ(video->framesBehind, kIntroFrames);
}

TEST(MovieDecoderTest, EveryLayoutShowsTheCounterClippedToItsTarget) {
  auto decoder = platform::MovieDecoder::OpenFile(VELORA_MOVIE_DIR "INTRO.BIK", false);
  ASSERT_NE(decoder, nullptr);
  // One frame is decoded once and then copied in every layout, so a difference between cases comes
  // from the copy, not from the decoder.
  ASSERT_TRUE(decoder->Seek(42));
  ASSERT_TRUE(decoder->DecodeNextFrame());
  using platform::MoviePixelLayout;
  struct Case {
    MoviePixelLayout layout;
    std::int32_t code;
  };
  // Pairs each decoder layout with the format code of the same pixels, which the conversion back
  // to ARGB needs. Code 7, the 24-bit one, is tested only here.
  for (const Case& c : {Case{MoviePixelLayout::kA1R5G5B5, 5}, Case{MoviePixelLayout::kR5G6B5, 6},
                        Case{MoviePixelLayout::kR8G8B8, 7}, Case{MoviePixelLayout::kA8R8G8B8, 8},
                        Case{MoviePixelLayout::kX8R8G8B8, 14}}) {
    // A target smaller than the picture, the picture laid in a little up
    // and left of it: only the part inside is written.
    constexpr std::int32_t kSide = 100;
    constexpr std::int32_t kShift = kIntroCounterCell;
    const std::size_t pitch = LevelPitch(c.code, kSide);
    // Exactly as large as the target, so a copy that is not clipped would write outside the
    // buffer.
    std::vector<std::uint8_t> pixels(pitch * kSide);
    ASSERT_TRUE(decoder->CopyPicture(pixels.data(), static_cast<std::int32_t>(pitch), kSide, kSide, -kShift, -kShift,
                                     c.layout, {}));
    std::vector<std::uint32_t> argb(kSide * kSide);
    PixelsToArgb(c.code, pixels.data(), pitch, kSide, kSide, argb.data());
    // Moved back by one block, the counter reads as in the whole picture.
    std::vector<std::uint32_t> placed(kIntroSide * kIntroSide);
    for (int y = 0; y < kSide; ++y) {
      // The picture was laid in kShift to the left and up, so target pixel (0, 0) is picture pixel
      // (kShift, kShift) and goes back there. What the target did not receive stays zero.
      for (int x = 0; x < kSide; ++x) placed[(y + kShift) * kIntroSide + x + kShift] = argb[y * kSide + x];
    }
    EXPECT_TRUE(ShowsFrame(placed, kIntroSide, kIntroCounterCell, 42)) << "format " << c.code;
    // Opaque in every layout, also in those that store no alpha of their own.
    EXPECT_EQ(argb[0] >> 24, 0xFFu) << "opaque, format " << c.code;
  }
}

TEST_F(VideoTest, VolumeOutsideZeroToOneIgnored) {
  VideoStream* video = OpenIntro();
  EXPECT_EQ(video->soundVolume, VideoStream::kFullVolume);
  SetVideoVolume(video, 1.5f);
  EXPECT_EQ(video->volume, 1.0f);
  SetVideoVolume(video, 0.5f);
  EXPECT_EQ(video->soundVolume, 16384);
  SetVideoVolume(video, -0.1f);
  EXPECT_EQ(video->soundVolume, 16384);
}

TEST_F(VideoTest, TargetsOfOtherFormatsGetNoCopyTracedOnce) {
  // Declared before the trace, so the folder is removed only after the trace that uses it has
  // ended.
  TempFolder logs;
  ScopedTestTrace trace(logs.folder());
  VideoStream* video = OpenIntro();
  Surface dxt;
  dxt.name = "SCREEN";
  dxt.formatCode = 9;
  // The flag for a current copy is set by hand. It is still set after both updates, which shows
  // that nothing was written.
  dxt.kind = Surface::kSystemTexture | Surface::kVideoTexture | Surface::kVideoCopyCurrent;
  // A copy would lock the target, which fails on the null device (-1).
  EXPECT_EQ(Step(video, &dxt), 0);
  EXPECT_EQ(Step(video, &dxt), 0);
  EXPECT_NE(dxt.kind & Surface::kVideoCopyCurrent, 0u);
  int lines = 0;
  // Adds one for every message that names the movie. Two updates leave a single line, so a screen
  // that cannot be filled does not flood the trace.
  for (const std::string& message : trace.Messages()) lines += message.find("INTRO.BIK") != std::string::npos;
  EXPECT_EQ(lines, 1);
  // With a format that can be copied, the same update tries the lock and fails. This shows that
  // the zeros above came from leaving the copy out.
  dxt.formatCode = 8;
  EXPECT_EQ(Step(video, &dxt), -1);
}

// The frames in the target's own pixels on GL.
class GlVideoTest : public HeadlessGlInFolderTest {
 protected:
  void SetUp() override {
    HeadlessGlInFolderTest::SetUp();
    // The base may skip the test, but that only ends its own SetUp; without this check the rest
    // would run with no folder or device ready.
    if (IsSkipped()) return;
    WriteWholeFile(folder_ / "intro.bik", GeneratedMovie("INTRO.BIK"));
    platform::InstallManualClock(&clock_);
  }
  // The clock is taken out first, since it is a member of this fixture. Videos and surfaces follow
  // while the GL device is still there.
  void TearDown() override {
    platform::InstallManualClock(nullptr);
    ReleaseAllVideos();
    ClearSurfaceList();
    HeadlessGlInFolderTest::TearDown();
  }
  // Reads back the copy of the given kind, which the surface must already have. The format is
  // taken from that copy rather than from the surface, and rows are assumed to lie LevelPitch
  // apart.
  static std::vector<std::uint32_t> Argb(Surface& surface, std::uint32_t kind) {
    SurfaceObject* object = surface.Object(kind);
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(surface.width) * surface.height);
    PixelsToArgb(object->formatCode, object->Pixels(0, 0)->data(), LevelPitch(object->formatCode, surface.width),
                 surface.width, surface.height, argb.data());
    return argb;
  }
  platform::ManualClock clock_;
};

TEST_F(GlVideoTest, FrameCounterReadsBackInEveryCopyFormat) {
  VideoStream* video = OpenStageVideo("intro");
  ASSERT_NE(video, nullptr) << LastErrorText();
  // The stage's own stream, not shared through the list.
  EXPECT_EQ(EngineVideoList().Count(), 0);
  EXPECT_EQ(FindVideo("intro"), nullptr);
  // The GL device keeps no 24-bit pictures (the layout test has them).
  struct Case {
    std::int32_t code;
    std::uint32_t kind;
  };
  for (const Case& c : {Case{5, Surface::kSystemTexture}, Case{6, Surface::kSystemTexture},
                        Case{8, Surface::kSystemSurface}, Case{8, Surface::kSystemTexture},
                        Case{14, Surface::kSystemTexture}}) {
    Surface target;
    ResetSurface(target);
    ASSERT_EQ(InitSurface(&target, GetVideoWidth(video), GetVideoHeight(video), c.code, c.kind), 0)
        << LastErrorText();
    // The device may settle on another format than the one asked for, and then the case would test
    // the wrong copy.
    ASSERT_EQ(target.formatCode, c.code);
    // The seek makes 42 the next frame and the added second makes it due. The update copies 42 and
    // moves on, so the picture shows 42 while currentFrame is already 43.
    SeekVideo(video, 42);
    clock_.seconds += 1.0;
    const int result = c.kind == Surface::kSystemTexture ? UpdateVideoTexture(video, &target, 0, 0, 0)
                                                          : UpdateVideo(video, &target, 0, 0, 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(video->currentFrame, 43);
    EXPECT_TRUE(ShowsFrame(Argb(target, c.kind), target.width, kIntroCounterCell, 42)) << "format " << c.code;
    ReleaseSurfaceHW(&target);
  }
  // This stream is not on the shared list, so ReleaseAllVideos would not reach it and it must be
  // closed here.
  CloseStageVideo(video);
}

TEST_F(GlVideoTest, CutShortMovieShownEndsAtItsLastGoodFrame) {
  const CutShortMovie half;
  WriteWholeFile(folder_ / "half.bik", std::string(half.bytes.begin(), half.bytes.end()));
  VideoStream* video = nullptr;
  ASSERT_EQ(OpenVideo(&video, "half", 0, 0), 0) << LastErrorText();
  Surface target;
  ResetSurface(target);
  ASSERT_EQ(InitSurface(&target, kIntroSide, kIntroSide, 8, Surface::kSystemSurface), 0) << LastErrorText();
  // The update after the last good frame is back at the start.
  int updates = 1;
  const auto step = [&] {
    clock_.seconds += 1.0;
    return UpdateVideo(video, &target, 0, 0, 0);
  };
  while (updates <= kIntroFrames && step() == 0) ++updates;
  // With a target each frame has to be decoded, so the movie ends where the data does. If 50
  // frames were good, updates 1 to 50 would answer 0 and update 51 would go back to the start.
  EXPECT_EQ(updates, half.good + 1);
  EXPECT_EQ(video->currentFrame, 0);
  // Unlike the run without a target, no frame was passed over undecoded.
  EXPECT_EQ(video->framesBehind, 0);
  ReleaseSurfaceHW(&target);
  EXPECT_EQ(ReleaseVideo(video), 0);
}

TEST_F(GlVideoTest, AVideoStageSamplesItsMoviesFrames) {
  TextureStage stage;
  SetStageTexture(stage, "intro.bik", 0);
  stage.frameCount = 1;
  // Mode 7 opens the movie during the load and gives the stage one texture of the movie's size to
  // receive its frames.
  stage.animMode = 7;
  ASSERT_EQ(LoadStageTexture(stage, "SCREEN", "", 1.0f, false), 0) << LastErrorText();
  ASSERT_NE(stage.video, nullptr);
  ASSERT_NE(stage.textures, nullptr);
  EXPECT_NE(stage.flags & TextureStage::kVideoFed, 0u);
  EXPECT_EQ(stage.textures[0].width, kIntroSide);
  SeekVideo(stage.video, 42);
  clock_.seconds += 1.0;
  // Asking for the texture to sample is also what updates it: the due frame is copied in before
  // the pointer comes back.
  Texture* sampled = GetTextureSurface(stage, 0);
  ASSERT_EQ(sampled, &stage.textures[0]);
  EXPECT_TRUE(ShowsFrame(Argb(*sampled, Surface::kSystemTexture), sampled->width, kIntroCounterCell, 42));
  // The textures go first; the stream closes with the material.
  ReleaseStageTextures(stage, false);
  EXPECT_EQ(stage.textures, nullptr);
  ReleaseStageVideo(stage);
  EXPECT_EQ(stage.video, nullptr);
}

TEST_F(GlVideoTest, DrawnFrameLandsInAPlainSurface) {
  VideoStream* video = nullptr;
  ASSERT_EQ(OpenVideo(&video, "intro", 0, 0), 0) << LastErrorText();
  Surface picture;
  ResetSurface(picture);
  ASSERT_EQ(InitSurface(&picture, kIntroSide, kIntroSide, 8, Surface::kSystemSurface), 0) << LastErrorText();
  // Set beforehand so that the check after the draw can see it cleared by a copy that was made.
  picture.kind |= Surface::kVideoCopyCurrent;
  // Draws the frame asked for without waiting for the clock, which does not move in this test. The
  // position stays on the drawn frame, 42, where an update would go on to 43.
  EXPECT_EQ(DrawVideoFrame(video, &picture, 42, 0, 0, 0), 0);
  EXPECT_EQ(video->currentFrame, 42);
  EXPECT_EQ(picture.kind & Surface::kVideoCopyCurrent, 0u);
  EXPECT_TRUE(ShowsFrame(Argb(picture, Surface::kSystemSurface), picture.width, kIntroCounterCell, 42));
  // Going back to an earlier frame works the same way and replaces the whole picture.
  EXPECT_EQ(DrawVideoFrame(video, &picture, 7, 0, 0, 0), 0);
  EXPECT_TRUE(ShowsFrame(Argb(picture, Surface::kSystemSurface), picture.width, kIntroCounterCell, 7));
  ReleaseSurfaceHW(&picture);
  EXPECT_EQ(ReleaseVideo(video), 0);
}

}  // namespace
