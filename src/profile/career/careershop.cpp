// The career shop: buying and selling vehicles, buying, selling and
// installing their upgrades.
#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/text/textutil.h"
#include "profile/career/career.h"
#include "profile/career/careernumbers.h"
#include "profile/playerfile/playerfile.h"
#include "profile/content/upgradeselection.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"

namespace {

constexpr const char* kUnavailable = "Vehicle no longer available!?";
constexpr const char* kNotOwned = "Upgrade level is not currently owned";

// A vehicle's price; an unset (negative) one counts as 0.
std::int32_t VehiclePrice(const VehicleEntry& entry) { return std::max(entry.baseVehiclePrice, 0); }

// The constant false lets a check store its reason and leave in a single return statement.
bool Refuse(std::string& refusal, const char* text) {
  refusal = text;
  return false;
}

// The factor of a vehicle's sale value for the distance driven.
double SaleFactor(const OwnedVehicle& record) {
  // The unsigned cast keeps a negative value from reaching the square root.
  const double metres = static_cast<std::uint32_t>(record.MetersDriven);
  // An undriven vehicle keeps 0.78 of its price; after 1000 km the root is 0.1 and the factor
  // 0.68. The floor of 0.025 is reached at about 57000 km.
  return std::max(0.78 - std::sqrt(metres * 1e-8), 0.025);
}

}  // namespace

// A level outside the list costs 0, the same as a free one, so callers must check that the level
// exists before they take the price at its word.
std::int32_t Career::LevelPrice(const UpgradeType& type, std::int32_t level) {
  if (level < 0 || static_cast<std::size_t>(level) >= type.levels.size()) return 0;
  return type.levels[static_cast<std::size_t>(level)].price;
}

bool Career::OwnsLevel(const OwnedVehicle& record, const UpgradeType& type, std::int32_t level) {
  return record.upgrades.HasLevel(type.name.c_str(), level);
}

// ---------------------------------------------------------------------------
// Vehicles

bool Career::CanBuyVehicle(const char* file, std::string& refusal) const {
  refusal.clear();
  const VehicleEntry* entry = InstalledVehicle(file);
  // Bought records carry the entry's own file name, which may differ from the name passed in, so
  // both are looked up. Ownership is tested before availability, so an owned vehicle that is not
  // installed is still reported as owned.
  if (FindOwnedVehicle(file) != nullptr || (entry != nullptr && FindOwnedVehicle(entry->fileName.c_str()) != nullptr))
    return Refuse(refusal, "You already own this vehicle");
  if (entry == nullptr) return Refuse(refusal, kUnavailable);
  if (Money < VehiclePrice(*entry)) return Refuse(refusal, "Insufficient funds to purchase vehicle");
  if (Experience < entry->unlockExperience) return Refuse(refusal, "Vehicle is locked");
  return true;
}

// Runs the full check itself, so callers need not call CanBuyVehicle first, and a true answer also
// means that the entry dereferenced below exists. Returns null, with nothing changed, when the
// purchase is refused.
OwnedVehicle* Career::BuyVehicle(const char* file) {
  std::string refusal;
  if (!CanBuyVehicle(file, refusal)) return nullptr;
  const VehicleEntry& entry = *InstalledVehicle(file);
  const std::int32_t price = VehiclePrice(entry);
  AddMoney(-static_cast<std::int64_t>(price));

  auto record = std::make_unique<OwnedVehicle>();
  record->File = entry.fileName;
  record->MoneySpent = price;
  // Vehicles that are currently unavailable keep their IDs, so both lists must be searched or two
  // records could end up with the same one.
  auto used = [this](std::int32_t id) {
    auto has = [id](const std::unique_ptr<OwnedVehicle>& other) { return other->ID == id; };
    return std::any_of(ownedVehicles.begin(), ownedVehicles.end(), has) ||
           std::any_of(unavailableVehicles.begin(), unavailableVehicles.end(), has);
  };
  // Takes the lowest free ID: with 0, 1 and 3 in use the new record gets 2.
  record->ID = 0;
  while (used(record->ID)) ++record->ID;
  // The plain pointer is taken before the move empties record. The object itself stays in place,
  // so the pointer holds until the vehicle is erased from the list.
  OwnedVehicle* bought = record.get();
  ownedVehicles.push_back(std::move(record));

  if (StrIEqual(playerFile.vehicleFile.value.Text(), entry.fileName.c_str())) playerFile.saveVehicleFile.Set("");
  return bought;
}

