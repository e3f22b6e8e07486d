/*
 * Holds the in-memory files and hands out plain pointers to them, with each file's `open` flag as
 * the lock that keeps a second user out. Lookups go through FindFile, a linear search without
 * regard to case.
 */
#include "foundation/files/memoryfilestore.h"

#include <algorithm>
#include <string>

#include "foundation/files/filenames.h"
#include "foundation/files/memoryfile.h"
#include "foundation/text/textutil.h"

// Constant initialization makes the store usable from the constructors of other globals, whatever
// their order.
constinit MemoryFileStore memoryFileStore;

namespace {

bool SameName(const MemoryFile& file, std::string_view name) {
  return StrIEqual(file.name.c_str(), std::string(name).c_str());
}

}  // namespace

// Defined here because destroying the files needs the complete MemoryFile type.
MemoryFileStore::~MemoryFileStore() = default;

MemoryFile* MemoryFileStore::FindFile(std::string_view name) const {
  for (const auto& file : files_) {
    if (SameName(*file, name)) return file.get();
  }
  return nullptr;
}

const MemoryFile* MemoryFileStore::Find(std::string_view name) const { return FindFile(name); }

MemoryFile* MemoryFileStore::OpenForRead(std::string_view name) {
  MemoryFile* file = FindFile(name);
  if (file == nullptr || file->open) return nullptr;
  // Nothing in the store clears this flag again; until the holder does, opening and removing the
  // file fail.
  file->open = true;
  file->position = 0;
  return file;
}

MemoryFile* MemoryFileStore::OpenForWrite(std::string_view name, bool append) {
  MemoryFile* file = FindFile(name);
  if (file == nullptr) {
    file = files_.emplace_back(std::make_unique<MemoryFile>(std::string(name))).get();
  } else if (file->open) {
    return nullptr;
  } else if (append) {
    file->position = file->size;
  } else {
    file->Truncate();
  }
  file->name = std::string(name);
  file->open = true;
  return file;
}

bool MemoryFileStore::Remove(std::string_view name) {
  const auto found = std::find_if(files_.begin(), files_.end(), [&](const auto& file) {
    // An open file is passed over because its holder still has a pointer that erasing would leave
    // dangling.
    return !file->open && SameName(*file, name);
  });
  if (found == files_.end()) return false;
  files_.erase(found);
  return true;
}

// Only this entry escapes the name; the other methods compare it as given.
bool MemoryFileStore::Delete(std::string_view rawName) { return Remove(EscapeFileName(rawName)); }
