/*
 * Turns a pool of vehicles into a filtered, sorted list that can be stepped through by position.
 * Build stores the pool in candidates and derives the class words; ApplyFilter then fills order
 * with indexes into candidates, and the position methods go through order to reach a vehicle.
 * Build must run before ApplyFilter and again whenever vehicles are deleted, because candidates
 * holds plain pointers; VehicleList calls it from its Clear and Scan.
 */
#include "profile/content/vehiclefilterlist.h"

#include <string>
#include <unordered_set>

#include "foundation/base/link.h"
#include "foundation/text/textutil.h"
#include "profile/content/contentservices.h"
#include "profile/content/contenttext.h"
#include "profile/content/matchfilter.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfileitems.h"

VehicleFilterList vehicleFilterList;

void VehicleFilterList::Build(std::int32_t count, VehicleEntry* const* vehicles) {
  candidates.clear();
  if (count == -1 || vehicles == nullptr) {
    for (const auto& entry : vehicleList.entries) candidates.push_back(entry.get());
  } else {
    // A negative count other than -1 gives an empty pool.
    candidates.assign(vehicles, vehicles + std::max(count, 0));
  }

  struct Word {
    std::string word;
    std::string leaf;
  };
  std::vector<Word> words;
  std::unordered_set<std::string> seen;
  for (const VehicleEntry* vehicle : candidates) {
    const std::string& text = vehicle->ClassText();
    // Pace cars stay candidates but add no words to the list.
    if (MatchFilter(text.c_str(), "PaceCar")) continue;
    const std::string leaf = vehicle->CategoryLeaf();
    for (std::string_view word : SplitWords(text)) {
      // A word keeps the leaf of the first candidate that has it; later candidates do not regroup
      // it.
      if (seen.emplace(word).second) words.push_back(Word{std::string(word), leaf});
    }
  }
  // Words are grouped by leaf, and within a group the word equal to the leaf leads: for leaf GT2,
  // the words Blue, GT2 and Amateur come out as GT2, Amateur, Blue.
  SortEqualLaterFirst(words, [](const Word& a, const Word& b) {
    if (const int byLeaf = CompareIgnoringCase(a.leaf, b.leaf); byLeaf != 0) return byLeaf < 0;
    const bool aIsLeaf = CompareIgnoringCase(a.word, a.leaf) == 0;
    const bool bIsLeaf = CompareIgnoringCase(b.word, b.leaf) == 0;
    if (aIsLeaf != bIsLeaf) return aIsLeaf;
    return LessIgnoringCase(a.word, b.word);
  });

  classWords.clear();
  allClassesFilter.clear();
  for (Word& word : words) {
    if (CompareIgnoringCase(word.word, "NO_AI") != 0 && CompareIgnoringCase(word.word, "AI_ONLY") != 0 &&
        CompareIgnoringCase(word.word, "PACECAR") != 0) {
      allClassesFilter += '|';
      allClassesFilter += word.word;
    }
    // The word is moved away here, so the filter text above has to be built first.
    classWords.push_back(std::move(word.word));
  }
  marks.assign(classWords.size(), kFilterUnused);
  filterText.clear();
  order.clear();
  current = 0;
}

std::int32_t VehicleFilterList::ApplyFilter(const char* filter, int flags, const char* team, bool ownedOnly) {
  std::string full = filter != nullptr ? filter : "";
  if ((flags & kExcludeNoAI) != 0) full += "!NO_AI";
  if ((flags & kExcludeAIOnly) != 0) full += "!AI_ONLY";
  if ((flags & kExcludePaceCar) != 0) full += "!PaceCar";
  // Keeps the caller's filter without the words added for the flags, so MarkClassWords marks roles
  // from the caller's words alone.
  filterText = filter != nullptr ? filter : "";
  order.clear();

  // Either bit switches the test off: flags 64 leaves it on, 65 does not.
  const bool checkAvailability = (flags & (kExcludeNoAI | kSkipAvailability)) == 0;
  ContentServices& services = Linked<ContentServices>();
  std::vector<std::int32_t> passed;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const VehicleEntry& vehicle = *candidates[i];
    if (!MatchFilter(vehicle.ClassText().c_str(), full.c_str())) continue;
    if (team != nullptr && !StrIEqual(vehicle.team.c_str(), team)) continue;
    if (ownedOnly && !services.FindOwnedVehicle(vehicle.fileName.c_str())) continue;
    if (checkAvailability && !services.CanUseVehicle(vehicle)) continue;
    passed.push_back(static_cast<std::int32_t>(i));
  }
  SortEqualLaterFirst(passed, [this](std::int32_t a, std::int32_t b) {
    return LessIgnoringCase(candidates[static_cast<std::size_t>(a)]->description,
                            candidates[static_cast<std::size_t>(b)]->description);
  });
  order = std::move(passed);
  return Count();
}

void VehicleFilterList::MarkClassWords() { MarkFilterWords(filterText.c_str(), marks, classWords); }

std::int32_t VehicleFilterList::SetCurrent(std::int32_t position) {
  if (position >= 0 && position < Count()) current = position;
  return Count();
}

VehicleEntry* VehicleFilterList::GetVehicle(std::int32_t position) const {
  // The order may have shrunk since a position was stored, so the range is tested before the
  // two-step lookup.
  if (position < 0 || position >= Count()) return nullptr;
  return candidates[static_cast<std::size_t>(order[static_cast<std::size_t>(position)])];
}

std::int32_t VehicleFilterList::SelectAt(std::int32_t position) {
  SetCurrent(position);
  const VehicleEntry* vehicle = GetVehicle(position);
  return vehicle != nullptr && vehicle->listIndex >= 0 ? vehicle->listIndex : 0;
}

bool VehicleFilterList::SelectByFile(const char* vehicleFile, PlayerFileItems& settings) {
  for (std::int32_t position = 0; position < Count(); ++position) {
    if (StrIEqual(GetVehicle(position)->fileName.c_str(), vehicleFile)) {
      current = position;
      return true;
    }
  }
  current = 0;
  if (const VehicleEntry* first = GetVehicle(0)) {
    // The list's found must be set before SelectPlayerLivery, which checks the livery against the
    // skins of the vehicle at found.
    vehicleList.found = first->listIndex;
    settings.vehicleFile.Set(first->fileName);
    settings.team.Set(first->team);
    std::string livery = settings.playerLivery.value.Text();
    vehicleList.SelectPlayerLivery(livery);
    settings.playerLivery.Set(livery);
  }
  return false;
}
