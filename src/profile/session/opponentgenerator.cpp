/*
 * Chooses opponents by a running score per candidate: the lowest score wins, ties are broken at
 * random, and a pick raises the score of the chosen vehicle. GenerateOpponents fills the shared
 * vehicleFilterList, counts the given cars against the class limits, then repeats three steps:
 * penalise classes over their limit, pick, count the classes of the pick. The picks go into the
 * global opponentList, which is sorted at the end. DistinctOpponentsFor rebuilds the filter list
 * as well, so candidate positions from an earlier call no longer hold.
 */
#include "profile/session/opponentgenerator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/base/link.h"
#include "foundation/base/randgenerator.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datanode.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/textutil.h"
#include "profile/career/career.h"
#include "profile/content/seasonraces.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclefilterlist.h"
#include "profile/playerfile/driverfile.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/opponentlist.h"

namespace {

// A chosen vehicle's score rises by this much, so that it is chosen again
// only after the others.
constexpr std::int32_t kPickCost = 2;
// Each vehicle a class has beyond its maximum costs its vehicles this much.
constexpr std::int32_t kOverLimitCost = 1024;

// One class with its maximum and the vehicles counted so far, given cars as well as picks. The
// count may pass the maximum, and the excess sets the penalty.
struct ClassLimit {
  std::string name;
  std::int32_t count = 0;
  std::int32_t maximum = 0;
};

// The current season race's "Max Vehicles Per Class": one limit per child.
std::vector<ClassLimit> ReadClassLimits() {
  std::vector<ClassLimit> limits;
  const DataNode* race = FindSeasonRace(nullptr);
  const DataNode* node = race != nullptr ? race->FindChild("Max Vehicles Per Class") : nullptr;
  if (node == nullptr) return limits;
  for (const DataNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
    // atoi gives 0 for text that is no number, so such a class is over its limit from its first
    // vehicle on.
    limits.push_back({child->Name(), 0, std::atoi(child->value.Text())});
  }
  return limits;
}

// Vehicle files name the same vehicle when their file-name parts agree (the
// vehicle list keeps those unique).
bool SameVehicleFile(const char* a, const char* b) { return StrIEqual(PathFileName(a), PathFileName(b)); }

// The generator's candidates: every listed vehicle that passes the filter,
// "NO_AI" vehicles excluded. Their number.
std::int32_t FilterCandidates(const char* filter) {
  vehicleFilterList.Build(-1, nullptr);
  return vehicleFilterList.ApplyFilter(filter, VehicleFilterList::kExcludeNoAI, nullptr, false);
}

// A vehicle listed in several limited classes counts once in each of them.
void CountClasses(std::vector<ClassLimit>& limits, const VehicleEntry& vehicle) {
  for (ClassLimit& limit : limits) {
    if (HasClassWord(vehicle.classes.c_str(), limit.name.c_str())) ++limit.count;
  }
}

}  // namespace

bool HasClassWord(const char* text, const char* word) {
  if (text == nullptr || word == nullptr || *word == '\0') return false;
  const std::size_t length = std::strlen(word);
  // Every occurrence is tried, not only the first: "AGT1 GT1" is in class GT1.
  for (const char* at = StrIStr(text, word); at != nullptr; at = StrIStr(at + 1, word)) {
    // The test for the start of the text comes first, since at[-1] would otherwise read before it.
    const bool startsWord = at == text || at[-1] == ' ';
    const bool endsWord = at[length] == '\0' || at[length] == ' ';
    if (startsWord && endsWord) return true;
  }
  return false;
}

