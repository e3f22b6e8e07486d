#pragma once
// The session's ban list on disk: "bans.txt", one ban a line as
// "address number name", and the older "bans.xml" (a "banlist" element of
// "ban" elements, each with an "address" attribute), which is read only when
// there is no "bans.txt" and is then converted into one and removed.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/session/dispatchbans.h"

// Longest line of "bans.txt" that is read; the rest of a longer line is
// dropped.
inline constexpr std::size_t kMaxBanLine = 255;
// Most bans read from either file.
inline constexpr std::size_t kMaxBans = 10000;

// One line: the address up to the first blank (a line without one gives
// nothing), the number up to the next blank (-1 when there is none), the
// rest with its line ends removed as the name.
std::optional<BanEntry> ParseBanLine(std::string_view line);
// The entries of "bans.txt"; nothing when the file cannot be opened.
std::optional<std::vector<BanEntry>> ReadBanText(const std::string& path);
// The entries of "bans.xml" (number -1, no name); nothing when the file is
// missing or not such a document.
std::optional<std::vector<BanEntry>> ReadBanXml(const std::string& path);
// Writes the entries as "bans.txt" through a temporary file renamed into
// place; false (the old file kept) on failure.
bool WriteBanText(const std::string& path, const std::vector<BanEntry>& entries);

// The list from "bans.txt"; when that cannot be opened, from "bans.xml",
// which is then written out as "bans.txt" and removed. Nothing when neither
// gives a list.
std::optional<std::vector<BanEntry>> LoadBanFiles(const std::string& textPath, const std::string& xmlPath);
