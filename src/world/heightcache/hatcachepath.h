#pragma once
// The height cache file of a track scene: the folder "HAT" under the log
// folder, the scene file's name with ".hat" in place of its extension.
#include <optional>
#include <string>
#include <string_view>

// Nothing when the scene's name would leave the folder.
std::optional<std::string> HatCachePath(std::string_view logFolder, std::string_view sceneFile);
