/*
 * Gives a finished replay the number after the highest one among its namesakes, then deletes the
 * lowest-numbered ones beyond the limit. NumberReplayFile splits the path, has FindNumbered scan
 * the folder, and renames the file. Deleting starts only once the rename has succeeded, and the
 * folder is scanned again before each deletion so that the count and the lowest name are current.
 */
#include "camera/replay/replaynumbering.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "foundation/base/trace.h"
#include "foundation/files/filefinder.h"
#include "foundation/files/pathhelpers.h"
#include "platform/atomicfile.h"

namespace {

struct Numbered {
  std::int32_t count = 0;
  std::uint64_t largest = 0;
  std::uint64_t smallest = std::numeric_limits<std::uint64_t>::max();
  std::string smallestName;
};

// The files "<shortName> <digits>...<extension>" of the folder.
Numbered FindNumbered(const std::string& folder, const std::string& shortName, const std::string& extension) {
  Numbered found;
  FileFinder finder;
  const std::string pattern = shortName + "*" + extension;
  finder.Search(pattern.c_str(), false, folder.c_str(), true);
  for (bool more = finder.First(); more; more = finder.Next()) {
    const std::string name = finder.GetName();
    // Leaves room for one character and a digit after shortName, which keeps the digits pointer
    // below inside the string.
    if (name.size() < shortName.size() + 2 || name.compare(0, shortName.size(), shortName) != 0) continue;
    const char* digits = name.c_str() + shortName.size() + 1;
    // The pattern also matches the unnumbered file and names like "Race final"; these are neither
    // counted nor deleted.
    if (std::isdigit(static_cast<unsigned char>(*digits)) == 0) continue;
    const std::uint64_t number = std::strtoull(digits, nullptr, 10);
    ++found.count;
    if (number > found.largest) found.largest = number;
    if (number < found.smallest) {
      found.smallest = number;
      found.smallestName = folder + name;
    }
  }
  return found;
}

}  // namespace

std::string NumberReplayFile(const std::string& path, std::int32_t keep) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t separator = path.find_last_of("\\/");
  // A dot before the last separator belongs to a folder, as in "a.b/race", and is no extension.
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return path;
  const std::string name = path.substr(0, dot);
  const std::string extension = path.substr(dot);
  const std::size_t folderEnd = separator == std::string::npos ? 0 : separator + 1;
  const std::string folder = path.substr(0, folderEnd);
  const std::string shortName = name.substr(folderEnd);
  Numbered numbered = FindNumbered(folder, shortName, extension);
  // With "Race 1" and "Race 3" present this gives "Race 4"; gaps are not filled.
  const std::string target = name + " " + std::to_string(numbered.largest + 1) + extension;
  if (!platform::ReplaceFileAtomically(path, target)) {
    TRACE(1, "Replay: %s could not be renamed to %s; it keeps its name", path.c_str(), target.c_str());
    return path;
  }
  // The new one is in place: the oldest go until `keep` remain.
  for (;;) {
    numbered = FindNumbered(folder, shortName, extension);
    if (numbered.count <= keep || numbered.smallestName.empty()) break;
    if (!DeleteFileForced(numbered.smallestName)) {
      TRACE(1, "Replay: the old replay %s could not be deleted", numbered.smallestName.c_str());
      // Without this stop the next scan would find the same file again and the loop would not end.
      break;
    }
  }
  return target;
}
