#pragma once
// The last-modification time of a file in whole seconds since 1970, or
// kUnknownFileTime when the file is missing or its status cannot be read.
#include <cstdint>
#include <string_view>

inline constexpr std::int64_t kUnknownFileTime = 4294967295;

std::int64_t GetFileModifiedTime(std::string_view path);
