#pragma once
// Starting another program: by an argument vector, never through a shell,
// so no text in the arguments can change what runs.
#include <string>
#include <vector>

namespace platform {

// Starts arguments[0] (looked up along PATH when it names no folder) with
// the arguments, at normal priority, without waiting for it. False when
// there is nothing to start or the program could not be started. Programs
// started earlier that have ended are reaped on each call.
bool StartProcess(const std::vector<std::string>& arguments);

}  // namespace platform
