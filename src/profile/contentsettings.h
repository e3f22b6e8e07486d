#pragma once
// The player's content choices that the content lists read and write: the
// player file's texts of the same names. The player file takes them over;
// until then this one record stands for the global player file.
#include <string>

struct ContentSettings {
  std::string season;            // "Season": the current season (file) name
  std::string sceneFile;         // "Scene File"
  std::string sceneDescription;  // "Scene Description": race key of the current scene
  std::string aiDatabaseFile;    // "AI Database File"
  std::string vehicleFile;       // "Vehicle File"
  std::string team;              // "Team"
  std::string playerLivery;      // "Player Livery"
};

extern ContentSettings contentSettings;
