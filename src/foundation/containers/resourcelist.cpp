/*
 * Turns a text file into entries in the engine's lists and records each one added, so that it can
 * be undone. Load reads line by line, checks where a named path leads, then registers it as a
 * search path or an archive; Release goes through both records and empties them. Several Load
 * calls add to the same records until Release runs.
 */
#include "foundation/containers/resourcelist.h"

#include <string>

#include "foundation/text/configline.h"
#include "foundation/engine/enginefolders.h"
#include "foundation/archives/masfile.h"
#include "foundation/files/searchpaths.h"
#include "foundation/text/string.h"
#include "foundation/text/textreader.h"
#include "foundation/base/trace.h"
#include "platform/paths.h"

std::string AddOwnSearchPath(const char* path, bool second) {
  ItemList<SearchPathEntry>& paths = SearchPathList(second);
  // With 3 entries before, success must leave 4, and the new one is read at index 3.
  const std::int32_t before = paths.Count();
  if (AddSearchPath(path, second) != 0 || paths.Count() != before + 1) return {};
  return paths.GetItemAt(before)->path;
}

void ResourceList::Load(const char* fileName, const char* dataFolder) {
  if (fileName == nullptr) return;
  const bool setFolder = dataFolder != nullptr;
  const std::string previousFolder = engineFolders.searchBaseFolder;
  if (setFolder) SetDataDirectory(dataFolder);

  TextReader reader;
  // A failed open must not return early, because the folder is put back only at the end.
  if (reader.Open(fileName, 0, false)) {
    ConfigLine line;
    while (reader.ReadLine(line.line, kLineLength) != nullptr) {
      if (line.Normalise() != ConfigLine::kContent) continue;
      String value;
      const bool searchPath = line.GetString("SearchPath", value);
      if (!searchPath && !line.GetString("MASFile", value)) continue;
      // Used as a test only; the joined result is dropped.
      if (!platform::JoinInside("", value.Text())) {
        TRACE(1, "Resource list %s: refused %s, which leaves the installation", fileName, value.Text());
        continue;
      }
      if (searchPath) {
        std::string added = AddOwnSearchPath(value.Text(), false);
        if (!added.empty()) searchPaths.push_back(std::move(added));
      } else {
        MASFile* archive = nullptr;
        if (OpenMASFile(&archive, value.Text(), false) == 0) {
          archives.push_back(archive);
        } else {
          TRACE(2, "Resource list %s: archive %s not opened", fileName, value.Text());
        }
      }
    }
    reader.Close();
  }
  if (setFolder) SetDataDirectory(previousFolder.c_str());
}

void ResourceList::Release() {
  for (const std::string& path : searchPaths) RemoveSearchPath(path.c_str(), false);
  // Emptying the record lets the destructor call Release again without removing a path twice.
  searchPaths.clear();
  for (MASFile* archive : archives) CloseMASFile(archive, false);
  archives.clear();
}
