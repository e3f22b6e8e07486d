#pragma once
// A batch file of session commands, named by the player: looked up inside
// the installation only, as "Results\<name>", "Results\<name>.ini",
// "<name>" and "<name>.ini", in that order.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxBatchLine = 255;
inline constexpr std::size_t kMaxBatchLines = 1000;

// The command of one line: from its first character that is not a blank or
// a tab, when that is "/" and not followed by a second "/"; nothing else.
std::optional<std::string> BatchCommandOfLine(std::string_view line);

// The commands of the first candidate file that opens under `folder`; a name
// that would leave the folder opens nothing. Nothing when no file opened.
std::optional<std::vector<std::string>> ReadBatchFile(std::string_view folder, std::string_view name);
