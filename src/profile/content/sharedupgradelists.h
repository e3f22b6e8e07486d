#pragma once
// The upgrade lists shared by every vehicle that names the same upgrades
// file: each file is read once, on first use, and its list lives until the
// program ends.
#include <string_view>

class UpgradeList;

// The shared list of the upgrades file (names compared ignoring case); read
// when the file is named for the first time. Never null.
UpgradeList* SharedUpgradeListFor(std::string_view fileName);
