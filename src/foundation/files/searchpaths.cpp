/*
 * Keeps two lists of folders that existed when they were added, and opens files through them.
 * AddSearchPath settles on one spelling of a folder, checks it on disk and appends it;
 * RemoveSearchPath and the duplicate test then compare that stored text, not the folder it leads
 * to. OpenOnSearchPaths tries the bare name first and then joins it to the stored folders in list
 * order. The lists are file-wide state used here without a lock, and a walk moves the list's own
 * cursor.
 */
#include "foundation/files/searchpaths.h"

#include <optional>

#include "foundation/engine/enginefolders.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/engine/enginetext.h"
#include "foundation/text/lasterror.h"
#include "platform/paths.h"

namespace {

ItemList<SearchPathEntry> firstList;
ItemList<SearchPathEntry> secondList;

bool PathExists(const std::string& path) { return platform::FolderExists(path) || platform::FileExists(path); }

SearchPathEntry* FindEntry(ItemList<SearchPathEntry>& list, const std::string& path) {
  // The walk uses the list's one cursor, so a caller halfway through its own First/Next walk of
  // the same list loses its place.
  for (SearchPathEntry* entry = list.First(); entry != nullptr; entry = list.Next()) {
    if (entry->path == path) return entry;
  }
  return nullptr;
}

EngineFileHandle OpenRegularFile(const std::string& name) {
  const std::string real = platform::ResolvePath(name);
  if (!platform::ResolvedFileExists(real)) return nullptr;
  // A failed fopen gives an empty handle, which the callers treat like a missing file.
  return EngineFileHandle(std::fopen(real.c_str(), "rb"));
}

EngineFileHandle OpenInList(ItemList<SearchPathEntry>& list, std::string_view name) {
  for (SearchPathEntry* entry = list.First(); entry != nullptr; entry = list.Next()) {
    const std::optional<std::string> candidate = platform::JoinInside(entry->path, name);
    if (!candidate) continue;
    if (EngineFileHandle file = OpenRegularFile(*candidate)) return file;
  }
  return nullptr;
}

}  // namespace

ItemList<SearchPathEntry>& SearchPathList(bool second) { return second ? secondList : firstList; }

int AddSearchPath(const char* path, bool second) {
  if (path == nullptr || *path == '\0') {
    SetError(kEngineError, "Invalid search path %s specified", path != nullptr ? path : "");
    return -1;
  }
  const std::string given = UpperCaseAscii(path);
  // The based form; a path that would leave the base folder has none.
  std::string based;
  if (!engineFolders.searchBaseFolder.empty() && platform::JoinInside("", given)) {
    based = engineFolders.searchBaseFolder + "\\" + given;
  }
  std::string first = (given == "." || given == ".\\") && !based.empty() ? based : given;
  if (first.size() > 1 && (first.back() == '\\' || first.back() == '/')) {
    first.pop_back();
    if (!based.empty()) based.pop_back();
  }

  std::string chosen;
  if (PathExists(first)) {
    chosen = first;
  } else if (!based.empty() && PathExists(based)) {
    chosen = based;
  } else {
    SetError(kEngineError, "Search path %s does not exist", path);
    return -1;
  }
  // PathExists accepts plain files too, which lets a file get this message instead of the one for
  // a missing path.
  if (!platform::FolderExists(chosen)) {
    SetError(kEngineError, "Search path %s is not a directory", path);
    return -1;
  }

  ItemList<SearchPathEntry>& list = SearchPathList(second);
  if (FindEntry(list, chosen) != nullptr) {
    SetError(kEngineNote, "Search path %s already exists", path);
    return kEngineNote;
  }
  auto entry = std::make_unique<SearchPathEntry>();
  entry->flags = second ? SearchPathEntry::kSecondList : 0;
  entry->path = std::move(chosen);
  list.Add(std::move(entry));
  return 0;
}

int RemoveSearchPath(const char* path, bool second) {
  if (path == nullptr || *path == '\0') {
    SetError(kEngineError, "Invalid search path %s specified", path != nullptr ? path : "");
    return -1;
  }
  ItemList<SearchPathEntry>& list = SearchPathList(second);
  SearchPathEntry* entry = FindEntry(list, UpperCaseAscii(path));
  if (entry == nullptr) {
    SetError(kEngineError, "Search path %s not found", path);
    return -1;
  }
  // Entries are added as owned, so true deletes the entry and the pointer must not be used
  // afterwards.
  list.Remove(entry, true);
  return 0;
}

void ClearSearchPaths() {
  firstList.Clear();
  secondList.Clear();
}

// unique_ptr calls this only for a non-null pointer, so fclose is not handed null.
void FileCloser::operator()(std::FILE* file) const { std::fclose(file); }

EngineFileHandle OpenOnSearchPaths(std::string_view name) {
  if (EngineFileHandle file = OpenRegularFile(std::string(name))) return file;
  if (engineSwitches.globalLookup) {
    if (EngineFileHandle file = OpenInList(firstList, name)) return file;
  }
  return OpenInList(secondList, name);
}
