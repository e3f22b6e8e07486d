#pragma once
// Reading the process environment.
#include <optional>
#include <string>

namespace platform {

// The value of the environment variable; nothing when it is not set (an
// empty value is returned as set).
std::optional<std::string> EnvironmentValue(const char* name);

}  // namespace platform
