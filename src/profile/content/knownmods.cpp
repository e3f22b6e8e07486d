#include "profile/content/knownmods.h"

#include <algorithm>
#include <string_view>

#include "foundation/files/filefinder.h"
#include "foundation/files/filestream.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"
#include "foundation/base/trace.h"

namespace {

constexpr int kLineSize = 768;

// The mod name a line of the list holds: the line without its line end and
// surrounding blanks; empty for an empty or a comment line. (Names are taken
// as written: a name with blanks inside parentheses must still match.)
std::string_view ListedName(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  line = line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
  return line.starts_with("//") ? std::string_view() : line;
}

std::vector<std::string> FindModFiles(const std::string& gamesDir) {
  FileFinder finder;
  finder.Search("*.skm", true, gamesDir.c_str(), true);
  std::vector<std::string> names;
  for (bool more = finder.First(); more; more = finder.Next()) names.emplace_back(finder.GetName());
  return names;
}

// Marks the listed mods as known; true when a listed mod is not installed.
bool ReadKnownMods(const std::string& listPath, std::vector<std::string>& unknown,
                   const std::vector<std::string>& found) {
  TextReader reader;
  if (!reader.Open(listPath, 0, false)) return false;
  bool gone = false;
  char buffer[kLineSize];
  while (reader.ReadLine(buffer, kLineSize) != nullptr) {
    const std::string_view listed = ListedName(buffer);
    if (listed.empty()) continue;
    const std::string name(listed);
    const auto same = [&name](const std::string& foundName) { return StrIEqual(foundName.c_str(), name.c_str()); };
    if (std::none_of(found.begin(), found.end(), same)) {
      gone = true;
      continue;
    }
    std::erase_if(unknown, same);
  }
  reader.Close();
  return gone;
}

bool WriteKnownMods(const std::string& listPath, const std::vector<std::string>& found) {
  FileStream stream;
  bool ok = stream.OpenWritePlainReplacing(listPath, true) &&
            stream.WriteText(kKnownModsComment) && stream.WriteText("\n");
  for (const std::string& name : found) ok = ok && stream.WriteText(name.c_str()) && stream.WriteText("\n");
  ok = ok && stream.Close();
  if (!ok) TRACE(1, "Could not write %s; the old list was kept", listPath.c_str());
  return ok;
}

}  // namespace

KnownModsCheck CheckKnownModFiles(const std::string& gamesDir, const std::string& saveDir) {
  KnownModsCheck check;
  check.found = FindModFiles(gamesDir);
  check.unknown = check.found;
  const std::string listPath = saveDir + kKnownModsFile;
  check.modGone = ReadKnownMods(listPath, check.unknown, check.found);
  if (!check.unknown.empty() || check.modGone) check.rewritten = WriteKnownMods(listPath, check.found);
  if (!check.unknown.empty() && check.unknown.size() < check.found.size()) check.modToLoad = check.unknown.front();
  return check;
}
