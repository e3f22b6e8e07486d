/*
 * Finds a batch file by trying several names inside one folder and returns its command lines,
 * dropping everything that does not start with a single slash.
 */
#include "net/session/batchfile.h"

#include "foundation/files/filenames.h"
#include "net/session/boundedlines.h"

std::optional<std::string> BatchCommandOfLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] != '/') return std::nullopt;
  if (first + 1 < line.size() && line[first + 1] == '/') return std::nullopt;
  // Leading blanks and line ends go, the slash and trailing blanks stay: "  /abc 1\r\n" gives
  // "/abc 1".
  std::string_view command = line.substr(first);
  while (!command.empty() && (command.back() == '\r' || command.back() == '\n')) command.remove_suffix(1);
  return std::string(command);
}

std::optional<std::vector<std::string>> ReadBatchFile(std::string_view folder, std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::string plain(name);
  for (const std::string& candidate : {"Results\\" + plain, "Results\\" + plain + ".ini", plain, plain + ".ini"}) {
    const std::optional<std::string> path = JoinFileNameInside(folder, candidate);
    // A candidate that would leave the folder is skipped, and the next one is still tried.
    if (!path) continue;
    const std::optional<std::vector<std::string>> lines = ReadBoundedLines(*path, kMaxBatchLine, kMaxBatchLines);
    if (!lines) continue;
    std::vector<std::string> commands;
    for (const std::string& line : *lines) {
      if (std::optional<std::string> command = BatchCommandOfLine(line)) commands.push_back(*command);
    }
    // The first file that opens ends the search, even with no commands in it: the result is then
    // an empty list, not nullopt.
    return commands;
  }
  return std::nullopt;
}
