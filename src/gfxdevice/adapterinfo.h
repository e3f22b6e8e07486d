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

// Formats the adapter's 16 identifier bytes in the usual GUID layout
// (8-4-4-4-12 hex digits, upper case); the first three groups are stored
// little-endian, the rest byte by byte.
std::string FormatAdapterId(const AdapterInfo& adapter);
