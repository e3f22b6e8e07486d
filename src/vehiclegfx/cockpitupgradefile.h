#pragma once
// The cockpit information file with the cockpit lines of a car's chosen
// upgrade levels appended, assembled in a file of the user's data folder
// for reading.
#include <string>
#include <vector>

class UpgradeList;
class UpgradeSelection;
struct UpgradeLevel;

// The chosen level of every upgrade type that has it, in list order (the
// level a type is not selected at is its level 0). Empty for a null list; a
// null selection chooses level 0 of every type.
std::vector<const UpgradeLevel*> ChosenUpgradeLevels(const UpgradeList* upgrades, const UpgradeSelection* selection);

// Whether any of the levels adds a cockpit line.
bool AddsCockpitLines(const std::vector<const UpgradeLevel*>& levels);

// "~tempcockpit.ini~" in the user's data folder.
std::string CockpitTemporaryFilePath();

// Writes every line of the cockpit file (none when it cannot be opened),
// then for each level a line break and each of its cockpit lines with a
// line break, into temporary. The file is written under a fresh temporary
// name and put in place only once whole, so a link planted at the name is
// replaced, never followed. False when it could not be written.
bool WriteCockpitWithUpgrades(const char* cockpitFile, const std::vector<const UpgradeLevel*>& levels,
                              const std::string& temporary);

// Deletes the assembled file (made writable first).
void RemoveCockpitTemporaryFile(const std::string& temporary);
