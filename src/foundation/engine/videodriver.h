#pragma once
// A display driver of the graphics device (one per adapter) with the video
// modes it can show, and the request that switches to one of them.
#include <cstdint>
#include <string>

#include "foundation/containers/itemlist.h"

struct VideoMode {
  static constexpr std::uint32_t kWindowable = 0x1;  // can be shown in a window on the desktop

  std::uint32_t flags = 0;
  std::int32_t index = -1;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bitsPerPixel = 0;
  std::int32_t formatCode = 255;
  std::int32_t refreshRate = 0;  // 0 = any
};

// Bits per pixel of a pixel-format code: 16 for 5 and 6, 24 for 7, 32 for 8,
// 14 and 15, else the code itself.
std::int32_t BitsOfFormatCode(std::int32_t code);

struct VideoModeRequest {
  // Mode flags.
  static constexpr std::uint32_t kWindowed = 0x1;
  static constexpr std::uint32_t kFullScreen = 0x2;
  static constexpr std::uint32_t kWaitForRetrace = 0x40;
  static constexpr std::uint32_t kPreferPerfHud = 0x80;
  static constexpr std::uint32_t kNoShaderResources = 0x100;
  static constexpr std::uint32_t kNoPureDevice = 0x200;

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t reserved = 0;
  std::int32_t formatCode = 8;
  std::int32_t refreshRate = 0;
  std::uint32_t modeFlags = 0;
  std::uint32_t multisampleRequest = 0;
  std::uint32_t shaderLevelLimit = 0;
  // The window handles: the device window, the window presented into and
  // the program instance (the device's own window values).
  std::intptr_t deviceWindow = 0;
  std::intptr_t renderWindow = 0;
  std::intptr_t instance = 0;
};

struct VideoDriver {
  // Format and capability flags.
  static constexpr std::uint32_t kR5G6B5 = 0x1000000;
  static constexpr std::uint32_t kX1R5G5B5WithAlpha = 0x2000000;
  static constexpr std::uint32_t kX1R5G5B5 = 0x4000000;
  static constexpr std::uint32_t kR8G8B8 = 0x8000000;
  static constexpr std::uint32_t kX8R8G8B8WithAlpha = 0x10000000;
  static constexpr std::uint32_t kX8R8G8B8 = 0x20000000;
  static constexpr std::uint32_t kA2R10G10B10 = 0x40000000;
  static constexpr std::uint32_t kHardwareRaster = 0x2;
  static constexpr std::uint32_t kIntervalOne = 0x8;
  static constexpr std::uint32_t kHardwareTransform = 0x200000;
  static constexpr std::uint32_t kPureDevice = 0x400000;

  std::int32_t adapter = 0;
  std::string name;
  std::uint32_t flags = 0;
  std::uint32_t multisampleFlags = 0;
  std::uint64_t reserved = 0;
  std::uint64_t textureMemory = 0;
  ItemList<VideoMode> modes;

  // Appends a mode: 0, or -3 when one with the same four values exists.
  int AddMode(std::int32_t width, std::int32_t height, std::int32_t code, std::int32_t refresh);
  // Index of the first mode with those values (refresh 0 matches any); 0
  // when there is none.
  std::int32_t FindMode(std::int32_t width, std::int32_t height, std::int32_t code, std::int32_t refresh);
  // Mode n, null when out of range.
  VideoMode* GetMode(std::int32_t n) { return modes.SeekItem(n); }
  // Kind 32: modes that differ in size or code from the one before them;
  // any other kind: all modes.
  std::int32_t CountModes(std::int32_t kind);
  // Position of the mode the driver last switched to (0 before).
  std::int32_t CurrentMode() const { return currentMode; }

  std::int32_t currentMode = 0;
};
