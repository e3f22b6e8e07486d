/*
 * Turns a file's write time from nanoseconds into seconds, rounded down.
 */
#include "world/heightcache/filemodifiedtime.h"

#include "platform/folderlisting.h"

std::int64_t GetFileModifiedTime(std::string_view path) {
  const std::optional<platform::FolderEntry> entry = platform::ReadFolderEntry(path);
  if (!entry || !entry->isFile) return kUnknownFileTime;
  constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
  std::int64_t seconds = entry->lastWriteTime / kNanosecondsPerSecond;
  // Division truncates toward zero, so times before 1970 need a step down: -1.5 s gives -1, then
  // -2.
  if (entry->lastWriteTime % kNanosecondsPerSecond < 0) --seconds;
  return seconds;
}
