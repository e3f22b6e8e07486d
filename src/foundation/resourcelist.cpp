/*
 * Reads a resource list file and registers the search paths and archives it names. Load records
 * what it added in searchPaths and archives, and Release undoes exactly those records. While Load
 * runs, the data directory may be switched to the given folder, and it is put back at the end.
 */
#include "foundation/resourcelist.h"

#include <string>

#include "foundation/configline.h"
#include "foundation/enginefolders.h"
#include "foundation/masfile.h"
#include "foundation/searchpaths.h"
#include "foundation/string.h"
#include "foundation/textreader.h"
#include "foundation/trace.h"
#include "platform/paths.h"

void ResourceList::Load(const char* fileName, const char* dataFolder) {
  if (fileName == nullptr) return;
  const bool setFolder = dataFolder != nullptr;
  // Copied before the switch, since the last step needs the old folder.
  const std::string previousFolder = engineFolders.searchBaseFolder;
  if (setFolder) SetDataDirectory(dataFolder);

  TextReader reader;
  if (reader.Open(fileName, 0, false)) {
    ConfigLine line;
    while (reader.ReadLine(line.line, kLineLength) != nullptr) {
      if (line.Normalise() != ConfigLine::kContent) continue;
      String value;
      const bool searchPath = line.GetString("SearchPath", value);
      if (!searchPath && !line.GetString("MASFile", value)) continue;
      // Refusing an entry skips that line only; the rest of the list still loads.
      if (!platform::JoinInside("", value.Text())) {
        TRACE(1, "Resource list %s: refused %s, which leaves the installation", fileName, value.Text());
        continue;
      }
      if (searchPath) {
        ItemList<SearchPathEntry>& paths = SearchPathList(false);
        const std::int32_t before = paths.Count();
        // An entry is recorded only if the list grew by one, so Release does not remove a path
        // that was there before. With 3 paths before, the new one is at index 3.
        if (AddSearchPath(value.Text(), false) == 0 && paths.Count() == before + 1)
          searchPaths.push_back(paths.GetItemAt(before)->path);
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
  searchPaths.clear();
  for (MASFile* archive : archives) CloseMASFile(archive, false);
  archives.clear();
}
