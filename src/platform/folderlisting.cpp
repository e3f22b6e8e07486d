/*
 * Reads folder entries and their attributes from the file system. ListFolder examines names
 * relative to the folder it holds open and then sorts them, while ReadFolderEntry examines a
 * single resolved path. Both fill their entries through Examine, which looks at the name itself
 * first and then, for a link, at its target.
 */
#include "platform/folderlisting.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "platform/paths.h"

namespace platform {
namespace {

FileTime ToFileTime(const statx_timestamp& time) {
  // The nanoseconds count forward even before 1970: -1 s with 500000000 ns gives -500000000.
  return static_cast<FileTime>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Case-insensitive order (ASCII upper case, as unsigned bytes), then by bytes.
bool ListedBefore(const FolderEntry& a, const FolderEntry& b) {
  const std::size_t common = std::min(a.name.size(), b.name.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Folding to upper case puts "_" after the letters, and the unsigned type puts bytes above 127
    // last.
    const auto x = static_cast<unsigned char>(UpperAscii(a.name[i]));
    const auto y = static_cast<unsigned char>(UpperAscii(b.name[i]));
    if (x != y) return x < y;
  }
  // With the common part equal, the shorter name comes first: "ab" before "ABC".
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;  // std::string compares bytes as unsigned
}

// Fills `entry` for `path` relative to the open folder `folderFd` (AT_FDCWD:
// the working folder). False when the name does not exist at all.
bool Examine(int folderFd, const char* path, FolderEntry& entry) {
  constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_BTIME;
  struct statx info {};
  if (statx(folderFd, path, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, kWanted, &info) != 0) return false;
  entry.isLink = S_ISLNK(info.stx_mode);
  // The second call follows the link and overwrites info, so the fields below describe the target.
  // That is why isLink is recorded before it.
  if (entry.isLink && statx(folderFd, path, AT_STATX_SYNC_AS_STAT, kWanted, &info) != 0) {
    return true;  // dangling: neither file nor folder
  }
  entry.isFolder = S_ISDIR(info.stx_mode);
  entry.isFile = S_ISREG(info.stx_mode);
  entry.readOnly = (info.stx_mode & S_IWUSR) == 0;
  entry.size = info.stx_size;
  entry.lastAccessTime = ToFileTime(info.stx_atime);
  entry.lastWriteTime = ToFileTime(info.stx_mtime);
  entry.creationTime = (info.stx_mask & STATX_BTIME) != 0 ? ToFileTime(info.stx_btime) : entry.lastWriteTime;
  // The major number fills the high 32 bits and the minor the low ones, so different pairs cannot
  // collide.
  entry.device = (static_cast<std::uint64_t>(info.stx_dev_major) << 32) | info.stx_dev_minor;
  entry.fileNumber = info.stx_ino;
  return true;
}

}  // namespace

std::optional<std::vector<FolderEntry>> ListFolder(std::string_view folder) {
  const std::string real = ResolvePath(folder.empty() ? std::string_view(".") : folder);
  // The deleter closes the folder on every way out, including the early return, where a null
  // pointer is simply skipped.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(real.c_str()), &closedir);
  if (!dir) return std::nullopt;
  std::vector<FolderEntry> entries;
  while (const dirent* item = readdir(dir.get())) {
    const std::string_view name(item->d_name);
    if (name == "." || name == "..") continue;
    FolderEntry entry;
    entry.name = name;
    // Going through the open descriptor keeps the lookup in this folder even if its path is
    // renamed during the listing.
    if (!Examine(dirfd(dir.get()), item->d_name, entry)) continue;  // removed meanwhile
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), ListedBefore);
  return entries;
}

std::optional<FolderEntry> ReadFolderEntry(std::string_view path) {
  if (path.empty()) return std::nullopt;
  // Trailing slashes are dropped below because they would make the system follow a final link,
  // hiding isLink, and would leave the name empty. "/a/b/" gives the name "b"; "/" alone is kept
  // and has an empty name.
  std::string real = ResolvePath(path);
  while (real.size() > 1 && real.back() == '/') real.pop_back();
  FolderEntry entry;
  const std::size_t slash = real.rfind('/');
  entry.name = slash == std::string::npos ? real : real.substr(slash + 1);
  if (!Examine(AT_FDCWD, real.c_str(), entry)) return std::nullopt;
  return entry;
}

}  // namespace platform
