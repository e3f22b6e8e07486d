#pragma once
// A copy of the sample content for the benchmarks that run the real program:
// a quick race of the given cars (the field filled up with further entries
// where the content has too few) on the circuit, chosen in the profile.
#include <filesystem>
#include <string>

#include "contentfolder.h"
#include "fieldentries.h"
#include "tempfolder.h"

inline void InstallQuickRace(const TempFolder& folder, int cars, const std::string& circuit, int laps,
                             int formationLap) {
  std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
  AddFieldEntries(folder.path(), cars);
  std::filesystem::create_directories(folder / "UserData/Racer");
  WriteWholeFile(folder / "UserData/Racer/Racer.PLR",
                 "[ SCENE ]\nGame Description=\"MeridianGT.skm\"\nScene Description=\"" + circuit +
                     "\"\n[ Game Options ]\nQUICK Race Finish Criteria=\"1\"\nQUICK Race Laps=\"" +
                     std::to_string(laps) + "\"\nQUICK Opponents=\"" + std::to_string(cars) +
                     "\"\nQUICK Formation Lap=\"" + std::to_string(formationLap) + "\"\n");
}
