#pragma once
// Screenshot names and formats: the format a path asks for, the extension
// of a requested format, and the next free "GRAB_" name from the one
// program-wide counter (it starts at 0 and is never reset; every name tried
// uses up a number).
#include <cstdint>
#include <string>

// Requested formats: 1 BMP, 3 PNG, 4 DDS, anything else JPG.
inline constexpr std::int32_t kScreenshotBmp = 1;
inline constexpr std::int32_t kScreenshotPng = 3;
inline constexpr std::int32_t kScreenshotDds = 4;
inline constexpr std::int32_t kScreenshotJpg = 2;

// The format of a path by its extension; only all upper or all lower case
// extensions count (".Bmp" is a JPG).
std::int32_t ScreenshotFormatOfPath(const std::string& path);
// ".BMP", ".PNG", ".DDS" or ".JPG".
const char* ScreenshotExtension(std::int32_t format);
// The counter the names are numbered from.
std::int32_t& ScreenshotCounter();
// "<folder>\GRAB_nnn<extension>" (no folder part when the folder is empty):
// the first such name whose file cannot be opened for reading.
std::string NextScreenshotName(const std::string& folder, const char* extension);
