#pragma once
// The engine's primary and secondary search-path lists (where engine files
// and archives are looked for) and the function that opens a file via them.
//
// The second list holds the paths of a scene file read while the global lookup
// switch is off; the scene loader empties it afterwards.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/containers/itemlist.h"

struct SearchPathEntry {
  static constexpr std::uint32_t kSecondList = 0x4000;

  std::uint32_t flags = 0;  // kSecondList for an entry of the second list
  std::string path;         // upper case, no trailing backslash
};

ItemList<SearchPathEntry>& SearchPathList(bool second);

// Appends a folder to the chosen list: the path as given or, when only that
// exists, under the base folder (SetDataDirectory); "." stands for the base
// folder itself. 0; -3 with "Search path %s already exists" when the list
// holds the same text; -1 with "Invalid search path %s specified",
// "Search path %s is not a directory" or "Search path %s does not exist".
int AddSearchPath(const char* path, bool second);
// Removes the first entry of the chosen list whose text is the path in upper
// case. 0; -1 with "Invalid search path %s specified" or "Search path %s not found".
int RemoveSearchPath(const char* path, bool second);
// Empties both lists.
void ClearSearchPaths();

struct FileCloser {
  void operator()(std::FILE* file) const;
};
using EngineFileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for binary reading: the name as it stands, then
// folder\name in each primary folder (skipped while global lookup is off),
// then each secondary one. A name that would leave a search folder (an
// absolute name, "..") is not tried there. Null when it opens nowhere.
EngineFileHandle OpenOnSearchPaths(std::string_view name);
