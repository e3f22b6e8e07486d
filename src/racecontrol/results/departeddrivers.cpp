/*
 * Rebuilds a results entry for someone who has left by unpacking the stored scoring into a
 * temporary rules record, then reading it through the same conversion as present cars. These
 * entries go behind the existing ones.
 */
#include "racecontrol/results/departeddrivers.h"

#include <algorithm>

#include "app/game.h"
#include "foundation/text/textutil.h"
#include "racecontrol/results/fieldresults.h"
#include "racecontrol/rules/vehiclerules.h"

ResultsEntry DepartedEntry(const DepartedDriver& driver) {
  VehicleRules rules;
  rules.InitSession();
  rules.eligible = driver.eligible;
  ReadScoringRecord(rules, driver.scoring, game.sessionType);
  const std::size_t copied = std::min(driver.laps.size(), rules.laps.size());
  std::copy_n(driver.laps.begin(), copied, rules.laps.begin());
  ResultsEntry entry = EntryOfRules(rules);
  entry.name = driver.name;
  // Gives lap driver index 0 a name when the record brought none.
  if (entry.driverNames.empty()) entry.driverNames = {driver.name};
  entry.departed = true;
  entry.isPlayer = true;
  entry.upgradeCode = driver.upgradeCode;
  DescribeVehicle(entry, driver.vehicleFile);
  return entry;
}

void AddDepartedDrivers(std::vector<ResultsEntry>& entries, const std::vector<DepartedDriver>& departed) {
  // Counted before anything is appended, so departed drivers are compared only with the original
  // entries, and two departures under one name both appear.
  const std::size_t listed = entries.size();
  for (auto driver = departed.rbegin(); driver != departed.rend(); ++driver) {
    const auto returned = std::any_of(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(listed),
                                      [&](const ResultsEntry& e) { return StrIEqual(e.name.c_str(), driver->name.c_str()); });
    if (!returned) entries.push_back(DepartedEntry(*driver));
  }
}