// Sets no condition of its own; SellVehicle does not call it and makes its own checks.
bool Career::CanSellVehicle(const OwnedVehicle* /*record*/, std::string& refusal) const {
  refusal.clear();
  return true;
}

// Values the vehicle and its owned upgrades with one distance factor. An undriven vehicle priced
// 50000 brings 39000, or 3510 when it was free, and an owned level priced 1000 adds 1000 * 0.78 *
// 0.8 = 624. The resaleValue of an upgrade type plays no part here; it matters only when the
// upgrade is sold by itself.
std::int32_t Career::GetVehicleSaleValue(const OwnedVehicle& record) const {
  const VehicleEntry* entry = InstalledVehicle(record.File.c_str());
  if (entry == nullptr) return 0;
  const double factor = SaleFactor(record);
  std::int64_t value = RoundToInt32((record.FreeVehicle ? 0.09 : 1.0) * factor * VehiclePrice(*entry));
  if (entry->upgradeList != nullptr) {
    for (const UpgradeType& type : entry->upgradeList->types) {
      // Starts at 1 because level 0 is the base level, which CanSellUpgrade does not let go
      // separately either.
      for (std::int32_t level = 1; static_cast<std::size_t>(level) < type.levels.size(); ++level) {
        if (OwnsLevel(record, type, level)) value += RoundToInt32(LevelPrice(type, level) * factor * 0.8);
      }
    }
  }
  // The sum is kept in 64 bits, so many upgrades cannot overflow it, and is held within int32 only
  // here.
  return SaturatingAdd(0, value);
}

bool Career::SellVehicle(OwnedVehicle* record) {
  const auto found = std::find_if(ownedVehicles.begin(), ownedVehicles.end(),
                                  [record](const std::unique_ptr<OwnedVehicle>& held) { return held.get() == record; });
  // The record is matched by address, so a copy or a record from another list is refused. A
  // vehicle that is not installed has a sale value of 0 and would be given away for nothing, so it
  // is refused as well.
  if (record == nullptr || found == ownedVehicles.end() || InstalledVehicle(record->File.c_str()) == nullptr)
    return false;
  // The value must be worked out before the erase, which destroys the record; after a successful
  // sale the caller's pointer must not be used.
  AddMoney(GetVehicleSaleValue(*record));
  ownedVehicles.erase(found);
  return true;
}

// ---------------------------------------------------------------------------
// Upgrades

const UpgradeType* Career::FindVehicleUpgrade(const OwnedVehicle& record, const char* typeName) const {
  // The result points into the vehicle's own upgrade list, so it must not outlive that list. Null
  // stands for a missing vehicle, list or type, and the upgrade checks below answer a null type
  // with a refusal.
  const VehicleEntry* entry = InstalledVehicle(record.File.c_str());
  if (entry == nullptr || entry->upgradeList == nullptr || typeName == nullptr) return nullptr;
  for (const UpgradeType& type : entry->upgradeList->types) {
    if (StrIEqual(type.name.c_str(), typeName)) return &type;
  }
  return nullptr;
}

// The order of the tests matters: the level is known to exist before its price is asked, since
// LevelPrice would call a missing level free. The first failed test gives the reason.
bool Career::CanBuyUpgrade(const OwnedVehicle& record, const UpgradeType* type, std::int32_t level,
                           std::string& refusal) const {
  refusal.clear();
  if (type == nullptr) return Refuse(refusal, "Non-existent upgrade type");
  if (InstalledVehicle(record.File.c_str()) == nullptr) return Refuse(refusal, kUnavailable);
  // Levels beyond the ones a selection can own do not exist either.
  if (level < 0 || static_cast<std::size_t>(level) >= type->levels.size() || level > UpgradeSelection::kMaxLevel)
    return Refuse(refusal, "Upgrade level doesn't exist");
  if (type->incremental) {
    // Level 0 is not asked for: level 3 of an incremental type needs levels 1 and 2, and level 1
    // needs nothing.
    for (std::int32_t lower = 1; lower < level; ++lower) {
      if (!OwnsLevel(record, *type, lower))
        return Refuse(refusal, "Must purchase each level of this upgrade type incrementally");
    }
  }
  if (OwnsLevel(record, *type, level)) return Refuse(refusal, "You already own this upgrade level");
  // The subtraction is done in 64 bits so that extreme balances or prices cannot wrap round.
  if (static_cast<std::int64_t>(Money) - LevelPrice(*type, level) < 0)
    return Refuse(refusal, "Insufficient funds to purchase upgrade");
  return true;
}

