/*
 * Picks a screenshot format from a path, maps formats to extensions, and numbers new names by
 * probing the disk until a candidate fails to open.
 */
#include "gfxdevice/screenshotname.h"

#include <cstdio>

#include "platform/paths.h"

std::int32_t ScreenshotFormatOfPath(const std::string& path) {
  const auto has = [&path](const char* upper, const char* lower) {
    return path.find(upper) != std::string::npos || path.find(lower) != std::string::npos;
  };
  if (has(".BMP", ".bmp")) return kScreenshotBmp;
  if (has(".PNG", ".png")) return kScreenshotPng;
  if (has(".DDS", ".dds")) return kScreenshotDds;
  return kScreenshotJpg;
}

const char* ScreenshotExtension(std::int32_t format) {
  switch (format) {
    case kScreenshotBmp: return ".BMP";
    case kScreenshotPng: return ".PNG";
    case kScreenshotDds: return ".DDS";
    default: return ".JPG";
  }
}

std::int32_t& ScreenshotCounter() {
  static std::int32_t counter = 0;
  return counter;
}

std::string NextScreenshotName(const std::string& folder, const char* extension) {
  for (;;) {
    char name[64];
    // Pads to at least three digits: 7 gives GRAB_007, 1000 gives GRAB_1000. The counter moves on
    // even when the name is taken, so the next turn tries another.
    std::snprintf(name, sizeof name, "GRAB_%.3d%s", ScreenshotCounter()++, extension);
    std::string path = folder.empty() ? std::string(name) : folder + "\\" + name;
    std::FILE* file = std::fopen(platform::ResolvePath(path).c_str(), "rb");
    // The file is not created here, so the name is not reserved.
    if (file == nullptr) return path;
    std::fclose(file);
  }
}
