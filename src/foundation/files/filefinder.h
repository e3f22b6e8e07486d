#pragma once
// Lists the files of a folder (and, on request, its sub-folders) that match a
// wildcard, then iterates over them in the requested order.
//
// Paths are the program's own form: names found below the searched folder are
// joined with backslashes. Searching never changes the process's working folder.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/folderlisting.h"

class FileFinder {
 public:
  enum SortMode { kNameAscending = 0, kNameDescending = 1, kNewestFirst = 2, kOldestFirst = 3 };

  FileFinder() = default;
  FileFinder(const FileFinder&) = delete;
  FileFinder& operator=(const FileFinder&) = delete;

  // Clears the previous results, then adds every file of `folder` (null or ""
  // for the working folder) whose name fits `pattern` ('*' and '?', case
  // ignored; a trailing ".*" may also fit no extension, so "*.*" fits every
  // name). The pattern may begin with folders below
  // `folder`. With `recurse`, the files of each sub-folder come before those of
  // the folder itself, depth first; within a folder, in listing order (see
  // platform::ListFolder). With `relative`, GetName answers below `folder`.
  // Leaves the cursor at the first result, or nowhere if there is none.
  void Search(const char* pattern, bool recurse, const char* folder, bool relative);
  void Reset();

  // Cursor walk; true while there is a current entry.
  bool First();
  bool Next();
  int Count() const { return static_cast<int>(entries_.size()); }

  // The current entry's record (name without folder), null when there is none.
  const platform::FolderEntry* CurrentFindData() const;
  // The current entry's folder (as searched, sub-folders joined with
  // backslashes) followed by its name; with relative names, only the part below
  // the searched folder. Null with no current entry. The text lives until the
  // next call.
  const char* GetName();
  // The part of GetName's answer after its last backslash.
  const char* CurrentFileName();

  // Sorts the entries (see SortMode; other values sort by name ascending) and
  // puts the cursor on the first entry.
  void SetSortMode(int mode);
  int sortMode() const { return sortMode_; }

  // Whether `name` fits the wildcard `pattern`, case ignored (ASCII).
  static bool MatchesPattern(std::string_view pattern, std::string_view name);

 private:
  struct FoundFile {
    platform::FolderEntry findData;
    std::size_t folder;  // index into folders_
  };
  // A folder files were found in: its full program path and the part below
  // the searched folder, each ending in a backslash (the latter "" for the
  // searched folder itself).
  struct FoundFolder {
    std::string full;
    std::string relative;
  };
  struct Place;
  // Identities (device, file number) of the folders above the one being searched.
  using Ancestors = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

  void SearchFolder(const Place& place, std::string_view patternFolder, std::string_view pattern,
                    bool recurse, Ancestors& ancestors);
  bool LessThan(const FoundFile& a, const FoundFile& b) const;
  void MergeSort(std::size_t begin, std::size_t end, std::vector<FoundFile>& scratch);

  std::vector<FoundFile> entries_;
  std::vector<FoundFolder> folders_;
  std::size_t cursor_ = kNoCursor;
  std::string nameBuffer_;
  bool relativeNames_ = false;
  int sortMode_ = kNameAscending;

  static constexpr std::size_t kNoCursor = static_cast<std::size_t>(-1);
};
