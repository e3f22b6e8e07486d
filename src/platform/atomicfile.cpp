#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/paths.h"

namespace platform {
namespace {

thread_local std::string lastSaveError;

// Notes why a save step failed and answers false, so a failing step reads
// `return Failed(...)`.
bool Failed(const char* why) {
  lastSaveError = why;
  return false;
}
bool FailedWithErrno() { return Failed(std::strerror(errno)); }
int NoDescriptor(const char* why) {
  Failed(why);
  return -1;
}

// A file without its owner's write permission is read-only even for a user
// the system would let write it.
bool CanReadAndWrite(const std::string& real, mode_t mode) {
  return (mode & S_IWUSR) != 0 && access(real.c_str(), R_OK | W_OK) == 0;
}

// The folder part of a real path ("." for a bare name).
std::string FolderOf(const std::string& real) {
  const auto slash = real.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return real.substr(0, slash);
}

// The rename itself is only durable once the folder entry reached the disk.
// Some file systems refuse fsync on a folder; that is no failure of the write.
void FlushFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() && EqualsIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

// Whether a file name is the temporary file of a safe save of a file with
// one of the endings.
bool IsSaveTemporaryName(std::string_view name, std::span<const std::string_view> endings, std::string_view suffix) {
  if (!EndsWithIgnoringCase(name, suffix)) return false;
  name.remove_suffix(suffix.size());
  for (const std::string_view ending : endings) {
    const bool whole = !ending.empty() && !ending.starts_with('.');
    if (EndsWithIgnoringCase(name, ending) && (!whole || name.size() == ending.size()) && name.size() > 0)
      return true;
  }
  return false;
}

}  // namespace

const std::string& LastSaveError() { return lastSaveError; }

void NoteSaveError(int error) { lastSaveError = std::strerror(error); }

bool FileIsWritable(std::string_view name) {
  const std::string real = ResolvePath(name);
  struct stat info {};
  if (stat(real.c_str(), &info) != 0) return errno == ENOENT || FailedWithErrno();
  return CanReadAndWrite(real, info.st_mode) || Failed("the file is read-only");
}

bool MakeFileWritable(std::string_view name) {
  const std::string real = ResolvePath(name);
  struct stat info {};
  if (stat(real.c_str(), &info) != 0) return errno == ENOENT || FailedWithErrno();
  if (CanReadAndWrite(real, info.st_mode)) return true;
  const mode_t writable = (info.st_mode & 07777) | S_IRUSR | S_IWUSR;
  if (chmod(real.c_str(), writable) != 0) return FailedWithErrno();
  return CanReadAndWrite(real, writable) || Failed("the file stays read-only");
}

bool ReplaceFileAtomically(std::string_view temporary, std::string_view final) {
  const std::string realTemporary = ResolvePath(temporary);
  const std::string realFinal = ResolvePath(final);
  const int fd = open(realTemporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FailedWithErrno();
  bool ok = true;
  struct stat old {};
  if (stat(realFinal.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ok = fchmod(fd, old.st_mode & 07777) == 0 || FailedWithErrno();
  }
  ok = (fsync(fd) == 0 || FailedWithErrno()) && ok;
  ok = (close(fd) == 0 || FailedWithErrno()) && ok;
  ok = ok && (rename(realTemporary.c_str(), realFinal.c_str()) == 0 || FailedWithErrno());
  if (!ok) {
    unlink(realTemporary.c_str());
    return false;
  }
  FlushFolder(FolderOf(realFinal));
  return true;
}

int CreateTemporaryFile(std::string_view temporary) {
  const std::string real = ResolvePath(temporary);
  if (real.empty()) return NoDescriptor("the name leads nowhere");
  struct stat old {};
  if (lstat(real.c_str(), &old) == 0) {
    // Unlinking a plain file removes only this name, even when it is a hard
    // link to another file; anything else stays and the save fails.
    if (!S_ISREG(old.st_mode)) return NoDescriptor("a link or anything but a plain file there is never replaced");
    if (unlink(real.c_str()) != 0) return NoDescriptor(std::strerror(errno));
  } else if (errno != ENOENT) {
    return NoDescriptor(std::strerror(errno));
  }
  const int fd = open(real.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  return fd >= 0 ? fd : NoDescriptor(std::strerror(errno));
}

std::FILE* CreateTemporaryStream(std::string_view temporary) {
  const int fd = CreateTemporaryFile(temporary);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb+");
  if (file == nullptr) {
    close(fd);
    RemoveFile(temporary);
  }
  return file;
}

std::FILE* OpenEmptiedStream(std::string_view name) {
  const std::string real = ResolvePath(name);
  if (real.empty()) return nullptr;
  // Only an existing file; a link fails here, and a pipe does not block.
  const int fd = open(real.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat found {};
    if (fstat(fd, &found) == 0 && S_ISREG(found.st_mode) && found.st_nlink == 1 && ftruncate(fd, 0) == 0) {
      if (std::FILE* file = fdopen(fd, "wb")) return file;
    }
    close(fd);
  }
  return CreateTemporaryStream(name);
}

void CloseTemporaryFile(int descriptor) {
  if (descriptor >= 0) close(descriptor);
}

std::vector<std::string> RemoveStaleTemporaryFiles(std::string_view folder, std::span<const std::string_view> endings,
                                                   std::string_view suffix) {
  std::vector<std::string> removed;
  const std::string real = ResolvePath(folder);
  std::error_code error;
  std::filesystem::directory_iterator entries(real.empty() ? std::string(".") : real, error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::filesystem::path& path = entries->path();
    if (!IsSaveTemporaryName(path.filename().string(), endings, suffix)) continue;
    // A link is removed itself (unlink never follows it), so whatever it
    // points to stays as it was.
    struct stat found {};
    if (lstat(path.c_str(), &found) != 0 || !(S_ISREG(found.st_mode) || S_ISLNK(found.st_mode))) continue;
    if (unlink(path.c_str()) == 0) removed.push_back(path.string());
  }
  return removed;
}

bool RemoveFile(std::string_view name) {
  const std::string real = ResolvePath(name);
  return unlink(real.c_str()) == 0 || errno == ENOENT;
}

bool WriteFileAtomically(std::string_view path, std::span<const std::uint8_t> bytes) {
  const std::string temporary = std::string(path) + std::string(kTemporarySuffix);
  std::FILE* file = CreateTemporaryStream(temporary);
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    RemoveFile(temporary);
    return false;
  }
  return ReplaceFileAtomically(temporary, path);
}

}  // namespace platform
