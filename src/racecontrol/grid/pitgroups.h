#pragma once
// PitGroups: the track's pit boxes in order, each with the pit group (team)
// that owns it and the number of cars sharing it, from the mod's
// "PITGROUPORDER" entries "<number sharing pit>, <pit group name>". Read once
// on first use; without the entry there are no names and two cars per box.
#include <cstdint>
#include <string>
#include <vector>

class DataNode;

class PitGroups {
 public:
  static constexpr std::int32_t kMaxGroups = 52;

  // The group's name; null outside 0..count-1.
  const char* Name(std::int32_t index);
  // The cars sharing the group's box; the first group's number for an index
  // outside the list, 2 without groups.
  std::int32_t Size(std::int32_t index);
  std::int32_t Count();
  // Reads the order now from `order` (null: none), reversed when asked.
  void Parse(const DataNode* order, bool reverse);
  // Forgets the groups; the next query reads them again.
  void Clear();

 private:
  struct Group {
    std::int32_t size;
    std::string name;
  };
  // Reads the mod's order once.
  void Load();

  bool loaded_ = false;
  std::vector<Group> groups_;
};
