/*
 * Builds a driver's list of video modes and searches it. Modes are only appended here, so a mode's
 * position doubles as its index. Each walk moves the list's own cursor through First and Next, so
 * two walks over one list must not be nested.
 */
#include "foundation/engine/videodriver.h"

#include <memory>

std::int32_t BitsOfFormatCode(std::int32_t code) {
  switch (code) {
    case 5:
    case 6: return 16;
    case 7: return 24;
    case 8:
    case 14:
    case 15: return 32;
    default: return code;
  }
}

int VideoDriver::AddMode(std::int32_t width, std::int32_t height, std::int32_t code, std::int32_t refresh) {
  for (VideoMode* mode = modes.First(); mode != nullptr; mode = modes.Next()) {
    if (mode->width == width && mode->height == height && mode->formatCode == code && mode->refreshRate == refresh) {
      return -3;
    }
  }
  auto mode = std::make_unique<VideoMode>();
  mode->width = width;
  mode->height = height;
  mode->formatCode = code;
  mode->bitsPerPixel = BitsOfFormatCode(code);
  mode->refreshRate = refresh;
  // Counted before the append, so the index equals the position the mode is about to take.
  mode->index = modes.Count();
  modes.Add(std::move(mode));
  return 0;
}

std::int32_t VideoDriver::FindMode(std::int32_t width, std::int32_t height, std::int32_t code, std::int32_t refresh) {
  std::int32_t index = 0;
  for (VideoMode* mode = modes.First(); mode != nullptr; mode = modes.Next(), ++index) {
    if (mode->width == width && mode->height == height && mode->formatCode == code &&
        (refresh == 0 || mode->refreshRate == refresh)) {
      return index;
    }
  }
  // The same answer as a match on the first mode, so a caller cannot tell the two apart.
  return 0;
}

// Kind 32 skips neighbours that differ only in refresh rate: 800 x 600 at 60 and 75, then 1024 x
// 768 at 60, all of one code, count as 2. Equal modes that are not adjacent are counted again.
std::int32_t VideoDriver::CountModes(std::int32_t kind) {
  if (kind != 32) return modes.Count();
  std::int32_t count = 0;
  const VideoMode* previous = nullptr;
  for (VideoMode* mode = modes.First(); mode != nullptr; mode = modes.Next()) {
    if (previous == nullptr || previous->width != mode->width || previous->height != mode->height ||
        previous->formatCode != mode->formatCode) {
      ++count;
    }
    previous = mode;
  }
  return count;
}