std::int32_t GenerateOpponents(std::int32_t count, std::int32_t givenCount, const char* const* givenFiles,
                               const char* filter) {
  // Cleared before the candidates are known, so a return of 0 leaves an empty list and not the
  // previous opponents.
  opponentList.Clear();
  const std::int32_t candidates = FilterCandidates(filter);
  if (candidates == 0) {
    TRACE(1, "No vehicles exist that satisfy filter passed to GenerateOpponents");
    return 0;
  }

  std::vector<ClassLimit> limits = ReadClassLimits();
  std::vector<const char*> given;
  for (std::int32_t g = 0; givenFiles != nullptr && g < givenCount; ++g) {
    if (givenFiles[g] != nullptr) given.push_back(givenFiles[g]);
  }

  // The players' vehicles start with a higher score: they are chosen last.
  const std::string profileVehicle = Linked<PlayerFileItems>().vehicleFile.value.Text();
  std::vector<std::int32_t> score(static_cast<std::size_t>(candidates), 0);
  for (std::int32_t j = 0; j < candidates; ++j) {
    const std::string& file = vehicleFilterList.GetVehicle(j)->fileName;
    for (const char* g : given) {
      if (!SameVehicleFile(g, file.c_str())) continue;
      // A given car starts at 2, the cost of one pick, and the profile's own car at 3 if it is
      // among the given ones. With A and B at 0, C at 2 and D at 3, A and B go first and reach 2,
      // then A, B and C are drawn in random order, and D follows at 3.
      score[static_cast<std::size_t>(j)] += 2;
      if (SameVehicleFile(g, profileVehicle.c_str())) score[static_cast<std::size_t>(j)] += 1;
    }
  }
  for (const char* g : given) {
    if (const VehicleEntry* vehicle = Career::InstalledVehicle(g)) {
      // The given cars take up room in their classes before the first pick, whether or not they
      // pass the filter.
      CountClasses(limits, *vehicle);
    } else {
      TRACE(1, "Could not find vehicle data for player");
    }
  }

  for (std::int32_t pick = 0; pick < count; ++pick) {
    for (std::int32_t j = 0; j < candidates; ++j) {
      const VehicleEntry& vehicle = *vehicleFilterList.GetVehicle(j);
      for (const ClassLimit& limit : limits) {
        // With a maximum of 2, counts up to 2 cost nothing; a count of 3 brings the first penalty.
        if (limit.count <= limit.maximum || !HasClassWord(vehicle.classes.c_str(), limit.name.c_str())) continue;
        // The penalty is a floor for the score, not a sum added at each pick. Two vehicles over
        // the limit make 2048, and a score of 6 climbs to 1030 and then 2054. Whole steps keep the
        // small differences between vehicles, so the pick order within a class survives.
        const std::int32_t penalty = (limit.count - limit.maximum) * kOverLimitCost;
        std::int32_t& s = score[static_cast<std::size_t>(j)];
        while (s < penalty) s += kOverLimitCost;
      }
    }
    const std::int32_t lowest = *std::min_element(score.begin(), score.end());
    const auto tied = static_cast<std::int32_t>(std::count(score.begin(), score.end(), lowest));
    // A random rank among the tied candidates, of which there is at least one. If 1, 4 and 6 are
    // tied and the rank is 1, the scan passes 1 and takes 4.
    std::int32_t remaining = randGenerator.Next() % tied;
    std::int32_t chosen = 0;
    for (std::int32_t j = 0; j < candidates; ++j) {
      if (score[static_cast<std::size_t>(j)] != lowest) continue;
      if (remaining-- == 0) {
        chosen = j;
        break;
      }
    }
    score[static_cast<std::size_t>(chosen)] += kPickCost;
    const VehicleEntry& vehicle = *vehicleFilterList.GetVehicle(chosen);
    CountClasses(limits, vehicle);
    // The opponent list needs the position in the vehicle list, not the candidate's position,
    // which the next filtering would change.
    const std::int32_t vehicleIndex = vehicleFilterList.SelectAt(chosen);
    opponentList.Add(vehicleIndex, DriverRating(vehicle.drivers[0].c_str()));
  }

  opponentList.SortByRating();
  return opponentList.Count();
}

std::int32_t DistinctOpponentsFor(const char* vehicleFile, const char* filter) {
  const std::int32_t candidates = FilterCandidates(filter);
  std::int32_t distinct = 0;
  for (std::int32_t j = 0; j < candidates; ++j) {
    const bool given = vehicleFile != nullptr && *vehicleFile != '\0' &&
                       SameVehicleFile(vehicleFile, vehicleFilterList.GetVehicle(j)->fileName.c_str());
    if (!given) ++distinct;
  }
  return distinct;
}

std::int32_t GenerateOpponentsFor(std::int32_t count, const char* vehicleFile, const char* filter) {
  const bool hasVehicle = vehicleFile != nullptr && *vehicleFile != '\0';
  // The address of the parameter serves as an array of one file; it is valid for the length of
  // this call.
  return GenerateOpponents(count, hasVehicle ? 1 : 0, hasVehicle ? &vehicleFile : nullptr, filter);
}
