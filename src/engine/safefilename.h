#pragma once
// Whether a file or folder name read from content stays inside the data
// folders when joined to one (no absolute path, "..", drive or device name).
#include <string_view>

bool IsSafeContentName(std::string_view name);
