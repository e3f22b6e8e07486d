#pragma once
// One display adapter the device listed: its display formats, ordinal,
// identifier, driver version, description and texture size limits.
#include <cstdint>
#include <string>

struct AdapterInfo {
  std::uint32_t formatFlags = 0;  // the VideoDriver format bits
  std::int32_t adapter = 0;
  std::uint8_t identifier[16] = {};
  std::uint64_t driverVersion = 0;
  std::string description;  // at most 255 characters
  std::int32_t maxTextureWidth = 0;
  std::int32_t maxTextureHeight = 0;
};

// The adapter's 16-byte identifier as text, GUID style:
// "%.8X-%.4X-%.4X-%.2X%.2X-%.2X%.2X%.2X%.2X%.2X%.2X", the first three fields
// read little-endian from the bytes.
std::string FormatAdapterId(const AdapterInfo& adapter);
