/*
 * Stands in for a real window by keeping its rectangle, cursor flag and splash path as plain
 * values. CreateGameWindow and DestroyGameWindow switch that state on and off, and destroying a
 * window also posts the quit. ShowSplash accepts a picture only after IsReadableBmp has gone
 * through its headers, each check clearing the way for the next. GameWindowRect keeps no state, so
 * other back ends can share its arithmetic.
 */
#include "platform/headlesswindowsystem.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>

#include "platform/paths.h"

namespace platform {
namespace {

// The 14-byte file header and the largest info header (124 bytes).
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kMaxInfoHeaderSize = 124;

std::uint32_t ReadU16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t ReadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int64_t ReadI32(const unsigned char* p) { return static_cast<std::int32_t>(ReadU32(p)); }
// The narrowing cast restores the sign before widening: bytes FF FF become -1, not 65535.
std::int64_t ReadI16(const unsigned char* p) { return static_cast<std::int16_t>(ReadU16(p)); }

// Reads only the headers: the signature, the info header's kind, the picture's
// dimensions and depth, and checks that the pixels they declare fit in the
// file. The file header's own size field is often wrong and, as with SDL's
// loader, does not count.
bool IsReadableBmp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  file.seekg(0, std::ios::end);
  const std::streamoff fileSize = file.tellg();
  if (fileSize < static_cast<std::streamoff>(kFileHeaderSize + 12)) return false;
  file.seekg(0, std::ios::beg);
  unsigned char header[kFileHeaderSize + kMaxInfoHeaderSize] = {};
  // At most 138 bytes are read; a shorter file gives fewer and the rest of the buffer stays zero.
  const std::size_t wanted = std::min<std::size_t>(sizeof header, static_cast<std::size_t>(fileSize));
  if (!file.read(reinterpret_cast<char*>(header), static_cast<std::streamsize>(wanted))) return false;

  if (header[0] != 'B' || header[1] != 'M') return false;
  const std::uint32_t pixelOffset = ReadU32(header + 10);
  const std::uint32_t infoSize = ReadU32(header + 14);
  static constexpr std::uint32_t kInfoSizes[] = {12, 40, 52, 56, 64, 108, 124};
  if (std::find(std::begin(kInfoSizes), std::end(kInfoSizes), infoSize) == std::end(kInfoSizes)) return false;
  // The whole info header must be among the bytes read: a 40-byte one needs 54.
  if (kFileHeaderSize + infoSize > wanted) return false;
  if (pixelOffset < kFileHeaderSize + infoSize || pixelOffset >= fileSize) return false;

  const unsigned char* info = header + kFileHeaderSize;
  // The 12-byte header stores 16-bit dimensions and has no compression field, so the later fields
  // sit at other offsets.
  const bool core = infoSize == 12;
  const std::int64_t width = core ? ReadI16(info + 4) : ReadI32(info + 4);
  const std::int64_t height = core ? ReadI16(info + 6) : ReadI32(info + 8);
  const std::uint32_t planes = ReadU16(info + (core ? 8 : 12));
  const std::uint32_t bitsPerPixel = ReadU16(info + (core ? 10 : 14));
  const std::uint32_t compression = core ? 0 : ReadU32(info + 16);
  if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1) return false;
  static constexpr std::uint32_t kDepths[] = {1, 4, 8, 16, 24, 32};
  if (std::find(std::begin(kDepths), std::end(kDepths), bitsPerPixel) == std::end(kDepths)) return false;

  constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
  if (compression == kRle8 || compression == kRle4) return true;  // run lengths: size not known from the headers
  if (compression != kRgb && compression != kBitFields) return false;
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, 12 bytes.
  const std::int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
  // A negative height marks a picture stored top row first; only its size matters here.
  const std::int64_t rows = height < 0 ? -height : height;
  // rowBytes * rows may not fit in 64 bits (both near 2^31): compare by division.
  return rows <= (fileSize - pixelOffset) / rowBytes;
}

}  // namespace

ScreenRect GameWindowRect(int desktopWidth, int desktopHeight, int width, int height, bool windowed) {
  ScreenRect rect;
  if (windowed) {
    // On the 1920x1080 desktop an 800x600 window gets left 960 - 400 - 1 = 559 and top 540 - 300 -
    // 1 = 239. One 2000 wide would get -41 and is held at -1, with its right edge beyond the
    // desktop.
    rect.left = std::max(-1, desktopWidth / 2 - width / 2 - 1);
    rect.top = std::max(-1, desktopHeight / 2 - height / 2 - 1);
  }
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  return rect;
}

void HeadlessWindowSystem::DesktopSize(int& width, int& height) const {
  width = kDesktopWidth;
  height = kDesktopHeight;
}

bool HeadlessWindowSystem::CreateGameWindow(const std::string&, int width, int height, bool windowed) {
  // One window at a time: a second request fails and leaves the first as it is.
  if (hasWindow_ || width <= 0 || height <= 0) return false;
  rect_ = GameWindowRect(kDesktopWidth, kDesktopHeight, width, height, windowed);
  cursorConfined_ = !windowed;
  hasWindow_ = true;
  return true;
}

void HeadlessWindowSystem::DestroyGameWindow() {
  // Without a window nothing happens, so a repeated call posts no second quit.
  if (!hasWindow_) return;
  hasWindow_ = false;
  rect_ = ScreenRect{};
  cursorConfined_ = false;
  PostQuit();
}

bool HeadlessWindowSystem::ShowSplash(const std::string& bmpPath) {
  // The old picture goes first, so a failed call leaves no splash on show.
  HideSplash();
  const std::string path = ResolvePath(bmpPath);
  if (!IsReadableBmp(path)) return false;
  splashPath_ = path;
  return true;
}

void WriteMessageBoxText(const std::string& caption, const std::string& text) {
  std::cerr << caption << ": " << text << std::endl;
}

}  // namespace platform
