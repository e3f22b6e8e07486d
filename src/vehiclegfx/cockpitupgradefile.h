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
// line break, into temporary as plain text. The file is always made anew:
// an older file or a link at the name is removed first, never written
// through. False, nothing left, when it could not be written whole.
bool WriteCockpitWithUpgrades(const char* cockpitFile, const std::vector<const UpgradeLevel*>& levels,
                              const std::string& temporary);

// Deletes the assembled file.
void RemoveCockpitTemporaryFile(const std::string& temporary);
