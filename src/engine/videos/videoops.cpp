/*
 * Keeps the engine's shared movie streams in one owning list. Opening looks a stream up by its
 * normalised name before making a new one, and each successful open adds a user that a release
 * must give back.
 */
#include "engine/videos/videoops.h"

#include <memory>

#include "engine/videos/videostream.h"
#include "foundation/text/lasterror.h"

ItemList<VideoStream>& EngineVideoList() {
  static ItemList<VideoStream> list;
  return list;
}

void ReleaseAllVideos() { EngineVideoList().Clear(); }

VideoStream* FindVideo(const char* path) {
  if (path == nullptr) {
    SetError(kEngineError, "Invalid video file name");
    return nullptr;
  }
  const std::string name = VideoName(path);
  ItemList<VideoStream>& list = EngineVideoList();
  for (VideoStream* video = list.First(); video != nullptr; video = list.Next()) {
    if (video->name == name) return video;
  }
  return nullptr;
}

int OpenVideo(VideoStream** out, const char* path, std::uint32_t flags, std::intptr_t soundHandle) {
  VideoStream* video = FindVideo(path);
  if (video == nullptr) {
    if (path == nullptr) return -1;
    auto opened = std::make_unique<VideoStream>();
    // A stream joins the list only after it has opened; on failure the unique_ptr frees it here
    // and the list never sees it.
    if (opened->Open(path, flags, soundHandle) != 0) return -1;
    video = opened.release();
    EngineVideoList().Add(video, true);
  }
  ++video->refCount;
  if (out != nullptr) *out = video;
  return 0;
}

int ReleaseVideo(VideoStream* video) {
  if (video == nullptr) return -1;
  // With two users the first release leaves 1 and returns -2; the second reaches 0, closes the
  // stream and unlists it.
  if (--video->refCount > 0) return -2;
  video->Close();
  EngineVideoList().Remove(video, true);
  return 0;
}

std::int32_t GetVideoWidth(const VideoStream* video) {
  return video != nullptr && video->decoder ? video->decoder->Width() : 0;
}

std::int32_t GetVideoHeight(const VideoStream* video) {
  return video != nullptr && video->decoder ? video->decoder->Height() : 0;
}

std::int32_t GetVideoFrameCount(const VideoStream* video) {
  return video != nullptr && video->decoder ? video->decoder->FrameCount() : 0;
}

// The frame count is 0 for a null stream or one without a decoder, so the range check also keeps
// the decoder call below from being reached.
void SeekVideo(VideoStream* video, std::int32_t frame) {
  // A negative frame is refused like one past the end.
  if (frame < 0 || frame >= GetVideoFrameCount(video)) return;
  if (!video->decoder->Seek(frame)) return;
  video->currentFrame = frame;
  video->nextFrame = frame;
  video->framesBehind = 0;
}

void SetVideoVolume(VideoStream* video, float volume) {
  // The range test is negated so that NaN, which fails both comparisons, is refused too.
  if (video == nullptr || volume == video->volume || !(volume >= 0.0f && volume <= 1.0f)) return;
  video->volume = volume;
  // A volume of 0.5 becomes 16384 of 32768.
  video->soundVolume = static_cast<std::int32_t>(volume * static_cast<float>(VideoStream::kFullVolume));
}
