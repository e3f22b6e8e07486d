#include "engine/videos/stagevideo.h"

#include <memory>

#include "engine/safefilename.h"
#include "engine/videos/videostream.h"
#include "foundation/text/lasterror.h"

VideoStream* OpenStageVideo(const char* name) {
  auto video = std::make_unique<VideoStream>();
  // Stage names come with the content: one leaving the data folders is not opened.
  if (name == nullptr || !IsSafeContentName(name) || video->Open(name, 0, 0) != 0) {
    SetError(kEngineError, "Error initializing video file %s", name != nullptr ? name : "");
    return nullptr;
  }
  video->refCount = 1;
  return video.release();
}

void CloseStageVideo(VideoStream* video) {
  if (video == nullptr) return;
  video->Close();
  delete video;
}
