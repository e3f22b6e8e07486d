#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/process.h"

namespace platform {
namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string FoldAscii(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = FoldAscii(c);
  return folded;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The components of a program path: separators of either kind, runs collapsed.
std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start < path.size()) {
    while (start < path.size() && IsSeparator(path[start])) ++start;
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end;
  }
  return parts;
}

// One folder's listing: folded name -> real names, exact-case lookup first.
struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  bool trusted = false;  // false: listed too close to its last change to rely on the time
  std::unordered_map<std::string, std::vector<std::string>> byFolded;
};

// A folder's time comes from a coarse clock, so a change made in the same tick
// as an earlier one can leave the time unchanged. A listing is only reused when
// the folder was last changed at least a tick before it was read: any later
// change then gives the folder a new time. File systems that keep fractions of
// a second tick with the kernel's clock (a few milliseconds); one that keeps
// whole seconds may tick every two (FAT).
constexpr std::int64_t kFineTickMarginNs = 50'000'000;
constexpr std::int64_t kWholeSecondMarginNs = 3'000'000'000;

std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool SettledBefore(const timespec& modified, const timespec& listed) {
  const std::int64_t margin = modified.tv_nsec != 0 ? kFineTickMarginNs : kWholeSecondMarginNs;
  return Nanoseconds(modified) + margin < Nanoseconds(listed);
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::atomic<std::uint64_t> listingsRead{0};

class FolderCache {
 public:
  // Real name of `component` inside `folder` (a real path; `key` is its absolute
  // form), or nothing when the folder cannot be read or has no such name.
  std::optional<std::string> Find(const std::string& folder, const std::string& key,
                                  std::string_view component) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;

    std::lock_guard<std::mutex> lock(mutex_);
    auto it = listings_.find(key);
    if (it == listings_.end() || !it->second.trusted || it->second.device != info.st_dev ||
        it->second.inode != info.st_ino || !SameTime(it->second.modified, info.st_mtim)) {
      std::optional<Listing> listing = Read(folder, info);
      if (!listing) return std::nullopt;
      if (listings_.size() >= kMaxListings) listings_.clear();
      it = listings_.insert_or_assign(key, std::move(*listing)).first;
    }

    auto names = it->second.byFolded.find(FoldAscii(component));
    if (names == it->second.byFolded.end()) return std::nullopt;
    for (const std::string& name : names->second) {
      if (name == component) return name;
    }
    return names->second.front();
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    listings_.clear();
  }

 private:
  static constexpr std::size_t kMaxListings = 8192;

  static std::optional<Listing> Read(const std::string& folder, const struct stat& info) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    Listing listing;
    listing.device = info.st_dev;
    listing.inode = info.st_ino;
    listing.modified = info.st_mtim;
    listing.trusted = SettledBefore(info.st_mtim, now);
    listingsRead.fetch_add(1, std::memory_order_relaxed);
    while (const dirent* entry = readdir(dir)) {
      std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      listing.byFolded[FoldAscii(name)].emplace_back(name);
    }
    closedir(dir);
    // Several names differing only by case: the choice for an inexact match
    // must not depend on the order the file system lists them in.
    for (auto& [folded, names] : listing.byFolded) {
      if (names.size() > 1) std::sort(names.begin(), names.end());
    }
    return listing;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Listing> listings_;
};

FolderCache& Cache() {
  static FolderCache cache;
  return cache;
}

bool RealStatIs(const std::string& real, bool folder) {
  struct stat info {};
  if (stat(real.c_str(), &info) != 0) return false;
  return folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

bool StatIs(std::string_view name, bool folder) {
  if (name.empty()) return false;
  return RealStatIs(ResolvePath(name), folder);
}

// The exact spelling wins over other spellings of a name, so a component
// spelt as on disk needs no listing of its folder.
bool ExistsAsSpelt(const std::string& folder, std::string_view component) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

bool IsDeviceName(std::string_view component) {
  static constexpr std::string_view kDevices[] = {
      "con",  "prn",  "aux",  "nul",  "conin$", "conout$", "com1", "com2", "com3", "com4",
      "com5", "com6", "com7", "com8", "com9",   "lpt1",    "lpt2", "lpt3", "lpt4", "lpt5",
      "lpt6", "lpt7", "lpt8", "lpt9"};
  std::string base = FoldAscii(component.substr(0, component.find('.')));
  // Windows ignores trailing spaces here too: "con .txt" is the console.
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (std::string_view device : kDevices) {
    if (base == device) return true;
  }
  return false;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

std::string ResolvePath(std::string_view name) {
  if (name.empty()) return {};
  const bool absolute = IsSeparator(name.front());
  const bool trailing = IsSeparator(name.back());

  std::string result = absolute ? "/" : "";
  std::string keyBase;  // absolute form of `result`, for the cache key
  if (!absolute) {
    keyBase = WorkingFolder();
  }

  bool resolving = true;
  for (std::string_view component : SplitComponents(name)) {
    if (component == ".") continue;
    std::string real(component);
    if (resolving && component != ".." && !ExistsAsSpelt(result, component)) {
      const std::string folder = result.empty() ? "." : result;
      std::optional<std::string> found = Cache().Find(folder, keyBase + result, component);
      if (found) {
        real = std::move(*found);
      } else {
        resolving = false;  // the rest cannot exist on disk; keep it as written
      }
    }
    if (!result.empty() && result.back() != '/') result += '/';
    result += real;
  }

  if (result.empty()) result.push_back('.');
  if (trailing && result.back() != '/') result += '/';
  return result;
}

void ForgetCachedFolders() { Cache().Clear(); }

std::uint64_t FolderListingsRead() { return listingsRead.load(std::memory_order_relaxed); }

std::optional<std::string> JoinInside(std::string_view base, std::string_view relative) {
  for (char c : relative) {
    const auto byte = static_cast<unsigned char>(c);
    // ':' never appears in a Windows file name: it is a drive ("C:") or a stream.
    if (byte < 0x20 || byte == 0x7f || c == ':') return std::nullopt;
  }
  if (!relative.empty() && IsSeparator(relative.front())) return std::nullopt;

  std::string joined;
  for (std::string_view component : SplitComponents(relative)) {
    if (component == ".") continue;
    if (component == ".." || IsDeviceName(component)) return std::nullopt;
    if (!joined.empty()) joined += '/';
    joined += component;
  }

  std::string result(base);
  if (joined.empty()) return result;
  if (!result.empty() && !IsSeparator(result.back())) result += '/';
  return result + joined;
}

bool CreateFolders(std::string_view folder) {
  if (folder.empty()) return false;
  const std::string real = ResolvePath(folder);
  for (std::size_t slash = real.find('/', 1); slash != std::string::npos;
       slash = real.find('/', slash + 1)) {
    mkdir(real.substr(0, slash).c_str(), 0777);
  }
  mkdir(real.c_str(), 0777);
  struct stat info {};
  return stat(real.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileExists(std::string_view name) { return StatIs(name, false); }

bool FolderExists(std::string_view name) { return StatIs(name, true); }

bool ResolvedFileExists(const std::string& real) { return !real.empty() && RealStatIs(real, false); }

bool FolderIsWritable(std::string_view folder) {
  if (!FolderExists(folder)) return false;
  // Asked of the kernel with the effective ids, as a create would be: nothing
  // is written, so the folder's time and its cached listing stay valid.
  return faccessat(AT_FDCWD, ResolvePath(folder).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace platform