// Checks, pays and marks the level in one call; on false neither Money nor the record has changed.
// The price is also added to MoneySpent, which SellUpgrade takes off again.
bool Career::BuyUpgrade(OwnedVehicle& record, const UpgradeType* type, std::int32_t level) {
  std::string refusal;
  if (!CanBuyUpgrade(record, type, level, refusal)) return false;
  const std::int32_t price = LevelPrice(*type, level);
  record.MoneySpent = SaturatingAdd(record.MoneySpent, price);
  AddMoney(-static_cast<std::int64_t>(price));
  record.upgrades.SetLevel(type->name.c_str(), level);
  return true;
}

bool Career::CanSellUpgrade(const OwnedVehicle& record, const UpgradeType* type, std::int32_t level,
                            std::string& refusal) const {
  refusal.clear();
  if (type == nullptr) return Refuse(refusal, "Non-existent upgrade type");
  // Ownership comes before the base level test, so an unowned level 0 is reported as not owned.
  if (!OwnsLevel(record, *type, level)) return Refuse(refusal, kNotOwned);
  if (level == 0) return Refuse(refusal, "Cannot sell base level");
  // An owned level that the vehicle's list no longer has has no price to sell at.
  if (static_cast<std::size_t>(level) >= type->levels.size()) return Refuse(refusal, "Upgrade level doesn't exist");
  if (type->resaleValue <= 0.0f) return Refuse(refusal, "Cannot be sold");
  return true;
}

bool Career::SellUpgrade(OwnedVehicle& record, const UpgradeType* type, std::int32_t level) {
  std::string refusal;
  if (!CanSellUpgrade(record, type, level, refusal)) return false;
  const std::int32_t price = LevelPrice(*type, level);
  // MoneySpent drops by the full price while the player receives only the resale part: with a
  // price of 1000 and a resaleValue of 0.5, 1000 is taken off and 500 is paid.
  record.MoneySpent = SaturatingAdd(record.MoneySpent, -static_cast<std::int64_t>(price));
  AddMoney(RoundToInt32(static_cast<double>(price) * type->resaleValue));
  record.upgrades.ClearLevel(type->name.c_str(), level);
  return true;
}

// Installing costs nothing, so Money is not looked at; what counts is that the level is owned, the
// vehicle is installed and another level is currently selected.
bool Career::CanInstallUpgrade(const OwnedVehicle& record, const UpgradeType* type, std::int32_t level,
                               std::string& refusal) const {
  refusal.clear();
  if (type == nullptr) return Refuse(refusal, "Non-existent upgrade type");
  if (!OwnsLevel(record, *type, level)) return Refuse(refusal, kNotOwned);
  if (InstalledVehicle(record.File.c_str()) == nullptr) return Refuse(refusal, kUnavailable);
  if (record.upgrades.GetLevel(type->name.c_str()) == level) return Refuse(refusal, "Upgrade is already installed");
  return true;
}

bool Career::InstallUpgrade(OwnedVehicle& record, const UpgradeType* type, std::int32_t level) {
  std::string refusal;
  if (!CanInstallUpgrade(record, type, level, refusal)) return false;
  record.upgrades.SetLevel(type->name.c_str(), level);
  return true;
}

