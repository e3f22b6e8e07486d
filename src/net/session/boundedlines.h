#pragma once
// Reads a text file a line at a time into bounded lines: each line without
// its line ends ("\n" or "\r\n"), cut to a longest length, the rest of a
// longer line dropped (never read as a line of its own), and at most a
// number of lines.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Nothing when the file cannot be opened.
std::optional<std::vector<std::string>> ReadBoundedLines(const std::string& path, std::size_t longestLine,
                                                         std::size_t mostLines);
