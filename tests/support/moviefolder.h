#pragma once
// Movies for the tests: the ones tools/moviegen made (VELORA_MOVIE_DIR),
// copied into a temporary working folder of their own, played on a manual
// clock. The folder, the clock and the engine's video list are put back at
// tear-down.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/videos/videoops.h"
#include "moviecounter.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "tempfolder.h"

// The bytes of one of the generated movies.
inline std::string GeneratedMovie(const std::string& name) { return ReadWholeFile(VELORA_MOVIE_DIR + name); }

// The test movie's shape.
constexpr std::int32_t kIntroFrames = 100;
constexpr std::int32_t kIntroSide = 128;
constexpr std::int32_t kIntroCounterCell = 8;
constexpr double kIntroFramePeriod = 1.0 / 25.0;

class MovieFolder {
 public:
  MovieFolder() {
    previous_ = platform::WorkingFolder();
    platform::ChangeWorkingFolder(folder_.path());
    platform::InstallManualClock(&clock_);
  }
  ~MovieFolder() {
    ReleaseAllVideos();
    platform::InstallManualClock(nullptr);
    platform::ChangeWorkingFolder(previous_);
  }
  MovieFolder(const MovieFolder&) = delete;
  MovieFolder& operator=(const MovieFolder&) = delete;

  // Writes bytes under a name in the working folder.
  void Put(const std::string& name, const std::string& bytes) { WriteWholeFile(folder_ / name, bytes); }
  // Moves the clock on by one frame of the test movie.
  void NextFrameDue() { clock_.seconds += kIntroFramePeriod; }

  TempFolder folder_;
  platform::ManualClock clock_;
  std::string previous_;
};

// Whether an ARGB picture shows the frame number: each block of the counter
// lit or dark as its digit's glyph has it, read at the block's middle.
inline ::testing::AssertionResult ShowsFrame(const std::vector<std::uint32_t>& argb, std::int32_t width,
                                             std::int32_t cell, int frame) {
  using namespace moviecounter;
  for (int position = 0; position < kDigits; ++position) {
    const int digit = DigitOf(frame, position);
    for (int row = 0; row < kGlyphRows; ++row) {
      for (int column = 0; column < kGlyphColumns; ++column) {
        const int x = CellLeft(cell, position, column) + cell / 2;
        const int y = CellTop(cell, row) + cell / 2;
        const std::uint32_t pixel = argb[static_cast<std::size_t>(y) * width + x];
        const bool lit = ((pixel >> 8) & 0xFF) > 128;
        if (lit != CellLit(digit, column, row)) {
          return ::testing::AssertionFailure() << "digit " << position << " of frame " << frame << ": block ("
                                               << column << ", " << row << ") reads " << std::hex << pixel;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}
