#pragma once
// LooseNameTable: the loose objects the scene file names, in upper case
// (at most 63 characters) with the place each takes in its kind's list,
// sorted by name for lookup.
#include <cstdint>
#include <string>
#include <vector>

class LooseNameTable {
 public:
  struct Entry {
    std::string name;
    std::int32_t index = 0;
  };

  void Add(const char* name, std::int32_t index);
  // Sorts by name, byte by byte.
  void Sort();
  // Binary search by byte comparison; null when the name is not listed.
  const Entry* Find(const char* name) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }

 private:
  std::vector<Entry> entries_;
};
