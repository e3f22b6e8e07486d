// The frame advance of a movie and its copies into surfaces and textures.
#include <vector>

#include "engine/videos/videoops.h"
#include "engine/videos/videosoundsink.h"
#include "engine/videos/videostream.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/engine/surface.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "platform/clock.h"

namespace {

using platform::MoviePixelLayout;

struct FormatLayout {
  std::int32_t formatCode;
  MoviePixelLayout layout;
};
constexpr FormatLayout kFormatLayouts[] = {
    {5, MoviePixelLayout::kA1R5G5B5}, {6, MoviePixelLayout::kR5G6B5},   {7, MoviePixelLayout::kR8G8B8},
    {8, MoviePixelLayout::kA8R8G8B8}, {14, MoviePixelLayout::kX8R8G8B8},
};

// The layout a copy into the surface writes; false (traced once for the
// stream) for a format the copies do not know.
bool CopyLayout(VideoStream& video, const Surface& surface, MoviePixelLayout& layout) {
  for (const FormatLayout& entry : kFormatLayouts) {
    if (entry.formatCode == surface.formatCode) {
      layout = entry.layout;
      return true;
    }
  }
  if (!video.formatTraced) {
    video.formatTraced = true;
    TRACE(1, "Video %s is not copied into %s: pixel format %d has no movie copy", video.name.c_str(),
          surface.name.c_str(), surface.formatCode);
  }
  return false;
}

// The frame after the one just decoded; past the last the movie starts again.
void StepPastDecodedFrame(VideoStream& video) {
  if (++video.nextFrame < video.decoder->FrameCount()) return;
  video.decoder->Seek(0);
  video.nextFrame = 0;
}

void HandOutSound(VideoStream& video) {
  if (video.soundHandle == 0) return;
  const std::vector<std::int16_t> samples = video.decoder->TakeSound();
  const std::int32_t channels = video.decoder->SoundChannels();
  if (samples.empty() || channels <= 0) return;
  Linked<VideoSoundSink>().PlayVideoSound(video.soundHandle, samples.data(),
                                          static_cast<std::int32_t>(samples.size()) / channels, channels,
                                          video.decoder->SoundRate(), video.soundVolume);
}

// Decodes the decoder's next frame; false (the movie back at its start) when
// a damaged or cut-short movie ended at its last good frame.
bool DecodeNext(VideoStream& video) {
  if (video.decoder->DecodeNextFrame()) {
    HandOutSound(video);
    StepPastDecodedFrame(video);
    return true;
  }
  video.decoder->Seek(0);
  video.nextFrame = 0;
  video.currentFrame = 0;
  video.framesBehind = 0;
  return false;
}

// Decodes the frames of a silent movie that came due since its picture was
// last copied, so the picture is the one the movie's clock has reached.
void CatchUp(VideoStream& video) {
  const std::int32_t count = video.decoder->FrameCount();
  if (video.framesBehind > count) {
    // More than a whole round behind: straight to the frame before the one wanted.
    const std::int32_t skipped = (video.nextFrame + video.framesBehind - 1) % count;
    if (video.decoder->Seek(skipped)) {
      video.nextFrame = skipped;
      video.framesBehind = 1;
    }
  }
  while (video.framesBehind > 0) {
    --video.framesBehind;
    if (!DecodeNext(video)) return;
  }
}

// Moves the movie's clock on when its next frame is due; true when it did.
// A movie with sound decodes the frame at once (its sound must play); a
// silent one only counts it, for the next copy to decode.
bool AdvanceVideo(VideoStream& video) {
  const std::int32_t count = video.decoder->FrameCount();
  const double now = platform::MonotonicSeconds();
  if (count <= 0 || now < video.nextFrameDue) return false;
  // Frames come at the movie's rate; after a stall the movie goes on from
  // now instead of racing through the frames it missed.
  const double period = 1.0 / video.decoder->FramesPerSecond();
  video.nextFrameDue = now - video.nextFrameDue > period ? now + period : video.nextFrameDue + period;
  if (video.soundHandle != 0) {
    CatchUp(video);
    if (!DecodeNext(video)) return false;
  } else {
    ++video.framesBehind;
  }
  video.currentFrame = (video.currentFrame + 1) % count;
  return true;
}

// Locks one copy of the target (kind 0: its own), lays the picture in at
// (x, y) and unlocks; false when the lock fails.
bool CopyLocked(VideoStream& video, Surface& surface, std::int32_t kind, std::int32_t x, std::int32_t y,
                MoviePixelLayout layout, bool interlaced) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  const std::int32_t pitch = device.LockSurface(&surface, 0, kind, 0);
  if (pitch <= 0 || surface.lockPointer == nullptr) return false;
  CatchUp(video);
  platform::MovieCopyScale scale = video.scale;
  scale.interlaced = scale.interlaced || interlaced;
  video.decoder->CopyPicture(static_cast<std::uint8_t*>(surface.lockPointer), pitch, surface.width, surface.height,
                             x, y, layout, scale);
  device.UnlockSurface(&surface, 0, kind, 0);
  return true;
}

