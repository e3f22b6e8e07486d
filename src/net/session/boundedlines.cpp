/*
 * Reads the file a byte at a time and keeps only the bytes that fit, so a very long line costs no
 * more memory than a short one.
 */
#include "net/session/boundedlines.h"

#include <cstdio>
#include <memory>

#include "platform/paths.h"

std::optional<std::vector<std::string>> ReadBoundedLines(const std::string& path, std::size_t longestLine,
                                                         std::size_t mostLines) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(platform::ResolvePath(path).c_str(), "rb"),
                                                       &std::fclose);
  if (!file) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  bool started = false;
  for (int c = std::fgetc(file.get()); c != EOF && lines.size() < mostLines; c = std::fgetc(file.get())) {
    started = true;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
      started = false;
      continue;
    }
    // One byte beyond the limit is kept so that a "\r" just past it can still be recognised: with
    // a limit of 5, "hello\r\n" is held as six bytes, then loses the "\r".
    if (line.size() < longestLine + 1) line.push_back(static_cast<char>(c));
  }
  // A last line without "\n" still counts, while a file ending in "\n" gains no empty line.
  if (started && lines.size() < mostLines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  for (std::string& kept : lines) {
    if (kept.size() > longestLine) kept.resize(longestLine);
  }
  return lines;
}
