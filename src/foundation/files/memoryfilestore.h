#pragma once
// The program's in-memory files: names that begin with "?|" open one of these
// whatever back end a FileStream asks for. Files stay in the store after their
// stream closes, with their data, until they are deleted, reopened for writing
// (which empties them) or the program ends. A file is held by at most one
// stream at a time. Names are escaped names, compared without regard to case.
#include <memory>
#include <string_view>
#include <vector>

class MemoryFile;

class MemoryFileStore {
 public:
  constexpr MemoryFileStore() = default;
  ~MemoryFileStore();
  MemoryFileStore(const MemoryFileStore&) = delete;
  MemoryFileStore& operator=(const MemoryFileStore&) = delete;

  // The file of that name, set open at position 0; null when there is none
  // or it is open.
  MemoryFile* OpenForRead(std::string_view name);
  // The file of that name (created empty when there is none), set open and
  // renamed to the spelling given; with append its data stays and the
  // position goes to its end, else it is emptied. Null when it is open.
  MemoryFile* OpenForWrite(std::string_view name, bool append);
  // Deletes the first file of that name that is not open; true when one was.
  bool Remove(std::string_view name);
  // Remove for a raw (unescaped) name: the operation other modules call.
  bool Delete(std::string_view rawName);

  // The first file of that name, open or not; null when there is none.
  const MemoryFile* Find(std::string_view name) const;
  int Count() const { return static_cast<int>(files_.size()); }

 private:
  MemoryFile* FindFile(std::string_view name) const;

  std::vector<std::unique_ptr<MemoryFile>> files_;
};

// The global store, constructed before the program entry runs; its files are
// freed at program exit.
extern MemoryFileStore memoryFileStore;
