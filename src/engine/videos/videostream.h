#pragma once
// An open movie that the engine decodes frame by frame into surfaces and
// textures. Streams are shared by their upper-cased file name (with ".BIK")
// and counted by their users; the engine keeps them in its video list.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/engine/enginefiledata.h"
#include "platform/moviedecoder.h"

class VideoStream {
 public:
  // Open flags: sound for the caller's sound handle (either form), the
  // picture doubled in width or height, or copied interlaced.
  static constexpr std::uint32_t kSoundA = 0x1;
  static constexpr std::uint32_t kSoundB = 0x2;
  static constexpr std::uint32_t kDoubleWidth = 0x4;
  static constexpr std::uint32_t kDoubleHeight = 0x8;
  static constexpr std::uint32_t kInterlaced = 0x10;
  static constexpr std::size_t kNameSize = 256;
  // Full volume as the sound service receives it.
  static constexpr std::int32_t kFullVolume = 0x8000;

  // Clears the last error.
  VideoStream();

  // Opens the movie: by its name (upper-cased, ".BIK" added when missing)
  // through the file system, else read whole through the engine's search
  // paths and archives and decoded from memory. 0, or -1 with "Error
  // locating BINK file %s" (nowhere to be found) or "Error opening BINK file
  // %s" (not a movie we can play, or no frames).
  int Open(const char* path, std::uint32_t flags, std::intptr_t soundHandle);
  // Closes the decoder and frees the memory copy.
  void Close();

  std::unique_ptr<platform::MovieDecoder> decoder;
  // Frames decoded since the start or the last seek, wrapping at the frame count.
  std::int32_t currentFrame = 0;
  std::int32_t refCount = 0;
  float volume = 1.0f;
  std::string name;
  // The movie's bytes when it was read through the search paths or an archive.
  std::unique_ptr<EngineFileData> fileData;

  // Where the sound goes (0: the movie plays silent) and at what volume.
  std::intptr_t soundHandle = 0;
  std::int32_t soundVolume = kFullVolume;
  platform::MovieCopyScale scale;
  // The frame the decoder gives next, and when it is due (monotonic seconds).
  std::int32_t nextFrame = 0;
  double nextFrameDue = 0.0;
  // Frames of a silent movie that came due but are decoded only when a
  // picture is next copied (a target that cannot be locked, as on the null
  // device, never makes the decoder work).
  std::int32_t framesBehind = 0;
  // A target of a format the copies do not know is traced only once.
  bool formatTraced = false;
};

// The upper-cased movie name with ".BIK" added when it has none.
std::string VideoName(const char* path);
