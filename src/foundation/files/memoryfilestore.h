#pragma once
// Files that live in memory only. A FileStream opening a name that starts
// with "?|" always lands here, whatever back end it asked for. Closing the
// stream keeps the file and its bytes; they go away on Remove, on being
// opened for writing again (truncates) or at program exit. Only one stream
// may have a given file open. Names are escaped and matched case-blind.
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

  // Opens the named file and rewinds it; null if it does not exist or is
  // already in use.
  MemoryFile* OpenForRead(std::string_view name);
  // The file of that name (created empty when there is none), set open and
  // renamed to the spelling given; with append its data stays and the
  // position goes to its end, else it is emptied. Null when it is open.
  MemoryFile* OpenForWrite(std::string_view name, bool append);
  // Drops a closed file with this name; false if none was removed.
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
