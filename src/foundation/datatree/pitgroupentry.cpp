/*
 * Parses one pit-group line, writing the two fields only after both the number and the name have
 * passed.
 */
#include "foundation/datatree/pitgroupentry.h"

#include <cstdlib>
#include <cstring>

#include "foundation/datatree/datanode.h"

const char* PitGroupEntry::TextOf(const DataNode& entry) {
  return entry.value.Text()[0] != '\0' ? entry.value.Text() : entry.Name();
}

PitGroupEntry::Fault PitGroupEntry::Read(const char* text) {
  const long size = std::strtol(text, nullptr, 10);
  if (size < 1 || size > kMostSharing) return Fault::kSharingOutOfRange;
  const char* comma = std::strchr(text, ',');
  // For "2, Red" the name becomes "Red"; strtol stops at the comma, and blanks after it are
  // skipped.
  const char* start = comma != nullptr ? comma + 1 : nullptr;
  while (start != nullptr && (*start == ' ' || *start == '\t')) ++start;
  if (start == nullptr || *start == '\0') return Fault::kNoName;
  sharing = static_cast<std::int32_t>(size);
  name = start;
  return Fault::kNone;
}
