/*
 * Looks a driver up by name in the current season race's qualifying list and answers with a place
 * or a time. Both public functions go through the same walk over the list; they differ in what a
 * missing driver gives, 104 or -1.
 */
#include "profile/career/seasonracequalifying.h"

#include <cstdlib>

#include "foundation/base/link.h"
#include "foundation/datatree/datanode.h"
#include "foundation/text/textutil.h"
#include "profile/playerfile/playerfilelinks.h"

namespace {

constexpr int kMaxListed = 104;

// The driver's entry and its place; null when there is none.
const DataNode* QualifyingEntry(const char* driverName, int& place) {
  if (driverName == nullptr || *driverName == '\0') return nullptr;
  const DataNode* race = Linked<PlayerFileLinks>().CurrentSeasonRace();
  const DataNode* list = race != nullptr ? race->FindChild("Qualifying") : nullptr;
  if (list == nullptr) return nullptr;
  // Set before the walk and counted along with it, so after a failed search it may lie past the
  // end: 3 for a list of two. It means something only together with a non-null entry.
  place = 1;
  for (const DataNode* child = list->firstChild; child != nullptr && place <= kMaxListed;
       child = child->nextSibling, ++place) {
    if (StrIEqual(child->Name(), driverName)) return child;
  }
  return nullptr;
}

}  // namespace

int SeasonRaceQualifyingPlace(const char* driverName) {
  int place = kMaxListed;
  return QualifyingEntry(driverName, place) != nullptr ? place : kMaxListed;
}

float SeasonRaceQualifyingTime(const char* driverName) {
  int place = 0;
  const DataNode* entry = QualifyingEntry(driverName, place);
  if (entry == nullptr) return -1.0f;
  const float time = std::strtof(entry->value.Text(), nullptr);
  return time > 0.0f ? time : -1.0f;
}
