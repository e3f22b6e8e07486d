#pragma once
// The installation's configuration: folders and video settings, through which
// every module builds its paths.
//
// Only the defaults exist so far; reading and writing Config.ini comes with
// the settings files.
#include <cstdint>
#include <string>

class Config {
 public:
  Config() = default;

  // Picks "config=<file>" out of the command line.
  void ParseCommandLine(const char* text);
  // Loads the configuration file; 0 on success.
  int Load();

  std::string fileName = "Config.ini";
  std::string OptionsDir = "UIData\\";
  std::string LogDir = "UserData\\Log\\";
  std::string SaveDir = "UserData\\";
  std::int32_t VideoDriver = 0;
  bool WindowedMode = false;
};

extern Config config;
