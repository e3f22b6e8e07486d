/*
 * Does the career's arithmetic on money and experience, decides which vehicles may be driven,
 * resets the career to the mod's starting values and keeps the list of seasons. Vehicle questions
 * pass through InstalledVehicle, which searches the shared vehicle list and puts its cursor back.
 * LoadModSettings sets accessMode, and the CanUse methods then go by it. Season queries go through
 * CurrentSeason, which turns CurSeasIndex into a pointer or null, so that they can answer with a
 * fixed value when no season is current.
 */
#include "profile/career/career.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

#include "foundation/datatree/datatree.h"
#include "foundation/options/intoption.h"
#include "foundation/text/textutil.h"
#include "profile/career/careernumbers.h"
#include "profile/content/contenttext.h"
#include "profile/content/matchfilter.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfilelinks.h"
#include "profile/content/treelookups.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclefilterlist.h"
#include "profile/content/vehiclelist.h"

namespace {

// The mod's key of each reward multiplier.
struct MultiplierKey {
  const char* key;
  // Null in the rows that use group. LoadModSettings tests this member to choose between the two,
  // so a row must fill exactly one of them.
  float Career::*single;
  Career::MultiplierGroup Career::*group;
  // The place in the group's array; it has no effect in a row where single is set.
  std::size_t index;
};

// LoadModSettings walks this table, so a new multiplier needs only its member and a row here.
constexpr MultiplierKey kMultiplierKeys[] = {
    {"LapMoneyMult", &Career::lapMoneyMult, nullptr, 0},
    {"LapExpMult", &Career::lapExpMult, nullptr, 0},
    {"FineMoneyMult", &Career::fineMoneyMult, nullptr, 0},
    {"FineExpMult", &Career::fineExpMult, nullptr, 0},
    {"ChampMoneyMult", &Career::champMoneyMult, nullptr, 0},
    {"ChampExpMult", &Career::champExpMult, nullptr, 0},
    {"PoleSingleMoneyMult", nullptr, &Career::poleMults, Career::kSingleMoney},
    {"PoleSingleExpMult", nullptr, &Career::poleMults, Career::kSingleExp},
    {"PoleCareerMoneyMult", nullptr, &Career::poleMults, Career::kCareerMoney},
    {"PoleCareerExpMult", nullptr, &Career::poleMults, Career::kCareerExp},
    {"PoleMultiMoneyMult", nullptr, &Career::poleMults, Career::kMultiMoney},
    {"PoleMultiExpMult", nullptr, &Career::poleMults, Career::kMultiExp},
    {"WinSingleMoneyMult", nullptr, &Career::winMults, Career::kSingleMoney},
    {"WinSingleExpMult", nullptr, &Career::winMults, Career::kSingleExp},
    {"WinCareerMoneyMult", nullptr, &Career::winMults, Career::kCareerMoney},
    {"WinCareerExpMult", nullptr, &Career::winMults, Career::kCareerExp},
    {"WinMultiMoneyMult", nullptr, &Career::winMults, Career::kMultiMoney},
    {"WinMultiExpMult", nullptr, &Career::winMults, Career::kMultiExp},
    {"PointsSingleMoneyMult", nullptr, &Career::pointsMults, Career::kSingleMoney},
    {"PointsSingleExpMult", nullptr, &Career::pointsMults, Career::kSingleExp},
    {"PointsCareerMoneyMult", nullptr, &Career::pointsMults, Career::kCareerMoney},
    {"PointsCareerExpMult", nullptr, &Career::pointsMults, Career::kCareerExp},
    {"PointsMultiMoneyMult", nullptr, &Career::pointsMults, Career::kMultiMoney},
    {"PointsMultiExpMult", nullptr, &Career::pointsMults, Career::kMultiExp},
};

// accessMode from the mod's "DriveAnyUnlocked".
std::int32_t AccessModeFrom(const char* value) {
  // A missing key gives the same mode as a word that neither list below knows, so "yes" and "1"
  // also end at kAccessUnlocked.
  if (value == nullptr) return Career::kAccessUnlocked;
  for (const char* word : {"no", "false", "0"}) {
    if (StrIEqual(value, word)) return Career::kAccessOwned;
  }
  for (const char* word : {"all", "2"}) {
    if (StrIEqual(value, word)) return Career::kAccessAll;
  }
  return Career::kAccessUnlocked;
}

// The number of vehicles that pass the filter, all vehicles being candidates
// and the career's access not tested.
std::int32_t CountFilterMatches(const char* filter) {
  // A list built for this call, so that trying out a filter does not rebuild the shared
  // vehicleFilterList.
  VehicleFilterList list;
  list.Build(-1, nullptr);
  return list.ApplyFilter(filter, VehicleFilterList::kSkipAvailability, nullptr, false);
}

}  // namespace

