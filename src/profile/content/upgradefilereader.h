#pragma once
// The reader of vehicle upgrade files, which the composition root hands to
// UpgradeList::SetReader: the file's types, levels and classes, then the
// track configurations of every "trackconfig*.ini" in the file's folder.
#include <string>

class UpgradeList;

// False, with a trace line and the list left for the caller to empty, when
// the file cannot be opened or is damaged (an overlong line, a control
// character, more names or lines than an upgrade file holds).
bool ReadUpgradeFile(const char* fileName, UpgradeList& list);
// Appends the entries of the track config files in folder, by name order.
void ReadTrackConfigs(const std::string& folder, UpgradeList& list);
