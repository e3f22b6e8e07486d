/*
 * Turns a movie name into an open decoder, trying the file system first and then the engine's own
 * file reader. On the second path the stream keeps the file's bytes for as long as the decoder
 * lives. A successful open also starts the frame clock.
 */
#include "engine/videos/videostream.h"

#include "foundation/base/trace.h"
#include "foundation/engine/enginefile.h"
#include "foundation/engine/enginetext.h"
#include "foundation/text/lasterror.h"
#include "platform/clock.h"
#include "platform/paths.h"

// "intro" and "Intro.bik" both become "INTRO.BIK", so either spelling reaches the same listed
// stream. Null is treated as an empty name.
std::string VideoName(const char* path) {
  std::string name = UpperCaseAscii(path != nullptr ? path : "");
  if (name.find(".BIK") == std::string::npos) name += ".BIK";
  return name;
}

VideoStream::VideoStream() { ClearError(); }

namespace {

// False on a machine without the movie libraries; the reason is traced once.
bool MoviesPlayable() {
  std::string problem;
  if (platform::MovieDecoder::LibraryAvailable(&problem)) return true;
  static bool traced = false;
  if (!traced) {
    traced = true;
    TRACE(1, "Movies are not played: %s", problem.c_str());
  }
  return false;
}

}  // namespace

int VideoStream::Open(const char* path, std::uint32_t flags, std::intptr_t sound) {
  const std::string wanted = VideoName(path);
  // The limit counts the added extension: 255 characters pass, 256 are refused.
  if (path == nullptr || wanted.size() >= kNameSize) {
    SetError(kEngineError, "Error locating BINK file %s", wanted.c_str());
    return -1;
  }
  // Without a handle to play it on, the sound track is not decoded at all.
  const bool withSound = (flags & (kSoundA | kSoundB)) != 0 && sound != 0;
  // A zero handle marks the movie as silent for the update code, which then counts due frames
  // instead of decoding them at once.
  soundHandle = withSound ? sound : 0;
  scale.doubleWidth = (flags & kDoubleWidth) != 0;
  scale.doubleHeight = (flags & kDoubleHeight) != 0;
  scale.interlaced = (flags & kInterlaced) != 0;

  if (!MoviesPlayable()) {
    SetError(kEngineError, "Error opening BINK file %s", wanted.c_str());
    return -1;
  }
  const std::string real = platform::ResolvePath(wanted);
  if (platform::FileExists(real)) decoder = platform::MovieDecoder::OpenFile(real, withSound);
  // A file that exists but that the decoder refuses also falls through to the engine's reader.
  if (!decoder) {
    fileData = OpenEngineFile(wanted.c_str());
    if (!fileData) {
      SetError(kEngineError, "Error locating BINK file %s", wanted.c_str());
      return -1;
    }
    decoder = platform::MovieDecoder::OpenMemory(fileData->data.get(), static_cast<std::size_t>(fileData->size),
                                                 withSound);
    if (!decoder) {
      fileData.reset();
      SetError(kEngineError, "Error opening BINK file %s", wanted.c_str());
      return -1;
    }
  }
  name = wanted;
  currentFrame = 0;
  nextFrame = 0;
  // The first frame is due at once, so the first update already advances the movie.
  nextFrameDue = platform::MonotonicSeconds();
  return 0;
}

// The decoder goes first because it may still read from the bytes that fileData owns.
void VideoStream::Close() {
  decoder.reset();
  fileData.reset();
}