Career::Career(PlayerFile& owner) : playerFile(owner) {}

Career::~Career() = default;

// ---------------------------------------------------------------------------
// Arithmetic

void Career::AddExperience(std::int64_t delta) { Experience = SaturatingAdd(Experience, delta); }

// A caller can subtract the returned value from Money to learn what really moved: with 2147483600
// in hand, a delta of 100 adds only 47.
std::int32_t Career::AddMoney(std::int64_t delta) {
  const std::int32_t before = Money;
  Money = SaturatingAdd(Money, delta);
  // Set even when delta is 0 or the limit swallowed the whole change.
  moneyChanged = true;
  return before;
}

// ---------------------------------------------------------------------------
// Vehicles

VehicleEntry* Career::InstalledVehicle(const char* file) {
  // Find leaves its hit in the list's shared cursor. The cursor is saved first and put back only
  // after Found has fetched the entry; without that, a mere question asked here would change the
  // vehicle other code regards as found.
  const std::int32_t cursor = vehicleList.found;
  VehicleEntry* entry = file != nullptr && vehicleList.Find(file) ? vehicleList.Found() : nullptr;
  vehicleList.found = cursor;
  return entry;
}

// Compares whole names, so a bare file-name part does not match a record that holds a longer name.
// Records in unavailableVehicles are not searched. The list owns its records through unique_ptr,
// so the returned pointer survives growth and sorting of the list, but not the removal of the
// record.
OwnedVehicle* Career::FindOwnedVehicle(const char* file) const {
  if (file == nullptr) return nullptr;
  for (const auto& record : ownedVehicles) {
    if (StrIEqual(record->File.c_str(), file)) return record.get();
  }
  return nullptr;
}

// Searches ownedVehicles only, so the ID of a record in unavailableVehicles answers null.
OwnedVehicle* Career::FindOwnedVehicleById(std::int32_t id) const {
  for (const auto& record : ownedVehicles) {
    if (record->ID == id) return record.get();
  }
  return nullptr;
}

bool Career::CanUseVehicle(const char* file) const {
  if (file == nullptr) return false;
  // Every vehicle may be driven, installed or not: the choice then goes on
  // to the vehicle list, which holds only installed ones.
  if (accessMode == kAccessAll) return true;
  // An owned vehicle may be named by its full file name or its file-name part.
  if (accessMode == kAccessOwned && FindOwnedVehicle(file) != nullptr) return true;
  // Resolves a file-name part to the entry's full file name, under which the owned record is then
  // looked up. A vehicle that is not installed gives a null entry and so false.
  return CanUseVehicleEntry(InstalledVehicle(file));
}

bool Career::CanUseVehicleEntry(const VehicleEntry* entry) const {
  if (entry == nullptr) return false;
  switch (accessMode) {
    case kAccessUnlocked:
      // Ownership plays no part in this mode: at 499 experience a vehicle that asks for 500 stays
      // closed, and at 500 it opens.
      return Experience >= entry->unlockExperience;
    case kAccessAll:
      return true;
    default:
      // Takes kAccessOwned and also a mode value outside the three constants, which therefore
      // grants owned vehicles only.
      return FindOwnedVehicle(entry->fileName.c_str()) != nullptr;
  }
}

// The classes go into the shared entries of the vehicle list and not into the career, which is why
// a const method can do this. Records without an installed vehicle are passed over.
void Career::ApplyOwnedUpgradeClasses() const {
  for (const auto& record : ownedVehicles) {
    if (VehicleEntry* entry = InstalledVehicle(record->File.c_str())) entry->ParseClasses(&record->upgrades, false);
  }
}

void Career::ResetOwnedUpgradeClasses() const {
  for (const auto& record : ownedVehicles) {
    // Empties the entry's whole set, not just what the upgrades contributed.
    if (VehicleEntry* entry = InstalledVehicle(record->File.c_str())) entry->classSet.clear();
  }
}

void Career::SortOwnedVehicles() {
  SortEqualLaterFirst(ownedVehicles, [](const std::unique_ptr<OwnedVehicle>& a, const std::unique_ptr<OwnedVehicle>& b) {
    const VehicleEntry* entryA = InstalledVehicle(a->File.c_str());
    const VehicleEntry* entryB = InstalledVehicle(b->File.c_str());
    // Two vehicles of one category count as equal here, so their order is left to
    // SortEqualLaterFirst.
    if (entryA != nullptr && entryB != nullptr) return LessIgnoringCase(entryA->category, entryB->category);
    return a->File < b->File;
  });
}

