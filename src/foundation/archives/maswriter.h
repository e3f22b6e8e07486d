#pragma once
// Builds MAS archives (format in masformat.h) from files in memory, with plain
// and zlib-compressed entries: the archive packer of our content tools, and
// the fixtures of the tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/archives/masformat.h"

class MASWriter {
 public:
  // Adds a file under its name without folders. False (nothing added) for an
  // empty name, a name of more than 235 characters, or when the archive would
  // grow beyond 2 GiB.
  bool Add(std::string_view name, std::string_view bytes, bool compress);
  // The whole archive.
  std::vector<std::uint8_t> Build() const;
  // Writes the archive to a temporary file beside path and puts it in place;
  // false (any old file stays) when that fails.
  bool Write(std::string_view path) const;

  int Count() const { return static_cast<int>(entries_.size()); }

  std::uint32_t flags = 0;

 private:
  struct Entry {
    MasDirectoryEntry directory;
    std::vector<std::uint8_t> stored;
  };

  std::vector<Entry> entries_;
  std::uint64_t dataSize_ = 0;
};
