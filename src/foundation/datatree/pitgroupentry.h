#pragma once
// One entry of a mod file's pit-group order, "<number sharing pit>, <pit
// group name>", read the same way by the race control and the track
// generator (which paints a board for each group's boxes).
#include <cstdint>
#include <string>

class DataNode;

struct PitGroupEntry {
  static constexpr std::int32_t kMostSharing = 3;

  enum class Fault { kNone, kSharingOutOfRange, kNoName };

  // The entry's text: its value, or its name when written without one.
  static const char* TextOf(const DataNode& entry);
  // Reads the text into sharing and name; a fault leaves them unset.
  Fault Read(const char* text);

  std::int32_t sharing = 0;
  std::string name;
};
