#pragma once
// Profile storage: each profile has its own folder inside the user-data
// folder (SaveDir from the configuration, always ending in a separator) with
// profile's player file Name.PLR and its companion files.
//
// Profile names come from the keyboard and the command line: only plain names
// are taken, and every path made from one is checked to stay inside SaveDir.
// Names are compared without regard to case, so "alice" and "Alice" name one
// profile (paths resolve that way too).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxProfileNameLength = 31;
// The dedicated server's profile below SaveDir; never chosen automatically.
inline constexpr const char* kDedicatedServerProfile = "DedicatedServer\\DedicatedServer.plr";

// A plain name of 1 to kMaxProfileNameLength characters: no control
// characters, no separators or other characters a file name cannot hold
// (\ / : * ? " < > |), no blank or dot at either end, not "." or "..", no
// device name, nothing that reads as an escape sequence ("+~") and not the
// reserved placeholder.
bool IsValidProfileName(std::string_view name);

// SaveDir + name + "\"; nothing for a name that is not valid.
std::optional<std::string> UserDataProfileFolder(std::string_view saveDir, std::string_view name);
// SaveDir + name + "\" + name + ".PLR"; nothing for a name that is not valid.
std::optional<std::string> ProfileFilePath(std::string_view saveDir, std::string_view name);

// The master player file M: "USERDATA\M\M.plr" and its folder "USERDATA\M\",
// relative to the working folder; nothing for a name that is not valid.
std::optional<std::string> MasterPlayerFilePath(std::string_view master);
std::optional<std::string> MasterPlayerFolder(std::string_view master);

// The player files ("*.PLR") below saveDir, sub-folders included, named
// relative to it, the most recently written first.
std::vector<std::string> FindProfileFiles(const std::string& saveDir);
// The first of those names that is neither the dedicated server's profile
// nor the master player file's (M\M.plr, case ignored); nothing when none is
// left.
std::optional<std::string> ChooseProfileFile(const std::vector<std::string>& newestFirst, std::string_view master);

// Profile requested on the command line as +profile "Name" (switch matched
// case-insensitively, one blank before the quoted name); a name that
// holds ".plr" (any case) is cut at its last ".". Empty when there is none.
std::string RequestedProfileName(std::string_view commandLine);