int AtStart(const VideoStream& video) { return video.currentFrame == 0 ? 1 : 0; }

bool Playable(const VideoStream* video) { return video != nullptr && video->decoder != nullptr; }

}  // namespace

int UpdateVideo(VideoStream* video, Surface* surface, std::int32_t x, std::int32_t y, std::uint32_t flags) {
  if (!Playable(video)) return -1;
  if (!AdvanceVideo(*video) && (flags & kVideoOnlyNewFrames) != 0) return AtStart(*video);
  MoviePixelLayout layout{};
  if (surface == nullptr || !CopyLayout(*video, *surface, layout)) return AtStart(*video);
  const std::uint32_t kinds = surface->kind;
  if ((flags & kVideoLockWhole) != 0) {
    if (!CopyLocked(*video, *surface, 0, x, y, layout, false)) return -1;
  } else if ((kinds & (Surface::kSystemSurface | Surface::kVideoSurface)) != 0) {
    const std::int32_t kind = (kinds & Surface::kSystemSurface) != 0 ? Surface::kSystemSurface : Surface::kVideoSurface;
    if (!CopyLocked(*video, *surface, kind, x, y, layout, false)) return -1;
  } else if ((kinds & Surface::kSystemTexture) != 0) {
    // A texture with both copies must take the frame; one with only its
    // system copy skips a frame it cannot lock.
    const bool locked = CopyLocked(*video, *surface, Surface::kSystemTexture, x, y, layout, false);
    if (!locked && (kinds & Surface::kVideoTexture) != 0) return -1;
  }
  surface->kind &= ~Surface::kVideoCopyCurrent;
  return AtStart(*video);
}

int UpdateVideoTexture(VideoStream* video, Surface* texture, std::int32_t x, std::int32_t y, std::uint32_t flags) {
  if (!Playable(video)) return -1;
  if (!AdvanceVideo(*video) && (flags & kVideoOnlyNewFrames) != 0) return AtStart(*video);
  MoviePixelLayout layout{};
  if (texture == nullptr || !CopyLayout(*video, *texture, layout)) return AtStart(*video);
  if ((flags & kVideoLockWhole) != 0 || (texture->kind & Surface::kSystemTexture) != 0) {
    CopyLocked(*video, *texture, Surface::kSystemTexture, x, y, layout, (flags & kVideoInterlacedCopy) != 0);
  }
  texture->kind &= ~Surface::kVideoCopyCurrent;
  return AtStart(*video);
}

int DrawVideoFrame(VideoStream* video, Surface* surface, std::int32_t frame, std::int32_t x, std::int32_t y,
                   std::uint32_t flags) {
  if (!Playable(video)) return -1;
  // A frame outside the movie, a negative one too, does nothing.
  if (frame < 0 || frame >= video->decoder->FrameCount() || !video->decoder->Seek(frame)) return 0;
  video->nextFrame = frame;
  video->currentFrame = frame;
  video->framesBehind = 0;
  if (surface == nullptr || !video->decoder->DecodeNextFrame()) return 0;
  StepPastDecodedFrame(*video);
  MoviePixelLayout layout{};
  if (!CopyLayout(*video, *surface, layout)) return 0;
  const bool interlaced = (flags & kVideoInterlacedCopy) != 0;
  std::int32_t kind = 0;
  if ((flags & kVideoLockWhole) == 0) {
    for (std::uint32_t candidate : {Surface::kSystemSurface, Surface::kVideoSurface, Surface::kSystemTexture,
                                    Surface::kVideoTexture}) {
      if ((surface->kind & candidate) != 0) {
        kind = static_cast<std::int32_t>(candidate);
        break;
      }
    }
    if (kind == 0) return 0;
  }
  if (!CopyLocked(*video, *surface, kind, x, y, layout, interlaced)) return -1;
  surface->kind &= ~Surface::kVideoCopyCurrent;
  return 0;
}