// Works in two passes. The first goes through all types and sets their prices against the money
// without changing anything, so a false result leaves the record and the balance as they were, and
// testOnly ends there. The second buys and installs. False is also the answer when all the wanted
// levels are already owned.
bool Career::BuyUpgrades(OwnedVehicle& record, const UpgradeSelection& wanted, bool testOnly) {
  const VehicleEntry* entry = InstalledVehicle(record.File.c_str());
  if (entry == nullptr || entry->upgradeList == nullptr || entry->upgradeList->types.empty()) return false;
  const std::vector<UpgradeType>& types = entry->upgradeList->types;

  // The first level of each type to buy; -1 when the type needs nothing.
  std::vector<std::int32_t> firstLevel(types.size(), -1);
  // One running balance covers all types, so two upgrades that are affordable singly but not
  // together are refused.
  std::int64_t remaining = Money;
  bool anything = false;
  for (std::size_t t = 0; t < types.size(); ++t) {
    const UpgradeType& type = types[t];
    const std::int32_t level = wanted.GetLevel(type.name.c_str());
    if (OwnsLevel(record, type, level)) continue;
    if (level < 0 || static_cast<std::size_t>(level) >= type.levels.size()) return false;
    // An incremental type is bought from the bottom up, because CanBuyUpgrade insists on the lower
    // levels; any other type goes straight to the wanted level. For level 2 that means 0, 1, 2
    // against 2 alone.
    firstLevel[t] = type.incremental ? 0 : level;
    for (std::int32_t n = firstLevel[t]; n <= level; ++n) remaining -= LevelPrice(type, n);
    if (remaining < 0) return false;
    anything = true;
  }
  if (!anything) return false;
  if (testOnly) return true;

  for (std::size_t t = 0; t < types.size(); ++t) {
    if (firstLevel[t] < 0) continue;
    const std::int32_t level = wanted.GetLevel(types[t].name.c_str());
    for (std::int32_t n = firstLevel[t]; n <= level; ++n) {
      // A level that is already owned is refused by BuyUpgrade and so is not paid for a second
      // time.
      BuyUpgrade(record, &types[t], n);
      InstallUpgrade(record, &types[t], n);
    }
  }
  return true;
}

// Unlike BuyUpgrades this is not all or nothing: one sellable level is enough to go ahead, and
// testOnly answers just whether there is one.
bool Career::SellUpgrades(OwnedVehicle& record, const UpgradeSelection& wanted, bool testOnly) {
  const VehicleEntry* entry = InstalledVehicle(record.File.c_str());
  if (entry == nullptr || entry->upgradeList == nullptr) return false;
  const std::vector<UpgradeType>& types = entry->upgradeList->types;
  std::string refusal;
  const bool any = std::any_of(types.begin(), types.end(), [&](const UpgradeType& type) {
    return CanSellUpgrade(record, &type, wanted.GetLevel(type.name.c_str()), refusal);
  });
  if (!any) return false;
  if (testOnly) return true;
  // Types whose level cannot be sold are passed over, since SellUpgrade repeats the check for each
  // one.
  for (const UpgradeType& type : types) SellUpgrade(record, &type, wanted.GetLevel(type.name.c_str()));
  return true;
}

// Accepts the selection only as a whole: the first pass demands that the wanted level of each type
// is owned, even where nothing changes, before anything is set. A selection that matches the
// current one gives false too, so true means a real change.
bool Career::InstallUpgrades(OwnedVehicle& record, const UpgradeSelection& wanted, bool testOnly) {
  const VehicleEntry* entry = InstalledVehicle(record.File.c_str());
  if (entry == nullptr || entry->upgradeList == nullptr || entry->upgradeList->types.empty()) return false;
  const std::vector<UpgradeType>& types = entry->upgradeList->types;
  bool changes = false;
  for (const UpgradeType& type : types) {
    const std::int32_t level = wanted.GetLevel(type.name.c_str());
    if (!OwnsLevel(record, type, level)) return false;
    if (record.upgrades.GetLevel(type.name.c_str()) != level) changes = true;
  }
  if (!changes) return false;
  if (testOnly) return true;
  // The levels are set directly because the pass above has already checked ownership, and
  // InstallUpgrade would refuse the types that are at their wanted level.
  for (const UpgradeType& type : types) record.upgrades.SetLevel(type.name.c_str(), wanted.GetLevel(type.name.c_str()));
  return true;
}