// ---------------------------------------------------------------------------
// Settings

void Career::LoadModSettings() {
  // The lists must be empty before a career file is read, because Read appends to them; otherwise
  // two careers would be mixed.
  seasons.clear();
  trackStats.clear();
  ownedVehicles.clear();
  unavailableVehicles.clear();
  AIRealism = -1.0f;
  SinglePlayerAIStrength = -1;
  MultiPlayerAIStrength = -1;
  accessMode = AccessModeFrom(dataTree.GetValue("DriveAnyUnlocked"));

  const char* experience = dataTree.GetValue("StartingExperience");
  const char* money = dataTree.GetValue("StartingMoney");
  Experience = experience != nullptr ? ParseOptionInteger(experience) : 0;
  Money = money != nullptr ? ParseOptionInteger(money) : 0;
  // The starting balance does not count as a change of money.
  moneyChanged = false;

  // Scales each multiplier of the table, those for experience included: a base of 2 and a
  // LapExpMult of 1.5 give a lapExpMult of 3.
  const double base = NodeNumber(FindNamedNode("BaseCreditMult"), 1.0);
  for (const MultiplierKey& entry : kMultiplierKeys) {
    const auto value = static_cast<float>(base * NodeNumber(FindNamedNode(entry.key), 1.0));
    // An infinite or undefined product becomes the neutral 1 and cannot spread into later reward
    // sums. Zero and negative products are finite and pass unchanged.
    const float multiplier = std::isfinite(value) ? value : 1.0f;
    if (entry.single != nullptr) {
      this->*entry.single = multiplier;
    } else {
      (this->*entry.group)[entry.index] = multiplier;
    }
  }

  CurSeasIndex = 0;
  AbortedSeasons = 0;
  TotalLaps = TotalRaces = TotalRacesWithAI = TotalChampionships = TotalWins = TotalPoles = TotalLapRecords = 0;
  TotalPointsScored = 0.0f;
  AvgStartPosition = AvgFinishPosition = AvgRaceDistance = AvgOpponentStrength = 0.0f;
}

// Sets the allowed vehicles of three game modes to one class of the player's vehicle: the class of
// its upgrades if that matches anything, else one of its own class words. The early returns leave
// the filters as they were.
void Career::UpdateOpponentFilter() {
  if (playerFile.autoChangeOpponentList.value == 0) return;
  const VehicleEntry* vehicle = InstalledVehicle(playerFile.vehicleFile.value.Text());
  if (vehicle == nullptr) return;
  const OwnedVehicle* owned = FindOwnedVehicle(vehicle->fileName.c_str());
  // Stands in for the upgrades of a vehicle that is not owned, so that the class name is asked for
  // in the same way.
  const UpgradeSelection none;
  const std::string upgradeClass =
      Bounded((owned != nullptr ? owned->upgrades : none).GetClassName(vehicle->upgradeList), 255);

  std::string chosen;
  if (!upgradeClass.empty() && CountFilterMatches(upgradeClass.c_str()) > 0) {
    chosen = upgradeClass;
  } else {
    // The class word that the number of installed vehicles nearest 4 share.
    std::int32_t bestDistance = INT32_MAX;
    for (std::string_view word : SplitWords(vehicle->classes)) {
      const std::string filter(word);
      const auto matches = std::count_if(vehicleList.entries.begin(), vehicleList.entries.end(),
                                         [&](const auto& entry) { return MatchFilter(entry->ClassText().c_str(), filter.c_str()); });
      // Without this test a word with no match, at distance 4, would beat a word that 9 vehicles
      // share, at distance 5.
      if (matches < 1) continue;
      const auto distance = static_cast<std::int32_t>(std::llabs(static_cast<long long>(matches) - 4));
      // Matches of 1, 6 and 30 lie 3, 2 and 26 away from 4, so the word with 6 wins. The
      // comparison is strict, so on a tie, such as 3 and 5 matches, the word listed first stays.
      if (distance < bestDistance) {
        bestDistance = distance;
        chosen = filter;
      }
    }
    // The loop matched against class texts only; the chosen word must also let something through
    // as a filter of the vehicle list, or the old filters stay.
    if (chosen.empty() || CountFilterMatches(chosen.c_str()) < 1) return;
  }
  for (const GameMode mode : {kModePractice, kModeQuickRace, kModeGrandPrix})
    playerFile.allowedVehicles[static_cast<std::size_t>(mode)].Set(chosen.c_str());
}

