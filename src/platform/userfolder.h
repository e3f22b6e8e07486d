#pragma once
// The user's own folder for the program's settings and data:
// $XDG_CONFIG_HOME/velora/, else ~/.config/velora/ (a relative
// XDG_CONFIG_HOME is ignored, as the base-directory rules ask).
#include <string>

namespace platform {

// With a trailing '/'; "" when the user has no home folder.
std::string UserConfigFolder();

}  // namespace platform
