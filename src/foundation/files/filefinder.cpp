#include "foundation/files/filefinder.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/paths.h"
#include "platform/process.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view TrimTrailingSeparators(std::string_view text) {
  while (!text.empty() && IsSeparator(text.back())) text.remove_suffix(1);
  return text;
}

// '*' any run, '?' any one character; iterative with one backtrack point.
bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starAt = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

// One folder being searched: where it is on disk, how the program names it,
// and its identity (to never enter a folder that contains itself through a link).
struct FileFinder::Place {
  std::string real;      // real path, for listing
  std::string full;      // program path, no trailing separator
  std::string relative;  // below the searched folder, ending in a backslash ("" for the folder itself)
  std::uint64_t device = 0;
  std::uint64_t fileNumber = 0;
};

bool FileFinder::MatchesPattern(std::string_view pattern, std::string_view name) {
  if (MatchesWildcard(pattern, name)) return true;
  // A trailing ".*" also fits a name without an extension: "*.*" fits every name.
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         MatchesWildcard(pattern.substr(0, pattern.size() - 2), name);
}

void FileFinder::Reset() {
  entries_.clear();
  folders_.clear();
  cursor_ = kNoCursor;
}

void FileFinder::Search(const char* pattern, bool recurse, const char* folder, bool relative) {
  Reset();
  relativeNames_ = relative;
  if (pattern == nullptr) return;

  const std::string_view folderText = folder != nullptr ? folder : "";
  Place root;
  if (!folderText.empty() && IsSeparator(folderText.front())) {
    root.full = TrimTrailingSeparators(folderText);  // "" for the root folder itself
  } else {
    // Relative folders are taken against the working folder once, here: the
    // search never changes it, so other threads may rely on it meanwhile.
    const std::string working = platform::WorkingFolder();
    if (working.empty()) return;
    root.full = TrimTrailingSeparators(working);
    const std::string_view given = TrimTrailingSeparators(folderText);
    if (!given.empty() && given != ".") root.full += '\\' + std::string(given);
  }
  root.real = platform::ResolvePath(root.full.empty() ? std::string_view("/") : std::string_view(root.full));
  const auto identity = platform::ReadFolderEntry(root.real);
  if (!identity || !identity->isFolder) return;
  root.device = identity->device;
  root.fileNumber = identity->fileNumber;

  // A pattern may name folders below the searched one ("Cars\*.veh").
  const std::string_view patternText(pattern);
  const std::size_t lastSeparator = patternText.find_last_of("/\\");
  std::string_view patternFolder, namePattern = patternText;
  if (lastSeparator != std::string_view::npos) {
    patternFolder = TrimTrailingSeparators(patternText.substr(0, lastSeparator));
    namePattern = patternText.substr(lastSeparator + 1);
  }

  Ancestors ancestors;
  SearchFolder(root, patternFolder, namePattern, recurse, ancestors);
  First();
}

void FileFinder::SearchFolder(const Place& place, std::string_view patternFolder, std::string_view pattern,
                              bool recurse, Ancestors& ancestors) {
  const auto listing = platform::ListFolder(place.real);
  if (!listing) return;

  if (recurse) {
    ancestors.emplace_back(place.device, place.fileNumber);
    for (const platform::FolderEntry& entry : *listing) {
      if (!entry.isFolder || entry.name.find('\\') != std::string::npos) continue;
      const std::pair identity(entry.device, entry.fileNumber);
      if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end()) continue;
      Place below{place.real + '/' + entry.name, place.full + '\\' + entry.name,
                  place.relative + entry.name + '\\', entry.device, entry.fileNumber};
      SearchFolder(below, patternFolder, pattern, recurse, ancestors);
    }
    ancestors.pop_back();
  }

  std::optional<std::vector<platform::FolderEntry>> patternListing;
  const std::vector<platform::FolderEntry>* files = &*listing;
  FoundFolder found{place.full + '\\', place.relative};
  if (!patternFolder.empty()) {
    patternListing = platform::ListFolder(place.real + '/' + std::string(patternFolder));
    if (!patternListing) return;
    files = &*patternListing;
    found.full += std::string(patternFolder) + '\\';
    found.relative += std::string(patternFolder) + '\\';
  }

  bool folderAdded = false;
  for (const platform::FolderEntry& entry : *files) {
    // A backslash inside a name cannot be told from a separator in a program path.
    if (!entry.isFile || entry.name.find('\\') != std::string::npos || !MatchesPattern(pattern, entry.name)) {
      continue;
    }
    if (!folderAdded) {
      folders_.push_back(found);
      folderAdded = true;
    }
    entries_.push_back(FoundFile{entry, folders_.size() - 1});
  }
}

bool FileFinder::First() {
  cursor_ = entries_.empty() ? kNoCursor : 0;
  return cursor_ != kNoCursor;
}

bool FileFinder::Next() {
  if (cursor_ == kNoCursor) return false;
  if (++cursor_ >= entries_.size()) cursor_ = kNoCursor;
  return cursor_ != kNoCursor;
}

const platform::FolderEntry* FileFinder::CurrentFindData() const {
  return cursor_ == kNoCursor ? nullptr : &entries_[cursor_].findData;
}

const char* FileFinder::GetName() {
  if (cursor_ == kNoCursor) return nullptr;
  const FoundFile& file = entries_[cursor_];
  const FoundFolder& folder = folders_[file.folder];
  nameBuffer_ = (relativeNames_ ? folder.relative : folder.full) + file.findData.name;
  return nameBuffer_.c_str();
}

const char* FileFinder::CurrentFileName() {
  return cursor_ == kNoCursor ? nullptr : entries_[cursor_].findData.name.c_str();
}

bool FileFinder::LessThan(const FoundFile& a, const FoundFile& b) const {
  switch (sortMode_) {
    case kNameDescending:
      return a.findData.name > b.findData.name;  // bytes as unsigned, case counts
    case kNewestFirst:
      return a.findData.lastWriteTime > b.findData.lastWriteTime;
    case kOldestFirst:
      return a.findData.lastWriteTime < b.findData.lastWriteTime;
    default:
      return a.findData.name < b.findData.name;
  }
}

// Split at n / 2. On a tie the right half wins: the left entry is emitted
// only if it is strictly ahead, so equal keys leave right-half-first.
void FileFinder::MergeSort(std::size_t begin, std::size_t end, std::vector<FoundFile>& scratch) {
  if (end - begin < 2) return;
  const std::size_t middle = begin + (end - begin) / 2;
  MergeSort(begin, middle, scratch);
  MergeSort(middle, end, scratch);
  scratch.clear();
  std::size_t first = begin, second = middle;
  while (first < middle && second < end) {
    if (LessThan(entries_[first], entries_[second])) {
      scratch.push_back(std::move(entries_[first++]));
    } else {
      scratch.push_back(std::move(entries_[second++]));
    }
  }
  while (first < middle) scratch.push_back(std::move(entries_[first++]));
  while (second < end) scratch.push_back(std::move(entries_[second++]));
  std::move(scratch.begin(), scratch.end(), entries_.begin() + static_cast<std::ptrdiff_t>(begin));
}

void FileFinder::SetSortMode(int mode) {
  sortMode_ = mode;
  std::vector<FoundFile> scratch;
  scratch.reserve(entries_.size());
  MergeSort(0, entries_.size(), scratch);
  First();
}