// Mirrors ProfileValues: a field added to one must be added to the other, or it is lost on the
// way.
void Career::StoreProfileValues(const CareerProfileValues& values) {
  SinglePlayerVehicle = values.vehicleFile;
  SinglePlayerFilter = values.singlePlayerFilter;
  MultiPlayerFilter = values.multiplayerFilter;
  AIRealism = values.aiRealism;
  SinglePlayerAIStrength = values.singlePlayerStrength;
  MultiPlayerAIStrength = values.multiplayerStrength;
}

CareerProfileValues Career::ProfileValues() const {
  CareerProfileValues values;
  values.vehicleFile = SinglePlayerVehicle;
  values.singlePlayerFilter = SinglePlayerFilter;
  values.multiplayerFilter = MultiPlayerFilter;
  values.aiRealism = AIRealism;
  values.singlePlayerStrength = SinglePlayerAIStrength;
  values.multiplayerStrength = MultiPlayerAIStrength;
  return values;
}

// ---------------------------------------------------------------------------
// Seasons

Season* Career::CurrentSeason() const {
  // CurSeasIndex comes from the career file and is not adjusted when a season is erased, so it can
  // lie outside the list.
  if (CurSeasIndex < 0 || static_cast<std::size_t>(CurSeasIndex) >= seasons.size()) return nullptr;
  return seasons[static_cast<std::size_t>(CurSeasIndex)].get();
}

std::int32_t Career::GetSeasonStatus() const {
  const Season* season = CurrentSeason();
  return season != nullptr ? season->SeasonStatus : 0;
}

std::int32_t Career::GetCurrentRace() const {
  const Season* season = CurrentSeason();
  return season != nullptr ? season->CurrentRace : -1;
}

std::int32_t Career::GetRaceSession() const {
  const Season* season = CurrentSeason();
  return season != nullptr ? season->RaceSession : -1;
}

// The -1 tells a missing season from a count of 0. The count itself comes from SeasonRaceCount and
// not from the season object.
std::int32_t Career::GetSeasonRaceCount() const { return CurrentSeason() != nullptr ? SeasonRaceCount() : -1; }

const SeasonRaceInfo* Career::GetSeasonRace(std::int32_t n) const {
  Season* season = CurrentSeason();
  return season != nullptr ? season->GetRaceInfo(n) : nullptr;
}

// False means only that no season is current; it says nothing about how the preparation went.
bool Career::PrepareSeasonRace() const {
  Season* season = CurrentSeason();
  if (season == nullptr) return false;
  season->PrepareRace();
  return true;
}

void Career::RecordSeasonSessionResult() const {
  if (Season* season = CurrentSeason()) season->RecordSessionResult();
}

Season* Career::StartSeason(const char* name, std::int32_t vehicleId) {
  const OwnedVehicle* vehicle = FindOwnedVehicleById(vehicleId);
  // Must stay ahead of the erase below, so that a refused start does not cost the player the
  // running season.
  if (name == nullptr || vehicle == nullptr) return nullptr;
  const auto running = std::find_if(seasons.begin(), seasons.end(), [name](const std::unique_ptr<Season>& season) {
    return season->SeasonStatus == Season::kRunning && StrIEqual(season->Name.c_str(), name);
  });
  // Seasons of the same name with another status are kept.
  if (running != seasons.end()) seasons.erase(running);

  auto season = std::make_unique<Season>(*this);
  season->Init(name, vehicleId, vehicle->File.c_str());
  // Taken before the move, which leaves the local unique_ptr null.
  Season* started = season.get();
  seasons.push_back(std::move(season));
  if (const DataNode* entry = FindSeasonEntry(name)) {
    // Widened before the sign is changed, because the negative of the smallest 32-bit integer does
    // not fit in 32 bits.
    if (const char* fee = entry->GetValue("EntryFee")) AddMoney(-static_cast<std::int64_t>(ParseOptionInteger(fee)));
  }
  // Computed after the erase and the append: three seasons with one replaced are three again, so
  // the index is 2.
  CurSeasIndex = static_cast<std::int32_t>(seasons.size() - 1);
  return started;
}

// Finds the season by its address and destroys it, so the caller's pointer is dead after a true
// answer. A null season, which AbortCurrentSeason passes when none is current, answers false.
bool Career::AbortSeason(const Season* season) {
  const auto found = std::find_if(seasons.begin(), seasons.end(),
                                  [season](const std::unique_ptr<Season>& held) { return held.get() == season; });
  if (season == nullptr || found == seasons.end()) return false;
  seasons.erase(found);
  return true;
}

bool Career::AbortCurrentSeason() { return AbortSeason(CurrentSeason()); }

void Career::AddSeason(std::unique_ptr<Season> season) {
  // The career takes ownership; unlike StartSeason, this leaves CurSeasIndex alone.
  if (season != nullptr) seasons.push_back(std::move(season));
}
