#pragma once
// Movie files decoded frame by frame (FFmpeg underneath, opened the first
// time a movie is wanted): opened from a file or from bytes in memory,
// pictures converted into the engine's 16-, 24- and 32-bit pixel layouts, and
// the sound track handed out as 16-bit PCM.
//
// Movies come from mods and archives: a file that is not a movie of a known
// container, or whose header makes no sense, does not open; a damaged frame
// ends the movie (the last good picture stays). Reads from memory never go
// past the bytes given.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Pixel layouts of a converted picture, as the bytes of one pixel lie in
// memory (little-endian words of the named channels, alpha highest).
enum class MoviePixelLayout { kA1R5G5B5, kR5G6B5, kR8G8B8, kA8R8G8B8, kX8R8G8B8 };

// How a picture is laid into the target: doubled in width or height, and
// interlaced (only every other row written).
struct MovieCopyScale {
  bool doubleWidth = false;
  bool doubleHeight = false;
  bool interlaced = false;
};

class MovieDecoder {
 public:
  // A file by its real path; null when it cannot be opened as a movie.
  static std::unique_ptr<MovieDecoder> OpenFile(const std::string& path, bool withSound);
  // The bytes of a movie file; they must stay in place while the decoder
  // lives. Null when they are not a movie.
  static std::unique_ptr<MovieDecoder> OpenMemory(const std::uint8_t* data, std::size_t size, bool withSound);
  // True when the movie libraries are there (they are opened on the first
  // call); otherwise false with the reason in problem, and nothing opens.
  static bool LibraryAvailable(std::string* problem = nullptr);
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  std::int32_t Width() const;
  std::int32_t Height() const;
  // Frames the header announces (at least 1 for an open movie).
  std::int32_t FrameCount() const;
  double FramesPerSecond() const;

  // Decodes the next frame into the picture; false at the end of the data
  // or on a damaged frame (the picture keeps the last good frame).
  bool DecodeNextFrame();
  // The next frame decoded will be frame n (0-based); false when the stream
  // cannot go there.
  bool Seek(std::int32_t frame);

  // Converts the current picture and copies it to (x, y) of a target of
  // width x height pixels with rows of pitch bytes, clipped to the target.
  // False before the first frame.
  bool CopyPicture(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                   std::int32_t x, std::int32_t y, MoviePixelLayout layout, MovieCopyScale scale);

  // Sound decoded along with the frames since the last call, as interleaved
  // 16-bit samples at SoundRate() with SoundChannels() channels (one or two);
  // always empty for a decoder opened without sound or a silent movie.
  std::vector<std::int16_t> TakeSound();
  std::int32_t SoundChannels() const;
  std::int32_t SoundRate() const;

  struct State;

 private:
  explicit MovieDecoder(std::unique_ptr<State> state);
  static std::unique_ptr<MovieDecoder> Finish(std::unique_ptr<State> state, bool withSound);
  std::unique_ptr<State> state_;
};

}  // namespace platform
