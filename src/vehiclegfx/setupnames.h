#pragma once
// The names the setup files go by: session kinds, a track's settings folder
// name and its folder under the player's setups, and a setup file's display
// name.
#include <cstdint>
#include <string>

// 5 for practice 3 and 4 and the qualifying sessions (types 3 to 8): the
// ".qual" setups; 10 for every other session: the ".race" setups.
std::int32_t SessionSetupKind(std::int32_t sessionType);
// ".qual" or ".race" for a session kind.
const char* SessionSetupSuffix(std::int32_t kind);
// The first letter and every letter after a non-letter upper case, every
// other letter lower case (ASCII).
std::string TitleCase(const std::string& text);
// The track's "SettingsFolder" in its season race, else the track key (the
// current track for an empty key).
std::string GetSettingsFolder(const std::string& trackKey = {});
// The current track's key; "" without a current track.
std::string CurrentTrackKey();
// The settings folder name title-cased and translated: the track's folder
// under the player's setups.
std::string TrackFolderName(const std::string& settingsFolder);
// A setup file as the menus show it: the part after setupFolder when the
// path begins with it, else after the last "\" or "/", unescaped, cut at
// its last "."; "<Factory Defaults>" (translated) for an empty path.
std::string SetupDisplayName(const std::string& path, const std::string& setupFolder);
