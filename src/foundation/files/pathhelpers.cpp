/*
 * The cutting functions work on the text alone and never look at the disk. The file operations
 * first resolve a program path to a real one and then use real paths, so names found in a listing
 * are not resolved a second time. Removing a folder and copying a file both stop at the first
 * failure and report it as false.
 */
#include "foundation/files/pathhelpers.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/atomicfile.h"
#include "platform/folderlisting.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCopyBlockSize = 2048;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::size_t FileNameStart(std::string_view path) {
  // Stops before index 0, so "/a" comes back whole, while "a/b" gives 2 and "dir/" gives 4, an
  // empty name.
  for (std::size_t at = path.size(); at > 1; --at) {
    if (IsSeparator(path[at - 1])) return at;
  }
  return 0;
}

// Length of the path once its file name is cut (0 without a separator).
std::size_t FolderLength(std::string_view path) {
  // Goes down to index 0, unlike FileNameStart: "/a" keeps its "/".
  for (std::size_t at = path.size(); at > 0; --at) {
    if (IsSeparator(path[at - 1])) return at;
  }
  return 0;
}

// Length of the text once its extension is cut.
std::size_t ExtensionCut(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // Without a usable dot the full length comes back, so the char version merely writes its zero
  // over the existing terminator.
  return dot == std::string_view::npos || dot == 0 ? path.size() : dot;
}

// Works on real paths: a name listed in a folder may hold a backslash, which a
// program path would take for a separator.
bool DeleteRealFile(const fs::path& real) {
  std::error_code error;
  // Looks at a link itself and not at its target, so a link to a folder passes the folder test and
  // is deleted as a link.
  const fs::file_status status = fs::symlink_status(real, error);
  if (error || !fs::exists(status) || fs::is_directory(status)) return false;
  // Only regular files get the write permission, since changing it through a link would alter the
  // target. A failure here is not final: the result of the removal decides.
  if (fs::is_regular_file(status)) {
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
  }
  return fs::remove(real, error);
}

bool RemoveRealEmptyFolder(const fs::path& real) {
  std::error_code error;
  // A missing path or a link to a folder does not count as a folder and gives false.
  if (!fs::is_directory(fs::symlink_status(real, error))) return false;
  return fs::remove(real, error);  // refuses a folder that is not empty
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

// Copies every byte; false on a read or write error.
bool CopyBlocks(std::FILE* from, std::FILE* to) {
  char block[kCopyBlockSize];
  std::size_t got = 0;
  // A count of 0 means either the end or an error, which is why ferror is asked after the loop.
  while ((got = std::fread(block, 1, sizeof block, from)) > 0) {
    if (std::fwrite(block, 1, got, to) != got) return false;
  }
  return std::ferror(from) == 0;
}

}  // namespace

const char* PathFileName(const char* path) { return path == nullptr ? nullptr : path + FileNameStart(path); }

std::string_view PathFileName(std::string_view path) { return path.substr(FileNameStart(path)); }

void PathCutFileName(char* path) {
  if (path == nullptr) return;
  const std::size_t length = std::strlen(path);
  const std::size_t keep = FolderLength(path);
  // Zeroes the whole cut part, not just one byte: "a/bc" keeps 2 characters and clears the other
  // 2.
  std::memset(path + keep, 0, length - keep);
}

void PathCutFileName(std::string& path) { path.resize(FolderLength(path)); }

void PathCutExtension(char* path) {
  if (path == nullptr) return;
  path[ExtensionCut(path)] = '\0';
}

void PathCutExtension(std::string& path) { path.resize(ExtensionCut(path)); }

void MakePathFolders(std::string_view path) {
  if (!path.empty()) platform::CreateFolders(path);
}

bool DeleteFileForced(std::string_view path) {
  return !path.empty() && DeleteRealFile(platform::ResolvePath(path));
}

bool RemoveFolderAndFiles(std::string_view folder) {
  if (folder.empty()) return false;
  const fs::path real = platform::ResolvePath(folder);
  const auto listing = platform::ListFolder(real.string());
  if (!listing) return false;
  bool removed = true;
  for (const platform::FolderEntry& entry : *listing) {
    const fs::path path = real / entry.name;
    // A link goes to DeleteRealFile even when it is listed as a folder, so what it points to keeps
    // its contents.
    removed = (entry.isFolder && !entry.isLink) ? RemoveRealEmptyFolder(path) : DeleteRealFile(path);
    if (!removed) break;
  }
  removed = removed && RemoveRealEmptyFolder(real);
  // Runs after a failed removal too, because entries before the failing one are already gone.
  platform::ForgetCachedFolders();
  return removed;
}

bool CopyFileBlocks(std::string_view source, std::string_view destination) {
  if (source.empty() || destination.empty()) return false;
  FilePointer from(std::fopen(platform::ResolvePath(source).c_str(), "rb"));
  if (!from || !platform::FileIsWritable(destination)) return false;
  // The read-only attribute holds even for a user the system lets write anyway.
  const auto existing = platform::ReadFolderEntry(destination);
  if (existing && existing->readOnly) return false;

  const std::string realDestination = platform::ResolvePath(destination);
  // The suffix is added to the resolved path, so the temporary file lies in the same folder as the
  // destination.
  const std::string temporary = realDestination + std::string(kCopySuffix);
  FilePointer to(platform::CreateTemporaryStream(temporary));
  if (!to) return false;
  bool copied = CopyBlocks(from.get(), to.get());
  // fclose stands first so that it runs even after a failed copy, and its result counts because
  // buffered data may only be written then. release() keeps the pointer's deleter from closing the
  // file again.
  copied = std::fclose(to.release()) == 0 && copied;
  if (!copied) {
    std::remove(temporary.c_str());
    return false;
  }
  // Reached only with the temporary file complete and closed; until here the destination has not
  // been written to.
  return platform::ReplaceFileAtomically(temporary, realDestination);
}
